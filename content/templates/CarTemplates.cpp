#include <cmath>

#include "content/CityLayers.h"
#include "content/attach/Attach.h"
#include "content/parts/Parts.h"
#include "content/templates/CarRigData.h"
#include "content/templates/CarSkin.h"
#include "content/templates/Templates.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

struct CarSpec {
  std::string name;
  std::string tag = "CarAI";
  std::string role = "Traffic";
  Vec3 body{1.8f, 1.2f, 4.3f};  // metres: width, height of the lower body, length
  float cabin_height = 0.6f;    // metres above the lower body
  float cabin_length = 0.5f;    // share of the length under the roof
  Color colour{0.7f, 0.1f, 0.1f};
  float wheel_radius = 0.34f;  // metres
  float mass = 1200;           // kg
  float torque = 2000;         // newton-metres per driven wheel
  int doors = 4;               // 0, 2 or 4
  bool traffic = true;         // has a driver seat point for pooled drivers
  bool beacon = false;         // police and ambulance
  bool taxi = false;
  bool big = false;
};

constexpr float kCushion = 0.45f;     // metres from the car's floor up to a seat marker
constexpr float kDriverDrop = 0.55f;  // metres the population seats a driver below his seat point

const Color kHeadLens{1, 0.97f, 0.85f};
const Color kTailLens{0.75f, 0.05f, 0.05f};
const Color kGlass{0.32f, 0.42f, 0.5f};
const Color kCabinInside{0.04f, 0.04f, 0.05f};  // seen where a window has broken
const Color kBumper{0.12f, 0.12f, 0.13f};
const Color kTyre{0.08f, 0.08f, 0.08f};

SceneObject* child(SceneObject* parent, const std::string& name, Vec3 local, Vec3 euler = {}) {
  SceneObject* o = parent->add_child(name);
  o->set_local_position(local);
  o->set_local_euler(euler);
  return o;
}

// The window panes on the cabin's faces: windscreen, rear window, and one or
// two side windows a side (front and rear halves on four-door cars).
struct CarGlass {
  SceneObject* front = nullptr;
  SceneObject* back = nullptr;
  SceneObject* side[2][2] = {};  // [left, right][front, rear]; rear only on four doors
};

CarGlass add_glass(SceneObject* cabin, Vec3 size, bool two_a_side) {
  constexpr float kPane = 0.02f;  // metres of glass proud of the cabin
  CarGlass g;
  const Vec3 screen{size.x * 0.86f, size.y * 0.8f, kPane};
  g.front = child(cabin, "Glass_Front", {0, 0, size.z * 0.5f + kPane * 0.5f});
  parts::box_visual(g.front, screen, {}, kGlass);
  g.back = child(cabin, "Glass_Back", {0, 0, -size.z * 0.5f - kPane * 0.5f});
  parts::box_visual(g.back, screen, {}, kGlass);
  const int panes = two_a_side ? 2 : 1;
  const float pane_z = size.z * (two_a_side ? 0.42f : 0.86f);
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < panes; ++i) {
      const float x = (side == 0 ? -1 : 1) * (size.x * 0.5f + kPane * 0.5f);
      const float z = two_a_side ? (i == 0 ? 1 : -1) * size.z * 0.24f : 0;
      SceneObject* pane = child(
          cabin, std::string("Glass_") + (side == 0 ? "L" : "R") + std::to_string(i), {x, 0, z});
      parts::box_visual(pane, {kPane, size.y * 0.75f, pane_z}, {}, kGlass);
      g.side[side][i] = pane;
    }
  return g;
}

// A panel that can fall off, on the car's layer. While on the car the body's own box
// covers it; it gets a box of its own when it falls.
SceneObject* panel_part(SceneObject* parent, const std::string& name, Vec3 at, Vec3 size,
                        Color colour) {
  SceneObject* p = child(parent, name, at);
  p->set_tag("CollObj");
  p->set_layer(layer::Vehicles);
  parts::box_visual(p, size, {}, colour);
  return p;
}

void tag_as(SceneObject* o, const CarSpec& s) {
  o->set_tag(s.tag);
  o->set_layer(layer::Vehicles);
}

// Deformation bones round the body: three across the front and the back, two
// along each side, two under the roof. Each stands in a socket whose +z points
// into the body and whose scale is 0.01, so a bone moves in centimetres; the
// bone's own +y points inward too. The bones near the lamps, windows, bumpers
// and doors take those with them when they are hit.
constexpr float kBoneUnits = 0.01f;  // metres per bone unit

