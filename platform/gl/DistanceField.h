// DistanceField: turns a glyph's coverage picture into a signed distance
// field for the text atlas. The picture is drawn `down` times larger than the
// field keeps it, so the edge is found to a fraction of a field texel; the
// field then stays sharp when magnified (the shader cuts the edge at 0.5 of
// alpha, one screen pixel wide at any size) and gives an outline for free up
// to `spread` texels out. Plain CPU work: it runs headless and is tested so.
#pragma once

#include "platform/gl/GlyphSource.h"

namespace engine {

class DistanceField {
 public:
  // The field of `big` (its alpha is the coverage, inside from half on),
  // `down` times smaller, with `spread` texels of margin on every side.
  // Pixels are white; alpha is 0.5 + distance / (2 * spread), the distance in
  // field texels, positive inside and clamped to [-spread, spread]. advance
  // is scaled down and offsetX too, less the margin; the field's first row
  // lies `spread` texels above where the picture's first row comes down to.
  static GlyphPicture FromCoverage(const GlyphPicture& big, int down, int spread);
};

}  // namespace engine
