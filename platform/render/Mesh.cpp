#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>

#include "platform/core/ExactMath.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Segments around a round shape, finest first; the first is the shape itself.
// Six at least: fewer turns a tiny sphere half sunk in another (an eye, a
// chip) into a dash or a cross, though its outline stays within a pixel.
constexpr int kAround[] = {24, 16, 12, 8, 6};
// Segments around a torus's tube, with its own choice: a thin ring needs few.
constexpr int kTube[] = {12, 8, 6, 4};

// Distance of a point from the true surface of a shape.
using Gap = std::function<float(const Vec3&)>;

float SegmentDistance(const Vec2& q, const Vec2& a, const Vec2& b) {
  const Vec2 ab = b - a;
  const float t = std::clamp(glm::dot(q - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
  return glm::length(q - (a + ab * t));
}

// A round shape's surface from its outline in the (distance from the axis, y) plane.
Gap Revolved(std::function<float(const Vec2&)> outline) {
  return [outline](const Vec3& p) { return outline(Vec2(glm::length(Vec2(p.x, p.z)), p.y)); };
}

std::atomic<uint64_t> nextMeshId{1};

struct Builder {
  std::vector<MeshVertex> v;
  std::vector<uint32_t> i;
  // How far the triangles stray from the true surface: the largest gap at a
  // corner or along an edge (an outline runs along edges; on a saddle, as
  // inside a ring, the widest gap is off an edge's middle).
  // Shapes repeat themselves: only the first `triangles`, and of them the
  // first `run` of every `every` runs, are looked at.
  float Error(const Gap& gap, size_t triangles = SIZE_MAX, size_t every = 1, size_t run = 1) const {
    float e = 0;
    for (const MeshVertex& x : v) e = std::max(e, gap(x.position));
    for (size_t t = 0; t < std::min(triangles, i.size() / 3); ++t) {
      if ((t / run) % every != 0) continue;
      for (int j = 0; j < 3; ++j) {
        const Vec3 a = v[i[t * 3 + j]].position, b = v[i[t * 3 + (j + 1) % 3]].position;
        for (int s = 1; s < 8; ++s) e = std::max(e, gap(glm::mix(a, b, s / 8.0f)));
      }
    }
    return e;
  }
  uint32_t Add(const Vec3& p, const Vec3& n) {
    v.push_back({p, n});
    return static_cast<uint32_t>(v.size() - 1);
  }
  // a, b, c, d counter-clockwise around the outward normal.
  void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    i.insert(i.end(), {a, b, c, a, c, d});
  }
};

// Face frames (normal, u, v) with cross(u, v) == normal.
struct Face {
  Vec3 n, u, v;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

float Dot(const Vec3& a, const Vec3& b) {
  return glm::dot(a, b);
}

std::shared_ptr<Mesh> MakeBox(const Vec3& size) {
  Builder b;
  const Vec3 h = size * 0.5f;
  for (const Face& f : kFaces) {
    const Vec3 c = f.n * std::abs(Dot(f.n, h));
    const Vec3 u = f.u * std::abs(Dot(f.u, h));
    const Vec3 v = f.v * std::abs(Dot(f.v, h));
    const uint32_t a = b.Add(c - u - v, f.n);
    b.Add(c + u - v, f.n);
    b.Add(c + u + v, f.n);
    b.Add(c - u + v, f.n);
    b.QuadFace(a, a + 1, a + 2, a + 3);
  }
  return std::make_shared<Mesh>(MeshKind::Box, std::move(b.v), std::move(b.i));
}

// Each face is a grid, denser in the rounded bands; every grid point is pushed
// onto the rounded surface: the nearest point of the inner box plus the radius
// along the direction away from it.
// `bands` grid steps cover each face's share (45 degrees) of a rounded edge.
std::shared_ptr<Mesh> MakeRoundedBox(const Vec3& size, float radius, int bands) {
  const Vec3 h = size * 0.5f;
  const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  const Vec3 inner = h - Vec3(r);
  const Gap gap = [inner, r](const Vec3& p) {
    const Vec3 q = glm::abs(p) - inner;
    return std::abs(glm::length(glm::max(q, 0.0f)) + std::min(std::max({q.x, q.y, q.z}), 0.0f) - r);
  };
  if (bands <= 0) {
    // The box's corners stand out of the rounded one.
    std::shared_ptr<Mesh> box = MakeBox(size);
    Builder b{box->Vertices(), box->Indices()};
    const float error = b.Error(gap);
    return std::make_shared<Mesh>(MeshKind::Box, std::move(b.v), std::move(b.i), error);
  }
  const int kBand = bands;
  auto axis = [&](float half, float in) {
    std::vector<float> t;
    for (int k = 0; k <= kBand; ++k) t.push_back(-half + (half - in) * k / kBand);
    for (int k = kBand; k >= 0; --k) t.push_back(half - (half - in) * k / kBand);
    return t;
  };
  Builder b;
  for (const Face& f : kFaces) {
    const float hu = std::abs(Dot(f.u, h)), hv = std::abs(Dot(f.v, h));
    const std::vector<float> tu = axis(hu, std::abs(Dot(f.u, inner)));
    const std::vector<float> tv = axis(hv, std::abs(Dot(f.v, inner)));
    const Vec3 c = f.n * std::abs(Dot(f.n, h));
    const uint32_t first = static_cast<uint32_t>(b.v.size());
    for (float y : tv) {
      for (float x : tu) {
        const Vec3 g = c + f.u * x + f.v * y;
        const Vec3 ci = glm::clamp(g, -inner, inner);
        Vec3 d = g - ci;
        const float len = glm::length(d);
        const Vec3 n = len > 1e-6f ? d / len : f.n;
        b.Add(ci + n * r, n);
      }
    }
    const uint32_t w = static_cast<uint32_t>(tu.size());
    for (uint32_t y = 0; y + 1 < tv.size(); ++y)
      for (uint32_t x = 0; x + 1 < w; ++x) {
        const uint32_t a = first + y * w + x;
        b.QuadFace(a, a + 1, a + w + 1, a + w);
      }
  }
  // Every face has the same bands: the first one tells.
  const float error = b.Error(gap, b.i.size() / 3 / 6);
  return std::make_shared<Mesh>(MeshKind::RoundedBox, std::move(b.v), std::move(b.i), error);
}

// A profile in the (radius, y) plane with its normals, revolved around Y.
// The profile runs so that the outside lies to its right (bottom to top on the
// outer side); `joined[k]` says whether point k connects to point k + 1.
struct ProfilePoint {
  float r, y, nr, ny;
  bool joined = true;
};

std::shared_ptr<Mesh> Lathe(MeshKind kind, const std::vector<ProfilePoint>& profile, int segments,
                            const Gap& gap) {
  Builder b;
  const uint32_t ring = static_cast<uint32_t>(segments + 1);
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      // The seam's last column is the first one exactly, so the two merge.
      const float a = 2 * kPi * static_cast<float>(s % segments) / static_cast<float>(segments);
      const float ca = ExactMath::Cos(a), sa = ExactMath::Sin(a);
      b.Add({p.r * ca, p.y, p.r * sa}, glm::normalize(Vec3(p.nr * ca, p.ny, p.nr * sa)));
    }
  }
  for (uint32_t k = 0; k + 1 < profile.size(); ++k) {
    if (!profile[k].joined) continue;
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = k * ring + s;
      b.QuadFace(a, a + ring, a + ring + 1, a + 1);
    }
  }
  // A rim's chords lie flat on a cap, off no surface, yet cut into the outline.
  // Every column around is the same: the first one tells.
  float error = b.Error(gap, SIZE_MAX, static_cast<size_t>(segments), 2);
  for (const ProfilePoint& p : profile)
    error = std::max(error, p.r * (1 - ExactMath::Cos(kPi / static_cast<float>(segments))));
  return std::make_shared<Mesh>(kind, std::move(b.v), std::move(b.i), error);
}

