/*
 * Places text from cached glyph fields: LayOut decodes the string, gets each glyph through Get,
 * which bakes it on first use, and works in baked pixels before scaling the quads to the requested
 * size. Wrap measures single words with LayOut and only changes where lines break, so its result
 * still has to be laid out. Without a text font, glyphs have no advance and no quads, and lines
 * keep their default height.
 */
#include "platform/gl/TextAtlas.h"

#include <algorithm>

#include "platform/gl/DistanceField.h"

namespace engine {

TextAtlas::TextAtlas(GlAtlasTexture& atlas, GlyphSource* source) : atlas_(atlas), source_(source) {
  if (Ok()) lineSkip_ = source_->TextLineSkip(kBakeSize);
}

// The reference stays valid while later glyphs are added, which LayOut needs for the pointers it
// collects. A codepoint the font lacks is cached too, undrawn and with zero advance.
const TextAtlas::Glyph& TextAtlas::Get(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  GlyphPicture p;
  // The pen's advance at the layout's own size, as the font hints it there;
  // the shape from the larger picture.
  if (Ok() && source_->TextGlyph(cp, kBakeSize, p)) {
    g.advance = p.advance;
    GlyphPicture big;
    // Blank glyphs keep their advance but take no atlas space.
    if (cp != ' ' && !p.rgba.empty() && source_->TextGlyph(cp, kBakeSize * kOversample, big) &&
        !big.rgba.empty()) {
      const GlyphPicture field = DistanceField::FromCoverage(big, kOversample, kSpread);
      g.offsetX = field.offsetX;
      g.drawn = atlas_.Add(field.width, field.height, field.rgba.data(), field.pitch, g.region);
    }
  }
  return glyphs_.emplace(cp, g).first->second;
}

float TextAtlas::Kerning(uint32_t prev, uint32_t cp) const {
  return Ok() ? source_->Kerning(prev, cp, kBakeSize) : 0;
}

TextAtlas::Layout TextAtlas::LayOut(const std::string& utf8, float size, int align) {
  Layout out;
  const float k = size / kBakeSize;
  struct Line {
    size_t first, count;
    float width;
  };
  std::vector<Line> lines;
  std::vector<std::pair<const Glyph*, float>> placed;  // glyph and pen x in baked pixels
  float pen = 0;
  size_t lineStart = 0;
  uint32_t prev = 0;
  for (uint32_t cp : DecodeUtf8(utf8)) {
    if (cp == '\n') {
      lines.push_back({lineStart, placed.size() - lineStart, pen});
      lineStart = placed.size();
      pen = 0;
      // A cleared prev stops kerning across the line break.
      prev = 0;
      continue;
    }
    if (prev) pen += Kerning(prev, cp);
    const Glyph& g = Get(cp);
    placed.push_back({&g, pen});
    pen += g.advance;
    prev = cp;
  }
  lines.push_back({lineStart, placed.size() - lineStart, pen});
  float widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    // With the widest line at 100 and this one at 60, centring shifts by 20 and right alignment by
    // 40.
    const float shift = align == 0 ? 0 : align == 1 ? (widest - l.width) / 2 : widest - l.width;
    // The field's margin sits above the line's top, so the first line's quads start at -8 before
    // scaling.
    const float top = li * lineSkip_ - kSpread;
    for (size_t i = l.first; i < l.first + l.count; ++i) {
      const Glyph& g = *placed[i].first;
      if (!g.drawn) continue;
      const float x = shift + placed[i].second + g.offsetX;
      out.quads.push_back({Vec2(x, top) * k, Vec2(x + g.region.width, top + g.region.height) * k,
                           g.region.uvMin, g.region.uvMax});
    }
  }
  out.size = Vec2(widest, lines.size() * lineSkip_) * k;
  return out;
}

std::string TextAtlas::Wrap(const std::string& utf8, float size, float width) {
  if (width <= 0 || size <= 0) return utf8;
  const float space = Get(' ').advance * size / kBakeSize;
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t end = utf8.find('\n', start);
    const std::string para = utf8.substr(start, end == std::string::npos ? end : end - start);
    if (start > 0) out += '\n';
    std::vector<std::string> words;
    std::vector<float> widths;
    // Runs of spaces give no empty words, so a paragraph that gets wrapped loses its extra spaces.
    for (size_t a = 0; a < para.size();) {
      const size_t b = std::min(para.find(' ', a), para.size());
      if (b > a) {
        words.push_back(para.substr(a, b - a));
        widths.push_back(LayOut(words.back(), size, 0).size.x);
      }
      a = b + 1;
    }
    // Greedy fill at line width `w`: where each line starts.
    const auto starts = [&](float w) {
      std::vector<size_t> first{0};
      float line = 0;
      for (size_t i = 0; i < words.size(); ++i) {
        // A word wider than `w` gets a line to itself and is never split.
        if (i > 0 && line + space + widths[i] > w) {
          first.push_back(i);
          line = widths[i];
        } else {
          line += (i > 0 ? space : 0) + widths[i];
        }
      }
      return first;
    };
    std::vector<size_t> first = starts(width);
    if (first.size() <= 1 || words.empty()) {
      out += para;
    } else {
      // The narrowest width that still takes no more lines evens them out.
      float lo = *std::max_element(widths.begin(), widths.end()), hi = width;
      // Bisects towards the narrowest fill, with hi keeping the line count. Words of 50, 50 and 20
      // with a space of 10 at width 120 first break as 50 50 / 20; at 80 they still take two
      // lines, now 50 / 50 20. A word wider than `width` puts lo above hi and skips the search.
      for (int i = 0; i < 12 && lo < hi; ++i) {
        const float mid = (lo + hi) / 2;
        if (starts(mid).size() == first.size())
          hi = mid;
        else
          lo = mid;
      }
      if (starts(hi).size() == first.size()) first = starts(hi);
      for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += std::find(first.begin(), first.end(), i) != first.end() ? '\n' : ' ';
        out += words[i];
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace engine
