/*
 * Slides a city car along its path points by code until a crash hands its body to the simulation.
 * Each frame after_frame measures the distance to the camera, moves the car, settles its right of
 * way at a junction, then brakes or regains speed. Trigger events from the front sensor fill
 * GetBrakingObj, which blocked_ahead and the search for why the car stands both read. A hard
 * enough contact sets Crashed and, with a driver aboard, ExitCarAcc, and the driver gets out once
 * the car is slow. Out of sight and beyond MaxDis the car parks itself, and CarActive resets it
 * for the next outing.
 */
#include "game/population/CarAiBasic.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Player.h"
#include "game/population/AIDeriverPoints.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/utilities/Partner.h"
#include "game/vehicles/CarDamagedBones.h"
#include "game/vehicles/CarsInfoController.h"

namespace game {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kFarFrameRule = 80;    // metres: beyond this a car moves every third frame
constexpr float kNearFrameRule = 40;   // metres: within this it moves every frame
constexpr float kRestartSpeed = 10;    // m/s given to a car that lost its speed
constexpr float kBrakeRate = 3;        // per second, speed lerp toward 0 while braking
constexpr float kStoppedSpeed = 0.1f;  // m/s: slower counts as stopped
constexpr float kExitSpeed = 1;        // m/s: the driver gets out below this
constexpr float kFrightLossSpeed = 1;  // m/s: a seen car this slow takes its own speed back
constexpr float kWayClearance = 3;     // metres between two ways across a junction that meet
constexpr float kJunctionReach = 45;  // metres within which another car can be on the same junction
constexpr float kHalfCar = 2.5f;      // metres from a car's centre to its tail
constexpr float kCrawl = 1;           // m/s: a car slower than this is not coming
constexpr float kHeadingLookAhead = 3;  // seconds of a coming car's way that a driver heeds
constexpr float kHeadingWayMin = 10;    // metres of it at the least
constexpr int kLongestQueue = 24;       // cars followed down a queue to what holds it

// With angles from 0 to 360, a lean the other way is read from the top: 350 is a lean of 10
// degrees and passes, 300 is one of 60 and counts as tilted.
bool tilted(float deg) {
  return deg > 40 && deg < 320;
}

// A list of colours as [[r, g, b, a], ...].
void add_colors(engine::FieldList& f, const char* name, std::vector<engine::Color>& list) {
  // Both callbacks hold the list by reference, so it must outlive the field list. Loading anything
  // but an array fails and leaves the old colours; inside an array, entries with fewer than three
  // numbers are skipped. A missing alpha becomes 1, so [[1, 0, 0]] is saved again as [[1, 0, 0,
  // 1]].
  f.add_custom(
      name,
      [&list](const nlohmann::json& j) {
        if (!j.is_array()) return false;
        list.clear();
        for (const auto& c : j)
          if (c.is_array() && c.size() >= 3)
            list.push_back({c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                            c.size() > 3 ? c[3].get<float>() : 1.0f});
        return true;
      },
      [&list] {
        nlohmann::json arr = nlohmann::json::array();
        for (const auto& c : list) arr.push_back({c.r, c.g, c.b, c.a});
        return arr;
      });
}

// Trigger enter and exit both ask this, so what is counted into the sensor is counted out by the
// same rule.
bool braking_tag(const SceneObject& o) {
  return o.compare_tag("CarAI") || o.compare_tag("Player") || o.compare_tag("Car") ||
         o.compare_tag("CollObj") || o.compare_tag("Pepol_AI") || o.compare_tag("Motor");
}

}  // namespace

AiControl* CarAiBasic::manager() const {
  return aiControl ? aiControl->get_component<AiControl>() : nullptr;
}

AIDeriverPoints* CarAiBasic::seat() const {
  return PointDriver ? PointDriver->get_component<AIDeriverPoints>() : nullptr;
}

// frameCountValue is a divisor, not a number of frames: 1.5 goes evenly into frames 0, 3 and 6, so
// the car moves on one in three, while 0.5 goes into any whole number and skips none. Zero returns
// early, because fmod by zero gives NaN, which never equals 0, and the car would stand still.
bool CarAiBasic::moves_this_frame(uint64_t frame) const {
  if (frameCountValue <= 0) return true;
  return std::fmod(static_cast<double>(frame), static_cast<double>(frameCountValue)) == 0.0;
}

// ---- Start-up -------------------------------------------------------------------------------

void CarAiBasic::on_first_frame() {
  if (DisableScript) return;
  engine::World& w = world();
  DriverDoor.reset();
  DriverHitPoint.reset();
  aiControl = w.find_with_tag("AI_Control");
  if (HornObj && !SoundSrcHorn) SoundSrcHorn = HornObj->get_component<engine::AudioSource>();
  if (!SoundSrcEngine) SoundSrcEngine = object().get_component<engine::AudioSource>();
  // Braking overwrites Speed, so the speed the car was set up with is copied here; after_frame and
  // CarActive take it back from this copy.
  getStartSpeedCar = Speed;
  if (!Rb) Rb = object().get_component<engine::RigidBody>();
  if (engine::RigidBody* b = Rb.get()) {
    b->set_center_of_mass(AICenterOffMass);
    b->set_kinematic(true);  // slid by code while it drives
    set_wheels(false);
  }
  if (FrontSensore) FrontSensore->set_active(true);
  if (auto* info = object().get_component<CarsInfoController>())
    if (!info->Doors.empty()) DriverDoor = info->Doors.front();
  playerCam = w.main_camera_object();
  playerTrans = w.find_with_tag("Player");
  if (!Colors.empty()) SetColors();
  SunLightObj = w.find_with_tag("Sun");
  if (SunLight && SunLightObj) SunLight = SunLightObj->get_component<engine::Light>();
  start_done_ = true;
}