void Arc(std::vector<ProfilePoint>& out, float radius, float yCentre, float from, float to,
         int steps) {
  for (int k = 0; k <= steps; ++k) {
    const float phi = from + (to - from) * k / steps;
    out.push_back({radius * ExactMath::Cos(phi), yCentre + radius * ExactMath::Sin(phi),
                   ExactMath::Cos(phi), ExactMath::Sin(phi)});
  }
}

std::shared_ptr<Mesh> MakeSphere(float radius, int around) {
  std::vector<ProfilePoint> p;
  Arc(p, radius, 0, -kPi / 2, kPi / 2, around / 2);
  return Lathe(MeshKind::Sphere, p, around,
               [radius](const Vec3& q) { return std::abs(glm::length(q) - radius); });
}

std::shared_ptr<Mesh> MakeDome(float radius, bool up, int around) {
  // A quarter turn in steps about as long as the ones around, as a capsule's cap.
  const int steps = std::max(1, (around + 2) / 4);
  std::vector<ProfilePoint> p;
  if (up) {
    Arc(p, radius, 0, 0, kPi / 2, steps);
  } else {
    Arc(p, radius, 0, -kPi / 2, 0, steps);
  }
  return Lathe(MeshKind::Dome, p, around,
               [radius](const Vec3& q) { return std::abs(glm::length(q) - radius); });
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int around) {
  const float h = height / 2;
  std::vector<ProfilePoint> p = {{0, -h, 0, -1},     {radius, -h, 0, -1, false},
                                 {radius, -h, 1, 0}, {radius, h, 1, 0, false},
                                 {radius, h, 0, 1},  {0, h, 0, 1}};
  return Lathe(MeshKind::Cylinder, p, around, Revolved([radius, h](const Vec2& q) {
                 return std::min({SegmentDistance(q, {0, -h}, {radius, -h}),
                                  SegmentDistance(q, {radius, -h}, {radius, h}),
                                  SegmentDistance(q, {radius, h}, {0, h})});
               }));
}