void add_damage_bones(SceneObject* root, CarRigData* rig, const CarSpec& s, float floor_y,
                      SceneObject* cabin, const CarGlass& glass, SceneObject* bumper_f,
                      SceneObject* bumper_r, const std::vector<SceneObject*>& door_posts) {
  const float hw = s.body.x * 0.5f, hl = s.body.z * 0.5f;
  const float mid_y = floor_y + s.body.y * 0.5f;
  const float roof_y = floor_y + s.body.y + s.cabin_height;
  const float cabin_z = cabin->local_position().z, cabin_half = s.body.z * s.cabin_length * 0.5f;
  SceneObject* holder = child(root, "DamageBones", {});
  auto find = [root](const char* name) { return root->find_child(name); };
  auto door = [&](const char* name) -> std::pair<SceneObject*, SceneObject*> {
    for (size_t i = 0; i < rig->DoorsMainBones.size(); ++i)
      if (SceneObject* h = rig->DoorsMainBones[i].get(); h && h->name() == name)
        return {h, i < door_posts.size() ? door_posts[i] : nullptr};
    return {nullptr, nullptr};
  };
  struct BoneSpec {
    Vec3 at, inward;
    std::vector<SceneObject*> removes;
    SceneObject* part = nullptr;
    const char* door = nullptr;
  };
  const Vec3 in_x{1, 0, 0}, in_z{0, 0, 1}, down{0, -1, 0};
  const float front_x = hw * 0.75f, side_z = hl * 0.45f;
  std::vector<BoneSpec> specs = {
      {{-front_x, mid_y, hl}, -in_z, {find("FrontLight_L")}},
      {{0, mid_y, hl}, -in_z, {glass.front}, bumper_f},
      {{front_x, mid_y, hl}, -in_z, {find("FrontLight_R")}},
      {{-front_x, mid_y, -hl}, in_z, {find("BackLight_L")}},
      {{0, mid_y, -hl}, in_z, {glass.back, find("BrakeLight")}, bumper_r},
      {{front_x, mid_y, -hl}, in_z, {find("BackLight_R")}},
      {{-hw, mid_y, side_z}, in_x, {glass.side[0][0]}, nullptr, "Door_FL_Bone"},
      {{-hw, mid_y, -side_z},
       in_x,
       {glass.side[0][1] ? glass.side[0][1] : glass.side[0][0]},
       nullptr,
       "Door_BL_Bone"},
      {{hw, mid_y, side_z}, -in_x, {glass.side[1][0]}, nullptr, "Door_FR_Bone"},
      {{hw, mid_y, -side_z},
       -in_x,
       {glass.side[1][1] ? glass.side[1][1] : glass.side[1][0]},
       nullptr,
       "Door_BR_Bone"},
      {{0, roof_y, cabin_z + cabin_half * 0.5f}, down, {}},
      {{0, roof_y, cabin_z - cabin_half * 0.5f}, down, {}},
  };
  for (size_t i = 0; i < specs.size(); ++i) {
    const BoneSpec& b = specs[i];
    SceneObject* socket = child(holder, "DmgSocket." + std::to_string(i), b.at);
    socket->set_local_rotation(
        engine::look_rotation(b.inward, b.inward.y != 0 ? Vec3(0, 0, 1) : Vec3(0, 1, 0)));
    socket->set_local_scale(Vec3(kBoneUnits));
    // Own +y along the socket's +z: into the body.
    SceneObject* bone = child(socket, "DmgBone." + std::to_string(i), {}, {90, 0, 0});
    rig->Bones.push_back(bone);
    auto* data = bone->add_component<CarBoneData>();
    for (SceneObject* r : b.removes)
      if (r) data->Removes.push_back(r);
    if (b.part) {
      data->Parts.push_back(b.part);
      data->Needs.push_back(12);  // hit power: about 32 km/h into a wall
    }
    if (b.door)
      if (auto [hinge, post] = door(b.door); hinge && post) {
        data->Doors.push_back(hinge);
        data->Joined.push_back(post);
      }
  }
}

