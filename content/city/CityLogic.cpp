/*
 * Turns the city's layout and its road and walk graphs into invisible scene objects under one
 * root. Each graph node becomes a trigger object whose index in the output equals its node index,
 * and this shared numbering is what lets edges, helpers, taxi stops and population lists be
 * resolved from plain integers. Points are therefore built before whatever refers to them, and the
 * roadblocks before the lists that gather them. The data components attached here only hold
 * references and settings, while the returned struct hands the main objects to the caller.
 */
#include "content/city/CityLogic.h"

#include <algorithm>
#include <cmath>

#include "content/CityLayers.h"
#include "content/city/CityGround.h"
#include "content/city/CityLogicData.h"
#include "content/city/RoadPointData.h"
#include "content/city/WalkPointData.h"
#include "content/parts/Parts.h"
#include "game/utilities/WorldBounds.h"

namespace content {

using engine::SceneObject;

// Sorts the candidates in the band by distance and then steps through them at equal ranks, so the
// spread is even in rank, not in metres or direction. The result holds node indices, nearest
// first, without repeats unless `candidates` has them, and is shorter than `count` when the band
// holds fewer points.
std::vector<int> pick_spread(const std::vector<Vec3>& positions, const std::vector<int>& candidates,
                             Vec3 centre, float near, float far, int count) {
  std::vector<std::pair<float, int>> in_band;
  for (int i : candidates) {
    float d = glm::length(positions[i] - centre);
    if (d >= near && d <= far) in_band.push_back({d, i});
  }
  // Pairs compare by distance first and index second, so equally distant points keep a fixed order
  // and the same input gives the same picks.
  std::sort(in_band.begin(), in_band.end());
  std::vector<int> out;
  if (in_band.empty() || count <= 0) return out;
  int n = static_cast<int>(in_band.size());
  int take = std::min(count, n);
  // Since `take` never exceeds `n`, the ranks are distinct and stay below `n`: with 10 in the band
  // and 4 to take, they are 0, 2, 5 and 7.
  for (int k = 0; k < take; ++k) out.push_back(in_band[static_cast<size_t>(k) * n / take].second);
  return out;
}

namespace {

constexpr float kWalkTrigger = 0.75f;  // metres radius
constexpr Vec3 kMarkerSize{0.5f, 0.5f, 0.5f};

// Makes the object for one road node but leaves `NextPath` empty, because the nodes it leads to
// may not have objects yet; build_city_logic fills it in a second pass.
SceneObject* add_road_point(engine::World& w, SceneObject* parent, const RoadNode& n) {
  SceneObject* o = w.create_object(n.name, parent);
  o->set_tag(n.big ? "BigPath" : "Path");
  o->set_layer(layer::PathPoints);
  o->set_position(n.position + Vec3(0, 1.5f, 0));
  // Turns the trigger box to lie along the lane, so the node's direction must not be zero.
  o->set_rotation(engine::look_rotation(n.direction));
  auto* d = o->add_component<RoadPointData>();
  d->Speed = n.speed;
  d->EmrgyPoint = n.emergency;
  d->MiniPath = n.mini;
  d->BigPath = n.big;
  d->AllCarsUsed = n.all_cars;
  // The trigger's size depends on `mini` alone, so a corner of the big loop, which is both big and
  // mini, is tagged "BigPath" yet gets the turn trigger.
  parts::box_collider(o, n.mini ? kTurnTrigger : kLaneTrigger, {0, 0, 0}, true);
  parts::marker_renderer(o, kMarkerSize);
  return o;
}

// Nodes without a name take their index, which keeps the fallback names distinct. As with road
// points, `NextPaths` stays empty until every walk point exists.
SceneObject* add_walk_point(engine::World& w, SceneObject* parent, const WalkNode& n, int index) {
  std::string name = n.name.empty() ? "Walk_" + std::to_string(index) : n.name;
  SceneObject* o = w.create_object(name, parent);
  o->set_tag("H_Path");
  o->set_layer(layer::PathPoints);
  // With the centre 1 m up and a radius of 0.75 m, the trigger spans 0.25 to 1.75 m above the
  // node.
  o->set_position(n.position + Vec3(0, 1, 0));
  auto* d = o->add_component<WalkPointData>();
  // The kind is stored as its plain number, so renumbering `WalkKind` changes what readers of
  // `myEnum2` receive.
  d->myEnum2 = static_cast<int>(n.kind);
  d->MiniPath = n.mini;
  d->PathActors = n.actors;
  if (n.kind == WalkKind::Laboi) d->jobsName = "Laboi";
  if (n.kind == WalkKind::Jaro) d->jobsName = "Jaro";
  parts::sphere_collider(o, kWalkTrigger, true);
  parts::marker_renderer(o, kMarkerSize);
  return o;
}

// The object sits at the box's own centre, so the collider needs no offset.
SceneObject* solid_box(engine::World& w, SceneObject* parent, const GroundBox& g) {
  SceneObject* o = w.create_object(g.name, parent);
  o->set_layer(layer::Ground);
  o->set_position(g.centre());
  parts::box_collider(o, g.size());
  return o;
}

// Solid ground everywhere the city scene draws ground, the canal left open to
// its bed, and the boundary wall round it all.
void add_ground_tiles(engine::World& w, SceneObject* root, const CityLayout& c) {
  SceneObject* ground = w.create_object("GroundTiles", root);
  for (const GroundBox& g : paved_ground(c)) solid_box(w, ground, g);
  for (const GroundBox& g : land_ground(c)) solid_box(w, ground, g);
  solid_box(w, ground, canal_bed(c));
  SceneObject* deck = w.create_object("Ground_BridgeDeck", ground);
  deck->set_layer(layer::Ground);
  // The deck is 1 m thick and its centre is lowered by half of that, which puts its top exactly at
  // the height of the bridge line's midpoint. No rotation is set and the length goes on z, so this
  // relies on a level bridge running along z.
  Vec3 mid = (c.bridge_start + c.bridge_end) * 0.5f;
  deck->set_position(mid + Vec3(0, -0.5f, 0));
  parts::box_collider(deck, Vec3(c.street_width, 1, glm::length(c.bridge_end - c.bridge_start)));
  for (const GroundBox& g : boundary_wall(c)) solid_box(w, ground, g);
}

// Volumes round the world, below its floor and beyond its wall: whatever
// enters one has fallen out of the world and is recovered (see attach).
SceneObject* add_world_edge(engine::World& w, SceneObject* root) {
  namespace bounds = game::world_bounds;
  // This object is never moved, nor is its root, so the collider offsets below can be given
  // directly as world coordinates.
  SceneObject* edge = w.create_object("WorldEdge", root);
  edge->set_layer(layer::Ground);
  const bounds::Box& b = bounds::kCity;
  // The side volumes begin one wall thickness outside the bounds and run out to `far`. West and
  // east cover the whole depth in z, corners included, so south and north need only fill the width
  // between them.
  const float t = bounds::kWallThickness, far = 4000;
  const float y0 = b.min_y, y1 = b.max_y;
  struct Volume {
    float x0, x1, y0, y1, z0, z1;
  };
  // East stops short of the interiors, which lie beyond it.
  const Volume volumes[5] = {
      {-far, bounds::kInteriors.max_x + far, y0 - 1000, y0, -far, far},  // below the floor
      {-far, b.min_x - t, y0, y1, -far, far},                            // west
      {b.max_x + t, bounds::kInteriors.min_x - 10, y0, y1, -far, far},   // east
      {b.min_x - t, b.max_x + t, y0, y1, -far, b.min_z - t},             // south
      {b.min_x - t, b.max_x + t, y0, y1, b.max_z + t, far}};             // north
  // Turns each volume's limits into a size and a centre; a range from -4000 to 4000 gives size
  // 8000 and centre 0.
  for (const Volume& v : volumes)
    parts::box_collider(edge, {v.x1 - v.x0, v.y1 - v.y0, v.z1 - v.z0},
                        {(v.x0 + v.x1) * 0.5f, (v.y0 + v.y1) * 0.5f, (v.z0 + v.z1) * 0.5f}, true);
  return edge;
}

// Sets world position and a turn about the vertical axis only; `heading` is in degrees.
SceneObject* add_marker(engine::World& w, SceneObject* parent, const std::string& name, Vec3 p,
                        float heading = 0) {
  SceneObject* o = w.create_object(name, parent);
  o->set_position(p);
  o->set_euler(Vec3(0, heading, 0));
  return o;
}

// Places everything in the site's local space, where +z is the blocked direction, so the site's
// heading turns the whole arrangement at once. Positions set in world space here would ignore that
// heading.
SceneObject* add_roadblock(engine::World& w, SceneObject* parent, const CityLayout& c,
                           const Site& s) {
  SceneObject* site = add_marker(w, parent, s.name, s.position, s.heading);
  SceneObject* close = w.create_object("ClosePath", site);
  close->set_local_position(Vec3(0, 1.5f, 0));
  // Centred 1.5 m up and 4 m high, the volume reaches from 0.5 m below the site to 3.5 m above it,
  // across the full street width.
  parts::box_collider(close, Vec3(c.street_width, 4, 3), {0, 0, 0}, true);
  auto* d = close->add_component<RoadblockData>();
  const float beyond = 40;
  SceneObject* pos = w.create_object("PointsPos", site);
  pos->set_local_position(Vec3(0, 0, beyond));
  d->PointsPos = pos;
  for (int i = 0; i < 2; ++i) {
    SceneObject* car = w.create_object("PointPoliceCar_" + std::to_string(i), site);
    // The two cars stand 36 m beyond the closing volume, one on each lane offset, with mirrored
    // turns of 60 degrees.
    car->set_local_position(Vec3(i == 0 ? -c.lane_offset : c.lane_offset, 0.5f, beyond - 4));
    car->set_local_euler(Vec3(0, i == 0 ? 60.0f : -60.0f, 0));
    parts::box_collider(car, Vec3(2, 2, 4), {0, 1, 0}, true);
    d->PointPoliceCars.push_back(car);
  }
  const float walk = c.sidewalk_offset;
  // Two officers stand at 32 m, one on each sidewalk, and the third at 40 m on the +x side, level
  // with `PointsPos`.
  const Vec3 officers[3] = {{-walk, 0, beyond - 8}, {walk, 0, beyond - 8}, {walk, 0, beyond}};
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = w.create_object("PointPoliceHuman_" + std::to_string(i), site);
    o->set_local_position(officers[i]);
    d->PointPoliceHuman.push_back(o);
  }
  return site;
}

}  // namespace