// One colour is drawn for the whole car, so its parts match. With MainMtl empty, each part's own
// material takes it; otherwise only the first material named after MainMtl or LODMtl with the
// instance suffix does, and glass or trim on the same part keeps its look.
void CarAiBasic::SetColors() {
  if (Colors.empty()) return;
  const engine::Color c =
      Colors[static_cast<size_t>(random().range_int(0, static_cast<int>(Colors.size())))];
  for (const ObjRef& part : Body) {
    auto* r = part ? part->get_component<engine::MeshRenderer>() : nullptr;
    if (!r) continue;
    if (MainMtl.empty()) {
      if (auto m = r->material()) m->color = c;
      Mtl = r->material() ? r->material()->name : Mtl;
      continue;
    }
    for (const auto& m : r->materials()) {
      if (m && (m->name == MainMtl + " (Instance)" || m->name == LODMtl + " (Instance)")) {
        m->color = c;
        Mtl = m->name;
        break;
      }
    }
  }
}

// ---- The frame ------------------------------------------------------------------------------

void CarAiBasic::CheakChap() {
  // A car tipped more than 40 degrees about x or z counts as crashed even if nothing hit it, which
  // stops drive. The y angle is only its heading and is left out.
  const Vec3 e = object().local_euler();
  if (tilted(e.x) || tilted(e.z)) {
    CarChap = true;
    Crashed = true;
  }
}

void CarAiBasic::WheelRorAnim() {
  // The first entry decides for all: if it is empty no wheel is animated, even when later ones are
  // set. Past that, empty entries are skipped and at most four are used.
  if (WheelsAnim.empty() || !WheelsAnim.front()) return;
  for (size_t i = 0; i < WheelsAnim.size() && i < 4; ++i)
    if (engine::Animator* a = WheelsAnim[i].get()) a->set_float("Speed", Speed / 10, 0.5f, dt());
}

// Moves the car forward first, then turns it part of the way to the next point, so it rounds a
// corner in a curve. The turn quickens with speed: 12 m/s gives a Rotatevalue of 2, a share of
// 0.04 in a 0.02 s step. The height difference is dropped so that a higher point does not pitch
// the car, and a point within a millimetre is ignored, as it gives no direction to normalise.
void CarAiBasic::drive(float step) {
  SceneObject& o = object();
  o.set_position(o.position() + o.forward() * (Speed * step));
  Rotatevalue = Speed / 6;
  if (SceneObject* next = NextPath.get()) {
    Vec3 d = next->position() - o.position();
    d.y = 0;
    if (glm::length(d) > 1e-3f) {
      NextPathLock = engine::look_rotation(glm::normalize(d));
      o.set_rotation(engine::slerp(o.rotation(), NextPathLock, step * Rotatevalue));
    }
  }
}

void CarAiBasic::after_frame() {
  if (DisableScript) return;
  engine::World& w = world();
  const float step = dt();

  // Whoever hands the body to the simulation (or takes it back) gets the wheels to match.
  if (engine::RigidBody* b = Rb.get(); b && b->is_kinematic() == wheels_on_)
    set_wheels(!b->is_kinematic());
  CheakChap();
  if (!playerCam) {
    playerCam = w.main_camera_object();
  } else {
    Dis = engine::distance(object().position(), playerCam->position());
  }
  // Remembers that the car came within half of MaxDis on this outing; only then does CarDeactive
  // count the next parking.
  if (Dis < MaxDis * 0.5f) ActiveCounter = true;
  // Breaking only lifts Speed back to lastSpeedOfBreaking, so a car at zero with no remembered
  // speed would stand for good without this restart.
  if (Speed <= 0 && !Crashed && !must_stop()) {
    if (getStartSpeed > 0) {
      Speed = getStartSpeed;
    } else {
      Speed = getStartSpeed = kRestartSpeed;
    }
  }
  WheelRorAnim();
  if (!Crashed && !StopRedLight && !SelectPlayer) {
    // A braking car still slides here with its falling Speed until Breaking sets stopMove.
    if (!stopMove && !UseNav && moves_this_frame(w.time().frame_count)) drive(step);
    rotOurOfRange = tilted(object().local_euler().z);
  }
  if (visible) {
    if (AiControl* m = manager())
      AiControl::clear_slot(BigCar ? m->BigCarDeactives : m->CarDeactives, &object());
    // This comes before Breaking, so a seen car released from a near stop jumps straight to its
    // own speed; the gentle regain there serves a car released while still rolling at 1 m/s or
    // more.
    if (!Crashed && !must_stop() && Speed < kFrightLossSpeed) Speed = getStartSpeedCar;
  } else {
    CarDeactive();
    // CarDeactive may just have parked or destroyed the car. Going on would let it claim a
    // junction it has already left.
    if (!object().active_self() || object().destroying()) return;
  }
  update_junction();
  Breaking();
  SetframeCount();
  // A crash or a theft only raises the flag; the driver stays inside until the body has slowed
  // below 1 m/s.
  if (ExitCarAcc && Rb && glm::length(Rb->velocity()) < kExitSpeed) ExitDriverAcc();
  if (brakeing) {
    if (GetBrakingObj.empty()) {
      brakeing = false;
    } else {
      // Drops objects that were destroyed while in the sensor, so they cannot hold the car. If
      // that empties the list, brakeing falls on the next frame, when the check above finds it
      // empty.
      GetBrakingObj.erase(std::remove_if(GetBrakingObj.begin(), GetBrakingObj.end(),
                                         [](const ObjRef& r) { return !r || r->destroying(); }),
                          GetBrakingObj.end());
    }
  }
}

