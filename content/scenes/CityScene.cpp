#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "content/CityLayers.h"
#include "content/attach/Attach.h"
#include "content/city/CityGround.h"
#include "content/city/CityLogic.h"
#include "content/city/CityLogicData.h"
#include "content/city/CityStreaming.h"
#include "content/parts/Parts.h"
#include "content/scenes/Scenes.h"
#include "engine/render/Mesh.h"
#include "game/utilities/WorldBounds.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

const Color kAsphalt{0.18f, 0.18f, 0.2f};
const Color kSidewalk{0.55f, 0.54f, 0.5f};
const Color kWater{0.12f, 0.3f, 0.4f};
const Color kMarking{0.92f, 0.92f, 0.88f};
const Color kLampGlow{1, 0.93f, 0.75f};
constexpr float kWaitingCarLength = 6;  // metres a car waiting at a stop line takes up

// Dashed centre line (two-way) or lane lines (one-way) along a street `len` metres long.
std::shared_ptr<engine::Mesh> lane_marks(float len, bool along_x, bool one_way) {
  std::string name = std::string("LaneMarks_") + (along_x ? "X" : "Z") + (one_way ? "1" : "2") +
                     "_" + std::to_string(static_cast<int>(len));
  std::vector<parts::BoxPiece> pieces;
  const float dash = 3, gap = 4;  // metres
  for (float t = -len * 0.5f + 2; t + dash < len * 0.5f - 1; t += dash + gap)
    for (float off : one_way ? std::vector<float>{-2, 2} : std::vector<float>{0}) {
      Vec3 at = along_x ? Vec3(t + dash * 0.5f, 0.02f, off) : Vec3(off, 0.02f, t + dash * 0.5f);
      Vec3 size = along_x ? Vec3(dash, 0.02f, 0.15f) : Vec3(0.15f, 0.02f, dash);
      pieces.push_back({size, at});
    }
  return parts::shared_merged_boxes(name, pieces);
}

// Zebra stripes across every arm of a junction, just outside its box.
std::shared_ptr<engine::Mesh> crossings(const CityLayout& c, const Junction& j) {
  std::string name = "Crossings_";
  for (bool a : j.arm) name += a ? "1" : "0";
  std::vector<parts::BoxPiece> pieces;
  const float edge = c.street_width * 0.5f - 1.5f;
  for (Dir d : kAllDirs) {
    if (!j.arm[static_cast<int>(d)]) continue;
    Vec3 out = dir_vector(d), across = right_of(out);
    for (float k = -c.carriageway_half + 0.6f; k < c.carriageway_half; k += 1.2f) {
      Vec3 at = out * edge + across * k + Vec3(0, 0.02f, 0);
      Vec3 size = std::abs(out.x) > 0.5f ? Vec3(2.5f, 0.02f, 0.6f) : Vec3(0.6f, 0.02f, 2.5f);
      pieces.push_back({size, at});
    }
  }
  return parts::shared_merged_boxes(name, pieces);
}

// Storeys and bays of a building front, metres.
constexpr engine::Vec2 kFacadeTile{4, 3.5f};

void building_visual(SceneObject* o, const Building& b) {
  o->set_layer(layer::Buildings);
  parts::tiled_box_visual(o, b.size, {0, b.size.y * 0.5f, 0}, b.colour, parts::facade_texture(),
                          kFacadeTile);
}

SceneObject* object(engine::World& w, SceneObject* parent, const std::string& name, Vec3 p,
                    float heading = 0) {
  SceneObject* o = w.create_object(name, parent);
  o->set_position(p);
  if (heading != 0) o->set_euler(Vec3(0, heading, 0));
  return o;
}

