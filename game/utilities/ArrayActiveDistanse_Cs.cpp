/*
 * Holds props that were knocked loose or broken and restores them once the camera is far off.
 * Register gives a prop a slot or queues it in ArrayObj, and after_frame frees the slot when the
 * prop is put back or found destroyed. Objs, held_ and indexItem describe the same slots, so they
 * have to change together. The component sleeps once slots and queue are empty, and Register does
 * not enable it.
 */
#include "game/utilities/ArrayActiveDistanse_Cs.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/weapons/ObjectTaggedDamage.h"

namespace game {

// The slots exist from creation: a prop may register before the list's first frame.
void ArrayActiveDistanse_Cs::on_create() {
  Objs.resize(kSlots);
  held_.assign(kSlots, false);
}

void ArrayActiveDistanse_Cs::on_first_frame() {
  if (!Player_.get()) Player_ = world().main_camera_object();
}

bool ArrayActiveDistanse_Cs::listed(const engine::SceneObject& prop) const {
  for (const ObjRef& o : Objs)
    if (o.get() == &prop) return true;
  for (const ObjRef& o : ArrayObj)
    if (o.get() == &prop) return true;
  return false;
}

bool ArrayActiveDistanse_Cs::Register(engine::SceneObject& prop) {
  if (Objs.size() < kSlots) {
    Objs.resize(kSlots);
    held_.resize(kSlots, false);
  }
  if (listed(prop)) return false;
  for (size_t i = 0; i < Objs.size(); ++i) {
    if (Objs[i].get()) continue;
    // The dead prop is still counted: with ten held, free_slot lowers indexItem to 9 and ItemIndex
    // returns it to 10. Without this step it would reach 11.
    if (held_[i]) free_slot(i);  // its prop was destroyed
    Objs[i] = &prop;
    held_[i] = true;
    ItemIndex();
    return true;
  }
  ArrayObj.push_back(&prop);
  return true;
}

void ArrayActiveDistanse_Cs::free_slot(size_t i) {
  Objs[i] = nullptr;
  held_[i] = false;
  indexItem = std::max(indexItem - 1, 0);
}

// Far from where it lies and from where it stood: it never pops back in sight.
bool ArrayActiveDistanse_Cs::far_from_camera(engine::SceneObject& prop,
                                             engine::SceneObject& camera) const {
  const engine::Vec3 cam = camera.position();
  // A distance of exactly Distans counts as near. At 25, a prop lying 30 m away whose saved place
  // is 10 m away has to wait.
  if (engine::distance(prop.position(), cam) <= Distans) return false;
  auto* tagged = prop.get_component<ObjectTaggedDamage>();
  return !tagged || !tagged->saved_pose() || engine::distance(tagged->SaveFrisPos, cam) > Distans;
}

void ArrayActiveDistanse_Cs::put_back(engine::SceneObject& prop) {
  auto* tagged = prop.get_component<ObjectTaggedDamage>();
  if (!prop.active_self()) {
    // Replaced by its broken version: whole again, the pieces gone.
    prop.set_active(true);
    if (tagged) tagged->CountInst = 0;
    if (tagged) tagged->whole_again();
    return;
  }
  // after_frame takes a rigid body as the sign of a loose prop, so it has to go for the prop to
  // count as standing.
  if (auto* body = prop.get_component<engine::RigidBody>()) world().destroy(body);
  if (tagged) {
    tagged->CountInst = 0;
    tagged->BackFristLocation();
    tagged->whole_again();
  }
}

void ArrayActiveDistanse_Cs::take_waiting() {
  while (!ArrayObj.empty()) {
    auto free = std::find_if(Objs.begin(), Objs.end(), [](const ObjRef& o) { return !o.get(); });
    if (free == Objs.end()) return;
    engine::SceneObject* next = ArrayObj.front().get();
    ArrayObj.erase(ArrayObj.begin());
    // A prop destroyed while queued is dropped without using up the free slot.
    if (!next) continue;
    const size_t i = static_cast<size_t>(free - Objs.begin());
    if (held_[i]) free_slot(i);
    Objs[i] = next;
    held_[i] = true;
    ItemIndex();
  }
}

void ArrayActiveDistanse_Cs::after_frame() {
  if (!Player_.get()) Player_ = world().main_camera_object();
  engine::SceneObject* camera = Player_.get();
  if (!camera) return;
  for (size_t i = 0; i < Objs.size(); ++i) {
    engine::SceneObject* prop = Objs[i].get();
    if (!prop) {
      if (held_[i]) free_slot(i);  // destroyed with its scene
      continue;
    }
    if (!far_from_camera(*prop, *camera)) continue;
    const bool loose = prop->get_component<engine::RigidBody>() != nullptr;
    if (prop->active_self() && !loose) continue;  // standing: nothing to put back
    put_back(*prop);
    free_slot(i);
  }
  // Follows the sweep so that slots freed this frame can be refilled at once, and precedes the
  // sleep test because a prop taken in raises indexItem.
  take_waiting();
  if (indexItem == 0 && ArrayObj.empty()) set_enabled(false);
}

void ArrayActiveDistanse_Cs::list_fields(engine::FieldList& f) {
  f.add("Objs", Objs);
  f.add("Player_", Player_);
  f.add("Distans", Distans);
  f.add("ArrayObj", ArrayObj);
  f.add("indexItem", indexItem);
}

ArrayActiveDistanse_Cs* restore_list_on(engine::SceneObject& camera) {
  if (auto* list = camera.get_component<ArrayActiveDistanse_Cs>()) return list;
  auto* list = camera.add_component<ArrayActiveDistanse_Cs>();
  // A new list holds nothing, so it starts asleep; an existing one is returned with its enabled
  // state untouched.
  list->set_enabled(false);
  return list;
}

}  // namespace game