// Only the far value thins out the movement: 1.5 moves the car on every third frame, while 0.5 and
// 0 both move it on each one.
void CarAiBasic::SetframeCount() {
  if (Dis >= kFarFrameRule)
    frameCountValue = 1.5f;
  else if (Dis < kNearFrameRule)
    frameCountValue = 0;
  else
    frameCountValue = 0.5f;
}

void CarAiBasic::set_back_lights(engine::Color c) {
  for (const auto& l : BackLights)
    if (l) l->color = c;
  NowLightColor = c;
}

// Speed falls by a share of itself per frame, so the braking is hard at first and soft at the end:
// from 10 m/s with steps of 0.02 s it goes to 9.4, then 8.84, and passes 0.1 after about 1.5 s. A
// lerp like this does not reach zero, so kStoppedSpeed decides when the car stands.
void CarAiBasic::Breaking() {
  const float step = dt();
  if (must_stop()) {
    // Zero means no speed is remembered. A car made to brake again before it has regained its
    // speed keeps the first value, so repeated short stops do not wear its cruising speed down.
    if (lastSpeedOfBreaking == 0) lastSpeedOfBreaking = Speed;
    if (Speed > kStoppedSpeed) {
      Speed = engine::lerp(Speed, 0.0f, step * kBrakeRate);
      if (BackLightColors.size() > 1 && !(NowLightColor == BackLightColors[1]))
        set_back_lights(BackLightColors[1]);
    } else {
      stopMove = true;
    }
    return;
  }
  // Near the camera the speed eases back; farther off it returns at once. The remembered speed is
  // dropped only when Speed has reached it, which leaves the field free for the next stop.
  if (Speed < lastSpeedOfBreaking) {
    if (Dis < kNearFrameRule)
      Speed = engine::lerp(Speed, lastSpeedOfBreaking, step);
    else
      Speed = lastSpeedOfBreaking;
  } else {
    lastSpeedOfBreaking = 0;
  }
  stopMove = false;
  if (!BackLightColors.empty() && !(NowLightColor == BackLightColors[0]))
    set_back_lights(BackLightColors[0]);
}

// ---- Junctions ---------------------------------------------------------------------------

JunctionWay CarAiBasic::way_ahead() const {
  const SceneObject& o = object();
  // Begins at the tail, so a crossing car goes on waiting until the whole car is past and not just
  // its middle.
  const Vec3 tail = o.position() - o.forward() * kHalfCar;
  JunctionWay way = way_across(tail, NextPath.get());
  if (!way.valid() && JunctionExit && NextPath.get() == JunctionExit.get()) {
    // Past its last turn point, on the stretch out to the lane beyond.
    way.points = {tail, JunctionExit->position()};
    way.exit = JunctionExit.get();
  }
  return way;
}

// Drops the claim and the waiting together. last_lane_point_ is kept, so a car still at the mouth
// knows the lane it came from.
void CarAiBasic::leave_junction() {
  JunctionExit.reset();
  JunctionFrom.reset();
  GiveWay = false;
  GiveWayTo.reset();
}

// JunctionExit is the car's claim on the junction: while it is set the car goes, and the other
// cars see it in crossing_traffic. It is taken as soon as no one crosses the chosen way, so the
// first car to ask goes and those whose ways meet its own wait. A waiting car clears GiveWay and
// asks again on each call, so it needs no signal to move off.
void CarAiBasic::update_junction() {
  SceneObject* next = NextPath.get();
  if (JunctionExit) {
    if (!Crashed && next == JunctionExit.get()) return;  // the last stretch out
    // Holds while it drives the way it took; sent another way, it decides again.
    const bool same_way = !Crashed && is_turn_point(next) &&
                          way_across(object().position(), next).exit == JunctionExit.get();
    if (same_way) return;
    leave_junction();
  }
  GiveWay = false;
  GiveWayTo.reset();
  if (!is_turn_point(next)) {
    // Updated only on the lane, so among the turn points it still names the point the car came in
    // by. That is how two cars from one lane recognise each other.
    last_lane_point_ = NextPath;
    JunctionFrom.reset();
    return;
  }
  // At the mouth, the way chosen; a car close behind another decides as well as the first.
  JunctionFrom = last_lane_point_;
  // A car that cannot go must not take a claim, or it would hold up the crossing lanes while it
  // stands at the light.
  if (Crashed || StopRedLight || SelectPlayer) return;
  const JunctionWay mine = way_across(object().position(), next);
  if (!mine.valid()) return;
  SceneObject* other = nullptr;
  if (CarAiBasic* ai = crossing_traffic(mine)) other = &ai->object();
  if (!other) other = player_car_crossing(mine);
  if (other) {
    GiveWay = true;
    GiveWayTo = other;
    return;
  }
  JunctionExit = mine.exit;
}

