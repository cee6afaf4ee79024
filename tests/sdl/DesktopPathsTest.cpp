// Where the desktop game keeps its saved store: the per-user data folder of
// the XDG base directory rules, for every shape XDG_DATA_HOME and HOME come in.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/sdl/DesktopPaths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks how the store's path is chosen and its folders are made, using real folders under a
// temporary one that is removed after each test. A table drives DataHome with explicit values for
// the two variables, so those cases leave the process's environment alone. The remaining tests
// call StorePath and StorePathIn and then look at the disk for the folders, their permissions and
// the failure reason.
struct TempDir {
  std::string path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "nursery-paths-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so it needs the writable buffer; the
    // result is copied into path before that buffer goes.
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overloads report failure without throwing, which matters in a destructor.
    // Owner access is restored first so that the folder can be emptied.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
  }
};

// A variable's value in a case: unset, or a text in which "<tmp>" stands for
// the test's own folder.
using Env = std::optional<std::string>;

struct EnvCase {
  const char* name;
  // Unset and empty are separate cases: nullopt reaches DataHome as a null pointer, an empty text
  // as "".
  Env xdg, home;
  // The data folder, "<tmp>" as above; empty: none, and then the reason names these.
  std::string dataHome;
  std::string why;
};
void PrintTo(const EnvCase& c, std::ostream* os) {
  *os << c.name;
}

// Replaces every placeholder, searching again from the start each time, so it ends only if tmp
// itself does not contain "<tmp>". With tmp "/t/x", "<tmp>/data" becomes "/t/x/data".
std::string Expand(const std::string& s, const std::string& tmp) {
  std::string out = s;
  for (size_t at; (at = out.find("<tmp>")) != std::string::npos;) out.replace(at, 5, tmp);
  return out;
}

const EnvCase kEnvCases[] = {
    {"XdgAbsolute", "<tmp>/data", "<tmp>/home", "<tmp>/data", ""},
    {"XdgTrailingSeparator", "<tmp>/data/", "<tmp>/home", "<tmp>/data", ""},
    {"XdgUnset", std::nullopt, "<tmp>/home", "<tmp>/home/.local/share", ""},
    {"XdgEmpty", "", "<tmp>/home", "<tmp>/home/.local/share", ""},
    {"XdgRelative", "data", "<tmp>/home", "<tmp>/home/.local/share", ""},
    {"XdgDotRelative", "./data", "<tmp>/home", "<tmp>/home/.local/share", ""},
    {"XdgAbsoluteHomeEmpty", "<tmp>/data", "", "<tmp>/data", ""},
    {"HomeTrailingSeparator", "", "<tmp>/home/", "<tmp>/home/.local/share", ""},
    {"HomeRoot", std::nullopt, "/", "/.local/share", ""},
    {"BothEmpty", "", "", "", "HOME is empty"},
    {"BothUnset", std::nullopt, std::nullopt, "", "HOME is not set"},
    {"XdgRelativeHomeEmpty", "data", "", "",
     "XDG_DATA_HOME is not an absolute path (\"data\") and HOME is empty"},
    {"XdgEmptyHomeRelative", "", "home", "", "HOME is not an absolute path (\"home\")"},
    {"XdgRelativeHomeRelative", "data", "home", "",
     "XDG_DATA_HOME is not an absolute path (\"data\") and HOME is not an absolute path "
     "(\"home\")"},
    {"XdgUnsetHomeRelative", std::nullopt, "~", "", "HOME is not an absolute path (\"~\")"},
};

class DataHomeFromEnvironment : public testing::TestWithParam<EnvCase> {};

TEST_P(DataHomeFromEnvironment, FollowsTheBaseDirectoryRules) {
  const EnvCase& c = GetParam();
  TempDir tmp;
  // Named strings keep the characters alive for the pointers passed below.
  const std::string xdg = c.xdg ? Expand(*c.xdg, tmp.path) : "";
  const std::string home = c.home ? Expand(*c.home, tmp.path) : "";
  // The marker shows that a successful call leaves the reason as it was.
  std::string why = "untouched";
  const std::string got =
      DesktopPaths::DataHome(c.xdg ? xdg.c_str() : nullptr, c.home ? home.c_str() : nullptr, &why);
  EXPECT_EQ(got, Expand(c.dataHome, tmp.path));
  EXPECT_EQ(why, c.dataHome.empty() ? c.why : "untouched");
}

INSTANTIATE_TEST_SUITE_P(Cases, DataHomeFromEnvironment, testing::ValuesIn(kEnvCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole choice from the process's environment, with the game's folder made.
TEST(DesktopPaths, TheStoreIsInTheGamesFolderOfTheDataFolder) {
  TempDir tmp;
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied, since setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", tmp.path.c_str(), 1);
  const std::string path = DesktopPaths::StorePath();
  // Put back before the checks, so later tests in this process see the environment they would have
  // seen; a variable that was unset is unset again.
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(path, tmp.path + "/nursery/nursery/store.db");
  EXPECT_TRUE(fs::is_directory(tmp.path + "/nursery/nursery"));
}

TEST(DesktopPaths, EveryFolderItMakesIsPrivate) {
  TempDir tmp;
  std::string why;
  // Neither "a" nor "share" exists yet, so the call has to make four levels, each checked below.
  const std::string path = DesktopPaths::StorePathIn(tmp.path + "/a/share", &why);
  EXPECT_EQ(path, tmp.path + "/a/share/nursery/nursery/store.db") << why;
  for (const char* made : {"/a", "/a/share", "/a/share/nursery", "/a/share/nursery/nursery"}) {
    struct stat st {};
    ASSERT_EQ(stat((tmp.path + made).c_str(), &st), 0) << made;
    // The mask drops the file type bits, leaving the permissions: full access for the owner, none
    // for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
}

TEST(DesktopPaths, AFolderThatCannotBeMadeGivesNoPathAndSaysWhy) {
  TempDir tmp;
  // A file where the game's folder would go.
  { std::ofstream(tmp.path + "/nursery") << "x"; }
  std::string why;
  EXPECT_EQ(DesktopPaths::StorePathIn(tmp.path, &why), "");
  // The reason has to name the path that was blocked.
  EXPECT_NE(why.find(tmp.path + "/nursery"), std::string::npos) << why;
  // A relative data folder is refused as well.
  EXPECT_EQ(DesktopPaths::StorePathIn("relative", &why), "");
}

}  // namespace
