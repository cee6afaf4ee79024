// Where the desktop game keeps its saved store.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/sdl/DesktopPaths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(DesktopPaths, TheStoreIsInTheUsersDataFolder) {
  std::string pattern = (fs::temp_directory_path() / "nursery-paths-XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data());
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  const std::string path = DesktopPaths::StorePath();
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(path, dir + "/nursery/nursery/store.db");
  EXPECT_TRUE(fs::is_directory(dir + "/nursery/nursery"));
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