// Carriageways, sidewalks and junction squares: visuals only (the collision is in CityLogic).
void add_streets(engine::World& w, SceneObject* root, const CityLayout& c) {
  SceneObject* streets = w.create_object("Streets", root);
  const float cw = c.carriageway_half * 2, sw = c.street_width;
  for (size_t i = 0; i < c.streets.size(); ++i) {
    const Street& s = c.streets[i];
    Vec3 a = c.junctions[s.from].centre, b = c.junctions[s.to].centre;
    Vec3 mid = (a + b) * 0.5f;
    float len = glm::length(b - a) - sw;
    bool along_x = std::abs(b.x - a.x) > 1;
    SceneObject* o = object(w, streets, "Street_" + std::to_string(i), mid);
    o->set_layer(layer::Ground);
    Vec3 road = along_x ? Vec3(len, 0.1f, cw) : Vec3(cw, 0.1f, len);
    Vec3 walk = along_x ? Vec3(len, 0.15f, sw) : Vec3(sw, 0.15f, len);
    parts::box_visual(o, walk, {0, -0.08f, 0}, kSidewalk);
    SceneObject* carriageway = object(w, o, "Carriageway", mid);
    carriageway->set_layer(layer::Ground);
    parts::box_visual(carriageway, road, {0, -0.04f, 0}, kAsphalt);
    SceneObject* marks = object(w, o, "LaneMarks", mid);
    marks->set_layer(layer::Ground);
    parts::mesh_visual(marks, lane_marks(len, along_x, s.one_way), kMarking);
  }
  for (const Junction& j : c.junctions) {
    SceneObject* o = object(w, streets, "JunctionSquare_" + std::to_string(j.id), j.centre);
    o->set_layer(layer::Ground);
    parts::box_visual(o, {sw, 0.1f, sw}, {0, -0.04f, 0}, kAsphalt);
    if (j.arm_count() < 3) continue;
    SceneObject* zebra = object(w, o, "Crossings", j.centre);
    zebra->set_layer(layer::Ground);
    parts::mesh_visual(zebra, crossings(c, j), kMarking);
  }
  // The open plaza and the block ground between buildings.
  for (const Block& b : c.blocks) {
    SceneObject* o =
        object(w, streets, "BlockGround_" + std::to_string(b.col) + "_" + std::to_string(b.row),
               {(b.x0 + b.x1) * 0.5f, 0, (b.z0 + b.z1) * 0.5f});
    o->set_layer(layer::Ground);
    parts::box_visual(o, {b.x1 - b.x0, 0.12f, b.z1 - b.z0}, {0, -0.06f, 0},
                      b.plaza ? Color(0.35f, 0.5f, 0.3f) : Color(0.45f, 0.44f, 0.42f));
  }
}

// Every building's walls and front: seen from anywhere in the city, so always loaded.
void add_buildings(engine::World& w, SceneObject* root, const CityLayout& c) {
  SceneObject* walls = w.create_object("BuildingWalls", root);
  for (size_t i = 0; i < c.buildings.size(); ++i) {
    const Building& b = c.buildings[i];
    SceneObject* o = object(w, walls, "Building_" + std::to_string(i), b.base);
    o->set_tag("Builldings");
    o->set_layer(layer::Buildings);
    parts::box_collider(o, b.size, {0, b.size.y * 0.5f, 0});
    building_visual(o, b);
  }
}

SceneObject* add_intersection(engine::World& w, SceneObject* parent, const CityLayout& c,
                              const RoadGraph& roads, const Junction& j) {
  SceneObject* o =
      object(w, parent, "Intersection_" + std::to_string(j.id), j.centre + Vec3(0, 1, 0));
  o->set_layer(layer::PathPoints);
  // The junction counts as seen while any of it is: its box and the stop lines with the cars
  // waiting at them, so a player standing on a corner never leaves his own junction paused.
  float reach = c.street_width * 0.5f;
  for (const TrafficHead& h : roads.heads)
    if (h.junction == j.id) reach = std::max(reach, glm::length(h.stop_line - j.centre));
  const float side = 2 * (reach + kWaitingCarLength);
  parts::marker_renderer(o, {side, 4, side});
  auto* d = o->add_component<IntersectionData>();
  d->MaxDis = kJunctionReleaseDistance;
  d->TraficLightsG1.resize(2);
  d->TraficLightsG2.resize(2);
  static const char* kArm[4] = {"N", "E", "S", "W"};
  for (const TrafficHead& h : roads.heads) {
    if (h.junction != j.id) continue;
    SceneObject* head = object(w, o, std::string("TrafficLight_") + kArm[static_cast<int>(h.arm)],
                               h.stop_line + Vec3(0, 1.5f, 0), heading_of(h.direction));
    head->set_layer(layer::PathPoints);
    parts::box_collider(head, {c.lane_offset * 2, 3, 2}, {}, true);
    auto* t = head->add_component<TrafficLightData>();
    SceneObject* pole = object(w, head, "Pole", h.pole + Vec3(0, 0, 0));
    parts::box_visual(pole, {0.15f, 4, 0.15f}, {0, 2, 0}, {0.2f, 0.2f, 0.2f});
    SceneObject* lamp = object(w, pole, "LampHead", h.pole + Vec3(0, 4.3f, 0));
    parts::box_visual(lamp, {0.35f, 0.9f, 0.3f}, {}, {0.1f, 0.8f, 0.2f}, "emissive");
    t->MeshObj = lamp;
    // Group 1 holds the north and south approaches, group 2 east and west.
    int arm = static_cast<int>(h.arm);
    auto& group = (arm % 2 == 0) ? d->TraficLightsG1 : d->TraficLightsG2;
    group[arm < 2 ? 0 : 1] = head;
  }
  return o;
}

