#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <tuple>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRoundSegments = 24;  // around the Y axis, at full detail

// Segments around a round shape at a level of detail.
int Around(int lod) {
  return kRoundSegments >> lod;
}  // 24, 12, 6
int Steps(int full, int lod) {
  return std::max(1, full >> lod);
}

std::atomic<uint64_t> nextMeshId{1};

struct Builder {
  std::vector<MeshVertex> v;
  std::vector<uint32_t> i;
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
std::shared_ptr<Mesh> MakeRoundedBox(const Vec3& size, float radius, int lod) {
  if (lod >= 2) return MakeBox(size);
  const int kBand = lod == 0 ? 3 : 1;
  const Vec3 h = size * 0.5f;
  const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  const Vec3 inner = h - Vec3(r);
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
  return std::make_shared<Mesh>(MeshKind::RoundedBox, std::move(b.v), std::move(b.i));
}

// A profile in the (radius, y) plane with its normals, revolved around Y.
// The profile runs so that the outside lies to its right (bottom to top on the
// outer side); `joined[k]` says whether point k connects to point k + 1.
struct ProfilePoint {
  float r, y, nr, ny;
  bool joined = true;
};

std::shared_ptr<Mesh> Lathe(MeshKind kind, const std::vector<ProfilePoint>& profile, int segments) {
  Builder b;
  const uint32_t ring = static_cast<uint32_t>(segments + 1);
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * s / segments;
      const float ca = std::cos(a), sa = std::sin(a);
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
  return std::make_shared<Mesh>(kind, std::move(b.v), std::move(b.i));
}

void Arc(std::vector<ProfilePoint>& out, float radius, float yCentre, float from, float to,
         int steps) {
  for (int k = 0; k <= steps; ++k) {
    const float phi = from + (to - from) * k / steps;
    out.push_back(
        {radius * std::cos(phi), yCentre + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
}

std::shared_ptr<Mesh> MakeSphere(float radius, int lod) {
  std::vector<ProfilePoint> p;
  Arc(p, radius, 0, -kPi / 2, kPi / 2, Steps(12, lod));
  return Lathe(MeshKind::Sphere, p, Around(lod));
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int lod) {
  const float h = height / 2;
  std::vector<ProfilePoint> p = {{0, -h, 0, -1},     {radius, -h, 0, -1, false},
                                 {radius, -h, 1, 0}, {radius, h, 1, 0, false},
                                 {radius, h, 0, 1},  {0, h, 0, 1}};
  return Lathe(MeshKind::Cylinder, p, Around(lod));
}

std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int lod) {
  const float body = std::max(0.0f, height / 2 - radius);
  std::vector<ProfilePoint> p;
  Arc(p, radius, -body, -kPi / 2, 0, Steps(6, lod));
  Arc(p, radius, body, 0, kPi / 2, Steps(6, lod));
  return Lathe(MeshKind::Capsule, p, Around(lod));
}

std::shared_ptr<Mesh> MakeCone(float radius, float height, int lod) {
  const float h = height / 2;
  const Vec2 n = glm::normalize(Vec2(height, radius));
  std::vector<ProfilePoint> p = {
      {0, -h, 0, -1}, {radius, -h, 0, -1, false}, {radius, -h, n.x, n.y}, {0, h, n.x, n.y}};
  return Lathe(MeshKind::Cone, p, Around(lod));
}

std::shared_ptr<Mesh> MakeTorus(float major, float minor, int lod) {
  std::vector<ProfilePoint> p;
  const int kSteps = std::max(4, Steps(12, lod));  // 4 keeps the top and bottom
  for (int k = 0; k <= kSteps; ++k) {
    const float a = -kPi + 2 * kPi * k / kSteps;
    p.push_back({major + minor * std::cos(a), minor * std::sin(a), std::cos(a), std::sin(a)});
  }
  return Lathe(MeshKind::Torus, p, Around(lod));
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

// `make(lod)` builds the shape at a level of detail; the coarse levels hang off the full one.
template <class Make>
Mesh::Ptr Cached(MeshKind kind, float a, float b, float c, float d, Make make) {
  const bool flat = kind == MeshKind::Box || kind == MeshKind::Quad;  // nothing to simplify
  auto& cache = Cache();
  const Key key{static_cast<int>(kind), a, b, c, d};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::shared_ptr<Mesh> full = make(0);
  if (!flat) full->SetLods(make(1), make(2));
  cache.emplace(key, full);
  return full;
}

}  // namespace

Mesh::Mesh(MeshKind kind, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices)
    : kind_(kind), id_(nextMeshId++), vertices_(std::move(vertices)), indices_(std::move(indices)) {
  if (vertices_.empty()) return;
  boundsMin_ = boundsMax_ = vertices_[0].position;
  for (const MeshVertex& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
}

Mesh::Ptr Mesh::Box(const Vec3& s) {
  return Cached(MeshKind::Box, s.x, s.y, s.z, 0, [&](int) { return MakeBox(s); });
}
Mesh::Ptr Mesh::RoundedBox(const Vec3& s, float r) {
  return Cached(MeshKind::RoundedBox, s.x, s.y, s.z, r,
                [&](int lod) { return MakeRoundedBox(s, r, lod); });
}
Mesh::Ptr Mesh::Sphere(float r) {
  return Cached(MeshKind::Sphere, r, 0, 0, 0, [&](int lod) { return MakeSphere(r, lod); });
}
Mesh::Ptr Mesh::Cylinder(float r, float h) {
  return Cached(MeshKind::Cylinder, r, h, 0, 0, [&](int lod) { return MakeCylinder(r, h, lod); });
}
Mesh::Ptr Mesh::Capsule(float r, float h) {
  return Cached(MeshKind::Capsule, r, h, 0, 0, [&](int lod) { return MakeCapsule(r, h, lod); });
}
Mesh::Ptr Mesh::Cone(float r, float h) {
  return Cached(MeshKind::Cone, r, h, 0, 0, [&](int lod) { return MakeCone(r, h, lod); });
}
Mesh::Ptr Mesh::Torus(float a, float b) {
  return Cached(MeshKind::Torus, a, b, 0, 0, [&](int lod) { return MakeTorus(a, b, lod); });
}
Mesh::Ptr Mesh::Quad(const Vec2& s) {
  return Cached(MeshKind::Quad, s.x, s.y, 0, 0, [&](int) { return MakeQuad(s); });
}

void Mesh::SetLods(std::shared_ptr<const Mesh> level1, std::shared_ptr<const Mesh> level2) {
  lods_[0] = std::move(level1);
  lods_[1] = std::move(level2);
}

const Mesh& Mesh::Lod(int level) const {
  if (level <= 0) return *this;
  const Mesh* m = lods_[std::min(level, 2) - 1].get();
  if (!m && level > 1) m = lods_[0].get();
  return m ? *m : *this;
}
size_t Mesh::CachedCount() {
  return Cache().size();
}

}  // namespace engine
