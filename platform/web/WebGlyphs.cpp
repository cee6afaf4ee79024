/*
 * Paints text and emoji with the browser's 2D canvas and copies the pixels into C++ memory. Draw
 * is the common path: it calls web_draw, which measures, paints and reads back on a canvas kept on
 * Module, then turns the metrics and the malloc'd buffer into a GlyphPicture. TextGlyph reaches it
 * with one code point encoded as UTF-8, Emoji with a string passed through as it is. Line height
 * is measured on a separate context, so it leaves the drawing canvas alone.
 */
#include "platform/web/WebGlyphs.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

namespace engine::web {

namespace {

// clang-format off
EM_JS(double, web_line_skip, (int size), {
  var g = Module.glyphContext || (Module.glyphContext = document.createElement("canvas").getContext(
                                      "2d", {willReadFrequently : true}));
  g.font = "bold " + size + "px 'DejaVu Sans', sans-serif";
  var m = g.measureText("Hg");
  var a = m.fontBoundingBoxAscent || size * 0.93;
  var d = m.fontBoundingBoxDescent || size * 0.24;
  return Math.ceil(a + d);
});
// clang-format on

// Draws `text` into a fresh canvas; out = {width, height, offsetX*64, advance*64};
// returns malloc'd RGBA or 0.
// clang-format off
EM_JS(uint8_t*, web_draw, (const char* utf8, int size, int emoji, int* out), {
  var text = UTF8ToString(utf8);
  var c = Module.glyphCanvas || (Module.glyphCanvas = document.createElement("canvas"));
  var g = c.getContext("2d", {willReadFrequently : true});
  var font = emoji ? size + "px 'Noto Color Emoji', sans-serif"
                   : "bold " + size + "px 'DejaVu Sans', sans-serif";
  g.font = font;
  var m = g.measureText(text);
  var ascent = m.fontBoundingBoxAscent || size * 0.93;
  var descent = m.fontBoundingBoxDescent || size * 0.24;
  var pad = Math.ceil(size / 16);
  var left = Math.max(0, Math.ceil(m.actualBoundingBoxLeft || 0));
  var w = Math.max(
      1, Math.ceil(Math.max(m.width, (m.actualBoundingBoxRight || 0) + left)) + 2 * pad + left);
  var h = Math.max(1, Math.ceil(ascent + descent));
  if (c.width < w || c.height < h) {
    // Each side takes the larger of old and new, so the canvas only grows and smaller glyphs reuse
    // it; the read below still covers just w by h.
    c.width = Math.max(c.width, w);
    c.height = Math.max(c.height, h);
  }
  g.font = font;  // resizing the canvas resets its state
  g.clearRect(0, 0, c.width, c.height);
  g.fillStyle = "#ffffff";
  g.textBaseline = "alphabetic";
  g.fillText(text, pad + left, ascent);
  var px = g.getImageData(0, 0, w, h).data;
  var any = false;
  for (var i = 3; i < px.length; i += 4)
    if (px[i]) {
      // One pixel with nonzero alpha is enough to count as drawn.
      any = true;
      break;
    }
  HEAP32[(out >> 2) + 0] = w;
  HEAP32[(out >> 2) + 1] = h;
  HEAP32[(out >> 2) + 2] = Math.round(-(pad + left) * 64);
  HEAP32[(out >> 2) + 3] = Math.round(m.width * 64);
  if (!any) return 0;
  var buf = _malloc(px.length);
  HEAPU8.set(px, buf);
  return buf;
});
// clang-format on

GlyphPicture Draw(const std::string& text, int size, bool emoji) {
  // web_draw fills these four even when it returns null, so a blank glyph such as a space keeps
  // its advance while width, height and rgba stay empty.
  int out[4] = {0, 0, 0, 0};
  GlyphPicture p;
  uint8_t* px = web_draw(text.c_str(), size, emoji ? 1 : 0, out);
  // The metrics cross as whole 64ths of a pixel: an advance of 10.5 arrives as 672.
  p.offsetX = out[2] / 64.0f;
  p.advance = out[3] / 64.0f;
  if (px) {
    p.width = out[0];
    p.height = out[1];
    p.rgba.assign(px, px + static_cast<size_t>(p.width) * p.height * 4);
    std::free(px);
  }
  return p;
}

// The code point's size picks one to four bytes, the high bits going first. For example 0x20AC
// takes the three-byte branch and gives E2 82 AC.
std::string EncodeUtf8(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

}  // namespace

float TextLineSkip(int size) {
  return static_cast<float>(web_line_skip(size));
}

GlyphPicture TextGlyph(uint32_t codepoint, int size) {
  return Draw(EncodeUtf8(codepoint), size, false);
}

GlyphPicture Emoji(const std::string& utf8, int size) {
  return Draw(utf8, size, true);
}

}  // namespace engine::web
