// TextAtlas: the game's font (DejaVu Sans Bold) baked glyph by glyph into the
// shared atlas at one size, each glyph on its first use, and laid out from
// there at any size: the screen never re-renders text per frame. A glyph is
// kept as a signed distance field (DistanceField), drawn from a picture
// kOversample times larger, so big text keeps sharp edges where a picture
// of its coverage would blur into blocks, and an outline is one more cut of
// the same field. The layout is the same everywhere; the glyph pictures come
// from the program's GlyphSource (SDL2_ttf on the desktop, the browser's
// canvas on the web).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gl/GlAtlasTexture.h"
#include "platform/gl/GlyphSource.h"

namespace engine {

class TextAtlas {
 public:
  static constexpr int kBakeSize = 64;   // layout pixels, and field texels, per em
  static constexpr int kOversample = 3;  // the picture a field is made from is this much larger
  static constexpr int kSpread = 8;      // field texels of margin round each glyph
  // The widest outline the field holds, in ems (a texel and a half short of
  // the margin, so the outline's own smoothing fits too).
  static constexpr float kMaxOutline = (kSpread - 1.5f) / kBakeSize;
  // What a distance of `em` ems is in the field's alpha.
  static constexpr float FieldUnits(float em) { return em * kBakeSize / (2.0f * kSpread); }
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // One placed glyph: a rectangle in text space (units of the requested size,
  // x right, y down from the top of the first line; the field's margin
  // included) and its atlas region.
  struct Quad {
    Vec2 min, max;
    Vec2 uvMin, uvMax;
  };
  struct Layout {
    std::vector<Quad> quads;
    Vec2 size{0};  // the block's width and height
  };

  // `source` (may be null: nothing is drawn) outlives the atlas.
  TextAtlas(GlAtlasTexture& atlas, GlyphSource* source);
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;
  bool Ok() const { return source_ && source_->HasText(); }

  // Lines split at '\n'; `align` 0 left, 1 centre, 2 right within the block.
  Layout LayOut(const std::string& utf8, float size, int align = 1);
  // The text with '\n' put in at spaces so each line is at most `width` wide
  // at `size` where its words allow, in as few lines as that takes and those
  // as even as their number allows (a short last word does not hang alone).
  // Its own '\n' stay; text that fits comes back as it is.
  std::string Wrap(const std::string& utf8, float size, float width);
  size_t GlyphCount() const { return glyphs_.size(); }

 private:
  struct Glyph {
    GlAtlasTexture::Region region;
    float offsetX = 0;  // from the pen to the field's left edge, baked pixels
    float advance = 0;
    bool drawn = false;
  };
  const Glyph& Get(uint32_t codepoint);
  // Pen adjustment between two glyphs, baked pixels.
  float Kerning(uint32_t prev, uint32_t codepoint) const;

  GlAtlasTexture& atlas_;
  GlyphSource* source_ = nullptr;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  float lineSkip_ = kBakeSize;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& s);

}  // namespace engine
