#pragma once
// A uniform grid over renderers' world bounds in x/z (the city is flat), so a
// camera visits only the cells its view volume reaches. Renderers too large
// for a few cells sit in a list every query visits. Internal to engine/render.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class VisibilityGrid {
 public:
  explicit VisibilityGrid(float cell_size = 32) : cell_(cell_size) {}

  // Puts the renderer where `b` lies (moving it when already placed).
  void place(MeshRenderer& r, const Bounds& b);
  void remove(MeshRenderer& r);
  // Calls visit(MeshRenderer*) once for every renderer in a cell that the
  // frustum touches and that lies inside `region` in x/z.
  template <class F>
  void query(const Frustum& f, const Bounds& region, F&& visit);

  size_t cell_count() const { return cells_.size(); }

 private:
  struct Cell {
    std::vector<MeshRenderer*> items;
    float min_y = 0, max_y = 0;  // grows only: a conservative height for culling the cell
  };
  static uint64_t key(int x, int z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
  }
  int cell_of(float v) const;
  void add_to_cells(MeshRenderer& r, const Bounds& b);
  void remove_from_cells(MeshRenderer& r);
  bool visit_once(MeshRenderer* r);

  float cell_;
  std::unordered_map<uint64_t, Cell> cells_;
  std::vector<MeshRenderer*> large_;
  uint32_t query_stamp_ = 0;
};

template <class F>
void VisibilityGrid::query(const Frustum& f, const Bounds& region, F&& visit) {
  ++query_stamp_;
  for (MeshRenderer* r : large_)
    if (visit_once(r)) visit(r);
  const int x0 = cell_of(region.min.x), x1 = cell_of(region.max.x);
  const int z0 = cell_of(region.min.z), z1 = cell_of(region.max.z);
  auto visit_cell = [&](int x, int z, Cell& c) {
    Bounds cb{{x * cell_, c.min_y, z * cell_}, {(x + 1) * cell_, c.max_y, (z + 1) * cell_}};
    if (!f.intersects(cb)) return;
    for (MeshRenderer* r : c.items)
      if (visit_once(r)) visit(r);
  };
  const int64_t span = int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1);
  if (span <= static_cast<int64_t>(cells_.size()) * 2) {
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        auto it = cells_.find(key(x, z));
        if (it != cells_.end()) visit_cell(x, z, it->second);
      }
  } else {
    // A view reaching further than the occupied cells: walk those instead.
    for (auto& [k, c] : cells_) {
      int x = static_cast<int32_t>(k >> 32), z = static_cast<int32_t>(k & 0xFFFFFFFFu);
      if (x >= x0 && x <= x1 && z >= z0 && z <= z1) visit_cell(x, z, c);
    }
  }
}

}  // namespace engine
