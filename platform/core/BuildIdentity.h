// BuildIdentity: which sources this program was built from, so a recorded
// play can tell whether it replays on the build that made it. Sources() is a
// hash over the engine's, the game's and the programs' source files (the same
// for the optimised, sanitizer and web builds of one tree); Commit() is the git
// commit the tree was at, for people (a tree with changes has the same one).
// The definitions are generated at build time (cmake/BuildIdentity.cmake).
#pragma once

namespace engine {

class BuildIdentity {
 public:
  static const char* Sources();  // 16 hex digits
  static const char* Commit();   // short commit id, or "unknown"
};

}  // namespace engine
