// Mesh: an immutable procedural triangle mesh (box, rounded box, sphere,
// dome, cylinder, capsule, cone, torus, quad). Meshes are shared by pointer and
// cached by kind and parameters, so a thousand boxes of one size are one mesh:
// the renderer uploads it once and draws its users instanced.
// Shapes are centred on the origin; round shapes stand along +Y; the torus
// lies in the XZ plane; the quad lies in the XY plane facing -Z.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class MeshKind { Box, RoundedBox, Sphere, Cylinder, Capsule, Cone, Torus, Quad, Dome };

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

class Mesh {
 public:
  using Ptr = std::shared_ptr<const Mesh>;

  // Cached shapes: the same kind and parameters give the same pointer.
  static Ptr Box(const Vec3& size = Vec3(1));
  static Ptr RoundedBox(const Vec3& size = Vec3(1), float radius = 0.15f);
  static Ptr Sphere(float radius = 0.5f);
  // The half of a sphere above its centre (below it when `up` is false), open
  // at its flat side: for a sphere half sunk in another part, whose hidden
  // half would be drawn for nothing.
  static Ptr Dome(float radius = 0.5f, bool up = true);
  static Ptr Cylinder(float radius = 0.5f, float height = 1);
  static Ptr Capsule(float radius = 0.5f, float height = 2);  // height includes the caps
  static Ptr Cone(float radius = 0.5f, float height = 1);     // base at -height/2
  static Ptr Torus(float majorRadius = 0.4f, float minorRadius = 0.1f);
  // Only the outer `tubeDegrees` of a torus's tube, centred on its outside and
  // open at both edges: for a ring whose inner side is buried in another part.
  static Ptr TorusBand(float majorRadius, float minorRadius, float tubeDegrees);
  static Ptr Quad(const Vec2& size = Vec2(1));
  // Number of distinct shapes built so far (the cache's size).
  static size_t CachedCount();

  // Coarser versions of the same shape for when it covers few pixels, finest
  // first; level 0 is this mesh. Round shapes have several, boxes none.
  int LodCount() const { return 1 + static_cast<int>(Lods().size()); }
  const Mesh& Lod(int level) const;  // clamped to the levels there are
  // The largest distance between this level's surface and the true shape, in
  // mesh units: how far its silhouette may stray. 0 for exact shapes.
  float Error() const { return error_; }
  // The level with the fewest triangles whose error stays within `maxError`
  // (mesh units); this mesh when none does.
  const Mesh& LodWithin(float maxError) const;
  int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }

  MeshKind Kind() const { return kind_; }
  // Unique for the life of the process; the GPU cache keys on it, not on the address.
  uint64_t Id() const { return id_; }
  const std::vector<MeshVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }  // triangles
  Vec3 BoundsMin() const { return boundsMin_; }
  Vec3 BoundsMax() const { return boundsMax_; }

  // Front faces wind counter-clockwise around their outward normal
  // (cross(b - a, c - a) points out). Vertices with the same position and
  // normal are merged into one and triangles left without area by it dropped:
  // a software rasterizer shades each distinct index once.
  Mesh(MeshKind kind, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
       float error = 0);
  using LodMaker = std::function<std::vector<std::shared_ptr<const Mesh>>()>;
  // Hangs the coarser levels off a new mesh (the cache does, when it builds
  // one); `make` runs when they are first asked for: most shapes of a scene
  // are not in view at its start.
  void SetLods(LodMaker make);

 private:
  MeshKind kind_;
  uint64_t id_;
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  Vec3 boundsMin_{0};
  Vec3 boundsMax_{0};
  float error_ = 0;
  const std::vector<std::shared_ptr<const Mesh>>& Lods() const;
  mutable LodMaker makeLods_;
  mutable std::vector<std::shared_ptr<const Mesh>> lods_;
};

}  // namespace engine
