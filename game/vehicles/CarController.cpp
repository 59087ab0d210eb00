/*
 * Drives whichever car is plugged into its fields by turning held-button flags into wheel torques,
 * steer angles, grip and sound once per frame. EnterCar() looks up the car's partners and sets up
 * camera, damage and horn; after_frame() then measures the speed first, and the steps behind it
 * read the rounded value. ExitCar(), SetExitCar() and Dastgir() end the drive by disabling the
 * behaviour. Speed has no sign, so direction lives in flags: braking at a standstill sets
 * Reversingbol, reverse() sets RevBrake, and move() clears both before driving forward. Steering
 * limits and grip come from what Start() recorded, so it must run while SidWay holds the full
 * limit.
 */
#include "game/vehicles/CarController.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/gamestate/GameState.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/Player.h"
#include "game/utilities/ObjectDestroyDist.h"
#include "game/utilities/Partner.h"
#include "game/vehicles/CarBoneDmgInfos.h"
#include "game/vehicles/CarDamagedBones.h"
#include "game/vehicles/CarDoorsInfo.h"
#include "game/vehicles/CarParts.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/vehicles/ChairPosCar_Info.h"
#include "game/vehicles/DamageCars.h"
#include "game/vehicles/DoorGetHit.h"
#include "game/vehicles/PathEnterCar.h"
#include "game/vehicles/Wheels_Bad.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;
using engine::WheelCollider;

namespace {

constexpr float kBaseFieldOfView = 45;        // degrees at a standstill and on foot
constexpr float kAbandonedCarDistance = 150;  // metres from the player at which a left car goes
// Wheels from index 4 on still get damping, skid checks and moving meshes, but no motor or brake
// torque.
constexpr int kTorqueWheels = 4;              // only the first four wheels take torque

// Writes each colour as an array of four numbers, the form colors_from_json() reads back.
nlohmann::json colors_to_json(const std::vector<engine::Color>& list) {
  nlohmann::json arr = nlohmann::json::array();
  for (const engine::Color& c : list) arr.push_back({c.r, c.g, c.b, c.a});
  return arr;
}

// Reads a list of [r, g, b] or [r, g, b, a] entries; three numbers give an alpha of 1. An empty
// array is valid and empties the list. A component that is not a number makes get<float>() throw
// instead of returning false.
bool colors_from_json(const nlohmann::json& j, std::vector<engine::Color>& out) {
  if (!j.is_array()) return false;
  // Filled aside and moved over only at the end, so a bad entry halfway leaves the colours in out
  // as they were.
  std::vector<engine::Color> list;
  for (const auto& e : j) {
    if (!e.is_array() || e.size() < 3) return false;
    list.emplace_back(e[0].get<float>(), e[1].get<float>(), e[2].get<float>(),
                      e.size() > 3 ? e[3].get<float>() : 1.0f);
  }
  out = std::move(list);
  return true;
}

}  // namespace

// ---- Partners and start-up ----------------------------------------------------------

WheelCollider* CarController::wheel(int i) const {
  // Gives null both for an index out of range and for an empty slot, so code written for four
  // wheels also copes with fewer. Callers have to test the result.
  return i >= 0 && i < static_cast<int>(Wheels.size()) ? Wheels[i].get() : nullptr;
}

bool CarController::big_car() const {
  // Without a car record the answer is false, so CarsInfoControllerSc has to be looked up before
  // this is asked.
  return CarsInfoControllerSc && CarsInfoControllerSc->CarVBig;
}

// References that are already set are kept and only missing ones are searched by tag. The game
// state is the exception: it is looked up again on each call.
void CarController::find_partners() {
  engine::World& w = world();
  if (SceneObject* gs = w.find_with_tag("GameState")) GameStateSc = gs->get_component<GameState>();
  if (!MainCamera) MainCamera = w.main_camera_object();
  if (!FreeCamObj) FreeCamObj = w.find_with_tag("Cam");
  if (!Player) Player = w.find_with_tag("Player");
}

void CarController::Start() {
  start_done_ = true;
  find_partners();
  // All limits derive from SidWay as it stands now: 20 gives 20 up to 80 km/h, 13 above 80 and 12
  // from 110. after_frame() overwrites SidWay with one of them, so getSidWay keeps the full value
  // for the way out.
  getSidWay = SidWay;
  maxSidWay = SidWay;
  minSidWay = SidWay - 7;
  veryminSidWay = SidWay - 8;
  // A tyre burst before the player got in counts against its own start: its
  // wheel keeps the burst grip, and the others get a sound tyre's.
  getwheelsFristRadius.assign(Wheels.size(), 0.0f);
  for (size_t i = 0; i < Wheels.size(); ++i)
    if (WheelCollider* w = Wheels[i].get()) getwheelsFristRadius[i] = Wheels_Bad::start_radius(*w);
  // Records 0 and 1 belong to rear wheels 2 and 3. hand_brake() later writes these curves back to
  // the front pair as well.
  for (int k = 0; k < 2; ++k) {
    if (WheelCollider* w = wheel(2 + k)) {
      GetFristsidewaysFriction[k] = Wheels_Bad::sound_sideways(*w);
      GetFristforwardFriction[k] = w->forward_friction();
    }
  }
}