SceneObject* build_car(engine::World& w, const CarSpec& s) {
  SceneObject* root = w.create_template(s.name);
  tag_as(root, s);
  auto* rig = root->add_component<CarRigData>();
  rig->Template = s.name;
  rig->Role = s.role;
  rig->Mass = s.mass;
  rig->MaxTorque = s.torque;
  rig->Taxi = s.taxi;
  rig->BigCar = s.big;
  rig->NoEnterDrivering = s.doors == 0;

  const float hw = s.body.x * 0.5f, hl = s.body.z * 0.5f, r = s.wheel_radius;
  const float floor_y = r * 0.9f;
  parts::rigid_body(root, s.mass);
  // The body mesh sits on the root so the car itself receives visibility reports.
  parts::box_visual(root, s.body, {0, floor_y + s.body.y * 0.5f, 0}, s.colour);
  parts::audio_source(root, "engine_loop", true);
  SceneObject* cabin =
      child(root, "Cabin", {0, floor_y + s.body.y + s.cabin_height * 0.5f, -hl * 0.1f});
  const Vec3 cabin_size{s.body.x * 0.92f, s.cabin_height, s.body.z * s.cabin_length};
  parts::box_visual(cabin, cabin_size, {}, kCabinInside);
  CarGlass glass = add_glass(cabin, cabin_size, s.doors == 4);
  SceneObject* roof = child(cabin, "Roof", {0, s.cabin_height * 0.5f, 0});
  parts::box_visual(roof, {s.body.x * 0.94f, 0.06f, s.body.z * s.cabin_length * 0.9f}, {},
                    s.colour);
  rig->Body = root;

  SceneObject* ai = child(root, "ColliderAI", {0, floor_y + s.body.y * 0.5f, 0});
  tag_as(ai, s);
  parts::box_collider(ai, s.body);
  rig->ColliderAI = ai;
  for (int i = 0; i < 2; ++i) {
    SceneObject* pro =
        child(root, "ColliderPro_" + std::to_string(i),
              i == 0 ? Vec3(0, floor_y + s.body.y * 0.5f, 0) : cabin->local_position());
    tag_as(pro, s);
    parts::box_collider(
        pro, i == 0 ? s.body : Vec3(s.body.x * 0.92f, s.cabin_height, s.body.z * s.cabin_length));
    pro->set_active(false);
    rig->ColliderPro.push_back(pro);
  }

  // Wheels in the fixed order: 0 front left, 1 front right, 2 rear left, 3 rear right.
  static const char* kWheel[4] = {"FL", "FR", "RL", "RR"};
  const float axle = hl - r * 1.6f;
  SceneObject* driven = child(root, "DeriverWheels", {});
  SceneObject* ai_wheels = child(root, "AIWheels", {});
  for (int i = 0; i < 4; ++i) {
    Vec3 at((i % 2 == 0 ? -1 : 1) * (hw - 0.1f), r, i < 2 ? axle : -axle);
    SceneObject* wheel = child(root, std::string("Wheel_") + kWheel[i], at);
    parts::wheel_collider(wheel, r);
    parts::sphere_collider(wheel, r * 0.8f, true);  // bullets burst the tyre
    parts::audio_source(wheel, "tyre_burst");
    rig->Wheels.push_back(wheel);
    SceneObject* mesh = child(driven, std::string("WheelMesh_") + kWheel[i], at);
    SceneObject* tyre = child(mesh, "Tyre", {}, {0, 0, 90});
    parts::cylinder_visual(tyre, r, 0.25f, kTyre);
    rig->WheelTransform.push_back(mesh);
    SceneObject* ai_mesh = child(ai_wheels, std::string("AIWheel_") + kWheel[i], at);
    SceneObject* ai_tyre = child(ai_mesh, "Tyre", {}, {0, 0, 90});
    parts::cylinder_visual(ai_tyre, r, 0.25f, kTyre);
    rig->AIWheels.push_back(ai_mesh);
  }

  // Doors: a marker outside each door (forward axis out of the side) and a hinge pivot.
  static const char* kDoor[4] = {"FL", "FR", "BL", "BR"};
  const float door_z[2] = {hl * 0.25f, -hl * 0.25f};
  std::vector<SceneObject*> door_posts;
  for (int i = 0; i < s.doors; ++i) {
    float side = i % 2 == 0 ? -1.0f : 1.0f;
    float z = door_z[i / 2];
    SceneObject* marker = child(root, std::string("Door_") + kDoor[i], {side * (hw + 0.9f), 0, z},
                                {0, side < 0 ? 270.0f : 90.0f, 0});
    rig->Doors.push_back(marker);
    SceneObject* hinge = child(root, std::string("Door_") + kDoor[i] + "_Bone",
                               {side * hw, floor_y + s.body.y * 0.5f, z + hl * 0.22f});
    SceneObject* panel = child(hinge, "DoorPanel", {side * 0.03f, 0, -hl * 0.22f});
    panel->set_tag("CollObj");
    panel->set_layer(layer::Vehicles);
    parts::box_visual(panel, {0.06f, s.body.y * 0.9f, hl * 0.44f}, {}, s.colour);
    parts::box_collider(panel, {0.06f, s.body.y * 0.9f, hl * 0.44f});
    parts::audio_source(hinge, "door_open");
    rig->DoorsMainBones.push_back(hinge);
    // The post the door hangs on: a loose door swings on it, and a torn one takes it along.
    door_posts.push_back(
        panel_part(root, std::string("DoorPost_") + kDoor[i],
                   {side * (hw + 0.03f), floor_y + s.body.y * 0.5f, z + hl * 0.22f + 0.06f},
                   {0.06f, s.body.y * 0.9f, 0.12f}, s.colour));
  }
  // Seat markers stand a cushion's height above the car's floor; a figure seated there has
  // its feet on the floor, so that his head stays under the roof.
  SceneObject* seat = child(root, "Seat_Driver", {-hw * 0.45f, floor_y + kCushion, hl * 0.1f});
  rig->ChairPos = seat;
  const Vec3 passengers[3] = {{hw * 0.45f, floor_y + kCushion, hl * 0.1f},
                              {-hw * 0.45f, floor_y + kCushion, -hl * 0.3f},
                              {hw * 0.45f, floor_y + kCushion, -hl * 0.3f}};
  int seats = s.doors == 2 ? 1 : (s.doors == 4 ? 3 : 0);
  for (int i = 0; i < seats; ++i)
    rig->OtherChairPos.push_back(child(root, "Seat_Passenger_" + std::to_string(i), passengers[i]));
  const Vec3 corners[4] = {{-hw - 1.5f, 0, hl + 1.5f},
                           {hw + 1.5f, 0, hl + 1.5f},
                           {-hw - 1.5f, 0, -hl - 1.5f},
                           {hw + 1.5f, 0, -hl - 1.5f}};
  for (const Vec3& c : corners) {
    SceneObject* p = child(root, "Path_EnterCar", c);
    parts::sphere_collider(p, 0.6f, true);
    p->set_active(false);
    rig->DriverPathsEnter.push_back(p);
  }

  // Lamps: front, rear, brake and reverse, each with its lens. The lights start
  // switched off; the driving and traffic code switch them on.
  const float lamp_y = floor_y + s.body.y * 0.6f;
  const Vec3 lens{0.35f, 0.14f, 0.05f};
  for (float side : {-1.0f, 1.0f}) {
    SceneObject* front =
        child(root, side < 0 ? "FrontLight_L" : "FrontLight_R", {side * hw * 0.7f, lamp_y, hl});
    parts::spot_light(front, {1, 0.95f, 0.8f}, 30, 1.5f, 40, false);
    parts::box_visual(front, lens, {0, 0, 0.02f}, kHeadLens, "emissive");
    rig->FrontLights.push_back(front);
    SceneObject* back = child(root, side < 0 ? "BackLight_L" : "BackLight_R",
                              {side * hw * 0.7f, lamp_y, -hl}, {0, 180, 0});
    parts::point_light(back, {0.6f, 0.05f, 0.05f}, 4, 0.6f, false);
    parts::box_visual(back, lens, {0, 0, 0.02f}, kTailLens, "emissive");
    rig->BackLights.push_back(back);
  }
  SceneObject* brake = child(root, "BrakeLight", {0, lamp_y + 0.2f, -hl}, {0, 180, 0});
  parts::point_light(brake, {1, 0.05f, 0.05f}, 5, 1, false);
  parts::box_visual(brake, {0.5f, 0.06f, 0.04f}, {0, 0, 0.02f}, kTailLens, "emissive");
  rig->BrakeLight = brake;
  SceneObject* reverse = child(root, "ReverseLight", {0, lamp_y - 0.1f, -hl}, {0, 180, 0});
  parts::point_light(reverse, {1, 1, 1}, 5, 1, false);
  parts::box_visual(reverse, {0.2f, 0.08f, 0.04f}, {0, 0, 0.02f}, kHeadLens, "emissive");
  rig->ReverseLight = reverse;

  child(root, "AmbShadow_AI", {0, 0.02f, 0});
  child(root, "AmbShadow_Driver", {0, 0.02f, 0});
  SceneObject* horn = child(root, "HornObj", {0, floor_y + 0.5f, hl});
  parts::audio_source(horn, "horn");
  rig->HornObj = horn;
  SceneObject* sensor = child(root, "SensorColl", {0, 0.75f + floor_y, hl + 3.0f});
  sensor->set_tag("SensorColl");
  sensor->set_layer(layer::Vehicles);
  parts::box_collider(sensor, {2.5f, 1.5f, 6}, {}, true);
  rig->SensorColl = sensor;
  rig->SetcenterOfMassTrans = child(root, "SetcenterOfMassTrans", {0, floor_y, 0});

  // Bumpers: they fall off a hard knock. They stand 2 cm proud of the body, so that the car
  // is as long as before.
  const Vec3 bumper{s.body.x * 0.96f, 0.25f, 0.14f};
  SceneObject* bumper_f =
      panel_part(root, "Bumper_F", {0, floor_y + 0.15f, hl - 0.05f}, bumper, kBumper);
  SceneObject* bumper_r =
      panel_part(root, "Bumper_R", {0, floor_y + 0.15f, -hl + 0.05f}, bumper, kBumper);
  add_damage_bones(root, rig, s, floor_y, cabin, glass, bumper_f, bumper_r, door_posts);

  if (s.traffic) {
    // A pooled driver is put 0.55 m below this point: on the car's floor.
    SceneObject* drv =
        child(root, "DriverSeatPoint", seat->local_position() + Vec3(0, kDriverDrop - kCushion, 0));
    drv->set_layer(layer::PathPoints);
    parts::marker_renderer(drv, {0.4f, 0.4f, 0.4f});
    rig->DriverSeatPoint = drv;
  }
  if (s.beacon) {
    SceneObject* alarm =
        child(root, "AlarmLight", {0, floor_y + s.body.y + s.cabin_height + 0.15f, 0});
    // Two coloured lamps on a bar; off until the siren starts.
    const Color second = s.role == "Ambulance" ? Color(1, 1, 1) : Color(0.1f, 0.2f, 1);
    SceneObject* red = child(alarm, "Beacon_Red", {-0.3f, 0, 0});
    parts::point_light(red, {1, 0.1f, 0.1f}, 12, 2, false);
    parts::box_visual(red, {0.35f, 0.16f, 0.22f}, {}, {0.9f, 0.1f, 0.1f}, "emissive");
    SceneObject* blue = child(alarm, "Beacon_Blue", {0.3f, 0, 0});
    parts::point_light(blue, second, 12, 2, false);
    parts::box_visual(blue, {0.35f, 0.16f, 0.22f}, {}, second, "emissive");
    parts::box_visual(alarm, {1.0f, 0.12f, 0.25f}, {}, {0.2f, 0.2f, 0.22f});
    parts::audio_source(alarm, "siren", true);
    rig->AlarmLight = alarm;
  }
  // The body bends round the bones the damage moves, once every visual is in place.
  std::vector<SceneObject*> bones;
  for (const auto& b : rig->Bones)
    if (b) bones.push_back(b.get());
  skin_car_body(root, bones);
  attach_car_template(w, root, s.role);
  return root;
}

