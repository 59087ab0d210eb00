/*
 * Builds a walkable mesh from static colliders with Recast, then moves agents over it with
 * Detour's crowd. build() gathers world triangles, runs them through the Recast stages and
 * installs a mesh, path query and crowd together in impl_. Each animate() call first brings the
 * agents' slots, settings and destinations up to date, then updates the crowd once, then has
 * follow() copy the results to the objects. An agent's slot_ is the link between the two sides: it
 * is an index into the current crowd and must be given up before that crowd is freed.
 */
#include "engine/nav/NavMeshSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;  // every walkable polygon carries it

// Recast's own objects, freed whatever happens during a build.
struct RecastBuild {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* mesh = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~RecastBuild() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(mesh);
    rcFreePolyMeshDetail(detail);
  }
};

// The static ground: world triangles and whether each can be walked on.
struct Geometry {
  std::vector<float> verts;  // x, y, z per vertex
  std::vector<int> tris;     // three vertex indices per triangle
  std::vector<unsigned char> areas;
  Vec3 min{1e30f}, max{-1e30f};
};

// Appends one collider's triangles to the shared lists. Steep faces are kept as well, marked
// unwalkable, so that walls still take up space in the height field.
void add_collider(const Collider& c, float max_slope, Geometry& g) {
  std::vector<Vec3> v;
  std::vector<int> idx;
  c.world_triangles(v, idx);
  if (v.empty() || idx.size() < 3) return;
  ColliderShape::Kind kind = c.shape().kind;
  // Solid shapes: a face looks away from the middle, whatever order its corners come in.
  bool solid = kind != ColliderShape::Kind::TriangleMesh;
  Vec3 middle(0);
  for (Vec3 p : v) middle += p;
  middle /= static_cast<float>(v.size());
  // Indices from the collider start at 0 and are shifted past the vertices already stored: after 8
  // earlier vertices, index 2 becomes 10.
  int base = static_cast<int>(g.verts.size() / 3);
  for (Vec3 p : v) {
    g.verts.insert(g.verts.end(), {p.x, p.y, p.z});
    g.min = glm::min(g.min, p);
    g.max = glm::max(g.max, p);
  }
  // The upward part of a unit normal is the cosine of its slope. With max_slope 45 the limit is
  // about 0.707: a flat floor has 1 and passes, a 60 degree ramp has 0.5 and does not.
  float walkable_y = std::cos(max_slope * kDegToRad);
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    Vec3 a = v[idx[i]], b = v[idx[i + 1]], cc = v[idx[i + 2]];
    Vec3 n = glm::cross(b - a, cc - a);
    float len = glm::length(n);
    // A triangle without area has no normal, and dividing by its length would give none either. It
    // is dropped from both lists, which must stay at one area per triangle.
    if (len < 1e-12f) continue;
    n /= len;
    if (solid) {
      // A normal pointing towards the middle is turned round, so the underside of a box faces down
      // and is not taken for ground.
      if (glm::dot(n, (a + b + cc) / 3.0f - middle) < 0) n = -n;
    } else if (n.y < 0) {
      n = -n;  // loose triangles: either side may be the top
    }
    g.tris.insert(g.tris.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
    g.areas.push_back(n.y >= walkable_y ? RC_WALKABLE_AREA : RC_NULL_AREA);
  }
}

// Leaves out what does not stand still or does not block: triggers, colliders attached to a body
// and character controllers. The layer must also be among those in the settings.
bool counts(const Collider& c, const NavMeshSettings& s) {
  if (!c.live() || c.is_trigger() || c.attached_body()) return false;
  if (dynamic_cast<const CharacterController*>(&c)) return false;
  return s.layers.contains(c.object().layer());
}

}  // namespace