void CarController::on_first_frame() {
  // The car's hand-over may already have run the start-up with the car's own limits.
  if (start_done_)
    find_partners();
  else
    Start();
}

// ---- Every frame --------------------------------------------------------------------

void CarController::after_frame() {
  // In water the airborne counter and the camera's ground flag simply keep their last values.
  if (!InWater) ground_check();
  if (engine::RigidBody* body = Rb.get()) {
    if (SceneObject* marker = centerOfMassTrans.get())
      body->set_center_of_mass(marker->local_position());
    else
      body->set_center_of_mass(SetcenterOfMass);
    // Metres per second times 3.6 gives km/h. This is the length of the velocity, so a car rolling
    // backwards also has a positive speed.
    carSpeed = glm::length(body->velocity()) * 3.6;
  } else {
    carSpeed = 0;
  }
  // Half values round to the even neighbour, so 0.5 km/h becomes 0. Tests for ShowSpeed == 0
  // therefore also accept a car that is barely creeping.
  ShowSpeed = static_cast<int>(engine::round_half_even(carSpeed));
  tst = static_cast<float>(ShowSpeed);

  if (carSpeed >= 110)
    SidWay = veryminSidWay;
  else if (carSpeed > 80)
    SidWay = minSidWay;
  else
    SidWay = maxSidWay;

  // While braking forward, skids are judged by locked wheels instead of sideways slip. Once
  // reverse is engaged the brake button means driving backwards, so the slip test applies again.
  const bool braking_forward = Braking && !Reversingbol;
  if (!braking_forward) skids();
  if (braking_forward) skid_braking();
  wheel_meshes();
  // backBrak is set by move(), which runs later in the frame, so braking out of reverse takes
  // effect here one frame after the gas is pressed.
  if (Braking || backBrak)
    brakes_and_lights();
  else
    rear_lights_normal();
  steer_left();
  steer_right();
  dampers();
  hand_brake();
  horn();

  if (!MainCamera) MainCamera = world().main_camera_object();

  // Comes after the brake and hand-brake steps because it writes the same wheels: whatever torque
  // drive() sets replaces theirs for this frame.
  drive();

  // With a top speed of 200, move() drops Going at 200, the car coasts, and at 199 Going is set
  // again. The torque returns on the next frame, since drive() has already run.
  if (IsTopSpeed && ShowSpeed < TopSpeed) {
    // Having touched top speed the car picks up again by itself until the brake is pressed.
    IsTopSpeed = false;
    if (!Going && !Braking) Going = true;
  }
  // move() skips a wheel in the air and so leaves its last torque in place, and reverse() does not
  // look at ground contact at all. Clearing it here keeps an airborne rear wheel from being spun
  // up.
  for (int i = 2; i < 4; ++i)
    if (WheelCollider* w = wheel(i); w && !w->is_grounded()) w->motor_torque = 0;

  if (Going)
    engine_pitch();
  else
    engine_idle();
}

void CarController::on_physics_step() {
  // Worked out afresh from the base angle rather than added up: at 100 km/h with a step of 0.02 s
  // and a rate of 0.5 it is 45 + 1 = 46 degrees.
  set_field_of_view(kBaseFieldOfView + RateFildOfView * ShowSpeed * dt());
}

void CarController::ground_check() {
  // Airborne wheels raise the counter up to 4 and grounded ones lower it down to 0. With four
  // wheels leaving the road together, the first frame pushes four times with GetForceAddGround and
  // ends at 4, so the car counts as airborne at once; later frames push with 4 per wheel until
  // wheels touch down.
  for (int i = 0; i < static_cast<int>(Wheels.size()); ++i) {
    WheelCollider* w = wheel(i);
    if (!w) continue;
    if (!w->is_grounded()) {
      if (countisGrounded < 4) {
        Chasbinga(GetForceAddGround);
        ++countisGrounded;
      } else {
        Chasbinga(4);
      }
    } else if (countisGrounded > 0) {
      --countisGrounded;
    }
  }
  carNotGrounded = countisGrounded > 3;
  if (auto* cam = dynamic_cast<FreeCameraPlayer*>(freeCameraPlayerScript.get()))
    cam->IsGroumdeCar = !carNotGrounded;
}

void CarController::Chasbinga(float GetForceGround) {
  // Acceleration mode gives light and heavy cars the same push. The direction is the downward axis
  // of the object this behaviour sits on, not that of DriverCar.
  if (engine::RigidBody* body = Rb.get())
    body->add_force(-object().up() * GetForceGround, engine::ForceMode::Acceleration);
}

// ---- Skids ------------------------------------------------------------------------------

void CarController::skid_on(int i) {
  // The size checks matter because both skid lists are empty until SetSkidObjs() fills them and
  // again after RemoveExirParametrs(). A sound already playing is left alone, otherwise it would
  // restart every frame.
  if (i < static_cast<int>(SoundSkids.size()))
    if (engine::AudioSource* s = SoundSkids[i].get(); s && !s->is_playing()) s->play();
  if (i < static_cast<int>(SkidSmookParticals.size()))
    car_parts::emit(SkidSmookParticals[i].get(), 1);
}

