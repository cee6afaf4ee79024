/*
 * Turns the pictures the browser draws through the web:: functions into the engine's GlyphPicture,
 * and installs a factory through which GlyphSource builds this source.
 */
#include "platform/web/WebGlyphSource.h"

#include "platform/web/WebGlyphs.h"

namespace engine {

namespace {

GlyphPicture Picture(web::GlyphPicture&& w) {
  GlyphPicture p;
  p.width = w.width;
  p.height = w.height;
  // The rows are packed without padding, so a 12 pixel wide picture has a pitch of 48 bytes.
  p.pitch = w.width * 4;
  p.offsetX = w.offsetX;
  p.advance = w.advance;
  p.rgba = std::move(w.rgba);
  return p;
}

std::unique_ptr<GlyphSource> MakeWebGlyphSource() {
  return std::make_unique<WebGlyphSource>();
}

}  // namespace

void WebGlyphSource::InstallForPainters() {
  GlyphSource::Install(&MakeWebGlyphSource);
}

float WebGlyphSource::TextLineSkip(int size) {
  return web::TextLineSkip(size);
}

bool WebGlyphSource::TextGlyph(uint32_t cp, int size, GlyphPicture& out) {
  out = Picture(web::TextGlyph(cp, size));
  return true;
}

GlyphPicture WebGlyphSource::Emoji(const std::string& utf8, int size) {
  return Picture(web::Emoji(utf8, size));
}

}  // namespace engine