struct NavMeshSystem::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int polygons = 0;
  ~Impl() {
    // The query and the crowd both point into the mesh, so the mesh goes last.
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

NavMeshSystem::NavMeshSystem() = default;

NavMeshSystem::~NavMeshSystem() {
  // Agents may outlive the system; without this they would keep an index into a crowd that is
  // gone.
  for (NavMeshAgent* a : agents_)
    if (a) a->slot_ = -1;
}

bool NavMeshSystem::has_mesh() const {
  return impl_ && impl_->mesh;
}

int NavMeshSystem::polygon_count() const {
  return impl_ ? impl_->polygons : 0;
}

bool NavMeshSystem::build(World& world, const NavMeshSettings& settings) {
  // Slots belong to the old crowd, so every agent leaves while it still exists. The old mesh is
  // dropped before the new one is made, which means that a failed build leaves no mesh at all.
  // Agents join the new crowd in the next animate().
  for (NavMeshAgent* a : agents_)
    if (a) leave_crowd(*a);
  impl_.reset();
  settings_ = settings;

  // Which objects count: the marked ones, or else everything.
  std::vector<SceneObject*> roots;
  for (NavMeshSource* s : world.find_components<NavMeshSource>())
    if (s->live()) roots.push_back(&s->object());
  Geometry g;
  for (Collider* c : world.find_components<Collider>()) {
    if (!counts(*c, settings)) continue;
    if (!roots.empty() && std::none_of(roots.begin(), roots.end(),
                                       [&](SceneObject* r) { return c->object().is_child_of(r); }))
      continue;
    add_collider(*c, settings.max_slope, g);
  }
  if (g.tris.empty()) {
    log::warn("navigation: no static colliders to build a mesh from");
    return false;
  }

  rcConfig cfg{};
  cfg.cs = settings.cell_size;
  float extent = std::max(g.max.x - g.min.x, g.max.z - g.min.z);
  // Limits the grid's longer side. If 1000 m were covered with 0.25 m cells and max_grid_cells
  // were 2000, the 4000 cells needed would be too many and the cell would grow to 1000 / 2000 =
  // 0.5 m.
  if (extent / cfg.cs > static_cast<float>(settings.max_grid_cells)) {
    cfg.cs = extent / static_cast<float>(settings.max_grid_cells);
    log::info("navigation: " + std::to_string(static_cast<int>(extent)) +
              " m across; cells widened to " + std::to_string(cfg.cs) + " m");
  }
  cfg.ch = settings.cell_height;
  cfg.walkableSlopeAngle = settings.max_slope;
  // From here metres become whole cells, rounded to the cautious side: height and radius up, climb
  // down. With cells 0.2 m high, a climb of 0.5 m gives 2.5 and so 2 cells; with cells 0.25 m
  // wide, a radius of 0.4 m gives 1.6 and so 2. This has to follow the widening above, which
  // changes cs.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are counted in cells, so their real size grows with the cell: at 0.25 m, 64 cells are 4
  // square metres and 400 cells are 25.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  const float bmin[3] = {g.min.x, g.min.y, g.min.z};
  const float bmax[3] = {g.max.x, g.max.y + settings.agent_height, g.max.z};
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  RecastBuild b;
  int nverts = static_cast<int>(g.verts.size() / 3);
  int ntris = static_cast<int>(g.tris.size() / 3);
  auto fail = [](const char* step) {
    log::error(std::string("navigation: building the mesh failed at ") + step);
    return false;
  };
  b.solid = rcAllocHeightfield();
  if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
    return fail("the height field");
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), g.areas.data(), ntris,
                            *b.solid, cfg.walkableClimb))
    return fail("rasterising");
  // The order matters: the first filter makes low obstacles such as kerbs walkable again, and the
  // ledge filter must come after it or its verdicts would be overridden.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
  b.compact = rcAllocCompactHeightfield();
  if (!b.compact ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact))
    return fail("the compact height field");
  // Pulls the walkable area in from walls and edges by the agent's radius, so that a path can
  // treat the agent as a point. It comes before the distance field and the regions because both
  // are worked out from what is left.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact)) return fail("erosion");
  if (!rcBuildDistanceField(&ctx, *b.compact)) return fail("the distance field");
  if (!rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("regions");
  b.contours = rcAllocContourSet();
  if (!b.contours ||
      !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours))
    return fail("contours");
  b.mesh = rcAllocPolyMesh();
  if (!b.mesh || !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.mesh))
    return fail("polygons");
  b.detail = rcAllocPolyMeshDetail();
  if (!b.detail || !rcBuildPolyMeshDetail(&ctx, *b.mesh, *b.compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *b.detail))
    return fail("detail polygons");
  if (b.mesh->npolys == 0) {
    log::warn("navigation: nothing walkable among the static colliders");
    return false;
  }
  // A default dtQueryFilter, as the queries here use, accepts only polygons with at least one flag
  // set, so a polygon left at 0 could never be found or crossed.
  for (int i = 0; i < b.mesh->npolys; ++i)
    b.mesh->flags[i] = b.mesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  // The pointers are borrowed from the Recast meshes, and dtCreateNavMeshData copies what they
  // point to into one block. The walkable sizes are in metres here, unlike the cell counts in cfg.
  dtNavMeshCreateParams p{};
  p.verts = b.mesh->verts;
  p.vertCount = b.mesh->nverts;
  p.polys = b.mesh->polys;
  p.polyAreas = b.mesh->areas;
  p.polyFlags = b.mesh->flags;
  p.polyCount = b.mesh->npolys;
  p.nvp = b.mesh->nvp;
  p.detailMeshes = b.detail->meshes;
  p.detailVerts = b.detail->verts;
  p.detailVertsCount = b.detail->nverts;
  p.detailTris = b.detail->tris;
  p.detailTriCount = b.detail->ntris;
  p.walkableHeight = settings.agent_height;
  p.walkableRadius = settings.agent_radius;
  p.walkableClimb = settings.max_climb;
  rcVcopy(p.bmin, b.mesh->bmin);
  rcVcopy(p.bmax, b.mesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return fail("the Detour data");

  auto impl = std::make_unique<Impl>();
  impl->mesh = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA the mesh owns the block once init succeeds. Until then it is still
  // ours, hence the dtFree on failure.
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("the Detour mesh");
  }
  impl->query = dtAllocNavMeshQuery();
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, 4096)))
    return fail("the path query");
  impl->crowd = dtAllocCrowd();
  // The second argument is the largest agent radius the crowd plans for: an agent_radius of 0.4
  // gives 1.6 and is raised to 2, while 0.6 gives 2.4.
  if (!impl->crowd || !impl->crowd->init(settings.max_agents,
                                         std::max(2.0f, settings.agent_radius * 4), impl->mesh))
    return fail("the crowd");
  impl->polygons = b.mesh->npolys;
  // Installed only when mesh, query and crowd are all ready, so has_mesh() also vouches for the
  // other two.
  impl_ = std::move(impl);
  log::info("navigation: mesh of " + std::to_string(impl_->polygons) + " polygons from " +
            std::to_string(ntris) + " triangles");
  return true;
}