void CarController::skid_off(int i) {
  // Only the sound needs stopping here; the smoke is emitted anew by each skid_on() call.
  if (i < static_cast<int>(SoundSkids.size()))
    if (engine::AudioSource* s = SoundSkids[i].get(); s && s->is_playing()) s->stop();
}

void CarController::skids() {
  for (int i = 0; i < static_cast<int>(Wheels.size()); ++i) {
    WheelCollider* w = wheel(i);
    if (!w) continue;
    engine::WheelHit hit;
    // A wheel without ground contact counts as zero slip, which silences its skid. The sign only
    // tells the side, so the absolute value is compared, and a slip of exactly SkidAt already
    // skids.
    float slip = w->ground_hit(hit) ? std::abs(hit.sideways_slip) : 0.0f;
    if (slip >= SkidAt)
      skid_on(i);
    else
      skid_off(i);
  }
}

void CarController::skid_braking() {
  // This step only starts skids. Sounds begun here are stopped by skids(), which takes over once
  // the brake is released or reverse is engaged.
  for (int i = 0; i < static_cast<int>(Wheels.size()); ++i) {
    WheelCollider* w = wheel(i);
    // A wheel that is locked on the ground at speed skids.
    if (w && w->is_grounded() && w->rpm() == 0 && ShowSpeed >= 20) skid_on(i);
  }
}

void CarController::SkidGFXOff(int geti) {
  // The index may come from outside through list_methods(), so negative values are refused too,
  // unlike in skid_on() and skid_off(), which get loop indices.
  if (geti >= 0 && geti < static_cast<int>(SoundSkids.size()))
    if (engine::AudioSource* s = SoundSkids[geti].get()) s->stop();
  if (geti >= 0 && geti < static_cast<int>(SkidSmookParticals.size()))
    car_parts::emit(SkidSmookParticals[geti].get(), 0);
}

void CarController::wheel_meshes() {
  // The two lists are matched by index, so only the shared length can be paired.
  const size_t n = std::min(Wheels.size(), WheelTransform.size());
  for (size_t i = 0; i < n; ++i) {
    WheelCollider* w = Wheels[i].get();
    SceneObject* mesh = WheelTransform[i].get();
    if (!w || !mesh) continue;
    Vec3 p;
    engine::Quat q;
    // Takes the pose from the wheel collider, so the visible wheel follows steering, suspension
    // travel and spin.
    w->world_pose(p, q);
    mesh->set_position_and_rotation(p, q);
  }
}

// ---- Brakes and lamps -------------------------------------------------------------------

void CarController::brakes_and_lights() {
  // Setting the flag here matters within the same frame: drive() then calls reverse(), which
  // releases the brakes set below and applies backward torque, provided the gas is not held.
  if (ShowSpeed == 0) Reversingbol = true;  // holding the brake at a standstill engages reverse
  int index = -1;
  if (Reversingbol)
    index = 2;
  else if (ShowSpeed > 0)
    index = 1;
  if (index >= 0 && index < static_cast<int>(BackLightColors.size())) {
    SceneObject* back = GetBackColor.get();
    car_parts::set_light_color(back, BackLightColors[index]);
    engine::Color base;
    // If GetBackColor yields no light colour, the lamps are left untouched.
    if (car_parts::light_color(back, base)) {
      for (size_t i = 0; i < GetBackLights.size() && i < BackLightColors.size(); ++i)
        car_parts::set_light_color(GetBackLights[i].get(),
                                   engine::lerp(base, BackLightColors[i], SmoothRedColor));
    }
  }
  // With a base of 6000 the front pair gets 4000 and the rear pair 10000. These values stand when
  // the car brakes forward without gas, because drive() then does nothing.
  for (int i = 0; i < 2; ++i) set_brake(i, MaxBreakTorque - 2000);
  for (int i = 2; i < 4; ++i) set_brake(i, MaxBreakTorque + 4000);
}

void CarController::rear_lights_normal() {
  if (BackLightColors.empty()) return;
  SceneObject* back = GetBackColor.get();
  car_parts::set_light_color(back, BackLightColors[0]);
  engine::Color base;
  if (!car_parts::light_color(back, base)) return;
  for (const ObjRef& lamp : GetBackLights) {
    engine::Color own;
    // Each frame moves the lamp part of the way from its own current colour to the normal one.
    // With a blend of 0.5 the difference halves every frame, leaving an eighth after three.
    if (car_parts::light_color(lamp.get(), own))
      car_parts::set_light_color(lamp.get(), engine::lerp(own, base, SmoothRedColor));
  }
}

// ---- Steering, dampers, hand brake, horn ---------------------------------------------------

void CarController::apply_steer() {
  // The input is scaled by the limit for the current speed, so half input at a limit of 20 turns
  // the front wheels 10 degrees, and the same input turns them less at high speed.
  for (int i = 0; i < 2; ++i)
    if (WheelCollider* w = wheel(i)) w->steer_angle = a * SidWay;
}

void CarController::steer_left() {
  const float step = dt();
  // At 2 per second a full turn from the centre takes half a second. The limit is tested before
  // the step, so the input stops within one step of -1. With both buttons held, the step here and
  // the one in steer_right() cancel out.
  if (Left && a > -1)
    a -= SpeedSteer * step;
  else if (!Left && a < 0)
    a = engine::lerp(a, 0.0f, SpeedSteerBack * step);
  apply_steer();
}