// Returns the first car in the manager's list that this one has to wait for, or null. Cars without
// a claim are passed over, apart from big ones, so two cars deciding at different mouths do not
// wait for each other.
CarAiBasic* CarAiBasic::crossing_traffic(const JunctionWay& mine) const {
  AiControl* m = manager();
  if (!m) return nullptr;
  const Vec3 here = object().position();
  for (const ObjRef& r : m->AllCarsInCity) {
    SceneObject* o = r.get();
    auto* ai = o ? o->get_component<CarAiBasic>() : nullptr;
    if (!ai || ai == this || ai->Crashed || !o->active_in_hierarchy()) continue;
    if (ai->BigCar && !ai->JunctionExit) {
      // A bus or truck follows its own curves and never waits at a mouth: the others wait
      // for it as for the player's car.
      if (engine::distance(o->position(), here) > kJunctionReach) continue;
      // The body may sit on a child object; without one there is no velocity to judge by and the
      // big car is not waited for.
      const auto* body = ai->Rb ? ai->Rb.get() : o->get_component_in_children<engine::RigidBody>();
      if (body && heading_across(mine, *o, body->velocity())) return ai;
      continue;
    }
    if (!ai->JunctionExit) continue;
    // A car ahead from the same lane only leads the way: the front sensor keeps the distance.
    if (ai->JunctionFrom && ai->JunctionFrom == last_lane_point_) continue;
    if (engine::distance(o->position(), here) > kJunctionReach) continue;
    if (ways_meet(mine, ai->way_ahead(), kWayClearance)) return ai;
  }
  return nullptr;
}

// The player's car on its way into the junction across this car's way: a driver sees it coming
// and waits, as for traffic.
SceneObject* CarAiBasic::player_car_crossing(const JunctionWay& mine) const {
  // Only a car the player is driving counts; one left standing is a matter for the front sensor.
  // The test on the roots keeps a car from giving way to itself.
  const SceneObject* who = playerTrans.get();
  const auto* player = who ? who->get_component<Player>() : nullptr;
  SceneObject* car = player && player->drivering ? player->CarObj.get() : nullptr;
  if (!car || car->root() == object().root() || !car->active_in_hierarchy()) return nullptr;
  const auto* body = car->get_component_in_children<engine::RigidBody>();
  if (!body || engine::distance(car->position(), object().position()) > kJunctionReach)
    return nullptr;
  return heading_across(mine, *car, body->velocity()) ? car : nullptr;
}

// Whether a car that does not wait at the mouths (the player's, a bus) heads across `mine`:
// its way is where it goes in the next seconds at its speed. Standing, it is not coming; if it
// stands in the way, the front sensor sees it.
bool CarAiBasic::heading_across(const JunctionWay& mine, SceneObject& car, Vec3 velocity) {
  // The way follows the velocity and not the car's facing, so a reversing car is judged rightly
  // too. At 12 m/s it reaches 36 m ahead; at 2 m/s three seconds would give 6 m, so the minimum of
  // 10 m applies. The kCrawl test also keeps the division below away from zero.
  velocity.y = 0;
  const float speed = glm::length(velocity);
  if (speed < kCrawl) return false;
  const Vec3 at = car.position();
  const Vec3 dir = velocity / speed;
  const float reach = std::max(kHeadingWayMin, speed * kHeadingLookAhead);
  JunctionWay theirs;
  theirs.points = {at - dir * kHalfCar, at + dir * reach};
  theirs.exit = &car;
  return ways_meet(mine, theirs, kWayClearance);
}

// Before it has a claim, a car stops for whatever the sensor holds. With one, it ignores cars
// giving way from another lane, since they may be waiting for this very car and both would then
// stand for good. A car from the same lane still blocks, as it is directly ahead.
bool CarAiBasic::blocked_ahead() const {
  if (!brakeing) return false;
  if (!JunctionExit) return true;
  for (const ObjRef& r : GetBrakingObj) {
    const SceneObject* o = r.get();
    if (!o) continue;
    const auto* ai = o->get_component_in_parent<CarAiBasic>();
    if (!ai || !ai->GiveWay || ai->JunctionFrom == JunctionFrom) return true;
  }
  return false;
}

// ---- Why the car stands ---------------------------------------------------------------------

CarAiBasic::StopReason CarAiBasic::why_stopped() const {
  return reason(0);
}

