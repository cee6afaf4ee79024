// IconSprites: the game's icons as sprites by path ("icons/milk",
// "icons/cookie", "icons/money", ...). Each is a glyph of the colour emoji
// font, which the desktop renderer bakes on first use; headless the sprites
// are there for lookups and tests. The content calls Register once per world.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Resources;

class IconSprites {
 public:
  struct Entry {
    const char* path;
    const char* emoji;  // UTF-8
  };
  static const std::vector<Entry>& Table();
  // Adds a Sprite for every entry of the table under its path.
  static void Register(Resources& resources);
};

}  // namespace engine
