// SdlGlyphSource: the desktop's glyph pictures, from SDL2_ttf: the text font
// (DejaVu Sans Bold) and the colour emoji font (Noto Color Emoji, a bitmap
// font at its one strike), both opened with the source and closed with it.
#pragma once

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
  TTF_Font* text_ = nullptr;   // at TextAtlas::kBakeSize
  TTF_Font* emoji_ = nullptr;  // at IconAtlas::kBitmapSize
};

}  // namespace engine