// The order of the tests sets which reason wins: a car behind a queue at a red light reports what
// is in front of it, not the light.
CarAiBasic::StopReason CarAiBasic::reason(int depth) const {
  if (Crashed) return StopReason::Crashed;
  if (SelectPlayer) return StopReason::TakenByPlayer;
  if (blocked_ahead()) return blocker_reason(depth);
  if (StopRedLight) return StopReason::RedLight;
  if (GiveWay) {
    const SceneObject* o = GiveWayTo.get();
    const auto* ai = o ? o->get_component<CarAiBasic>() : nullptr;
    // Two cars can each be waiting for the other, which would recurse without end; the depth limit
    // cuts such a ring off after 24 cars. Only the player and a wreck are passed on, so a car
    // giving way to one stuck behind a wreck reports the wreck.
    if (ai && depth < kLongestQueue) {
      const StopReason r = ai->reason(depth + 1);
      if (r == StopReason::Player || r == StopReason::Wreck) return r;
    }
    return StopReason::GiveWay;
  }
  return StopReason::None;
}

// Goes through all that the sensor holds and keeps the highest rank, with traffic as the floor: a
// pedestrian and a wreck together give the wreck. An equal rank does not replace the one found
// first.
CarAiBasic::StopReason CarAiBasic::blocker_reason(int depth) const {
  const SceneObject* player = playerTrans.get();
  StopReason found = StopReason::Traffic;
  auto rank = [](StopReason r) {
    switch (r) {
      case StopReason::Player:
        return 3;
      case StopReason::Wreck:
        return 2;
      case StopReason::Pedestrian:
        return 1;
      default:
        return 0;
    }
  };
  // A car ahead is in the list once per collider its sensor touched (body, bumpers,
  // doors): it is followed once, or a queue's search would grow with every part.
  std::vector<const CarAiBasic*> followed;
  for (const ObjRef& ref : GetBrakingObj) {
    SceneObject* o = ref.get();
    if (!o) continue;
    const SceneObject* root = o->root();
    if (const auto* ai = o->get_component_in_parent<CarAiBasic>()) {
      if (std::find(followed.begin(), followed.end(), ai) != followed.end()) continue;
      followed.push_back(ai);
    }
    StopReason r = StopReason::Traffic;
    // Tested before the search for a driving script, so a car with the player sitting inside it
    // counts as the player even if it still carries that script.
    if (o->compare_tag("Player") || o->compare_tag("Motor") ||
        (player && (root == player || player->is_child_of(root)))) {
      r = StopReason::Player;
    } else if (o->compare_tag("Pepol_AI")) {
      r = StopReason::Pedestrian;
    } else if (const auto* ai = o->get_component_in_parent<CarAiBasic>()) {
      if (ai->Crashed) {
        r = StopReason::Wreck;
      } else if (depth < kLongestQueue) {
        // A car ahead that waits for a pedestrian or a light stays plain traffic here; only the
        // player or a wreck is carried back down the queue.
        const StopReason ahead = ai->reason(depth + 1);
        if (ahead == StopReason::Player || ahead == StopReason::Wreck) r = ahead;
      }
    } else if (o->compare_tag("Car") || o->compare_tag("CollObj")) {
      r = StopReason::Wreck;  // a car nobody drives
    }
    if (rank(r) > rank(found)) found = r;
  }
  return found;
}

// Without a default case, a compiler that checks enum switches can point out a new reason that has
// no name. The last return serves values outside the enum.
const char* CarAiBasic::reason_name(StopReason r) {
  switch (r) {
    case StopReason::None:
      return "none";
    case StopReason::Crashed:
      return "crashed";
    case StopReason::TakenByPlayer:
      return "taken by the player";
    case StopReason::Player:
      return "the player";
    case StopReason::Wreck:
      return "a wreck";
    case StopReason::Pedestrian:
      return "a pedestrian";
    case StopReason::Traffic:
      return "traffic";
    case StopReason::RedLight:
      return "a red light";
    case StopReason::GiveWay:
      return "giving way";
  }
  return "none";
}

// ---- Parking and waking --------------------------------------------------------------------

void CarAiBasic::CarDeactive() {
  // after_frame calls this on each frame the car is out of sight, so a car within MaxDis has to
  // come through untouched.
  if (Dis <= MaxDis) return;
  AiControl* m = manager();
  // Tested before the count goes up: with MaxStepActive at 3, the car is parked after three
  // counted outings and destroyed at the end of the next. The driver is handed to the manager
  // first, while the car still refers to it.
  if (CounterStepActiveCar == MaxStepActive) {
    if (!BigCar && Driver && m) m->DeactiveDrivers(Driver.get());
    world().destroy(&object());
    return;
  }
  if (ActiveCounter) CounterStepActiveCar += 1;
  brakeing = false;
  leave_junction();
  GetOtherCar.reset();
  GetLastDriver.reset();
  if (m) AiControl::take_slot(BigCar ? m->BigCarDeactives : m->CarDeactives, &object());
  if (Crashed || CrashedDmg) {
    if (auto* damage = object().get_component<CarDamagedBones>()) damage->Reset();
    CrashedDmg = false;
  }
  // A new colour for the next outing, so the same car comes back looking like another one.
  SetColors();
  StopRedLight = false;
  if (ExitCarAcc) {
    if (auto* info = object().get_component<CarsInfoController>()) info->Reset();
    ExitCarAcc = false;
  }
  // A police car is only made inactive: its script stays enabled and its body is left as it is.
  if (!object().compare_tag("Car_AI_Police")) {
    if (engine::RigidBody* b = Rb.get()) {
      b->set_velocity(Vec3(0));
      b->set_angular_velocity(Vec3(0));
      b->set_kinematic(true);
      b->set_detect_collisions(false);
    }
    set_enabled(false);
  }
  object().set_active(false);
}

