// WebGlyphs: pictures of text glyphs and emoji drawn by the browser's 2D
// canvas (the page has no SDL2_ttf), handed back as straight-alpha RGBA rows
// for the shared atlas. The same fonts as the desktop where the browser has
// them (DejaVu Sans Bold, Noto Color Emoji), else the browser's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::web {

struct GlyphPicture {
  int width = 0, height = 0;
  float offsetX = 0;  // from the pen to the picture's left edge
  float advance = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows top first
};

// Line height of the text font at `size` pixels per em.
float TextLineSkip(int size);
// One glyph of the text font: a full line high, top of the line at row 0.
GlyphPicture TextGlyph(uint32_t codepoint, int size);
// One emoji (UTF-8) at `size`; empty when the browser drew nothing.
GlyphPicture Emoji(const std::string& utf8, int size);

}  // namespace engine::web