std::optional<Vec3> NavMeshSystem::nearest_point(Vec3 p, Vec3 reach) const {
  if (!has_mesh()) return std::nullopt;
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float out[3];
  const float at[3] = {p.x, p.y, p.z};
  const float ext[3] = {reach.x, reach.y, reach.z};
  // Detour reports success even when the box holds no polygon, and leaves ref at 0; both have to
  // be tested. The reach is measured from the centre: {2, 4, 2} searches a box 4 m wide and 8 m
  // tall.
  if (dtStatusFailed(impl_->query->findNearestPoly(at, ext, &filter, &ref, out)) || !ref)
    return std::nullopt;
  return Vec3(out[0], out[1], out[2]);
}

std::vector<Vec3> NavMeshSystem::find_path(Vec3 from, Vec3 to) const {
  std::vector<Vec3> out;
  if (!has_mesh()) return out;
  dtQueryFilter filter;
  const float ext[3] = {2, 4, 2};
  const float a[3] = {from.x, from.y, from.z};
  const float b[3] = {to.x, to.y, to.z};
  dtPolyRef ra = 0, rb = 0;
  float pa[3], pb[3];
  impl_->query->findNearestPoly(a, ext, &filter, &ra, pa);
  impl_->query->findNearestPoly(b, ext, &filter, &rb, pb);
  if (!ra || !rb) return out;
  constexpr int kMax = 256;
  dtPolyRef polys[kMax];
  int npolys = 0;
  impl_->query->findPath(ra, rb, pa, pb, &filter, polys, &npolys, kMax);
  // When the end cannot be reached, findPath returns the way to the polygon closest to it, and
  // that is turned down here. A route of more than 256 polygons is cut off before the end and so
  // gives an empty result too.
  if (npolys == 0 || polys[npolys - 1] != rb) return out;  // no walk reaches the end
  float corners[kMax * 3];
  int ncorners = 0;
  // The polygon list is only a corridor; this pulls it tight into the corners to walk through,
  // from start to end.
  impl_->query->findStraightPath(pa, pb, polys, npolys, corners, nullptr, nullptr, &ncorners, kMax);
  for (int i = 0; i < ncorners; ++i)
    out.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
  return out;
}