void CarController::steer_right() {
  const float step = dt();
  // Mirror of steer_left(), run right after it on the same input. Holding right while the input is
  // still negative therefore combines the return to centre with the new turn.
  if (Right && a < 1)
    a += SpeedSteer * step;
  else if (!Right && a > 0)
    a = engine::lerp(a, 0.0f, SpeedSteerBack * step);
  apply_steer();
}

void CarController::dampers() {
  for (size_t i = 0; i < Wheels.size() && i < FristWheelsDamper.size(); ++i) {
    WheelCollider* w = Wheels[i].get();
    if (!w) continue;
    // The whole spring setting is copied and written back so that only the damper changes. Scaling
    // starts from the recorded damper, not the current one, so it does not build up: at 100 km/h
    // it is doubled, at 50 it equals the recorded value.
    SuspensValues = w->suspension_spring;
    // Faster cars get stiffer damping so they do not float over bumps.
    SuspensValues.damper =
        ShowSpeed > 50 ? FristWheelsDamper[i] * ShowSpeed / 50.0f : FristWheelsDamper[i];
    w->suspension_spring = SuspensValues;
  }
}

void CarController::HandBrakUp() {
  HandBrak = false;
  // Arms the loose phase again; without this the next pull would keep the rear at its normal grip.
  EndSetFranctions = false;
}

void CarController::hand_brake() {
  // During the loose phase the rear stiffness is SetFractionsHandBrak. EndSetFranctions then
  // blocks this branch for as long as the hand brake stays held.
  if (HandBrak && !EndSetFranctions) {
    timerHB += dt();
    if (timerHB < 1) {
      learpHBFranction = SetFractionsHandBrak;
    } else {
      // A pull loosens the rear for one second at most.
      learpHBFranction = GetFristsidewaysFriction[0].stiffness;
      timerHB = 0;
      EndSetFranctions = true;
    }
  }
  if (HandBrak) {
    for (int i = 2; i < 4; ++i) set_brake(i, MaxBreakTorque * 10);
    // Both rear wheels work from copies of wheel 2's record, so changing the stiffness leaves the
    // recorded curves intact for the release.
    GetWheelFrictionCurveForward = GetFristforwardFriction[0];
    GetWheelFrictionCurvesideways = GetFristsidewaysFriction[0];
    GetWheelFrictionCurvesideways.stiffness = learpHBFranction;
    // Below 3 km/h the rear grip goes to zero in both directions, overriding the value chosen
    // above.
    if (ShowSpeed < 3) {
      GetWheelFrictionCurveForward.stiffness = 0;
      GetWheelFrictionCurvesideways.stiffness = 0;
    }
  }
  for (int i = 0; i < kTorqueWheels; ++i) {
    WheelCollider* w = wheel(i);
    if (!w) continue;
    // A burst tyre keeps the grip its damage gave it.
    if (i < static_cast<int>(getwheelsFristRadius.size()) && w->radius != getwheelsFristRadius[i])
      continue;
    if (HandBrak) {
      if (i < 2) continue;
      w->set_sideways_friction(GetWheelFrictionCurvesideways);
      w->set_forward_friction(GetWheelFrictionCurveForward);
    } else {
      // Written on every frame without the hand brake, which is what gives the rear its grip back
      // after a release.
      const int k = i % 2;  // wheels 0 and 2 take the left record, 1 and 3 the right
      w->set_sideways_friction(GetFristsidewaysFriction[k]);
      w->set_forward_friction(GetFristforwardFriction[k]);
    }
  }
}

void CarController::horn() {
  engine::AudioSource* h = HornS.get();
  if (!h) return;
  // Compares the held flag with the playing state, so play() and stop() are called only on a
  // change.
  if (OnOfHorn) {
    if (!h->is_playing()) h->play();
  } else if (h->is_playing()) {
    h->stop();
  }
}

// ---- Drive --------------------------------------------------------------------------------

void CarController::set_motor(int i, float torque) {
  if (WheelCollider* w = wheel(i)) w->motor_torque = torque;
}

void CarController::set_brake(int i, float torque) {
  if (WheelCollider* w = wheel(i)) w->brake_torque = torque;
}

bool CarController::driven(int i) const {
  // Any layout name other than the two tested here drives the rear pair.
  if (GetDifferential == "D_Forward") return i < 2;
  if (GetDifferential == "D_4x4") return i < 4;
  return i == 2 || i == 3;  // "D_Back"
}

void CarController::drive() {
  // When the brake is released after reversing, Reversingbol is still set, so reverse() and then
  // coast() both run. coast() comes last and clears the motor torque, so the car rolls out instead
  // of driving on backwards.
  if (Reversingbol && !Going) reverse();
  if (Going)
    move();
  else if (!Braking)
    coast();
}

void CarController::coast() {
  // Light braking stands in for engine drag: with a base of 6000 the rear wheels get 750 each and
  // the front wheels about 667.
  for (int i = 0; i < kTorqueWheels; ++i) set_motor(i, 0);
  set_brake(2, MaxBreakTorque / 8);
  set_brake(3, MaxBreakTorque / 8);
  set_brake(0, MaxBreakTorque / 9);
  set_brake(1, MaxBreakTorque / 9);
}

