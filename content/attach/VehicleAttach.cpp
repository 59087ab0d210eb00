/*
 * Fits a car template with its record and sets up the single driving model with its on-screen
 * controls. The template's name picks a set of handling figures, which go partly into the record
 * and partly into the friction, springs and motor power of the wheel colliders. Doors, seats and
 * walk-up points are then taken from the rig data, which must already be on the root. The driving
 * model is built separately from the play scene's parts, and its buttons are bound to their
 * targets by handler name, so a renamed handler has to be changed here too.
 */
#include "content/attach/VehicleAttach.h"

#include "content/attach/ControlStyle.h"

#include <algorithm>

#include "content/parts/Parts.h"
#include "content/templates/CarRigData.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "game/player/Player.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/vehicles/ChairPosCar_Info.h"
#include "game/vehicles/PathEnterCar.h"

namespace content {

using engine::SceneObject;
using engine::Vec3;

namespace {

// The model a template is built from: parked and level cars share their traffic twin's handling.
std::string model_of(const std::string& name) {
  const std::string suffix = "_Parked";
  // The strict size test leaves a name that is nothing but the suffix unchanged, so the result is
  // not cut to nothing. "Car_Taxi_Parked" gives "Car_Taxi".
  if (name.size() > suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    return name.substr(0, name.size() - suffix.size());
  return name;
}

// Tyres tuned so a car brakes from 100 km/h in under 50 m: a locked tyre still
// slides at about its full load, and the peak grip is a quarter above it.
void tune_wheel(engine::WheelCollider* w, float mass, float grip, float motor_kw) {
  engine::WheelFrictionCurve fwd{0.4f, 1.3f * grip, 0.8f, 1.1f * grip, 1};
  engine::WheelFrictionCurve side{0.2f, 1.1f * grip, 0.5f, 0.85f * grip, 1};
  w->set_forward_friction(fwd);
  w->set_sideways_friction(side);
  // Springs scale with the load so heavy vehicles sit as high as cars (N/m per kg of body).
  w->suspension_spring.spring = std::max(35000.0f, mass * 30.0f);
  // The damper is taken from the spring just set, so it has to come second. A 1500 kg body gives a
  // spring of 45000 and a damper of 5850; below about 1167 kg the floor applies, giving 35000 and
  // 4550.
  w->suspension_spring.damper = w->suspension_spring.spring * 0.13f;
  // A sixtieth of the body, but at least 20: 1500 kg gives 25, and anything up to 1200 kg gives
  // 20.
  w->mass = std::max(20.0f, mass / 60.0f);
  // Handling figures are in kilowatts, the collider's in watts.
  w->motor_power = motor_kw * 1000;
}

SceneObject* object_of(const engine::Ref<SceneObject>& r) {
  return r.get();
}

// A square control `at` canvas units in from a screen corner.
engine::UiButton* button_at(SceneObject* o, engine::Vec2 corner, engine::Vec2 at, float size = 120,
                            const char* caption = nullptr) {
  if (!o) return nullptr;
  // An object that already has a RectTransform keeps its own place and size; corner, at and size
  // count only when one is added here.
  if (!o->get_component<engine::RectTransform>()) {
    auto* r = o->add_component<engine::RectTransform>();
    r->anchor_min = r->anchor_max = r->pivot = corner;
    // Offsets point inwards, so they turn negative at a right or top corner: corner {1, 0} with at
    // {200, 60} gives {-200, 60}. The pivot is that same corner, so the distance runs to the
    // button's near edges, not to its middle.
    r->anchored_position = {corner.x == 1 ? -at.x : at.x, corner.y == 1 ? -at.y : at.y};
    r->size_delta = {size, size};
  }
  style_control(o, caption);
  auto* b = o->get_component<engine::UiButton>();
  return b ? b : o->add_component<engine::UiButton>();
}

void ensure_drive_canvas(SceneObject* panel) {
  // A canvas found by the parent search already serves the panel, so no second one is added.
  if (!panel || panel->get_component_in_parent<engine::Canvas>()) return;
  panel->add_component<engine::Canvas>();
  if (!panel->get_component<engine::RectTransform>()) {
    auto* r = panel->add_component<engine::RectTransform>();
    // Anchors at both corners with no extra size stretch the panel over its whole parent.
    r->anchor_min = {0, 0};
    r->anchor_max = {1, 1};
    r->size_delta = {0, 0};
  }
}

}  // namespace

// Fields that a branch leaves alone keep the defaults of CarHandling: the coupe stays on rear
// drive with a brake torque of 6000 and a grip of 1. A parked car is looked up under its traffic
// twin's name, and an unknown name gets the sedan's figures.
CarHandling car_handling(const std::string& template_name, const std::string& role) {
  const std::string model = model_of(template_name);
  CarHandling h;
  if (model == "Car_Hatch") {
    h.differential = 1;
    h.max_torque = 720;
    h.top_speed = 165;
    h.steer_limit = 22;
    h.power = 85;
  } else if (model == "Car_Coupe") {
    h.max_torque = 950;
    h.top_speed = 230;
    h.steer_limit = 19;
    h.power = 170;
  } else if (model == "Car_Taxi") {
    h.max_torque = 800;
    h.top_speed = 175;
    h.power = 100;
  } else if (model == "Car_PolicePatrol" || model == "PoliceCar") {
    h.differential = 2;
    h.max_torque = 450;
    h.top_speed = 220;
    h.power = 110;
  } else if (model == "Ambulance") {
    h.max_torque = 2000;
    h.top_speed = 160;
    h.steer_limit = 18;
    h.power = 140;
  } else if (model == "Bus") {
    h.differential = 2;
    h.max_torque = 2600;
    h.top_speed = 110;
    h.steer_limit = 15;
    h.brake_torque = 30000;
    h.power = 260;
  } else if (model == "Truck") {
    h.differential = 2;
    h.max_torque = 2400;
    h.top_speed = 120;
    h.steer_limit = 16;
    h.brake_torque = 30000;
    h.power = 260;
  } else {  // "Car_Sedan" and anything new
    h.max_torque = 850;
    h.top_speed = 190;
    h.power = 110;
  }
  (void)role;
  return h;
}

// Without rig data it logs a warning and adds nothing, so the template stays without a record.
void attach_car_record(engine::World&, SceneObject* root, const std::string& role) {
  auto* rig = root->get_component<CarRigData>();
  if (!rig) {
    engine::log::warn("car template \"" + root->name() + "\" has no rig data: no car record");
    return;
  }
  const CarHandling h = car_handling(root->name(), role);
  auto* info = root->add_component<game::CarsInfoController>();
  // The clamp keeps the cast within the three drive layouts.
  info->SetDifferential = static_cast<game::Differential>(std::clamp(h.differential, 0, 2));
  info->Taxi = rig->Taxi;
  info->CarVBig = rig->BigCar;
  info->MaxTorque = h.max_torque;
  info->MaxBreakTorque = h.brake_torque;
  info->TopSpeed = h.top_speed;
  info->SetSidWay = h.steer_limit;
  info->SetForceAddGround = 8;
  info->Rb = root->get_component<engine::RigidBody>();
  info->AudioSrc = root->get_component<engine::AudioSource>();
  if (info->AudioSrc) info->EngineSound = info->AudioSrc->clip;
  if (SceneObject* horn = object_of(rig->HornObj))
    if (auto* src = horn->get_component<engine::AudioSource>()) info->hornSound = src->clip;
  info->SetcenterOfMassTrans = rig->SetcenterOfMassTrans;
  info->BodyRnder = {root};
  info->ColliderAI = rig->ColliderAI;
  info->ColliderPro = rig->ColliderPro;
  info->AmbShadow_AI = root->find_child("AmbShadow_AI");
  info->AmbShadow_Driver = root->find_child("AmbShadow_Driver");
  info->DeriverWheels = root->find_child("DeriverWheels");
  info->AIWheels = root->find_child("AIWheels");
  info->BackLights = rig->BackLights;
  info->BackLightColor = rig->BrakeLight;
  info->LyIngoreBusyDoor = static_cast<int>(engine::Layers::default_query_mask().bits);
  // Big cars get their own camera distances and heights; other cars keep the record's defaults.
  if (rig->BigCar) {
    info->CamDisList = {9, 12, 16};
    info->HeightsetsCar = {3.5f, 4.5f, 6};
  }

  // The body's own mass wins over the rig's figure, so Rb must be set before this point.
  const float mass = info->Rb ? info->Rb->mass() : rig->Mass;
  for (const auto& w : rig->Wheels) {
    auto* wc = w ? w->get_component<engine::WheelCollider>() : nullptr;
    if (!wc) continue;
    // Each collider gets one driven wheel's share of the engine, whether or not it is driven: the
    // four-wheel-drive police car's 110 kW gives 27.5 per wheel, the front-drive hatch's 85 kW
    // gives 42.5.
    tune_wheel(wc, mass, h.grip, h.power / (h.differential == 2 ? 4.0f : 2.0f));
    info->Wheels.push_back(wc);
  }
  info->WheelTransform = rig->WheelTransform;

  // Driver doors are the two front ones; the rear doors exist only as seat doors.
  for (size_t i = 0; i < rig->Doors.size(); ++i) {
    SceneObject* door = object_of(rig->Doors[i]);
    if (!door || (door->name() != "Door_FL" && door->name() != "Door_FR")) continue;
    info->Doors.push_back(door);
    // A door without a hinge still adds an empty entry, so Doors and DoorsMainBones keep matching
    // indices.
    info->DoorsMainBones.push_back(i < rig->DoorsMainBones.size() ? rig->DoorsMainBones[i]
                                                                  : engine::Ref<SceneObject>{});
  }
  // The hinge of the first front door in the rig's list supplies the one clip that fills both door
  // sounds.
  if (!info->DoorsMainBones.empty())
    if (SceneObject* hinge = object_of(info->DoorsMainBones[0]))
      if (auto* src = hinge->get_component<engine::AudioSource>(); src && src->clip)
        info->DoorsSounds = {src->clip, src->clip};
  info->ChairPos = rig->ChairPos;

  // Passenger seats: 0 beside the driver (front right door), 1 and 2 behind.
  static const char* kSeatDoor[3] = {"Door_FR", "Door_BL", "Door_BR"};
  // The limit of three matches kSeatDoor. A null seat is skipped and later seats move up in the
  // record's list, but their door and side still come from the rig index i.
  for (size_t i = 0; i < rig->OtherChairPos.size() && i < 3; ++i) {
    SceneObject* seat = object_of(rig->OtherChairPos[i]);
    if (!seat) continue;
    auto* chair = seat->add_component<game::ChairPosCar_Info>();
    for (size_t k = 0; k < rig->Doors.size(); ++k) {
      SceneObject* door = object_of(rig->Doors[k]);
      if (!door || door->name() != kSeatDoor[i]) continue;
      chair->DoorPos = door;
      if (k < rig->DoorsMainBones.size()) chair->DoorBone = rig->DoorsMainBones[k];
    }
    // Only seat 1, behind on the left, is entered from the left; seats 0 and 2 use the right.
    chair->Right = i != 1;
    chair->Left = i == 1;
    info->OtherChairPos.push_back(seat);
  }
  for (const auto& p : rig->DriverPathsEnter) {
    if (!p) continue;
    p->add_component<game::PathEnterCar>();
    info->DriverPathsEnter.push_back(p);
  }
}

// Does nothing without a cars object. The player, camera and panels must already be in parts,
// because they are linked here.
void attach_cars_controller(engine::World& world, const PlaySceneParts& parts) {
  SceneObject* cars = parts.cars_controller;
  if (!cars) return;
  auto* model = cars->add_component<game::CarController>();
  model->set_enabled(false);  // enabled by a car's record when the player takes the wheel
  model->Player = parts.player;
  model->FreeCamObj = parts.camera_rig;
  model->MainCamera = parts.main_camera;
  model->SetcenterOfMass = {0, 0.3f, 0};
  model->BackLightColors = {{0.6f, 0.05f, 0.05f, 1}, {1, 0.05f, 0.02f, 1}, {1, 1, 1, 1}};
  model->SmoothRedColor = 0.35f;
  model->GeareRatio = {25, 50, 80, 115, 160};
  model->SkidObj = world.find_template("Skid_Sound");
  model->SkidOSmookInst = world.find_template("Skid_Smoke");
  model->HornSoundObjs = world.find_template("Horn");
  model->HitSparcSounds = world.find_template("Crash_Spark");
  // A clip that is not found is left out, so HitSounds may hold fewer than three.
  for (const char* clip : {"crash_1", "crash_2", "crash_3"})
    if (auto c = parts::sound_clip(clip)) model->HitSounds.push_back(c);
  // Results are added unchecked, which keeps the order smoke, fire, explosion at indices 0, 1 and
  // 2.
  for (const char* fx : {"Fx_Smoke", "Fx_Fire", "Fx_Explosion"})
    model->ParticlesDmg.push_back(world.find_template(fx));

  SceneObject* drive = parts.ui_root ? parts.ui_root->find_child("Driver_UI") : nullptr;
  SceneObject* foot =
      parts.ui_root ? parts.ui_root->find_child("Canvas_ControllerPlayer") : nullptr;
  model->CarCotrollerUi = drive;
  model->PlayerUi = foot;
  // Without the driving panel the work ends here, so the player's ray point and enter button below
  // are not set up either.
  if (!drive) return;
  model->TaxiBtnWork = drive->find_child("TaxiWorkBtn");
  if (model->TaxiBtnWork) model->TaxiBtnWork->set_active(false);

  // Held pedals and steering: press and release; the exit and taxi buttons: a click.
  // Steering sits at the lower left, pedals at the lower right, the rest above them.
  ensure_drive_canvas(drive);
  struct Binding {
    const char* button;
    const char* press;
    const char* release;
    engine::Vec2 corner, at;
    const char* caption;
  };
  // Places are spaced for buttons 120 wide: GAS covers 60 to 180 from the right edge, BRAKE starts
  // at 200 and HAND at 340, leaving gaps of 20. A new button has to fit this grid.
  for (const Binding& b :
       {Binding{"BtnGas", "Go", "Stop", {1, 0}, {60, 60}, "GAS"},
        Binding{"BtnBrake", "BrakeDown", "BrakeUp", {1, 0}, {200, 60}, "BRAKE"},
        Binding{"BtnHandBrake", "HandBrakDowne", "HandBrakUp", {1, 0}, {340, 60}, "HAND"},
        Binding{"BtnLeft", "LeftBtnDown", "LeftBtnUp", {0, 0}, {60, 60}, "<"},
        Binding{"BtnRight", "RightBtnDown", "RightBtnUp", {0, 0}, {200, 60}, ">"},
        Binding{"BtnHorn", "HornDown", "HornUp", {1, 0}, {60, 200}, "HORN"},
        Binding{"BtnExit", "", "Exit", {1, 1}, {60, 60}, "EXIT"}}) {
    engine::UiButton* button =
        button_at(drive->find_child(b.button), b.corner, b.at, 120, b.caption);
    // A panel that lacks one of these children simply goes without that control.
    if (!button) continue;
    // With a press handler the button sends one call when pushed and another when let go; without
    // one, the release handler serves as the click.
    if (*b.press) {
      button->on_press = {cars, b.press, {}};
      button->on_release = {cars, b.release, {}};
    } else {
      button->on_click = {cars, b.release, {}};
    }
  }
  // Taxi work is handled by the player object, not by the cars object like the controls above.
  if (engine::UiButton* button =
          button_at(model->TaxiBtnWork.get(), {1, 1}, {200, 60}, 120, "TAXI"))
    button->on_click = {parts.player, "TaxiWorkBtn", {}};
  // Held, the camera looks back over the car, as on foot.
  if (engine::UiButton* button =
          button_at(drive->find_child("BtnLookBack"), {1, 0}, {60, 340}, 120, "BACK")) {
    button->on_press = {parts.camera_rig, "LookBackDown", {}};
    button->on_release = {parts.camera_rig, "LookBackUp", {}};
  }
  if (parts.player)
    if (auto* player = parts.player->get_component<game::Player>()) {
      // Links that are already set are kept; only empty ones are looked up by name.
      if (!player->RayPos) player->RayPos = parts.player->find_descendant("RayPos");
      if (!player->BtnAccept && foot) player->BtnAccept = foot->find_child("SetAcceptEnterCarBtn");
      if (player->BtnAccept) {
        engine::UiButton* button =
            button_at(player->BtnAccept.get(), {1, 0}, {60, 320}, 140, "ENTER");
        // No null check is needed, since button_at returns null only for a null object and
        // BtnAccept was tested above.
        button->on_click = {parts.player, "SetAcceptEnterCarBtn", {}};
        // The button starts hidden, like the taxi button.
        player->BtnAccept->set_active(false);
      }
    }
}

}  // namespace content
