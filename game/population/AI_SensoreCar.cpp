/*
 * Tracks which foreign root objects are inside one sensor volume and turns that into a free or
 * blocked flag for the centre, left and right places. Enter and exit events edit the list at once,
 * and a periodic check clears out objects destroyed inside. The component disables itself while
 * the volume is clear, so trigger events must still reach it when disabled; an enter event
 * switches it on again.
 */
#include "game/population/AI_SensoreCar.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"

namespace game {

using engine::SceneObject;

namespace {
constexpr uint64_t kCheckEvery = 4;  // frames between checks of the list
}

void AI_SensoreCar::on_first_frame() {
  set_enabled(false);  // the check runs only while something is inside
}

SceneObject* AI_SensoreCar::counted_root(const engine::TriggerEvent& e) const {
  if (!e.other || !e.other->attached_body()) return nullptr;
  // Several colliders of one vehicle share a root, so they make one entry, and the car's own parts
  // are left out.
  SceneObject* root = e.other->object().root();
  SceneObject& self = object();
  return root == self.root() ? nullptr : root;
}

void AI_SensoreCar::set_free(bool free) {
  switch (SetSelectPosSen) {
    case SelectPosSen::R:
      RSenFree = free;
      break;
    case SelectPosSen::L:
      LSenFree = free;
      break;
    case SelectPosSen::FC:
      FCSenFree = free;
      break;
    default:
      // Returning here also skips set_enabled, so a corner sensor is not switched on by an enter
      // event.
      return;  // the front corners only collect
  }
  set_enabled(!free);
}

void AI_SensoreCar::drop_destroyed() {
  HitCollObj.erase(std::remove_if(HitCollObj.begin(), HitCollObj.end(),
                                  [](const ObjRef& r) { return !r || r->destroying(); }),
                   HitCollObj.end());
}

void AI_SensoreCar::on_trigger_enter(const engine::TriggerEvent& e) {
  SceneObject* root = counted_root(e);
  if (!root) return;
  drop_destroyed();
  if (std::none_of(HitCollObj.begin(), HitCollObj.end(),
                   [&](const ObjRef& r) { return r.get() == root; }))
    HitCollObj.push_back(root);
  set_free(false);
}

void AI_SensoreCar::on_trigger_exit(const engine::TriggerEvent& e) {
  SceneObject* root = counted_root(e);
  if (!root) return;
  HitCollObj.erase(
      std::remove_if(HitCollObj.begin(), HitCollObj.end(),
                     [&](const ObjRef& r) { return !r || r->destroying() || r.get() == root; }),
      HitCollObj.end());
  if (HitCollObj.empty()) set_free(true);
}

void AI_SensoreCar::after_frame() {
  if (world().time().frame_count % kCheckEvery != 0) return;
  // Emptiness is tested before pruning, so the flags clear one check later: an object dropped at
  // frame 8 frees them at frame 12.
  if (HitCollObj.empty()) {
    FCSenFree = LSenFree = RSenFree = true;
    set_enabled(false);
  } else {
    drop_destroyed();
  }
}

void AI_SensoreCar::list_fields(engine::FieldList& f) {
  f.add_custom(
      "SetSelectPosSen",
      [this](const nlohmann::json& j) {
        if (!j.is_number_integer()) return false;
        SetSelectPosSen = static_cast<SelectPosSen>(j.get<int>());
        return true;
      },
      [this] { return nlohmann::json(static_cast<int>(SetSelectPosSen)); });
  f.add("FCSenFree", FCSenFree);
  f.add("LSenFree", LSenFree);
  f.add("RSenFree", RSenFree);
  f.add("HitCollObj", HitCollObj);
}

}  // namespace game