void CarController::move() {
  // backBrak makes the next frames brake through brakes_and_lights(). At a standstill both flags
  // fall, and only the frame after that applies forward torque.
  if (RevBrake) {
    // Still rolling backwards: brake to a stop before driving forward.
    backBrak = true;
    if (ShowSpeed == 0) {
      backBrak = false;
      RevBrake = false;
    }
    return;
  }
  // Returns without touching the wheels, so the last torque stays for this frame. With Going off,
  // the next frame coasts unless the brake is held.
  if (ShowSpeed >= TopSpeed) {
    IsTopSpeed = true;
    Going = false;
    return;
  }
  Going = true;
  IsTopSpeed = false;
  Reversingbol = false;
  for (int i = 0; i < kTorqueWheels; ++i) {
    WheelCollider* w = wheel(i);
    if (!w || !w->is_grounded()) continue;
    // Under the hand brake the rear pair gets a quarter of the torque, 500 of 2000, whatever the
    // drive layout.
    if (HandBrak) {
      if (i >= 2) w->motor_torque = MaxTorque * 0.25f;
    } else if (driven(i)) {
      w->motor_torque = MaxTorque;
    }
  }
  for (int i = 0; i < kTorqueWheels; ++i) set_brake(i, 0);
}

void CarController::reverse() {
  // At 50 km/h or more this returns before the brakes are released, so with the brake button held
  // the torque from brakes_and_lights() stands and checks the speed.
  if (HandBrak || ShowSpeed >= 50) return;
  for (int i = 0; i < kTorqueWheels; ++i) {
    set_brake(i, 0);
    if (driven(i)) set_motor(i, -MaxTorque);
  }
  // Set only once backward torque has been applied; it makes move() stop the car before driving
  // forward.
  RevBrake = true;
}

// ---- Engine sound -----------------------------------------------------------------------------

void CarController::engine_pitch() {
  // Counts the gear speeds already reached, which relies on GeareRatio being ascending. At 60
  // km/h, 20 and 45 are reached, so the count is 2, the band is 45 to 70 and the pitch is 15 / 25
  // + 1 = 1.6.
  iSound = 0;
  for (int g : GeareRatio) {
    if (g > ShowSpeed) break;
    ++iSound;
  }
  if (iSound == 0 && !GeareRatio.empty()) {
    gearMinValue = 0;
    gearMaxValue = static_cast<float>(GeareRatio[0]);
  } else if (iSound >= 1 && iSound <= 3 && iSound < static_cast<int>(GeareRatio.size())) {
    gearMinValue = static_cast<float>(GeareRatio[iSound - 1]);
    gearMaxValue = static_cast<float>(GeareRatio[iSound]);
  }
  // The pitch climbs from 1 to 2 through each band and drops back at a gear change.
  const float band = gearMaxValue - gearMinValue;
  // Two equal gear speeds would make an empty band, so the pitch falls back to 1 instead of
  // dividing by zero.
  enginePich = band > 0 ? (tst - gearMinValue) / band + 1 : 1;
  if (engine::AudioSource* s = AudioSrcEngine.get()) s->pitch = enginePich;
}

void CarController::engine_idle() {
  engine::AudioSource* s = AudioSrcEngine.get();
  // The engine sound is started here and not in engine_pitch(). The pitch then sinks gradually
  // towards 1 rather than jumping when the gas is released.
  if (s && !s->is_playing()) s->play();
  enginePich = engine::lerp(enginePich, 1.0f, dt());
  if (s) s->pitch = enginePich;
}

// ---- The camera ------------------------------------------------------------------------------

void CarController::set_field_of_view(float degrees) {
  if (!MainCamera) MainCamera = world().main_camera_object();
  car_parts::set_field_of_view(MainCamera.get(), degrees);
}

// ---- Panels ------------------------------------------------------------------------------------

void CarController::SetsUiDriver() {
  if (SceneObject* ui = CarCotrollerUi.get()) ui->set_active(true);
  if (SceneObject* ui = PlayerUi.get()) ui->set_active(false);
}

void CarController::SetsUiPlayer() {
  if (SceneObject* ui = CarCotrollerUi.get()) ui->set_active(false);
  if (SceneObject* ui = PlayerUi.get()) ui->set_active(true);
}

void CarController::HideUiDriver() {
  if (SceneObject* ui = CarCotrollerUi.get()) ui->set_active(false);
}

void CarController::Exit() {
  // A press that arrives after the drive has ended is ignored.
  if (enabled()) ExitCar();
}

// ---- Skid objects ------------------------------------------------------------------------------

void CarController::SetSkidObjs() {
  // Both lists get one slot per wheel up front, so an index means the same wheel even where a mesh
  // or template is missing. assign() only drops references, so an earlier set has to be removed
  // with RemoveExirParametrs() first.
  SoundSkids.assign(Wheels.size(), {});
  SkidSmookParticals.assign(Wheels.size(), {});
  for (size_t i = 0; i < Wheels.size() && i < WheelTransform.size(); ++i) {
    SceneObject* at = WheelTransform[i].get();
    if (!at) continue;
    if (SceneObject* tpl = SkidObj.get()) {
      // Parented to the wheel mesh, so the sound source moves along with the car.
      SceneObject* s = world().instantiate(*tpl, at->position(), at->rotation(), at);
      SoundSkids[i] = s->get_component_in_children<engine::AudioSource>();
    }
    if (SceneObject* tpl = SkidOSmookInst.get()) {
      SkidSmookParticals[i] = world().instantiate(*tpl, at->position(), at->rotation(), at);
    }
  }
}

