/*
 * Takes one hit at a time: health drops first, then the hit's speed decides whether parts are
 * swapped and whether a door comes loose. Speed is the input, set before Damaged runs, and
 * loosen_door clears it again. A loosened door is handed to a new DoorGetHit, which handles later
 * knocks on it.
 */
#include "game/vehicles/DamageCars.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicles/DoorGetHit.h"

namespace game {

using engine::SceneObject;

namespace {

constexpr int kHitDamage = 5;     // health each call takes
constexpr float kSwapSpeed = 50;  // km/h above which parts turn damaged
constexpr int kDropBelow = 40;    // health under which the first damaged part drops
constexpr engine::JointLimits kDoorSwing{-45, 90};  // degrees a loose door swings

engine::RigidBody* body_of(SceneObject& o) {
  auto* b = o.get_component<engine::RigidBody>();
  return b ? b : o.add_component<engine::RigidBody>();
}

}  // namespace

void DamageCars::Damaged() {
  Health -= kHitDamage;
  // The swap comes first because loosen_door zeroes Speed. At first a hit at 60 only swaps parts,
  // while one at 90 does both.
  if (Speed > kSwapSpeed) swap_parts();
  if (Speed > needSpeedDoorDmg) loosen_door();
}

void DamageCars::swap_parts() {
  int switched = 0;
  for (const ObjRef& r : DamagedActive1)
    if (SceneObject* o = r.get(); o && !o->active_self()) {
      o->set_active(true);
      ++switched;
    }
  for (const ObjRef& r : DamagedDeactive1)
    if (SceneObject* o = r.get(); o && o->active_self()) {
      o->set_active(false);
      ++switched;
    }
  Ted += switched;
  SceneObject* first = DamagedActive1.empty() ? nullptr : DamagedActive1.front().get();
  // Counts only parts that changed in this call, so at least two must switch while health is under
  // 40. From 80, eight calls leave exactly 40, and the ninth is the first to qualify.
  if (switched > 1 && first && first->active_self() && Health < kDropBelow) {
    engine::RigidBody* b = body_of(*first);
    b->set_kinematic(false);
    b->set_use_gravity(true);
  }
}

void DamageCars::loosen_door() {
  std::vector<size_t> free;
  // A hinge marks a door as already loose, so no door gets a second one.
  for (size_t i = 0; i < Doors.size(); ++i)
    if (Doors[i] && !Doors[i]->get_component<engine::HingeJoint>()) free.push_back(i);
  engine::Random& rnd = world().random();
  if (!free.empty()) {
    // Draws from the free doors but yields an index into Doors, which also finds the matching
    // entry in DoorsJoind.
    const size_t i = free[rnd.range_int(0, static_cast<int>(free.size()))];
    SceneObject* door = Doors[i].get();
    SceneObject* joined = i < DoorsJoind.size() ? DoorsJoind[i].get() : nullptr;
    engine::RigidBody* anchor = joined ? body_of(*joined) : nullptr;
    engine::RigidBody* body = body_of(*door);
    auto* hinge = door->add_component<engine::HingeJoint>();
    hinge->set_axis({0, 1, 0});
    hinge->set_connected_body(anchor);
    hinge->set_use_limits(true);
    hinge->set_limits(kDoorSwing);
    auto* hit = door->add_component<DoorGetHit>();
    hit->JoinedObj = joined;
    hit->rb = body;
  }
  if (!Gards.empty())
    if (SceneObject* part = Gards[rnd.range_int(0, static_cast<int>(Gards.size()))].get())
      body_of(*part);
  // Reached even when no door was free. Another call needs a fresh Speed to do more than take
  // health, and the door threshold goes from 80 to 81.
  Speed = 0;
  needSpeedDoorDmg += 1;
}

void DamageCars::list_fields(engine::FieldList& f) {
  f.add("Speed", Speed);
  f.add("DamagedActive1", DamagedActive1);
  f.add("DamagedDeactive1", DamagedDeactive1);
  f.add("Doors", Doors);
  f.add("DoorsJoind", DoorsJoind);
  f.add("Gards", Gards);
  f.add("Ted", Ted);
  f.add("Health", Health);
  f.add("needSpeedDoorDmg", needSpeedDoorDmg);
}

void DamageCars::list_methods(engine::MethodList& m) {
  m.add("Damaged", [this] { Damaged(); });
}

}  // namespace game
