/*
 * Files renderers under the x/z cells their bounds cover, or in one large list when they cover too
 * many. place picks the home and calls remove before changing it, so a renderer is not in both.
 * The cell range stored in the renderer is what remove later walks, so it must match the cells
 * that were filled.
 */
#include "engine/render/detail/VisibilityGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxCellsPerRenderer = 16;  // beyond this a renderer goes to the large list
constexpr float kFarCoordinate = 1.0e6f;  // metres; keeps cell indices in range
}  // namespace

int VisibilityGrid::cell_of(float v) const {
  v = std::clamp(v, -kFarCoordinate, kFarCoordinate);
  // Floor, not a plain cast: with 32-metre cells, -1 lands in cell -1, while truncation would
  // merge it into cell 0.
  return static_cast<int>(std::floor(v / cell_));
}

bool VisibilityGrid::visit_once(MeshRenderer* r) {
  // A renderer spanning several cells turns up in each of them; the running query's stamp marks it
  // as already seen.
  if (r->query_stamp_ == query_stamp_) return false;
  r->query_stamp_ = query_stamp_;
  return true;
}

void VisibilityGrid::place(MeshRenderer& r, const Bounds& b) {
  const int x0 = cell_of(b.min.x), x1 = cell_of(b.max.x);
  const int z0 = cell_of(b.min.z), z1 = cell_of(b.max.z);
  // 4 by 4 cells make 16 and stay in the grid; 5 by 4 make 20 and go to the large list.
  const bool large = int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1) > kMaxCellsPerRenderer;
  if (r.in_grid_ && !large && !r.in_large_list_ && x0 == r.cell_x0_ && x1 == r.cell_x1_ &&
      z0 == r.cell_z0_ && z1 == r.cell_z1_) {
    // Same cells: only the height may have grown. The cells already reach
    // over every height this renderer brought them (they only grow).
    if (b.min.y >= r.placed_min_y_ && b.max.y <= r.placed_max_y_) return;
    r.placed_min_y_ = std::min(r.placed_min_y_, b.min.y);
    r.placed_max_y_ = std::max(r.placed_max_y_, b.max.y);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        Cell& c = cells_[key(x, z)];
        c.min_y = std::min(c.min_y, b.min.y);
        c.max_y = std::max(c.max_y, b.max.y);
      }
    return;
  }
  if (r.in_grid_ && large && r.in_large_list_) return;
  // Must come before the new range is stored, because it finds the old cells through the old
  // cell_x0_ to cell_z1_.
  remove(r);
  r.in_grid_ = true;
  if (large) {
    r.in_large_list_ = true;
    large_.push_back(&r);
    return;
  }
  r.cell_x0_ = x0;
  r.cell_x1_ = x1;
  r.cell_z0_ = z0;
  r.cell_z1_ = z1;
  add_to_cells(r, b);
}

void VisibilityGrid::add_to_cells(MeshRenderer& r, const Bounds& b) {
  r.placed_min_y_ = b.min.y;
  r.placed_max_y_ = b.max.y;
  for (int z = r.cell_z0_; z <= r.cell_z1_; ++z)
    for (int x = r.cell_x0_; x <= r.cell_x1_; ++x) {
      auto [it, fresh] = cells_.try_emplace(key(x, z));
      Cell& c = it->second;
      // The first item sets the height outright; merging with Cell's default 0 would stretch a
      // 50..60 cell down to 0.
      if (fresh || c.items.empty()) {
        c.min_y = b.min.y;
        c.max_y = b.max.y;
      } else {
        c.min_y = std::min(c.min_y, b.min.y);
        c.max_y = std::max(c.max_y, b.max.y);
      }
      c.items.push_back(&r);
    }
}

void VisibilityGrid::remove_from_cells(MeshRenderer& r) {
  for (int z = r.cell_z0_; z <= r.cell_z1_; ++z)
    for (int x = r.cell_x0_; x <= r.cell_x1_; ++x) {
      auto it = cells_.find(key(x, z));
      if (it == cells_.end()) continue;
      auto& items = it->second.items;
      auto pos = std::find(items.begin(), items.end(), &r);
      if (pos != items.end()) {
        *pos = items.back();
        items.pop_back();
      }
      // Dropping empty cells keeps cells_.size() a count of occupied ones, which query uses to
      // choose its loop.
      if (items.empty()) cells_.erase(it);
    }
}

void VisibilityGrid::remove(MeshRenderer& r) {
  if (!r.in_grid_) return;
  if (r.in_large_list_) {
    auto pos = std::find(large_.begin(), large_.end(), &r);
    if (pos != large_.end()) large_.erase(pos);
    r.in_large_list_ = false;
  } else {
    remove_from_cells(r);
  }
  r.in_grid_ = false;
}

}  // namespace engine