void CarController::RemoveExirParametrs() {
  for (auto& s : SoundSkids)
    if (s) world().destroy(&s->object());
  for (auto& p : SkidSmookParticals)
    if (p) world().destroy(p.get());
  SoundSkids.clear();
  SkidSmookParticals.clear();
  // The car is left parked with its brakes on.
  Braking = true;
  set_motor(2, 0);
  set_motor(3, 0);
  // With a base of 6000 this leaves 8000 on the front wheels and 6000 on the rear. The torques
  // persist because the callers disable the behaviour afterwards, and nothing here writes to the
  // wheels again.
  set_brake(0, MaxBreakTorque + 2000);
  set_brake(1, MaxBreakTorque + 2000);
  set_brake(2, MaxBreakTorque);
  set_brake(3, MaxBreakTorque);
  // Counterpart of the 15 degrees added in EnterCar(); Start() runs again so that getSidWay and
  // the speed limits follow. From a limit of 35 this returns to 20.
  if (big_car()) {
    SidWay -= 15;
    Start();
  }
}

// ---- Entering and leaving ----------------------------------------------------------------------

void CarController::release_distance_destroy(SceneObject* car, bool enable) {
  if (!car) return;
  // An existing distance component is just switched on or off. EnterCar() goes on to destroy it,
  // so leaving that car later reaches the call at the end unless a new one was added.
  if (auto* far = car->get_component<ObjectDestroyDist>()) {
    far->set_enabled(enable);
    return;
  }
  // An abandoned car is removed once far away.
  if (enable) destroy_when_far(*car, kAbandonedCarDistance);
}

// Expects the car's wheels, body and DriverCar to be in place already. Most partners are optional
// and are skipped when null.
void CarController::EnterCar() {
  Braking = false;
  RevBrake = false;
  SceneObject* car = DriverCar.get();
  carDmgBoneScript = car ? car->get_component<CarDamagedBones>() : nullptr;
  if (!FreeCamObj) FreeCamObj = world().find_with_tag("Cam");
  FreeCameraPlayer* cam = FreeCamObj ? FreeCamObj->get_component<FreeCameraPlayer>() : nullptr;
  freeCameraPlayerScript = cam;
  release_distance_destroy(car, false);

  // Has to precede big_car(), which would otherwise judge by the previous car's record.
  CarsInfoControllerSc = car ? car->get_component<CarsInfoController>() : nullptr;
  if (big_car()) {
    // Start() must follow the change, as it derives the limits: 20 becomes 35, with 28 above 80
    // km/h and 27 from 110.
    SidWay += 15;
    Start();
  }
  if (!MainCamera) MainCamera = world().main_camera_object();
  SetsUiDriver();
  // A kinematic body does not respond to forces, so the car could not be driven without this.
  if (engine::RigidBody* body = Rb.get()) body->set_kinematic(false);
  if (SceneObject* taxi = TaxiBtnWork.get())
    taxi->set_active(CarsInfoControllerSc && CarsInfoControllerSc->Taxi);

  if (cam && CarsInfoControllerSc) {
    cam->CarDis = CarsInfoControllerSc->CamDisList;
    const auto& heights = CarsInfoControllerSc->HeightsetsCar;
    // Only positive heights replace the camera's own; zero or negative entries keep what the
    // camera had.
    for (size_t i = 0; i < heights.size() && i < cam->HeightsetsCar.size(); ++i)
      if (heights[i] > 0) cam->HeightsetsCar[i] = heights[i];
    cam->CamFalowObjRb = Rb.get();
    // Called after distances, heights and body are filled in, so the camera switches with this
    // car's values.
    cam->CarCamSets();
  }
  if (CarDamagedBones* dmg = carDmgBoneScript.get()) {
    dmg->Player = true;
    dmg->HitSparcSounds = HitSparcSounds;
    dmg->HitSounds = HitSounds;
  }
  if (CarsInfoControllerSc) CarsInfoControllerSc->InCar = true;
  if (auto* far = car ? car->get_component<ObjectDestroyDist>() : nullptr) world().destroy(far);
  if (car) car->set_tag("Car");
  if (GameStateSc) GameStateSc->PlayerCarDriver = car;

  // remove_horn() empties HornS on the way out, so each new drive builds a horn with that car's
  // clip. If the template holds no audio source, HornS stays empty and horn() does nothing.
  if (!HornS && car) {
    if (SceneObject* tpl = HornSoundObjs.get()) {
      SceneObject* h = world().instantiate(*tpl, object().position(), tpl->rotation());
      h->set_parent(car);
      h->set_local_position(car->forward());
      if (engine::AudioSource* src = h->get_component_in_children<engine::AudioSource>()) {
        if (CarsInfoControllerSc && CarsInfoControllerSc->hornSound)
          src->clip = CarsInfoControllerSc->hornSound;
        src->loop = true;
        HornS = src;
      }
    }
  }
}