// ---- Agents -----------------------------------------------------------------------------

void NavMeshSystem::add(NavMeshAgent* a) {
  // Adding twice has no effect. The agent gets its crowd slot in the next animate(), not here.
  if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
}

void NavMeshSystem::remove(NavMeshAgent* a) {
  auto it = std::find(agents_.begin(), agents_.end(), a);
  if (it == agents_.end()) return;
  // The entry is set to null rather than erased, so a loop over agents_ that is under way keeps
  // its place; animate() clears the gaps at its start.
  leave_crowd(*a);
  *it = nullptr;
  dirty_ = true;
}

// Gives the agent a slot at the nearest point of the mesh and moves its object there. Without a
// mesh, with no ground in reach or with a full crowd, slot_ stays -1 and animate() tries again on
// its next call.
void NavMeshSystem::join_crowd(NavMeshAgent& a) {
  if (!has_mesh() || a.slot_ >= 0) return;
  Vec3 p = a.object().position();
  std::optional<Vec3> on = nearest_point(p, {2, 4, 2});
  if (!on) return;  // off the mesh: tried again next frame
  dtCrowdAgentParams params{};
  params.radius = a.radius;
  params.height = a.height;
  params.maxAcceleration = a.acceleration;
  params.maxSpeed = a.speed;
  params.collisionQueryRange = a.radius * 12;
  params.pathOptimizationRange = a.radius * 30;
  params.separationWeight = 2;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = 0;
  params.queryFilterType = 0;
  const float at[3] = {on->x, on->y, on->z};
  int slot = impl_->crowd->addAgent(at, &params);
  if (slot < 0) {
    log::warn("navigation: the crowd is full; '" + a.object().name() + "' waits");
    return;
  }
  a.slot_ = slot;
  a.sent_speed_ = a.speed;
  a.sent_acceleration_ = a.acceleration;
  a.sent_radius_ = a.radius;
  // A new slot knows no target, so animate() has to send the destination again.
  a.destination_sent_ = false;
  a.object().set_position(*on);
  // Read after set_position, so that this move is not taken for one made by hand.
  a.written_version_ = a.object().transform_version();
}

// Also works without a crowd or a slot. The destination itself is kept, so an agent that had not
// arrived sets off again after rejoining.
void NavMeshSystem::leave_crowd(NavMeshAgent& a) {
  if (a.slot_ >= 0 && impl_ && impl_->crowd) impl_->crowd->removeAgent(a.slot_);
  a.slot_ = -1;
  a.destination_sent_ = false;
  a.velocity_ = Vec3(0);
}