void add_lamps(engine::World& w, SceneObject* root, const CityLayout& c, CityPartObjects& out) {
  SceneObject* lamps = w.create_object("StreetLamps", root);
  for (size_t i = 0; i < c.lamps.size(); ++i) {
    const LampSite& l = c.lamps[i];
    SceneObject* post = object(w, lamps, "Lamp_" + std::to_string(i), l.position, l.heading);
    post->set_layer(layer::Props);
    float h = l.concrete ? 9.0f : 6.5f;
    parts::box_visual(post, {0.25f, h, 0.25f}, {0, h * 0.5f, 0},
                      l.concrete ? Color(0.6f, 0.6f, 0.58f) : Color(0.25f, 0.27f, 0.3f));
    parts::box_collider(post, {0.3f, h, 0.3f}, {0, h * 0.5f, 0});
    SceneObject* pos = post->add_child("LampPos");
    pos->set_local_position({0, h, 1.2f});
    pos->add_component<LampPointData>()->BetonTowers = l.concrete;
    parts::box_visual(pos, {0.5f, 0.2f, 0.8f}, {}, kLampGlow, "emissive");
    // What the lamp's light reaches: while any of it is in view the lamp wants a light.
    SceneObject* reach = pos->add_child("LampReach");
    parts::marker_renderer(reach, {h * 2.4f, h * 2.4f, h * 2.4f});
    // The lamp's pool of light on the street at night, drawn while in view.
    SceneObject* pool = pos->add_child("LampPool");
    pool->set_tag("DayNightLamp");
    pool->set_local_euler({90, 0, 0});
    parts::marker_renderer(pool, {h * 1.2f, h * 1.2f, h * 1.2f});
    parts::light_pool_projector(pool, h - 0.05f, l.concrete ? 13.0f : 10.0f);
    pool->set_active(false);  // the night switches it on
    // The arm from the post out to the head.
    SceneObject* arm = post->add_child("Arm");
    arm->set_local_position({0, h - 0.05f, 0.6f});
    parts::box_visual(arm, {0.12f, 0.12f, 1.2f}, {},
                      l.concrete ? Color(0.6f, 0.6f, 0.58f) : Color(0.25f, 0.27f, 0.3f));
    out.lamps.push_back(pos);
  }
  SceneObject* windows = w.create_object("WindowLights", root);
  for (const Site& s : c.window_lights) {
    SceneObject* o = object(w, windows, s.name, s.position, s.heading);
    o->set_tag("DayNightLamp");
    parts::box_visual(o, {3, 2, 0.1f}, {}, {0.95f, 0.85f, 0.55f}, "emissive");
    parts::point_light(o, {1, 0.85f, 0.6f}, 8, 1.2f, false);  // lit at night
  }
  SceneObject* signs = w.create_object("Signs", root);
  for (size_t i = 0; i < c.signs.size(); ++i) {
    const Site& s = c.signs[i];
    SceneObject* o = object(w, signs, s.name, s.position, s.heading);
    auto* m = o->add_component<CityMarkerData>();
    m->kind = "Sign";
    m->value = i < 6 ? "Blink" : "Board";  // Lights_On_OFF or Tablo_Lights_Move
    parts::box_visual(o, {4, 1.5f, 0.2f}, {},
                      i < 6 ? Color(0.9f, 0.1f, 0.2f) : Color(0.2f, 0.4f, 0.9f), "emissive");
  }
}

const Color kStone{0.4f, 0.38f, 0.35f};
const Color kLand{0.44f, 0.5f, 0.38f};

