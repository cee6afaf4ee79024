// DesktopPaths: where the desktop game keeps its files, in the per-user data
// folder SDL gives (it follows XDG_DATA_HOME). The store backend takes any
// path; this is the one the game opens.
#pragma once

#include <string>

namespace engine {

class DesktopPaths {
 public:
  // The saved store's file in the data folder (made if missing); empty when
  // there is no such folder.
  static std::string StorePath();
};

}  // namespace engine