std::vector<CarSpec> car_specs() {
  std::vector<CarSpec> v;
  CarSpec sedan;
  sedan.name = "Car_Sedan";
  v.push_back(sedan);
  CarSpec hatch = sedan;
  hatch.name = "Car_Hatch";
  hatch.body = {1.75f, 1.25f, 3.8f};
  hatch.colour = {0.15f, 0.35f, 0.75f};
  hatch.cabin_length = 0.6f;
  hatch.doors = 2;
  hatch.mass = 1050;
  hatch.torque = 1600;
  v.push_back(hatch);
  CarSpec coupe = sedan;
  coupe.name = "Car_Coupe";
  coupe.body = {1.85f, 1.0f, 4.5f};
  coupe.cabin_height = 0.6f;  // low, but a tall driver's head still under the roof
  coupe.colour = {0.2f, 0.6f, 0.3f};
  coupe.doors = 2;
  coupe.torque = 2500;
  v.push_back(coupe);
  CarSpec taxi = sedan;
  taxi.name = "Car_Taxi";
  taxi.colour = {0.95f, 0.8f, 0.1f};
  taxi.taxi = true;
  v.push_back(taxi);
  CarSpec patrol = sedan;
  patrol.name = "Car_PolicePatrol";
  patrol.colour = {0.9f, 0.9f, 0.95f};
  patrol.beacon = true;
  patrol.role = "Police";
  v.push_back(patrol);
  CarSpec police = patrol;
  police.name = "PoliceCar";
  police.tag = "Car_AI_Police";
  police.torque = 2500;
  v.push_back(police);
  CarSpec ambulance = sedan;
  ambulance.name = "Ambulance";
  ambulance.tag = "Car_AI_Ambu";
  ambulance.role = "Ambulance";
  ambulance.body = {2.1f, 1.9f, 5.4f};
  ambulance.cabin_height = 0.4f;
  ambulance.colour = {0.95f, 0.95f, 0.95f};
  ambulance.doors = 2;
  ambulance.beacon = true;
  ambulance.mass = 2500;
  v.push_back(ambulance);
  CarSpec bus = sedan;
  bus.name = "Bus";
  bus.role = "Big";
  bus.body = {2.5f, 2.6f, 11};
  bus.cabin_height = 0.3f;
  bus.cabin_length = 0.95f;
  bus.colour = {0.85f, 0.35f, 0.1f};
  bus.wheel_radius = 0.5f;
  bus.doors = 0;
  bus.big = true;
  bus.mass = 9000;
  bus.torque = 6000;
  v.push_back(bus);
  CarSpec truck = bus;
  truck.name = "Truck";
  truck.body = {2.4f, 2.2f, 8};
  truck.cabin_height = 0.6f;
  truck.cabin_length = 0.3f;
  truck.colour = {0.3f, 0.3f, 0.35f};
  truck.doors = 2;
  v.push_back(truck);
  // Parked and level cars: the same models without traffic AI.
  for (const char* base : {"Car_Sedan", "Car_Hatch", "Car_Taxi"}) {
    for (const CarSpec& s : std::vector<CarSpec>(v)) {
      if (s.name != base) continue;
      CarSpec p = s;
      p.name = s.name + "_Parked";
      p.tag = "Car";
      p.role = "Parked";
      p.traffic = false;
      v.push_back(p);
    }
  }
  return v;
}