void CarController::remove_horn() {
  if (engine::AudioSource* h = HornS.get()) world().destroy(&h->object());
  HornS = nullptr;
}

void CarController::ExitCar() {
  // A second call after the drive has ended would take the steering extra off a big car again, so
  // it stops here.
  if (!enabled()) return;
  RemoveExirParametrs();
  SceneObject* car = DriverCar.get();
  // The member Player hides the class of the same name, hence the game:: qualifier.
  game::Player* player = Player ? Player->get_component<game::Player>() : nullptr;
  if (CarsInfoController* info = CarsInfoControllerSc.get()) {
    // Door is read only after these calls, and it is the car that sets it, so keep them ahead of
    // the player's part.
    info->ChakeDoorsFree(Player.get(), false);
    info->RemoveFreeDoorsItems();
    info->InCar = false;
    info->ExitDriverCompSet();
  }
  if (player) {
    player->CarDoor = Door;
    if (SceneObject* d = Door.get()) {
      // The door's object name decides the side on which the player gets out; any other name sets
      // neither flag.
      if (d->name() == "Door_FL") player->ExitCarBool_L = true;
      if (d->name() == "Door_FR") player->ExitCarBool_R = true;
    }
    // A vehicle without doors (the bus): the driver steps straight out on the left.
    if (CarsInfoControllerSc && CarsInfoControllerSc->Doors.empty()) player->ExitCarBool_L = true;
  }
  if (auto* cam = dynamic_cast<FreeCameraPlayer*>(freeCameraPlayerScript.get()))
    cam->PlayerCamSets();
  if (CarDamagedBones* dmg = carDmgBoneScript.get()) dmg->Player = false;
  release_distance_destroy(car, true);

  // Comes after RemoveExirParametrs(), which for a big car has already re-recorded getSidWay
  // without the extra 15 degrees.
  SidWay = getSidWay;
  if (GameStateSc) GameStateSc->PlayerCarDriver = nullptr;
  // Otherwise the next car without a marker of its own would be balanced by this one's.
  centerOfMassTrans = nullptr;
  Braking = false;
  RevBrake = false;
  OnOfHorn = false;
  remove_horn();

  enginePich = 1;
  if (engine::AudioSource* s = AudioSrcEngine.get()) {
    s->pitch = 1;
    s->stop();
  }
  set_field_of_view(kBaseFieldOfView);
  set_enabled(false);
}

// The quick way out: no door is chosen and the car's record is not told, since the player is
// handed the car through SetFastExitCar(). Unlike ExitCar() it does not check whether the
// behaviour is enabled.
void CarController::SetExitCar() {
  RemoveExirParametrs();
  if (auto* cam = dynamic_cast<FreeCameraPlayer*>(freeCameraPlayerScript.get()))
    cam->PlayerCamSets();
  SidWay = getSidWay;
  if (GameStateSc) GameStateSc->PlayerCarDriver = nullptr;
  if (game::Player* player = Player ? Player->get_component<game::Player>() : nullptr)
    player->SetFastExitCar(DriverCar.get());
  centerOfMassTrans = nullptr;
  Braking = false;
  RevBrake = false;
  InWater = false;
  remove_horn();
  set_enabled(false);
}

// Halts the car on the spot and hides both panels. The horn, skid objects, camera and the record
// of the driven car are left as they are, so this does not replace ExitCar().
void CarController::Dastgir() {
  for (int i = 0; i < kTorqueWheels; ++i) {
    set_brake(i, 0);
    set_motor(i, 0);
  }
  if (engine::RigidBody* body = Rb.get()) body->set_velocity({0, 0, 0});
  if (SceneObject* ui = CarCotrollerUi.get()) ui->set_active(false);
  if (SceneObject* ui = PlayerUi.get()) ui->set_active(false);
  set_enabled(false);
}

// ---- Fields and methods ------------------------------------------------------------------------

