// SdlGlyphSource: the desktop's glyph pictures, from SDL2_ttf: the text font
// (DejaVu Sans Bold) and the colour emoji font (Noto Color Emoji, a bitmap
// font at its one strike), both opened with the source and closed with it;
// the text font is opened once more at each other size asked for (the atlas
// draws its glyphs larger than it keeps them).
#pragma once

#include <map>

#include "platform/gl/GlyphSource.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlGlyphSource : public GlyphSource {
 public:
  SdlGlyphSource();
  ~SdlGlyphSource() override;
  SdlGlyphSource(const SdlGlyphSource&) = delete;
  SdlGlyphSource& operator=(const SdlGlyphSource&) = delete;

  // Makes this the source of every painter built from now on.
  static void InstallForPainters();

  bool HasText() const override { return text_ != nullptr; }
  bool HasEmoji() const override { return emoji_ != nullptr; }
  float TextLineSkip(int size) override;
  bool TextGlyph(uint32_t codepoint, int size, GlyphPicture& out) override;
  float Kerning(uint32_t prev, uint32_t codepoint, int size) override;
  GlyphPicture Emoji(const std::string& utf8, int size) override;

 private:
  TTF_Font* TextAt(int size);           // null when the font cannot be opened
  TTF_Font* text_ = nullptr;            // at TextAtlas::kBakeSize
  std::map<int, TTF_Font*> textSizes_;  // at the other sizes, opened on first use
  TTF_Font* emoji_ = nullptr;           // at IconAtlas::kBitmapSize
};

}  // namespace engine