std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int around) {
  const float body = std::max(0.0f, height / 2 - radius);
  // A cap's quarter turn in steps about as long as the ones around.
  const int steps = std::max(1, (around + 2) / 4);
  std::vector<ProfilePoint> p;
  Arc(p, radius, -body, -kPi / 2, 0, steps);
  Arc(p, radius, body, 0, kPi / 2, steps);
  return Lathe(MeshKind::Capsule, p, around, Revolved([radius, body](const Vec2& q) {
                 return std::abs(SegmentDistance(q, {0, -body}, {0, body}) - radius);
               }));
}

std::shared_ptr<Mesh> MakeCone(float radius, float height, int around) {
  const float h = height / 2;
  const Vec2 n = glm::normalize(Vec2(height, radius));
  std::vector<ProfilePoint> p = {
      {0, -h, 0, -1}, {radius, -h, 0, -1, false}, {radius, -h, n.x, n.y}, {0, h, n.x, n.y}};
  return Lathe(MeshKind::Cone, p, around, Revolved([radius, h](const Vec2& q) {
                 return std::min(SegmentDistance(q, {0, -h}, {radius, -h}),
                                 SegmentDistance(q, {radius, -h}, {0, h}));
               }));
}

std::shared_ptr<Mesh> MakeTorus(float major, float minor, int around, int tube) {
  std::vector<ProfilePoint> p;
  for (int k = 0; k <= tube; ++k) {
    // From the bottom round: an even count keeps the top and the bottom.
    const float a = -kPi / 2 + 2 * kPi * static_cast<float>(k % tube) / static_cast<float>(tube);
    p.push_back({major + minor * ExactMath::Cos(a), minor * ExactMath::Sin(a), ExactMath::Cos(a),
                 ExactMath::Sin(a)});
  }
  return Lathe(MeshKind::Torus, p, around, Revolved([major, minor](const Vec2& q) {
                 return std::abs(glm::length(q - Vec2(major, 0)) - minor);
               }));
}