SceneObject* build_motorbike(engine::World& w) {
  SceneObject* root = w.create_template("Motorbike");
  root->set_layer(layer::Vehicles);
  auto* rig = root->add_component<CarRigData>();
  rig->Template = "Motorbike";
  rig->Role = "Motorbike";
  rig->Mass = 220;
  rig->MaxTorque = 400;
  parts::rigid_body(root, 220);
  parts::box_visual(root, {0.4f, 0.6f, 1.9f}, {0, 0.75f, 0}, {0.1f, 0.1f, 0.12f});
  parts::box_collider(root, {0.5f, 1.0f, 2.0f}, {0, 0.7f, 0});  // also the tap target
  parts::audio_source(root, "engine_loop", true);
  const char* names[2] = {"Wheel_Front", "Wheel_Rear"};
  for (int i = 0; i < 2; ++i) {
    Vec3 at(0, 0.32f, i == 0 ? 0.75f : -0.7f);
    SceneObject* wheel = child(root, names[i], at);
    parts::wheel_collider(wheel, 0.32f);
    rig->Wheels.push_back(wheel);
    SceneObject* mesh = child(root, std::string(names[i]) + "_Mesh", at);
    SceneObject* tyre = child(mesh, "Tyre", {}, {0, 0, 90});
    parts::cylinder_visual(tyre, 0.32f, 0.12f, kTyre);
    rig->WheelTransform.push_back(mesh);
  }
  SceneObject* bar = child(root, "Farman", {0, 1.05f, 0.6f});
  parts::box_visual(bar, {0.7f, 0.05f, 0.05f}, {}, {0.6f, 0.6f, 0.6f});
  child(bar, "Gelgir_F", {0, -0.6f, 0.15f});
  rig->ChairPos = child(root, "Seat_Driver", {0, 0.95f, -0.15f});
  for (const char* n : {"Enter_Point_L", "Enter_Point_R"}) {
    float side = n[12] == 'L' ? -1.0f : 1.0f;
    rig->Doors.push_back(child(root, n, {side * 0.9f, 0, 0}, {0, side < 0 ? 90.0f : 270.0f, 0}));
  }
  attach_car_template(w, root, "Motorbike");
  return root;
}

}  // namespace

std::vector<std::string> car_template_names() {
  std::vector<std::string> names;
  for (const CarSpec& s : car_specs()) names.push_back(s.name);
  names.push_back("Motorbike");
  return names;
}

void build_car_templates(engine::World& world) {
  for (const CarSpec& s : car_specs()) build_car(world, s);
  build_motorbike(world);
}

}  // namespace content
