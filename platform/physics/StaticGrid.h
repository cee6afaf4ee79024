// StaticGrid: colliders that rarely move (static trigger volumes), bucketed on
// the floor plane (x, z) so that a query reads only the few cells its box
// covers. Built again from scratch whenever one of them changes. A collider
// sits in every cell its bounds reach; a query reports it once, from the cell
// that holds the low corner of the overlap. Reports come in no particular order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/physics/Shape.h"

namespace engine {

class StaticGrid {
 public:
  struct Item {
    Aabb bounds;  // finite, at most kMaxExtent across in x and z
    uint32_t id;
  };
  // Wider items would sit in too many cells; keep them out.
  static constexpr float kMaxExtent = 16.0f;

  void Build(const std::vector<Item>& items);
  bool Empty() const { return items_.empty(); }

  // Calls fn(id) for every item whose bounds overlap `box` (touching counts).
  template <class Fn>
  void Query(const Aabb& box, Fn&& fn) const {
    if (items_.empty()) return;
    const int x0 = CellX(box.min.x), x1 = CellX(box.max.x);
    const int z0 = CellZ(box.min.z), z1 = CellZ(box.max.z);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const int cell = z * nx_ + x;
        for (uint32_t k = start_[cell]; k < start_[cell + 1]; ++k) {
          const Item& it = items_[k];
          const Aabb& b = it.bounds;
          // Without branches until the end: most candidates fail, in no predictable pattern.
          const bool hit = (b.min.x <= box.max.x) & (b.max.x >= box.min.x) &
                           (b.min.y <= box.max.y) & (b.max.y >= box.min.y) &
                           (b.min.z <= box.max.z) & (b.max.z >= box.min.z);
          if (hit && CellX(std::max(box.min.x, b.min.x)) == x &&
              CellZ(std::max(box.min.z, b.min.z)) == z)
            fn(it.id);
        }
      }
  }

 private:
  static int Cell(float v, float origin, float inv, int n) {
    const float f = (v - origin) * inv;
    if (!(f > 0)) return 0;  // NaN too
    return f >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(f);
  }
  int CellX(float x) const { return Cell(x, originX_, inv_, nx_); }
  int CellZ(float z) const { return Cell(z, originZ_, inv_, nz_); }

  float originX_ = 0, originZ_ = 0, inv_ = 1;
  int nx_ = 1, nz_ = 1;
  std::vector<uint32_t> start_;  // per cell, into items_; one more at the end
  std::vector<Item> items_;      // by cell
  std::vector<uint32_t> fill_;   // scratch of the build
};

}  // namespace engine
