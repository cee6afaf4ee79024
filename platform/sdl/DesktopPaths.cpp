#include "platform/sdl/DesktopPaths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// The game's folder in the data folder (as two levels, where earlier
// versions kept it) and its store file.
constexpr const char* kGameFolder = "/nursery/nursery";
constexpr const char* kStoreFile = "/store.db";

bool Absolute(const char* path) {
  return path && path[0] == '/';
}

// What is wrong with a variable that cannot serve as a folder.
std::string Unusable(const char* name, const char* value) {
  if (!value) return std::string(name) + " is not set";
  if (!*value) return std::string(name) + " is empty";
  return std::string(name) + " is not an absolute path (\"" + value + "\")";
}

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string DesktopPaths::DataHome(const char* xdgDataHome, const char* home, std::string* why) {
  if (Absolute(xdgDataHome)) return WithoutTrailingSeparators(xdgDataHome);
  if (Absolute(home)) {
    std::string base = WithoutTrailingSeparators(home);
    if (base == "/") base.clear();
    return base + "/.local/share";
  }
  if (why) {
    // An unset or empty XDG_DATA_HOME only means "the default": HOME says the rest.
    *why = xdgDataHome && *xdgDataHome ? Unusable("XDG_DATA_HOME", xdgDataHome) + " and " : "";
    *why += Unusable("HOME", home);
  }
  return {};
}

std::string DesktopPaths::StorePathIn(const std::string& dataHome, std::string* why) {
  if (dataHome.empty() || dataHome[0] != '/') {
    if (why) *why = "no data folder";
    return {};
  }
  const std::string folder = (dataHome == "/" ? "" : dataHome) + kGameFolder;
  // Each missing level is made private to the user, as the data folder's rules ask.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string level = folder.substr(0, at);
    if (mkdir(level.c_str(), 0700) == 0 || errno == EEXIST) continue;
    const int error = errno;
    struct stat st {};
    if (stat(level.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;  // there, only not ours
    if (why) *why = "cannot make " + level + ": " + std::strerror(error);
    return {};
  }
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (why) *why = folder + " is not a folder";
    return {};
  }
  return folder + kStoreFile;
}

std::string DesktopPaths::StorePath(std::string* why) {
  const std::string dataHome = DataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), why);
  if (dataHome.empty()) return {};
  return StorePathIn(dataHome, why);
}

}  // namespace engine