// A slot of 0 or more implies that impl_ exists, because build() takes all slots back before
// dropping it. A destination off the mesh leaves destination_sent_ unchanged, so animate() goes on
// trying.
void NavMeshSystem::steer(NavMeshAgent& a) {
  if (a.slot_ < 0 || !a.has_destination_) return;
  dtQueryFilter filter;
  const float ext[3] = {2, 4, 2};
  const float at[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
  dtPolyRef ref = 0;
  float on[3];
  impl_->query->findNearestPoly(at, ext, &filter, &ref, on);
  if (!ref) return;  // the destination is off the mesh: the agent stays put
  impl_->crowd->requestMoveTarget(a.slot_, ref, on);
  a.destination_sent_ = true;
}

void NavMeshSystem::halt(NavMeshAgent& a) {
  if (a.slot_ >= 0 && has_mesh()) impl_->crowd->resetMoveTarget(a.slot_);
}

void NavMeshSystem::follow(NavMeshAgent& a, float dt) {
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.slot_);
  if (!ag || !ag->active) return;
  Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
  a.velocity_ = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
  SceneObject& o = a.object();
  o.set_position(pos);
  Vec3 flat(a.velocity_.x, 0, a.velocity_.z);
  // Below 0.05 m/s the direction is mostly noise and would make a standing agent twitch. Only the
  // horizontal part counts, so the object stays upright on slopes.
  if (a.update_rotation && glm::length(flat) > 0.05f && dt > 0) {
    Quat want = look_rotation(flat);
    float angle = angle_between(o.rotation(), want);
    float step = a.angular_speed * dt;
    // Turns by at most one step: at 360 degrees per second and dt 0.02 the step is 7.2, so with 90
    // degrees to go the blend is 0.08. An angle of zero takes the first branch and never reaches
    // the division.
    o.set_rotation(angle <= step ? want : slerp(o.rotation(), want, step / angle));
  }
  // Must come after both the position and the rotation are set; otherwise the next animate() would
  // see a change by hand and make the agent rejoin the crowd every frame.
  a.written_version_ = o.transform_version();

  if (!a.has_destination_ || !a.destination_sent_) {
    a.remaining_ = 0;
    return;
  }
  Vec3 target(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]);
  Vec3 to_target = target - pos;
  float straight = glm::length(Vec3(to_target.x, 0, to_target.z));
  float along = 0;
  Vec3 from = pos;
  for (int i = 0; i < ag->ncorners; ++i) {
    Vec3 c(ag->cornerVerts[3 * i], ag->cornerVerts[3 * i + 1], ag->cornerVerts[3 * i + 2]);
    along += glm::length(c - from);
    from = c;
  }
  // The crowd knows only the next few corners. If the last one is the path's end, their summed
  // length is exact, say 12 m round a wall. If not, the straight distance is the lower bound:
  // corners adding up to 3 m with the target 20 m away give 20.
  bool path_ends_here =
      ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  a.remaining_ = path_ends_here ? along : std::max(along, straight);
  // The distance is horizontal, so a height difference between agent and target does not hold up
  // arrival. The floor of 0.05 m lets an agent with stopping_distance 0 arrive as well.
  if (!a.arrived_ && straight <= std::max(a.stopping_distance, 0.05f)) {
    impl_->crowd->resetMoveTarget(a.slot_);
    a.arrived_ = true;
    a.remaining_ = straight;
  }
}

void NavMeshSystem::animate(World&, float dt) {
  if (dirty_) {
    std::erase(agents_, nullptr);
    dirty_ = false;
  }
  if (!has_mesh()) return;
  for (NavMeshAgent* a : agents_) {
    if (!a || !a->live()) continue;
    // Moved by hand since our last move: the agent starts again from there.
    if (a->slot_ >= 0 && a->object().transform_version() != a->written_version_) leave_crowd(*a);
    if (a->slot_ < 0) join_crowd(*a);
    if (a->slot_ < 0) continue;
    if (a->speed != a->sent_speed_ || a->acceleration != a->sent_acceleration_ ||
        a->radius != a->sent_radius_) {
      // Starts from the crowd's current parameters so that the ones not set here stay as they are.
      dtCrowdAgentParams params = impl_->crowd->getAgent(a->slot_)->params;
      params.maxSpeed = a->speed;
      params.maxAcceleration = a->acceleration;
      params.radius = a->radius;
      impl_->crowd->updateAgentParameters(a->slot_, &params);
      a->sent_speed_ = a->speed;
      a->sent_acceleration_ = a->acceleration;
      a->sent_radius_ = a->radius;
    }
    // An agent that has arrived is not sent off again, even after being moved by hand; a new
    // set_destination() clears arrived_.
    if (a->has_destination_ && !a->destination_sent_ && !a->arrived_) steer(*a);
  }
  // With time standing still, agents have still joined and received their targets, but nothing
  // moves.
  if (dt <= 0) return;
  impl_->crowd->update(dt, nullptr);
  for (NavMeshAgent* a : agents_)
    if (a && a->live() && a->slot_ >= 0) follow(*a, dt);
}

NavMeshSystem* install_navigation(World& world) {
  register_nav_components();
  if (auto* s = world.system<NavMeshSystem>()) return s;
  auto* s = world.add_system(std::make_unique<NavMeshSystem>());
  // Agents that came alive before the system existed found none to register with, so they are
  // picked up here.
  for (NavMeshAgent* a : world.find_components<NavMeshAgent>())
    if (a->live()) s->add(a);
  return s;
}

void register_nav_components() {
  auto& r = ComponentRegistry::instance();
  r.add<NavMeshAgent>();
  r.add<NavMeshSource>();
}

}  // namespace engine
