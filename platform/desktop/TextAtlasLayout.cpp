// The text atlas's layout, shared by the desktop and the web build: only the
// glyph pictures and the kerning come from each backend.
#include <algorithm>

#include "platform/desktop/TextAtlas.h"

namespace engine {

// Works in baked pixels and scales by k only on output. Two passes are needed because the
// alignment shift depends on the widest line, known only once every line has been measured.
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
      prev = 0;
      continue;
    }
    // A prev of 0 marks the start of a line, where there is nothing to kern against.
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
    // With a widest line of 100 and this one 60, centring shifts it by 20 and right alignment by
    // 40.
    const float shift = align == 0 ? 0 : align == 1 ? (widest - l.width) / 2 : widest - l.width;
    const float top = li * lineSkip_;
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

}  // namespace engine
