#include "platform/gl/DistanceField.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr float kFar = 1e20f;  // no feature on this line yet

// Squared distance to the nearest feature along one line of `n` values `step`
// apart, in place (the lower envelope of parabolas, in linear time).
void Line(float* f, int n, int step, std::vector<float>& in, std::vector<int>& v,
          std::vector<float>& z) {
  bool none = true, all = true;  // of the cells, features
  for (int q = 0; q < n; ++q) {
    in[q] = f[q * step];
    none = none && in[q] >= kFar;
    all = all && in[q] == 0;
  }
  if (none || all) return;  // nothing nearer to find, or every cell one
  int k = 0;
  v[0] = 0;
  z[0] = -kFar;
  z[1] = kFar;
  for (int q = 1; q < n; ++q) {
    // z[0] is below any crossing, so k stops at 0.
    auto cross = [&](int p) {
      return ((in[q] + static_cast<float>(q) * q) - (in[p] + static_cast<float>(p) * p)) /
             (2.0f * static_cast<float>(q - p));
    };
    float s = cross(v[k]);
    while (s <= z[k]) s = cross(v[--k]);
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = kFar;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < static_cast<float>(q)) ++k;
    const float d = static_cast<float>(q - v[k]);
    f[q * step] = d * d + in[v[k]];
  }
}

// Squared distance of every cell of a w x h grid to the nearest cell that
// starts at 0 (the rest start at kFar).
void Transform(std::vector<float>& grid, int w, int h) {
  const int n = std::max(w, h);
  std::vector<float> in(n), z(n + 1);
  std::vector<int> v(n);
  for (int x = 0; x < w; ++x) Line(grid.data() + x, h, w, in, v, z);
  for (int y = 0; y < h; ++y) Line(grid.data() + static_cast<size_t>(y) * w, w, 1, in, v, z);
}

}  // namespace

GlyphPicture DistanceField::FromCoverage(const GlyphPicture& big, int down, int spread) {
  GlyphPicture out;
  out.advance = big.advance / static_cast<float>(down);
  out.offsetX = big.offsetX / static_cast<float>(down) - static_cast<float>(spread);
  if (big.width <= 0 || big.height <= 0 || down <= 0 || spread <= 0) return out;
  out.width = (big.width + down - 1) / down + 2 * spread;
  out.height = (big.height + down - 1) / down + 2 * spread;
  out.pitch = out.width * 4;
  // The big picture with the margin round it, in its own pixels.
  const int margin = spread * down;
  const int w = out.width * down, h = out.height * down;
  std::vector<float> toInside(static_cast<size_t>(w) * h, kFar);
  std::vector<float> toOutside(static_cast<size_t>(w) * h, 0.0f);
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x)
      if (big.rgba[static_cast<size_t>(y) * big.pitch + x * 4 + 3] >= 128) {
        const size_t i = static_cast<size_t>(y + margin) * w + x + margin;
        toInside[i] = 0;
        toOutside[i] = kFar;
      }
  Transform(toInside, w, h);
  Transform(toOutside, w, h);
  // The edge lies half a pixel past the last pixel on either side of it.
  auto signedAt = [&](int x, int y) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const size_t i = static_cast<size_t>(y) * w + x;
    return toOutside[i] > 0 ? std::sqrt(toOutside[i]) - 0.5f : 0.5f - std::sqrt(toInside[i]);
  };
  out.rgba.assign(static_cast<size_t>(out.pitch) * out.height, 255);
  const float half = static_cast<float>(down) / 2 - 0.5f;  // a texel's centre in its block
  for (int ty = 0; ty < out.height; ++ty)
    for (int tx = 0; tx < out.width; ++tx) {
      // Bilinear between the big pixels round the texel's centre.
      const float cx = static_cast<float>(tx * down) + half,
                  cy = static_cast<float>(ty * down) + half;
      const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
      const float fx = cx - static_cast<float>(x0), fy = cy - static_cast<float>(y0);
      const float top = signedAt(x0, y0) * (1 - fx) + signedAt(x0 + 1, y0) * fx;
      const float bottom = signedAt(x0, y0 + 1) * (1 - fx) + signedAt(x0 + 1, y0 + 1) * fx;
      const float texels = (top * (1 - fy) + bottom * fy) / static_cast<float>(down);
      const float a = std::clamp(0.5f + texels / (2.0f * static_cast<float>(spread)), 0.0f, 1.0f);
      out.rgba[static_cast<size_t>(ty) * out.pitch + tx * 4 + 3] =
          static_cast<uint8_t>(std::lround(a * 255));
    }
  return out;
}

}  // namespace engine