// A drawn box of the ground plan, on the ground layer (its collision, where it
// has one in CityLogic, carries the plain name).
SceneObject* ground_visual(engine::World& w, SceneObject* parent, const GroundBox& g,
                           Color colour) {
  SceneObject* o = object(w, parent, g.name + "Visual", g.centre());
  o->set_layer(layer::Ground);
  parts::box_visual(o, g.size(), {}, colour);
  return o;
}

// The land to the horizon and the boundary wall round the city. Their collision
// is in CityLogic, from the same plan, so every drawn piece of land is solid.
void add_land(engine::World& w, SceneObject* root, const CityLayout& c) {
  SceneObject* land = w.create_object("Land", root);
  for (GroundBox g : land_ground(c)) {
    g.bottom = g.top - 0.2f;  // a thin slab is enough to look at
    ground_visual(w, land, g, kLand);
  }
  for (const GroundBox& g : boundary_wall(c)) ground_visual(w, land, g, {0.55f, 0.53f, 0.5f});
  // The paved walk along the canal's north bank, beside the bridge's street.
  const float kerb = c.street_width * 0.5f, bx0 = c.bridge_start.x - kerb,
              bx1 = c.bridge_start.x + kerb;
  for (auto [name, x0, x1] :
       {std::tuple{"QuayWalk_W", -kerb, bx0}, std::tuple{"QuayWalk_E", bx1, c.extent + kerb}}) {
    GroundBox g{name, x0, x1, c.canal.z1, -kerb, -0.15f, 0};
    ground_visual(w, land, g, kSidewalk);
  }
}

void add_water(engine::World& w, SceneObject* root, const CityLayout& c, CityPartObjects& out) {
  const Canal& k = c.canal;
  Vec3 mid((k.x0 + k.x1) * 0.5f, 0, (k.z0 + k.z1) * 0.5f);
  SceneObject* canal = object(w, root, "Canal", mid);
  SceneObject* surface = object(w, canal, "WaterSurface", Vec3(mid.x, k.surface_y, mid.z));
  parts::box_visual(surface, {k.x1 - k.x0, 0.05f, k.z1 - k.z0}, {}, kWater);
  // Quay walls from the street down to the bed, along both banks and across both ends.
  const float depth = -k.floor_y;
  for (float z : {k.z1, k.z0}) {
    SceneObject* wall = object(w, canal, "QuayWall", Vec3(mid.x, k.floor_y * 0.5f, z));
    parts::box_visual(wall, {k.x1 - k.x0, depth, 0.3f}, {}, kStone);
  }
  for (float x : {k.x0, k.x1}) {
    SceneObject* wall = object(w, canal, "QuayWall", Vec3(x, k.floor_y * 0.5f, mid.z));
    parts::box_visual(wall, {0.3f, depth, k.z1 - k.z0}, {}, kStone);
  }
  ground_visual(w, canal, canal_bed(c), {0.28f, 0.26f, 0.2f});
  // Parapets round the water: nobody is meant to leave the quay, on foot or by car.
  for (const GroundBox& g : canal_parapets(c)) {
    SceneObject* p = ground_visual(w, canal, g, kStone);
    p->set_layer(layer::Props);
    parts::box_collider(p, g.size());
  }
  // The volume begins just above the surface, so what falls in splashes where it meets the
  // water, and reaches below the bed's top, so that a player standing on the bed is in it.
  const float top = k.surface_y + 0.5f, bottom = k.floor_y + 0.5f;
  SceneObject* floater =
      object(w, canal, "WaterSetFloater", Vec3(mid.x, (top + bottom) * 0.5f, mid.z));
  floater->set_layer(layer::Water);
  parts::box_collider(floater, {k.x1 - k.x0, top - bottom, k.z1 - k.z0}, {}, true);
  out.water = floater;
  auto* d = floater->add_component<WaterData>();
  d->SurfaceY = k.surface_y;
  d->FloorY = k.floor_y;
  for (const Site& s : c.water_exits)
    d->ExitPointsList.push_back(object(w, canal, s.name, s.position, s.heading));
  Vec3 bridge_mid = (c.bridge_start + c.bridge_end) * 0.5f;
  SceneObject* bridge = object(w, root, "Bridge", bridge_mid);
  float len = glm::length(c.bridge_end - c.bridge_start);
  parts::box_visual(bridge, {c.street_width, 1, len}, {0, -0.5f, 0}, {0.5f, 0.48f, 0.45f});
  // The railings close the bridge's sides as the parapets close the banks.
  const Vec3 rail{0.2f, kParapetHeight, len + 2 * kParapetThickness};
  for (float side : {-1.0f, 1.0f}) {
    SceneObject* r =
        object(w, bridge, "Railing", bridge_mid + Vec3(side * c.street_width * 0.5f, 0, 0));
    r->set_layer(layer::Props);
    parts::box_visual(r, rail, {0, rail.y * 0.5f, 0}, {0.3f, 0.3f, 0.3f});
    parts::box_collider(r, rail, {0, rail.y * 0.5f, 0});
  }
}

