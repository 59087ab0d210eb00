#pragma once
// The navigation facility: a Recast navigation mesh built from static
// colliders (through Collider::world_triangles) and a Detour crowd that moves
// every live NavMeshAgent, once a frame in the animation phase (before the
// after-frame callbacks), on scaled time.
//
// The mesh is built when asked (after the scenes it walks on are loaded);
// agents that exist before it wait and join it when it is built.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

class NavMeshAgent;
class World;

struct NavMeshSettings {
  float agent_radius = 0.4f;            // metres kept clear of walls
  float agent_height = 1.8f;            // metres of headroom needed
  float max_climb = 0.4f;               // metres of step walked up
  float max_slope = 45;                 // degrees of slope walked up
  float cell_size = 0.2f;               // metres across one voxel (raised for large areas)
  float cell_height = 0.1f;             // metres high one voxel
  LayerMask layers = LayerMask::all();  // layers whose colliders count
  int max_agents = 256;                 // agents the crowd can hold
  int max_grid_cells = 2048;            // voxels along each side at most; the cell grows to fit
};

class NavMeshSystem : public System {
 public:
  NavMeshSystem();
  ~NavMeshSystem() override;
  const char* name() const override { return "navigation"; }
  void animate(World& world, float dt) override;

  // Builds the mesh from the static colliders (or the NavMeshSource subset) of
  // the loaded scenes; false (with a logged line) when there is nothing to walk on.
  bool build(World& world, const NavMeshSettings& settings = {});
  bool has_mesh() const;
  int polygon_count() const;
  const NavMeshSettings& settings() const { return settings_; }

  // The closest point of the mesh within `reach` metres (across and up/down).
  std::optional<Vec3> nearest_point(Vec3 p, Vec3 reach = {2, 4, 2}) const;
  // The corners of the shortest walk from `from` to `to` (both ends included);
  // empty when either end is off the mesh or no walk joins them.
  std::vector<Vec3> find_path(Vec3 from, Vec3 to) const;

  // Agents register themselves while live.
  void add(NavMeshAgent* agent);
  void remove(NavMeshAgent* agent);

 private:
  friend class NavMeshAgent;
  struct Impl;
  void join_crowd(NavMeshAgent& a);
  void leave_crowd(NavMeshAgent& a);
  void steer(NavMeshAgent& a);
  void halt(NavMeshAgent& a);
  void follow(NavMeshAgent& a, float dt);

  std::unique_ptr<Impl> impl_;
  NavMeshSettings settings_;
  std::vector<NavMeshAgent*> agents_;  // removed ones leave null until the next sweep
  bool dirty_ = false;
};

// Adds the facility (once) and registers the navigation component types.
NavMeshSystem* install_navigation(World& world);
void register_nav_components();

}  // namespace engine