CityLogicParts build_city_logic(engine::World& w, const CityLayout& city, const RoadGraph& roads,
                                const WalkGraph& walks) {
  CityLogicParts out;
  out.root = w.create_object("CityLogic");
  SceneObject* road_root = w.create_object("RoadPoints", out.root);
  SceneObject* walk_root = w.create_object("WalkPoints", out.root);

  // Objects first, then the edges between them.
  for (const RoadNode& n : roads.nodes) out.road_points.push_back(add_road_point(w, road_root, n));
  // Edges are node indices and the objects were pushed in node order, so an index selects the
  // right object directly. Skipping or reordering nodes in the loop above would link the wrong
  // points.
  for (size_t i = 0; i < roads.nodes.size(); ++i) {
    auto* d = out.road_points[i]->get_component<RoadPointData>();
    for (int nx : roads.nodes[i].next) d->NextPath.push_back(out.road_points[nx]);
  }
  for (size_t i = 0; i < walks.nodes.size(); ++i)
    out.walk_points.push_back(add_walk_point(w, walk_root, walks.nodes[i], static_cast<int>(i)));
  for (size_t i = 0; i < walks.nodes.size(); ++i) {
    auto* d = out.walk_points[i]->get_component<WalkPointData>();
    for (int nx : walks.nodes[i].next) d->NextPaths.push_back(out.walk_points[nx]);
  }

  // Helpers come after the road points because their paths are indices into them. `LimitSpeed`
  // keeps the component's default.
  for (const EmergencyHelper& h : roads.helpers) {
    SceneObject* o = add_marker(w, out.root, "Emerg_Path_Help", h.position + Vec3(0, 1.5f, 0));
    o->set_layer(layer::PathPoints);
    parts::box_collider(o, h.size, {0, 0, 0}, true);
    auto* d = o->add_component<EmergencyHelpData>();
    for (int p : h.help_paths) d->HelpPaths.push_back(out.road_points[p]);
  }

  add_ground_tiles(w, out.root, city);
  out.world_edge = add_world_edge(w, out.root);

  SceneObject* sites = w.create_object("Roadblocks", out.root);
  for (const Site& s : city.roadblocks) out.roadblocks.push_back(add_roadblock(w, sites, city, s));

  out.repair_shop =
      add_marker(w, out.root, "RepairShop", city.repair_shop.position + Vec3(0, 1.5f, 0),
                 city.repair_shop.heading);
  // The object is 1.5 m up and the box 3 m high, so the trigger starts at the bay's floor level.
  parts::box_collider(out.repair_shop, Vec3(5, 3, 7), {0, 0, 0}, true);
  auto* shop = out.repair_shop->add_component<RepairShopData>();
  shop->colors = {{0.8f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.8f},  {0.95f, 0.95f, 0.95f},
                  {0.1f, 0.1f, 0.1f}, {0.9f, 0.75f, 0.1f}, {0.2f, 0.6f, 0.3f}};
  // The camera's offset is along world axes and does not turn with the shop's heading; look_at
  // must follow the placing, since it aims from the current position.
  SceneObject* cam =
      add_marker(w, out.root, "ShopCamera", city.repair_shop.position + Vec3(6, 4, 8), 0);
  cam->look_at(city.repair_shop.position + Vec3(0, 1, 0));
  parts::camera(cam, 50, 0.3f, 200, masks::scenery());
  // Left inactive, so it does not render until something switches it on.
  cam->set_active(false);
  shop->ShopCamera = cam;

  out.driver_holding_point = add_marker(w, out.root, "DriverHoldingPoint", Vec3(0, -100, 0));

  // The first population's lists, spread round the main level start.
  auto* lists = out.root->add_component<PopulationLists>();
  // Both arrays run parallel to the graphs' nodes, since pick_spread looks positions up by node
  // index. They hold the plain node positions, without the height added to the objects.
  std::vector<Vec3> road_pos, walk_pos;
  for (const RoadNode& n : roads.nodes) road_pos.push_back(n.position);
  for (const WalkNode& n : walks.nodes) walk_pos.push_back(n.position);
  const Vec3 start = city.player_start;
  // Only ordinary lane points qualify, which keeps first cars off turns, the big loop and
  // emergency chains. Cars use a band of 60 to 250 m from the start, pedestrians a nearer one of
  // 20 to 160 m.
  for (int i : pick_spread(road_pos, roads.ordinary_points(), start, 60, 250, kLargestCrowd))
    lists->FristListPoint.push_back(out.road_points[i]);
  for (int i : pick_spread(walk_pos, walks.sidewalk_points(), start, 20, 160, kLargestCrowd))
    lists->FristListHPoint.push_back(out.walk_points[i]);
  const size_t loop = roads.big_loop.size();
  // Takes the middle of each quarter of the loop: with 80 points, the picks are 10, 30, 50 and 70.
  // The index stays below `loop` for every size, an empty loop adds nothing, and a loop of fewer
  // than four points repeats some.
  for (size_t k = 0; k < 4 && loop > 0; ++k)
    lists->FristListBigCarPoint.push_back(
        out.road_points[roads.big_loop[(k * loop) / 4 + loop / 8]]);
  for (int i : walks.taxi_stops) lists->TaxiStopPoints.push_back(out.walk_points[i]);
  lists->FristPepolateDriverPos = out.driver_holding_point;
  for (SceneObject* s : out.roadblocks) lists->ListPoliceClosePaths.push_back(s);
  return out;
}

}  // namespace content
