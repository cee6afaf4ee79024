// AppPaths: folders of the running program that only its backend knows, for
// game code that writes files (the screenshot tool). The desktop program sets
// them at start; empty means unknown (headless, tests).
#pragma once

#include <string>
#include <utility>

namespace engine {

class AppPaths {
 public:
  // The per-user data folder of the game (ends in a separator), or empty.
  static const std::string& DataFolder() { return dataFolder(); }
  static void SetDataFolder(std::string folder) { dataFolder() = std::move(folder); }

 private:
  static std::string& dataFolder() {
    static std::string folder;
    return folder;
  }
};

}  // namespace engine