// The tube's arc of `turn` radians around its outside, in steps about as
// long as those of a whole tube of `tube` steps.
std::shared_ptr<Mesh> MakeTorusBand(float major, float minor, float turn, int around, int tube) {
  // An even count keeps the outermost point.
  const int steps = std::max(2, 2 * static_cast<int>(std::lround(tube * turn / (4 * kPi))));
  std::vector<ProfilePoint> p;
  for (int k = 0; k <= steps; ++k) {
    const float a = -turn / 2 + turn * static_cast<float>(k) / static_cast<float>(steps);
    p.push_back({major + minor * ExactMath::Cos(a), minor * ExactMath::Sin(a), ExactMath::Cos(a),
                 ExactMath::Sin(a)});
  }
  return Lathe(MeshKind::Torus, p, around, Revolved([major, minor](const Vec2& q) {
                 return std::abs(glm::length(q - Vec2(major, 0)) - minor);
               }));
}

std::shared_ptr<Mesh> MakeQuad(const Vec2& size) {
  Builder b;
  const Vec3 n(0, 0, -1);
  const float x = size.x / 2, y = size.y / 2;
  b.Add({-x, -y, 0}, n);
  b.Add({-x, y, 0}, n);
  b.Add({x, y, 0}, n);
  b.Add({x, -y, 0}, n);
  b.QuadFace(0, 1, 2, 3);
  return std::make_shared<Mesh>(MeshKind::Quad, std::move(b.v), std::move(b.i));
}

using Key = std::tuple<int, float, float, float, float>;

std::map<Key, Mesh::Ptr>& Cache() {
  static std::map<Key, Mesh::Ptr> cache;
  return cache;
}

// `make(k)` builds the shape at its k-th detail (0 the finest, `levels` of
// them); the coarser ones hang off the finest.
template <class Make>
Mesh::Ptr Cached(MeshKind kind, float a, float b, float c, float d, int levels, Make make) {
  auto& cache = Cache();
  const Key key{static_cast<int>(kind), a, b, c, d};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::shared_ptr<Mesh> full = make(0);
  if (levels > 1)
    full->SetLods([make, levels] {
      std::vector<std::shared_ptr<const Mesh>> coarser;
      for (int k = 1; k < levels; ++k) coarser.push_back(make(k));
      return coarser;
    });
  cache.emplace(key, full);
  return full;
}

constexpr int kArounds = static_cast<int>(std::size(kAround));
constexpr int kTubes = static_cast<int>(std::size(kTube));

}  // namespace

