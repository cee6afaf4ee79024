// WebGlyphSource: the web page's glyph pictures, drawn by the browser's 2D
// canvas (WebGlyphs); the canvas gives no kerning pairs.
#pragma once

#include "platform/gl/GlyphSource.h"

namespace engine {

class WebGlyphSource : public GlyphSource {
 public:
  // Makes this the source of every painter built from now on.
  static void InstallForPainters();

  bool HasText() const override { return true; }
  bool HasEmoji() const override { return true; }
  float TextLineSkip(int size) override;
  bool TextGlyph(uint32_t codepoint, int size, GlyphPicture& out) override;
  float Kerning(uint32_t, uint32_t, int) override { return 0; }
  GlyphPicture Emoji(const std::string& utf8, int size) override;
};

}  // namespace engine
