// GlyphSource: where the shared atlases get their pictures of text glyphs and
// emoji. The GL code only lays them out and uploads them; the pictures come
// from SDL2_ttf on the desktop (platform/sdl/SdlGlyphSource) and from the
// browser's canvas on the web (platform/web/WebGlyphSource). The program that
// makes GL contexts installs a maker once; each UI painter makes its own
// source from it, so fonts open and close with the painter as before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A straight-alpha RGBA picture, rows top first, `pitch` bytes a row.
struct GlyphPicture {
  int width = 0, height = 0, pitch = 0;
  float offsetX = 0;  // from the pen to the picture's left edge, pixels
  float advance = 0;  // pen advance, pixels
  std::vector<uint8_t> rgba;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual bool HasText() const = 0;   // the text font is open
  virtual bool HasEmoji() const = 0;  // the emoji font is open
  // Line height of the text font at `size` pixels per em.
  virtual float TextLineSkip(int size) = 0;
  // One glyph of the text font at `size`: metrics, and its picture unless it
  // is blank. False when the font has no such glyph.
  virtual bool TextGlyph(uint32_t codepoint, int size, GlyphPicture& out) = 0;
  // Pen adjustment between two glyphs at `size`, pixels (0 where the source
  // has no kerning pairs).
  virtual float Kerning(uint32_t prev, uint32_t codepoint, int size) = 0;
  // One emoji (UTF-8) at `size`; empty rgba when it cannot be drawn.
  virtual GlyphPicture Emoji(const std::string& utf8, int size) = 0;

  using Maker = std::unique_ptr<GlyphSource> (*)();
  // Installed by the program before it builds a renderer with fonts.
  static void Install(Maker maker);
  // A new source from the installed maker; null when none is installed.
  static std::unique_ptr<GlyphSource> Make();
};

}  // namespace engine