// Undoes what the last outing and CarDeactive left behind. The object is made active last, so its
// first frame already finds the speed, lights, body and flags reset.
void CarAiBasic::CarActive() {
  if (getStartSpeed > 0) {
    Speed = getStartSpeedCar;
  } else {
    Speed = getStartSpeed = kRestartSpeed;
  }
  const bool night = SunLight && SunLight->intensity < 0.2f;
  if (!BackLightColors.empty()) {
    // The resting colour itself is replaced, so Breaking returns to the right one for the hour
    // whenever the brakes are let go.
    BackLightColors[0] = night ? BackLightBaseColorNight : engine::Color(0, 0, 0, 1);
    if (!(NowLightColor == BackLightColors[0])) set_back_lights(BackLightColors[0]);
  }
  set_enabled(true);
  if (engine::RigidBody* b = Rb.get()) {
    b->set_detect_collisions(true);
    b->set_kinematic(true);  // slid by code again
    set_wheels(false);
  }
  DriverHitPoint.reset();
  Crashed = false;
  CarChap = false;
  ActiveCounter = false;
  brakeing = false;
  brakingTagedCounter = 0;
  stopMove = false;
  lastSpeedOfBreaking = 0;
  leave_junction();
  // The car may start on another street. An old lane point could match another car's JunctionFrom
  // and make this one treat crossing traffic as a car ahead in its own lane.
  last_lane_point_.reset();
  for (ObjRef& r : GetBrakingObj) r.reset();
  GetBrakingObj.clear();
  if (AIDeriverPoints* s = seat()) s->Exit = false;
  object().set_active(true);
}

// Dis is pushed past MaxDis by hand because CarDeactive otherwise refuses; the true distance may
// be small. The 10 m drop takes the car below the street first.
void CarAiBasic::EmptyPathPolice() {
  object().set_position(object().position() - Vec3(0, 10, 0));
  Dis = MaxDis + 1;
  CarDeactive();
}

void CarAiBasic::EngineSoundCar() {
  engine::AudioSource* src = SoundSrcEngine.get();
  if (!src || !EngineSound) return;
  // Raises the pitch by up to a tenth, so engines running side by side do not sound alike.
  const float tst = random().range_float(0, 1);
  src->clip = EngineSound;
  src->loop = true;
  src->pitch = 1 + tst / 10;
  src->play();
}

void CarAiBasic::on_became_visible() {
  set_enabled(true);
  visible = true;
}

void CarAiBasic::on_became_invisible() {
  visible = false;
}

// ---- Front sensor, contacts and the driver's reaction
// --------------------------------------------

void CarAiBasic::honk() {
  // A horn already sounding is not started again, so several contacts in a moment give one honk.
  engine::AudioSource* horn = SoundSrcHorn.get();
  if (!horn || horn->is_playing() || HornSounds.empty()) return;
  horn->play_one_shot(
      HornSounds[static_cast<size_t>(random().range_int(0, static_cast<int>(HornSounds.size())))],
      1);
}

// The car's trigger events can come from other colliders as well, so the event must belong to
// FrontSensore. Parts under the car's own root are left out, or it would brake for itself.
bool CarAiBasic::from_front_sensor(const engine::TriggerEvent& e) const {
  SceneObject& self = object();
  return e.self_collider && FrontSensore && &e.self_collider->object() == FrontSensore.get() &&
         e.other && e.other->object().root() != self.root();
}

void CarAiBasic::on_trigger_enter(const engine::TriggerEvent& e) {
  if (DisableScript || !from_front_sensor(e)) return;
  SceneObject* o = &e.other->object();
  if (!braking_tag(*o)) return;
  brakingTagedCounter += 1;
  brakeing = true;
  // One entry per collider touched, so an object with several parts is listed several times;
  // blocker_reason allows for this.
  GetBrakingObj.push_back(o);
  // The player may have been listed on foot before getting in. From here the vehicle stands for
  // them, so their own entry goes.
  if (o->compare_tag("Car") || o->compare_tag("Motor"))
    if (SceneObject* player = playerTrans.get())
      GetBrakingObj.erase(std::remove_if(GetBrakingObj.begin(), GetBrakingObj.end(),
                                         [&](const ObjRef& r) { return r.get() == player; }),
                          GetBrakingObj.end());
  if (Driver) honk();
}

void CarAiBasic::on_trigger_exit(const engine::TriggerEvent& e) {
  if (DisableScript || !from_front_sensor(e)) return;
  SceneObject* o = &e.other->object();
  if (!braking_tag(*o)) return;
  // Removes all entries of this object at once, while the counter below goes down by one per
  // event. Should the list empty first, after_frame lets the brakes go.
  GetBrakingObj.erase(std::remove_if(GetBrakingObj.begin(), GetBrakingObj.end(),
                                     [&](const ObjRef& r) { return r.get() == o; }),
                      GetBrakingObj.end());
  if (brakingTagedCounter <= 0) {
    brakeing = false;
  } else if (--brakingTagedCounter == 0) {
    brakeing = false;
  }
  if (o->compare_tag("Pepol_AI"))
    if (auto* pep = o->root()->get_component<AIPepolCity>()) pep->Farar = false;
}

