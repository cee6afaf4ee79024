// DesktopPaths: where the desktop game keeps its files: a folder of its own in
// the per-user data folder of the XDG base directory rules. XDG_DATA_HOME
// names that folder when it is an absolute path; unset or empty it means the
// default, and a relative path is invalid and ignored; the default is
// $HOME/.local/share, for an absolute HOME only. With neither there is no
// folder: the game then runs on memory and writes nothing. The store backend
// takes any path; this is the one the game opens.
#pragma once

#include <string>

namespace engine {

class DesktopPaths {
 public:
  // The per-user data folder from the values of XDG_DATA_HOME and HOME (null:
  // unset), without a trailing separator; makes nothing. Empty when neither
  // serves, and then `why` (if given) says what was wrong with each.
  static std::string DataHome(const char* xdgDataHome, const char* home, std::string* why);

  // The saved store's file in the game's folder of `dataHome`, that folder made
  // if missing (private to the user). Empty when it cannot be made (`why` says so).
  static std::string StorePathIn(const std::string& dataHome, std::string* why);

  // Both of the above from this process's environment: the file the game
  // opens, or empty with `why` saying why there is none.
  static std::string StorePath(std::string* why = nullptr);
};

}  // namespace engine
