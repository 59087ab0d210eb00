/*
 * Knocks panels and doors loose from a car and puts them back. ObjRemover and ExploRbObjs pass
 * panels to drop_part, OpenDoors hangs one door on a hinge, and ResetBn restores things from the
 * poses that record_start took. Those poses are matched to AddRbObjs, DoorsOpn and DoorsJoined by
 * index, so these lists must keep their order once recorded. A RigidBody on a panel, or a
 * HingeJoint on a door, marks it as already loose.
 */
#include "game/vehicles/CarBoneDmgInfos.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/utilities/TimerDeactiveObjCs.h"
#include "game/vehicles/DoorGetHit.h"

namespace game {

using engine::SceneObject;

namespace {

constexpr float kPartLies = 10;                     // seconds a fallen part lies in the street
constexpr float kPartMass = 10;                     // kg of a fallen panel
constexpr float kDoorMass = 20;                     // kg of a loose door
constexpr engine::JointLimits kDoorSwing{-45, 90};  // degrees a loose door swings

void remove_component(engine::World& w, engine::Component* c) {
  if (c) w.destroy(c);
}

}  // namespace

void give_loose_part_shape(SceneObject& part) {
  // A part that has a collider keeps it, and one without a mesh gets none; otherwise the box takes
  // the size and centre of the mesh bounds.
  if (part.get_component<engine::Collider>()) return;
  auto* r = part.get_component<engine::MeshRenderer>();
  if (!r || !r->mesh) return;
  const engine::Bounds b = r->mesh->bounds();
  auto* box = part.add_component<engine::BoxCollider>();
  box->set_size(b.size());
  box->set_center(b.center());
}

void CarBoneDmgInfos::on_first_frame() {
  record_start();
}

void CarBoneDmgInfos::record_start() {
  // The poses are taken once only, since a second pass after damage would record a fallen part's
  // place as its start. The damage and repair methods call this too, in case one runs before the
  // first frame.
  if (recorded_) return;
  recorded_ = true;
  fristPosRbObj.clear();
  fristRotRbObj.clear();
  Fritparents.clear();
  for (const ObjRef& part : AddRbObjs) {
    SceneObject* p = part.get();
    // A missing part still gets an entry, so that index i means the same part in all three lists.
    fristPosRbObj.push_back(p ? p->local_position() : engine::Vec3(0));
    fristRotRbObj.push_back(p ? p->local_rotation() : engine::Quat(1, 0, 0, 0));
    Fritparents.push_back(p ? p->parent() : nullptr);
  }
  auto pose_of = [](const ObjRef& r) {
    Pose pose;
    if (SceneObject* o = r.get()) {
      pose.parent = o->parent();
      pose.position = o->local_position();
      pose.rotation = o->local_rotation();
      // Remembered so that a repair removes only a body added since, not one the part began with.
      pose.had_body = o->get_component<engine::RigidBody>() != nullptr;
    }
    return pose;
  };
  door_start_.clear();
  joined_start_.clear();
  for (const ObjRef& d : DoorsOpn) door_start_.push_back(pose_of(d));
  for (const ObjRef& j : DoorsJoined) joined_start_.push_back(pose_of(j));
}

void CarBoneDmgInfos::ObjRemover() {
  if (ObjRemoves.empty()) return;
  record_start();
  for (const ObjRef& o : ObjRemoves)
    if (o) o->set_active(false);
  for (size_t i = 0; i < AddRbObjs.size(); ++i) {
    SceneObject* part = AddRbObjs[i].get();
    const float need = i < NeedPowerForAddRbObjs.size() ? NeedPowerForAddRbObjs[i] : 0;
    // The hit must be stronger than the need: with a need of 50, a power of 50 leaves the panel on
    // and 51 drops it. A panel with no listed need counts as 0. One that has fallen keeps its body
    // even when hidden, so it cannot drop again before ResetBn.
    if (!part || part->get_component<engine::RigidBody>() || need >= GetHitPower) continue;
    drop_part(*part, true);
  }
}

void CarBoneDmgInfos::drop_part(SceneObject& part, bool to_parts_layer) {
  part.set_parent(nullptr);
  give_loose_part_shape(part);
  part.add_component<engine::RigidBody>()->set_mass(kPartMass);
  if (to_parts_layer)
    if (int layer = world().layers().name_to_layer("PartsOfCar"); layer >= 0)
      part.set_layer_recursive(layer);
  auto* timer = part.get_component<TimerDeactiveObjCs>();
  if (!timer) timer = part.add_component<TimerDeactiveObjCs>();
  // This object is given as the bone, so when the time is up the part is hidden and hung back
  // under it.
  timer->DeactiveCarDmgObjs(kPartLies, &object());
}

void CarBoneDmgInfos::OpenDoors() {
  if (DoorsOpn.empty()) return;
  record_start();
  const int n = static_cast<int>(DoorsOpn.size());
  // A single door needs no draw. With several, the pick may be a door that already has its hinge,
  // and then nothing opens.
  rndDoor = n == 1 ? 0 : world().random().range_int(0, n);
  SceneObject* door = DoorsOpn[rndDoor].get();
  SceneObject* joined =
      static_cast<size_t>(rndDoor) < DoorsJoined.size() ? DoorsJoined[rndDoor].get() : nullptr;
  if (!door || !joined || door->get_component<engine::HingeJoint>()) return;
  engine::RigidBody* anchor = joined->get_component<engine::RigidBody>();
  if (!anchor) {
    anchor = joined->add_component<engine::RigidBody>();
    // The hinge needs a body on its fixed side; being kinematic, this one is not pushed by forces
    // or by the swinging door.
    anchor->set_kinematic(true);
    anchor->set_use_gravity(false);
  }
  rbJoin = anchor;
  auto* body = door->add_component<engine::RigidBody>();
  body->set_mass(kDoorMass);
  rb = body;
  auto* hinge = door->add_component<engine::HingeJoint>();
  hinge->set_axis({0, 1, 0});
  hinge->set_anchor({0, 0, 0});
  hinge->set_connected_body(anchor);
  hinge->set_use_limits(true);
  hinge->set_limits(kDoorSwing);
  hj = hinge;
  auto* hit = door->add_component<DoorGetHit>();
  hit->JoinedObj = joined;
  hit->rb = body;
  hit->CarControllerObj = world().find_with_tag("CarsController");
}

void CarBoneDmgInfos::ExploRbObjs() {
  record_start();
  // Every panel still in place drops here, whatever its needed power, and keeps its layer.
  for (const ObjRef& p : AddRbObjs)
    if (SceneObject* part = p.get(); part && !part->get_component<engine::RigidBody>())
      drop_part(*part, false);
  for (const ObjRef& o : ObjRemoves)
    if (o) o->set_active(false);
}

void CarBoneDmgInfos::ResetBn() {
  record_start();
  engine::World& w = world();
  for (const ObjRef& o : ObjRemoves)
    if (o) o->set_active(true);
  for (size_t i = 0; i < AddRbObjs.size(); ++i) {
    SceneObject* part = AddRbObjs[i].get();
    if (!part) continue;
    remove_component(w, part->get_component<engine::RigidBody>());
    // A timer left running would hide the repaired part again when it ran out.
    remove_component(w, part->get_component<TimerDeactiveObjCs>());
    // The recorded position and rotation are local, so the parent is restored before they are
    // applied.
    if (i < Fritparents.size()) part->set_parent(Fritparents[i].get(), false);
    if (i < fristPosRbObj.size()) part->set_local_position(fristPosRbObj[i]);
    if (i < fristRotRbObj.size()) part->set_local_rotation(fristRotRbObj[i]);
    part->set_active(true);
  }
  for (size_t i = 0; i < DoorsOpn.size(); ++i) fix_door(i);
}

// A repaired car gets its doors back on, shut: a loose or torn-off door loses
// its hinge and body and goes back where it was, and so does its body part.
void CarBoneDmgInfos::fix_door(size_t i) {
  engine::World& w = world();
  auto put_back = [&](SceneObject* o, const Pose& pose) {
    if (!pose.had_body) remove_component(w, o->get_component<engine::RigidBody>());
    // With no live recorded parent, the object stays under the one it has now.
    if (pose.parent) o->set_parent(pose.parent.get(), false);
    o->set_local_position(pose.position);
    o->set_local_rotation(pose.rotation);
  };
  SceneObject* door = DoorsOpn[i].get();
  // Only a door that still has its hinge is put back here; one without is left as it stands.
  if (door && i < door_start_.size() && door->get_component<engine::HingeJoint>()) {
    remove_component(w, door->get_component<DoorGetHit>());
    // The hinge is removed ahead of the body it hangs on, which put_back takes away.
    remove_component(w, door->get_component<engine::HingeJoint>());
    put_back(door, door_start_[i]);
  }
  SceneObject* joined = i < DoorsJoined.size() ? DoorsJoined[i].get() : nullptr;
  // The body part is restored whether or not its door was loose, which also removes the kinematic
  // body OpenDoors gave it.
  if (joined && i < joined_start_.size()) put_back(joined, joined_start_[i]);
}

void CarBoneDmgInfos::list_fields(engine::FieldList& f) {
  f.add("ObjRemoves", ObjRemoves);
  f.add("AddRbObjs", AddRbObjs);
  f.add("NeedPowerForAddRbObjs", NeedPowerForAddRbObjs);
  f.add("GetHitPower", GetHitPower);
  f.add("fristPosRbObj", fristPosRbObj);
  f.add("Fritparents", Fritparents);
  f.add("DoorsOpn", DoorsOpn);
  f.add("DoorsJoined", DoorsJoined);
  f.add("rndDoor", rndDoor);
  f.add("rb", rb);
  f.add("rbJoin", rbJoin);
  f.add("hj", hj);
}

void CarBoneDmgInfos::list_methods(engine::MethodList& m) {
  // Callers by name depend on these strings, so a renamed entry must be changed at the callers
  // too.
  m.add("ObjRemover", [this] { ObjRemover(); });
  m.add("OpenDoors", [this] { OpenDoors(); });
  m.add("ResetBn", [this] { ResetBn(); });
  m.add("ExploRbObjs", [this] { ExploRbObjs(); });
}

}  // namespace game