SceneObject* add_door(engine::World& w, SceneObject* parent, const Site& s,
                      const std::string& interior) {
  SceneObject* door = object(w, parent, s.name, s.position + Vec3(0, 1, 0), s.heading);
  parts::box_collider(door, {2, 2.2f, 1.5f}, {}, true);
  parts::box_visual(door, {1.6f, 2.4f, 0.1f}, {0, 0.2f, 0.7f}, {0.35f, 0.2f, 0.1f});
  auto* d = door->add_component<SceneDoorData>();
  d->LoadScens = interior;
  d->UnloadScens = "CitySens";
  d->PlayerPosition = "Spawn_" + interior;
  // Where the player comes out when leaving the interior: just outside, facing the street.
  Vec3 out = s.position + engine::quat_from_euler({0, s.heading, 0}) * Vec3(0, 0, 2.5f);
  object(w, parent, "Exit_" + interior, out, s.heading);
  return door;
}

// Streaming seams: bands across the whole city, from the world's floor to well
// above the roofs, so the player is always inside exactly one band's seams and
// appearing anywhere (the start, a door, a rescue) streams the right parts in.
void add_seams(engine::World& w, SceneObject* root, const CityLayout& c, CityPartObjects& out) {
  const float z0 = game::world_bounds::kCity.min_z - 50, z1 = game::world_bounds::kCity.max_z + 50;
  const float y0 = game::world_bounds::kFloorY, y1 = 200;
  for (const SeamBand& s : seam_bands(c)) {
    SceneObject* o =
        object(w, root, s.name, {(s.x0 + s.x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f});
    parts::box_collider(o, {s.x1 - s.x0, y1 - y0, z1 - z0}, {}, true);
    auto* d = o->add_component<SeamData>();
    d->LoadSceneName = s.load;
    d->UnLoadSceneName = s.unload;
    out.seams.push_back(o);
  }
}

void add_props(engine::World& w, SceneObject* root, const CityLayout& c, CityPartObjects& out) {
  SceneObject* props = w.create_object("Props", root);
  static const char* kKinds[4] = {"Bollard", "TrashBin", "Hydrant", "Sign"};
  const Vec3 sizes[4] = {
      {0.25f, 0.9f, 0.25f}, {0.6f, 1.0f, 0.6f}, {0.35f, 0.8f, 0.35f}, {0.1f, 2.5f, 0.1f}};
  const Color colours[4] = {
      {0.3f, 0.3f, 0.3f}, {0.2f, 0.4f, 0.25f}, {0.8f, 0.1f, 0.1f}, {0.7f, 0.7f, 0.7f}};
  for (size_t i = 0; i < c.props.size(); ++i) {
    const PropSite& p = c.props[i];
    SceneObject* o = object(
        w, props, std::string("Prop_") + kKinds[p.kind] + "_" + std::to_string(i), p.position);
    o->set_layer(layer::Props);
    auto* m = o->add_component<CityMarkerData>();
    m->kind = "Prop";
    m->value = kKinds[p.kind];
    parts::box_collider(o, sizes[p.kind], {0, sizes[p.kind].y * 0.5f, 0});
    parts::box_visual(o, sizes[p.kind], {0, sizes[p.kind].y * 0.5f, 0}, colours[p.kind]);
    if (p.kind == 3) {
      SceneObject* bent = o->add_child("BentSign");
      bent->set_local_position({0, 1.2f, 0.3f});
      parts::box_visual(bent, {0.6f, 0.6f, 0.05f}, {}, colours[3]);
      bent->set_active(false);
      m->Other = bent;
    }
    out.props.push_back(o);
  }
  SceneObject* barriers = w.create_object("Barriers", root);
  for (const Site& s : c.barriers) {
    SceneObject* o = object(w, barriers, s.name, s.position, s.heading);
    // Its own y axis points the way a car pushes it (to the south, the canal):
    // it stands turned a quarter about x, so its height is along its own z.
    o->set_local_rotation(o->local_rotation() * engine::quat_from_euler({-90, 0, 0}));
    o->set_layer(layer::Props);
    o->add_component<CityMarkerData>()->kind = "Barrier";
    parts::box_collider(o, {6, 0.4f, 1}, {0, 0, 0.5f});
    // Solid, and a little larger as a trigger: a car driving in is what pushes a barrier in.
    parts::box_collider(o, {6.4f, 0.8f, 1.4f}, {0, 0, 0.5f}, true);
    parts::box_visual(o, {6, 0.4f, 1}, {0, 0, 0.5f}, {0.9f, 0.5f, 0.1f});
  }
}

void add_vehicles(engine::World& w, SceneObject* root, const CityLayout& c) {
  SceneObject* parked = w.create_object("ParkedVehicles", root);
  static const char* kModels[3] = {"Car_Sedan_Parked", "Car_Hatch_Parked", "Car_Taxi_Parked"};
  for (size_t i = 0; i < c.parked_cars.size(); ++i) {
    const Site& s = c.parked_cars[i];
    if (SceneObject* t = w.find_template(kModels[i % 3])) {
      SceneObject* car =
          w.instantiate(*t, s.position, engine::quat_from_euler({0, s.heading, 0}), parked);
      car->set_name(s.name);
    }
  }
  if (SceneObject* t = w.find_template("Motorbike")) {
    for (size_t i = 0; i < c.parked_bikes.size(); ++i) {
      const Site& s = c.parked_bikes[i];
      // The second bike lies on its side.
      Vec3 euler(0, s.heading, i == 1 ? 80.0f : 0.0f);
      SceneObject* bike = w.instantiate(*t, s.position + Vec3(0, i == 1 ? 0.3f : 0, 0),
                                        engine::quat_from_euler(euler), parked);
      bike->set_name(s.name);
    }
  }
  if (SceneObject* t = w.find_template("PoliceCar")) {
    SceneObject* car = w.instantiate(*t, c.police_lot.position,
                                     engine::quat_from_euler({0, c.police_lot.heading, 0}), root);
    car->set_name("PoliceLotCar");
  }
}

void add_map_markers(engine::World& w, SceneObject* root, const CityLayout& c) {
  SceneObject* dests = w.create_object("MapDestinations", root);
  for (const Site& s : c.destinations) {
    SceneObject* d = object(w, dests, s.name, s.position);
    d->add_component<CityMarkerData>()->kind = "Destination";
    SceneObject* f = d->add_child("Finish");
    f->set_tag("Finish");
    f->set_layer(layer::MapMarker);
    f->set_local_position({0, 150, 0});
    parts::box_collider(f, {12, 2, 12});
  }
  const Vec3 locs[2] = {{60, 0, 60}, {420, 0, 420}};
  for (int i = 0; i < 2; ++i) {
    SceneObject* m = object(w, dests, "MapLoc_" + std::to_string(i + 1), locs[i] + Vec3(0, 150, 0));
    m->set_layer(layer::MapMarker);
    m->add_component<CityMarkerData>()->kind = "MapLoc";
    parts::box_collider(m, {10, 2, 10});
  }
  // Weapon pickup spots: each lays out its pickup when the player comes near.
  SceneObject* weapons = w.create_object("WeaponSpots", root);
  for (const PickupSite& s : c.weapon_spots) {
    SceneObject* spot =
        object(w, weapons, s.site.name, s.site.position + Vec3(0, 1, 0), s.site.heading);
    auto* m = spot->add_component<CityMarkerData>();
    m->kind = "WeaponSpot";
    m->value = s.pickup;
  }
  // Ladders: triggers at the foot and at the head start the climb, one on the roof ends it.
  for (const Ladder& l : c.ladders) {
    SceneObject* foot = object(w, root, l.foot.name, l.foot.position, l.foot.heading);
    SceneObject* head = object(w, root, l.head.name, l.head.position, l.head.heading);
    SceneObject* top = object(w, root, l.top.name, l.top.position, l.top.heading);
    auto* fm = foot->add_component<CityMarkerData>();
    fm->kind = "Ladder";
    fm->value = "StartClimbT";
    fm->Other = top;
    auto* hm = head->add_component<CityMarkerData>();
    hm->kind = "LadderHead";
    hm->value = "StartClimbT";
    hm->Other = foot;
    auto* tm = top->add_component<CityMarkerData>();
    tm->kind = "LadderTop";
    tm->value = "EndClimbings";
    tm->Other = foot;
    for (SceneObject* zone : {foot, head, top})
      parts::box_collider(zone, {1.2f, 2, 1.2f}, {0, 1, 0}, true);
    const float h = l.top.position.y;
    parts::box_visual(foot, {0.6f, h, 0.1f}, {0, h * 0.5f, 0.25f}, {0.3f, 0.3f, 0.3f});
  }
  // Fixed-camera zones: the volume, and its camera (off until the player is inside).
  for (const CameraZone& z : c.camera_zones) {
    SceneObject* zone = object(w, root, z.zone.name, z.zone.position, z.zone.heading);
    zone->add_component<CityMarkerData>()->kind = "CameraZone";
    parts::box_collider(zone, z.size, {}, true);
    SceneObject* cam = object(w, zone, "CameraActive", z.camera);
    cam->look_at(z.look_at);
    parts::camera(cam, 55, 0.3f, 500, masks::scenery());
    cam->set_active(false);
    zone->get_component<CityMarkerData>()->Other = cam;
  }
}

}  // namespace