// Any touch by a vehicle or CollObj sounds the horn, but only one faster than HitExit is a crash.
// A touch at 1.5 m/s wrecks the car against a Car, where the limit is 0.5, and is shrugged off
// against a CarAI, where it is 2.
void CarAiBasic::on_contact_begin(const engine::Contact& c) {
  if (DisableScript || !c.collider) return;
  SceneObject& other = c.collider->object();
  const bool car_ai = other.compare_tag("CarAI"), car = other.compare_tag("Car"),
             coll = other.compare_tag("CollObj"), motor = other.compare_tag("Motor");
  if (!car_ai && !car && !coll && !motor) return;
  honk();
  if (car || coll) HitExit = 0.5f;
  if (car_ai) HitExit = 2;
  if (glm::length(c.relative_velocity) <= HitExit) return;
  SceneObject* root = c.root ? c.root : other.root();
  // Settles whom the driver will blame: the other city car, or the player for a Car or Motor. A
  // CollObj is traced to its root and blamed on the player unless that root is a CarAI.
  if (Driver) {
    SceneObject* player = playerTrans.get();
    if (car_ai) {
      GetOtherCar = root;
    } else if (car || motor) {
      GetOtherCar = player;
    } else {
      SceneObject* owner = root && root->compare_tag("CarAI") ? root : nullptr;
      GetOtherCar = owner ? owner : player;
    }
    ExitCarAcc = true;
  }
  GetCrashidObj = root;
  // Only the first hit is marked; later knocks to the wreck do not move the point the driver walks
  // to.
  if (!DriverHitPoint && !c.contacts.empty()) mark_hit_point(c.contacts.front().point);
  Crashed = true;
  if (engine::RigidBody* b = Rb.get()) {
    b->set_constraints(engine::kFreezeNone);
    b->set_kinematic(false);  // the crash hands the body to the simulation
    set_wheels(true);
    // Brakes on at the crash: a wreck left on free wheels rolls on down the street into the
    // traffic ahead.
    hold_brakes();
  }
}

void CarAiBasic::hold_brakes() {
  if (auto* info = object().get_component<CarsInfoController>())
    for (const auto& w : info->Wheels)
      if (w) w->brake_torque = info->MaxBreakTorque;
}

// The marker is made once and moved at later crashes. As a child of the car it goes along if the
// wreck is pushed.
void CarAiBasic::mark_hit_point(Vec3 at) {
  // Without a damage model to name the dented bone, a marker where the body was hit, at
  // street level so the driver can walk up to it.
  if (!hit_mark_) hit_mark_ = object().add_child("HitPoint");
  hit_mark_->set_position({at.x, object().position().y, at.z});
  DriverHitPoint = hit_mark_;
}

// wheels_on_ must change only together with the colliders: after_frame compares it with the body's
// kinematic state to see when the two have drifted apart.
void CarAiBasic::set_wheels(bool on) {
  for (auto* w : object().get_components_in_children<engine::WheelCollider>(true))
    w->set_enabled(on);
  wheels_on_ = on;
}

void CarAiBasic::on_destroy() {
  // Taken by the player: the driving model needs the wheels. A wreck keeps the ones it lost.
  if (object().destroying() || wheels_on_) return;
  if (auto* info = object().get_component<CarsInfoController>(); info && info->ThisCarExplosion)
    return;
  set_wheels(true);
}

// With no driver aboard it only tells the seat and leaves ExitCarAcc set. Otherwise the flag is
// cleared at the end whether or not a door was found, so the attempt is made once.
void CarAiBasic::ExitDriverAcc() {
  AIDeriverPoints* s = seat();
  if (!Driver) {
    if (s) s->Exit = true;
    return;
  }
  rndRefAcc = 0;
  AIPepolCity* pep = Driver->get_component<AIPepolCity>();
  GetDriverScript = pep;
  if (pep) {
    pep->ExitTheft = ExitTheft;
    pep->CarDrivingObj = &object();
  }
  if (auto* info = object().get_component<CarsInfoController>()) {
    // A driver pulled out leaves by the door the player opened (set by the car's record).
    if (!ExitTheft || !DriverDoor) info->ChakeDoorsFree(Driver.get(), false);
  }
  // Left with its brakes on, as the player leaves a car: a wreck on free wheels rocks on.
  hold_brakes();
  if (DriverDoor) {
    // Has to run before Driver is reset, because it reads the driver from there. GetLastDriver
    // then keeps the driver within reach of the other car's driver, who may get out later and look
    // for an opponent.
    DriverRndReactionAcc();
    if (pep) pep->GetDoorPos = DriverDoor;
    GetLastDriver = Driver;
    if (s) s->Driver.reset();
    Driver.reset();
  }
  if (s) s->Exit = true;
  ExitCarAcc = false;
}

