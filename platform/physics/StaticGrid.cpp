/*
 * Packs the items into one array grouped by cell, with `start_` marking where each cell's run
 * begins. Build picks a cell size, counts the entries per cell, turns the counts into offsets and
 * then copies the items. Counting, filling and Query share one cell mapping, so origin, scale and
 * cell counts must be set before counting.
 */
#include "platform/physics/StaticGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

void StaticGrid::Build(const std::vector<Item>& items) {
  items_.clear();
  start_.assign(2, 0);
  nx_ = nz_ = 1;
  if (items.empty()) return;
  Vec2 lo{items[0].bounds.min.x, items[0].bounds.min.z}, hi = lo;
  double extent = 0;
  for (const Item& it : items) {
    lo = glm::min(lo, Vec2(it.bounds.min.x, it.bounds.min.z));
    hi = glm::max(hi, Vec2(it.bounds.max.x, it.bounds.max.z));
    extent += std::max(it.bounds.max.x - it.bounds.min.x, it.bounds.max.z - it.bounds.min.z);
  }
  // Cells about as wide as a typical item: a small query then reads a few cells
  // of a few items each. Far-flung items make the cells bigger, not more.
  float cell =
      std::clamp(static_cast<float>(extent / static_cast<double>(items.size())), 0.5f, kMaxExtent);
  const double maxCells = std::max<double>(4096, 4.0 * static_cast<double>(items.size()));
  const auto span = [&](float a, float b) {
    return std::max(1.0, std::ceil((static_cast<double>(b) - a) / cell));
  };
  while (span(lo.x, hi.x) * span(lo.y, hi.y) > maxCells) cell *= 2;
  originX_ = lo.x;
  originZ_ = lo.y;
  inv_ = 1.0f / cell;
  nx_ = static_cast<int>(span(lo.x, hi.x));
  nz_ = static_cast<int>(span(lo.y, hi.y));

  // Count, then fill.
  start_.assign(static_cast<size_t>(nx_) * nz_ + 1, 0);
  for (const Item& it : items)
    for (int z = CellZ(it.bounds.min.z); z <= CellZ(it.bounds.max.z); ++z)
      for (int x = CellX(it.bounds.min.x); x <= CellX(it.bounds.max.x); ++x)
        ++start_[z * nx_ + x + 1];
  // Counts sit one slot up, so the running sum yields each cell's start: counts 2, 0, 3 become 0,
  // 2, 2, 5.
  for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  items_.resize(start_.back());
  // The write cursors advance in a copy, because `start_` must keep the offsets Query reads.
  fill_.assign(start_.begin(), start_.end() - 1);
  for (const Item& it : items)
    for (int z = CellZ(it.bounds.min.z); z <= CellZ(it.bounds.max.z); ++z)
      for (int x = CellX(it.bounds.min.x); x <= CellX(it.bounds.max.x); ++x)
        items_[fill_[z * nx_ + x]++] = it;
}

}  // namespace engine