void build_city_scene(engine::World& w, const CityData& data) {
  const CityLayout& c = data.layout;
  CityPartObjects out;
  out.layout = &c;
  out.root = w.create_object("City");
  add_streets(w, out.root, c);
  add_buildings(w, out.root, c);
  SceneObject* junctions = w.create_object("Intersections", out.root);
  for (const Junction& j : c.junctions)
    if (j.signalised) out.intersections.push_back(add_intersection(w, junctions, c, data.roads, j));
  add_lamps(w, out.root, c, out);
  add_land(w, out.root, c);
  add_water(w, out.root, c, out);
  SceneObject* doors = w.create_object("Doors", out.root);
  out.doors.push_back(add_door(w, doors, c.garage_door, "Int_Garage"));
  out.doors.push_back(add_door(w, doors, c.warehouse_door, "L03_Warehouse"));
  out.doors[0]->get_component<SceneDoorData>()->UnworkInLevelCinematics = {0, 5};
  add_seams(w, out.root, c, out);
  add_props(w, out.root, c, out);
  add_vehicles(w, out.root, c);
  add_map_markers(w, out.root, c);
  attach_city_scene(w, out);
}

// A part's close-up detail: roof edges and the plant rooms on the roofs, drawn
// only near the camera (the camera's draw distance for the detail layer).
void build_city_part(engine::World& w, const CityData& data, bool west) {
  const CityLayout& c = data.layout;
  const std::string name = west ? "City_Part_1" : "City_Part_2";
  SceneObject* root = w.create_object(west ? "WestDistricts" : "EastDistricts");
  for (size_t i = 0; i < c.buildings.size(); ++i) {
    const Building& b = c.buildings[i];
    if (b.west != west) continue;
    SceneObject* o = object(w, root, "BuildingDetail_" + std::to_string(i), b.base);
    const Color dark{b.colour.r * 0.7f, b.colour.g * 0.7f, b.colour.b * 0.7f};
    SceneObject* roof = o->add_child("Roof");
    roof->set_local_position({0, b.size.y, 0});
    roof->set_layer(layer::CityDetail);
    parts::box_visual(roof, {b.size.x + 0.4f, 0.5f, b.size.z + 0.4f}, {0, 0.25f, 0}, dark);
    SceneObject* plant = o->add_child("PlantRoom");
    plant->set_local_position({b.size.x * 0.2f, b.size.y, -b.size.z * 0.15f});
    plant->set_layer(layer::CityDetail);
    parts::box_visual(plant, {4, 2.5f, 3}, {0, 1.25f, 0}, {0.5f, 0.5f, 0.52f});
  }
  attach_city_part(w, name, root);
}

std::vector<std::shared_ptr<engine::Material>> street_materials() {
  return {parts::shared_material(kAsphalt), parts::shared_material(kSidewalk),
          parts::shared_material(kStone)};
}

}  // namespace content