// Draws 1 or 2 once per exit. On 1 the driver gets a target: the other car's driver, else the one
// who has already left it, else the player. On 2, or when 1 finds no one, the driver goes to look
// at the damage, or idles if no point was marked.
void CarAiBasic::DriverRndReactionAcc() {
  AIPepolCity* pep = Driver ? Driver->get_component<AIPepolCity>() : nullptr;
  if (!pep) return;
  if (rndRefAcc == 0) rndRefAcc = random().range_int(1, 3);
  if (rndRefAcc == 1) {
    SceneObject* other = GetOtherCar.get();
    CarAiBasic* other_ai = other ? other->get_component<CarAiBasic>() : nullptr;
    if (other_ai && other_ai->Driver) {
      pep->TargerAttack = other_ai->Driver;
      // Brings the other driver out as well, as a target still sitting in a car could not be met
      // on the street.
      if (!other_ai->ExitCarAcc) other_ai->ExitCarAcc = true;
      return;
    }
    if (other_ai && other_ai->GetLastDriver) {
      pep->TargerAttack = other_ai->GetLastDriver;
      return;
    }
    if (other && other == playerTrans.get()) {
      pep->TargerAttack = other;
      return;
    }
    // Stored and not just passed over, so a repeated call keeps to the same choice.
    rndRefAcc = 2;
  }
  if (DriverHitPoint) {
    pep->CarDmgPoint = DriverHitPoint;
    pep->GetAction = "WatchHitPoint";
  } else {
    pep->GetAction = "Idle";
  }
}

// ---- Fields and methods ------------------------------------------------------------------------

void CarAiBasic::list_fields(engine::FieldList& f) {
  // The strings are the keys the fields are found by, odd spellings included, so renaming a member
  // must leave its string alone.
  f.add("DisableScript", DisableScript);
  f.add("AICenterOffMass", AICenterOffMass);
  f.add("UseNav", UseNav);
  f.add("BigCar", BigCar);
  f.add("NavObj", NavObj);
  f.add("Driver", Driver);
  f.add("DriverDoor", DriverDoor);
  f.add("PointDriver", PointDriver);
  f.add("DriverHitPoint", DriverHitPoint);
  f.add("WheelsAnim", WheelsAnim);
  f.add("Dis", Dis);
  f.add("NextPath", NextPath);
  f.add("SoundSrcHorn", SoundSrcHorn);
  f.add("SoundSrcEngine", SoundSrcEngine);
  f.add("HornObj", HornObj);
  f.add("FrontSensore", FrontSensore);
  f.add("Speed", Speed);
  f.add("Rotatevalue", Rotatevalue);
  f.add("MaxDis", MaxDis);
  add_colors(f, "Colors", Colors);
  f.add("Mtl", Mtl);
  f.add("Body", Body);
  f.add("BackLights", BackLights);
  add_colors(f, "BackLightColors", BackLightColors);
  f.add("BackLightBaseColorNight", BackLightBaseColorNight);
  f.add("getStartSpeed", getStartSpeed);
  f.add("Rb", Rb);
  f.add("Crashed", Crashed);
  f.add("StopRedLight", StopRedLight);
  f.add("visible", visible);
  f.add("CrashedDmg", CrashedDmg);
  f.add("playerCam", playerCam);
  f.add("playerTrans", playerTrans);
  f.add("aiControl", aiControl);
  f.add("SunLight", SunLight);
  f.add("SunLightObj", SunLightObj);
  f.add("getStartSpeedCar", getStartSpeedCar);
  f.add("stopMove", stopMove);
  f.add("rotOurOfRange", rotOurOfRange);
  f.add("ActiveCounter", ActiveCounter);
  f.add("SelectPlayer", SelectPlayer);
  f.add("frameCountValue", frameCountValue);
  f.add("brakeing", brakeing);
  f.add("brakingTagedCounter", brakingTagedCounter);
  f.add("GetBrakingObj", GetBrakingObj);
  f.add("GetOtherCar", GetOtherCar);
  f.add("HitExit", HitExit);
  f.add("GetCrashidObj", GetCrashidObj);
  f.add("ExitCarAcc", ExitCarAcc);
  f.add("GetLastDriver", GetLastDriver);
  f.add("ExitTheft", ExitTheft);
  f.add("rndRefAcc", rndRefAcc);
  f.add("CounterStepActiveCar", CounterStepActiveCar);
  f.add("MaxStepActive", MaxStepActive);
  f.add("lastSpeedOfBreaking", lastSpeedOfBreaking);
  f.add("MainMtl", MainMtl);
  f.add("LODMtl", LODMtl);
  f.add("CarChap", CarChap);
  f.add("GiveWay", GiveWay);
  f.add("GiveWayTo", GiveWayTo);
  f.add("JunctionExit", JunctionExit);
  f.add("JunctionFrom", JunctionFrom);
}

void CarAiBasic::list_methods(engine::MethodList& m) {
  m.add("CarActive", [this] { CarActive(); });
  m.add("CarDeactive", [this] { CarDeactive(); });
  m.add("EmptyPathPolice", [this] { EmptyPathPolice(); });
  m.add("EngineSoundCar", [this] { EngineSoundCar(); });
  m.add("SetframeCount", [this] { SetframeCount(); });
  m.add("SetColors", [this] { SetColors(); });
  // The car record asks for these when the player pulls the driver out.
  m.add("ExitCarAcc", [this] { ExitCarAcc = true; });
  // Like ExitCarAcc above, this name only raises a flag. The work is done by after_frame once the
  // car is slow, and ExitDriverAcc then reads this flag to keep the door already chosen.
  m.add("ExitTheft", [this] { ExitTheft = true; });
}

}  // namespace game