void CarController::list_fields(engine::FieldList& f) {
  // The strings are the names the fields are known by outside C++, so renaming a member does not
  // rename its entry. SoundEngine, HitSounds and the friction curves are not listed and cannot be
  // reached this way.
  f.add("InWater", InWater);
  f.add("GameStateSc", GameStateSc);
  f.add("Player", Player);
  f.add("MainCamera", MainCamera);
  f.add("SetcenterOfMass", SetcenterOfMass);
  f.add("centerOfMassTrans", centerOfMassTrans);
  f.add("RateFildOfView", RateFildOfView);
  f.add("FreeCamObj", FreeCamObj);
  f.add("Wheels", Wheels);
  f.add("WheelTransform", WheelTransform);
  f.add("MaxTorque", MaxTorque);
  f.add("MaxBreakTorque", MaxBreakTorque);
  f.add("Rb", Rb);
  f.add("carSpeed", carSpeed);
  f.add("ShowSpeed", ShowSpeed);
  f.add("CarCotrollerUi", CarCotrollerUi);
  f.add("PlayerUi", PlayerUi);
  f.add("TaxiBtnWork", TaxiBtnWork);
  f.add("DriverCar", DriverCar);
  f.add("Door", Door);
  f.add("GetBackLights", GetBackLights);
  // Colours go through the two JSON helpers; a rejected list returns false and keeps the present
  // colours.
  f.add_custom(
      "BackLightColors",
      [this](const nlohmann::json& j) { return colors_from_json(j, BackLightColors); },
      [this] { return colors_to_json(BackLightColors); });
  f.add("AudioSrcEngine", AudioSrcEngine);
  f.add("SidWay", SidWay);
  f.add("Reversingbol", Reversingbol);
  f.add("SkidSmookParticals", SkidSmookParticals);
  f.add("ParticlesDmg", ParticlesDmg);
  f.add("SoundSkids", SoundSkids);
  f.add("TopSpeed", TopSpeed);
  f.add("iSound", iSound);
  f.add("GeareRatio", GeareRatio);
  f.add("getSidWay", getSidWay);
  f.add("tst", tst);
  f.add("veryminSidWay", veryminSidWay);
  f.add("minSidWay", minSidWay);
  f.add("maxSidWay", maxSidWay);
  f.add("HitSparcSounds", HitSparcSounds);
  f.add("FristWheelsDamper", FristWheelsDamper);
  f.add("GetDifferential", GetDifferential);
  f.add("Going", Going);
  f.add("Braking", Braking);
  f.add("HandBrak", HandBrak);
  f.add("Left", Left);
  f.add("Right", Right);
  f.add("RevBrake", RevBrake);
  f.add("a", a);
  f.add("gearMinValue", gearMinValue);
  f.add("gearMaxValue", gearMaxValue);
  f.add("enginePich", enginePich);
  f.add("IsTopSpeed", IsTopSpeed);
  f.add("backBrak", backBrak);
  f.add("SpeedSteer", SpeedSteer);
  f.add("SpeedSteerBack", SpeedSteerBack);
  f.add("SmoothRedColor", SmoothRedColor);
  f.add("GetBackColor", GetBackColor);
  f.add("SetFractionsHandBrak", SetFractionsHandBrak);
  f.add("learpHBFranction", learpHBFranction);
  f.add("timerHB", timerHB);
  f.add("EndSetFranctions", EndSetFranctions);
  f.add("getwheelsFristRadius", getwheelsFristRadius);
  f.add("carDmgBoneScript", carDmgBoneScript);
  f.add("freeCameraPlayerScript", freeCameraPlayerScript);
  f.add("CarsInfoControllerSc", CarsInfoControllerSc);
  f.add("SkidObj", SkidObj);
  f.add("SkidOSmookInst", SkidOSmookInst);
  f.add("SkidAt", SkidAt);
  f.add("countisGrounded", countisGrounded);
  f.add("GetForceAddGround", GetForceAddGround);
  f.add("carNotGrounded", carNotGrounded);
  f.add("HornSoundObjs", HornSoundObjs);
  f.add("HornS", HornS);
  f.add("OnOfHorn", OnOfHorn);
}

void CarController::list_methods(engine::MethodList& m) {
  // Makes these calls available by name. Chasbinga and SkidGFXOff take a value, which is converted
  // from the generic argument first.
  m.add("Go", [this] { Go(); });
  m.add("Stop", [this] { Stop(); });
  m.add("LeftBtnDown", [this] { LeftBtnDown(); });
  m.add("LeftBtnUp", [this] { LeftBtnUp(); });
  m.add("RightBtnDown", [this] { RightBtnDown(); });
  m.add("RightBtnUp", [this] { RightBtnUp(); });
  m.add("BrakeDown", [this] { BrakeDown(); });
  m.add("BrakeUp", [this] { BrakeUp(); });
  m.add("HandBrakDowne", [this] { HandBrakDowne(); });
  m.add("HandBrakUp", [this] { HandBrakUp(); });
  m.add("HornDown", [this] { HornDown(); });
  m.add("HornUp", [this] { HornUp(); });
  m.add("Exit", [this] { Exit(); });
  m.add("EnterCar", [this] { EnterCar(); });
  m.add("ExitCar", [this] { ExitCar(); });
  m.add("SetExitCar", [this] { SetExitCar(); });
  m.add("Dastgir", [this] { Dastgir(); });
  m.add("SetsUiDriver", [this] { SetsUiDriver(); });
  m.add("SetsUiPlayer", [this] { SetsUiPlayer(); });
  m.add("Chasbinga", [this](const engine::MethodArg& g) { Chasbinga(engine::arg_float(g)); });
  m.add("SetSkidObjs", [this] { SetSkidObjs(); });
  m.add("RemoveExirParametrs", [this] { RemoveExirParametrs(); });
  m.add("SkidGFXOff", [this](const engine::MethodArg& g) { SkidGFXOff(engine::arg_int(g)); });
}

void register_vehicle_components() {
  // A behaviour type has to be added here before scene files or templates can create it by name.
  auto& r = engine::ComponentRegistry::instance();
  r.add<CarController>();
  r.add<CarsInfoController>();
  r.add<CarDoorsInfo>();
  r.add<ChairPosCar_Info>();
  r.add<PathEnterCar>();
  r.add<Wheels_Bad>();
  r.add<CarDamagedBones>();
  r.add<CarBoneDmgInfos>();
  r.add<DoorGetHit>();
  r.add<DamageCars>();
}

}  // namespace game