Mesh::Mesh(MeshKind kind, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
           float error)
    : kind_(kind), id_(nextMeshId++), error_(error) {
  // Merge by position and normal rounded to 1e-5: seams, poles, the centres
  // of caps and the edges shared by a rounded box's faces. The first of each
  // kind stands for the rest, so the order (and the vertex cache) is kept.
  using Quantized = std::array<int32_t, 6>;
  std::vector<Quantized> keys(vertices.size());
  for (size_t k = 0; k < vertices.size(); ++k)
    for (int j = 0; j < 3; ++j) {
      keys[k][j] = static_cast<int32_t>(std::lround(vertices[k].position[j] * 1e5f));
      keys[k][3 + j] = static_cast<int32_t>(std::lround(vertices[k].normal[j] * 1e5f));
    }
  std::vector<uint32_t> order(vertices.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<uint32_t>(k);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  std::vector<uint32_t> remap(vertices.size());
  for (size_t k = 0; k < order.size(); ++k)
    remap[order[k]] =
        k > 0 && keys[order[k]] == keys[order[k - 1]] ? remap[order[k - 1]] : order[k];
  for (size_t k = 0; k < vertices.size(); ++k) {
    if (remap[k] == k) {
      remap[k] = static_cast<uint32_t>(vertices_.size());
      vertices_.push_back(vertices[k]);
    } else {
      remap[k] = remap[remap[k]];  // its stand-in comes earlier: already renumbered
    }
  }
  indices_.reserve(indices.size());
  for (size_t k = 0; k + 2 < indices.size(); k += 3) {
    const uint32_t a = remap[indices[k]], b = remap[indices[k + 1]], c = remap[indices[k + 2]];
    if (a == b || b == c || a == c) continue;
    indices_.insert(indices_.end(), {a, b, c});
  }
  if (vertices_.empty()) return;
  boundsMin_ = boundsMax_ = vertices_[0].position;
  for (const MeshVertex& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
}

Mesh::Ptr Mesh::Box(const Vec3& s) {
  return Cached(MeshKind::Box, s.x, s.y, s.z, 0, 1, [=](int) { return MakeBox(s); });
}
Mesh::Ptr Mesh::RoundedBox(const Vec3& s, float r) {
  // Three grid steps a band, then two, one, and the plain box.
  return Cached(MeshKind::RoundedBox, s.x, s.y, s.z, r, 4,
                [=](int k) { return MakeRoundedBox(s, r, 3 - k); });
}
Mesh::Ptr Mesh::Sphere(float r) {
  return Cached(MeshKind::Sphere, r, 0, 0, 0, kArounds,
                [=](int k) { return MakeSphere(r, kAround[k]); });
}
Mesh::Ptr Mesh::Dome(float r, bool up) {
  return Cached(MeshKind::Dome, r, up ? 1.0f : -1.0f, 0, 0, kArounds,
                [=](int k) { return MakeDome(r, up, kAround[k]); });
}
Mesh::Ptr Mesh::Cylinder(float r, float h) {
  return Cached(MeshKind::Cylinder, r, h, 0, 0, kArounds,
                [=](int k) { return MakeCylinder(r, h, kAround[k]); });
}
Mesh::Ptr Mesh::Capsule(float r, float h) {
  return Cached(MeshKind::Capsule, r, h, 0, 0, kArounds,
                [=](int k) { return MakeCapsule(r, h, kAround[k]); });
}
Mesh::Ptr Mesh::Cone(float r, float h) {
  return Cached(MeshKind::Cone, r, h, 0, 0, kArounds,
                [=](int k) { return MakeCone(r, h, kAround[k]); });
}
Mesh::Ptr Mesh::Torus(float a, float b) {
  // Every pairing of the two: a thin ring keeps its turns and drops its tube's.
  return Cached(MeshKind::Torus, a, b, 0, 0, kArounds * kTubes,
                [=](int k) { return MakeTorus(a, b, kAround[k / kTubes], kTube[k % kTubes]); });
}
Mesh::Ptr Mesh::TorusBand(float a, float b, float degrees) {
  const float turn = glm::radians(std::clamp(degrees, 1.0f, 360.0f));
  return Cached(MeshKind::Torus, a, b, turn, 0, kArounds * kTubes, [=](int k) {
    return MakeTorusBand(a, b, turn, kAround[k / kTubes], kTube[k % kTubes]);
  });
}
Mesh::Ptr Mesh::Quad(const Vec2& s) {
  return Cached(MeshKind::Quad, s.x, s.y, 0, 0, 1, [=](int) { return MakeQuad(s); });
}

void Mesh::SetLods(LodMaker make) {
  makeLods_ = std::move(make);
  lods_.clear();
}

const std::vector<std::shared_ptr<const Mesh>>& Mesh::Lods() const {
  if (makeLods_) {
    lods_ = makeLods_();
    makeLods_ = nullptr;
  }
  return lods_;
}

const Mesh& Mesh::Lod(int level) const {
  const auto& lods = Lods();
  if (level <= 0 || lods.empty()) return *this;
  return *lods[std::min<size_t>(static_cast<size_t>(level), lods.size()) - 1];
}

const Mesh& Mesh::LodWithin(float maxError) const {
  const Mesh* best = this;
  for (const auto& l : Lods())
    if (l->error_ <= maxError && l->TriangleCount() < best->TriangleCount()) best = l.get();
  return *best;
}

size_t Mesh::CachedCount() {
  return Cache().size();
}

}  // namespace engine
