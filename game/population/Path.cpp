#include "game/population/Path.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "game/utilities/Partner.h"

namespace game {

using engine::SceneObject;

SceneObject* Path::first_next() const {
  for (const ObjRef& r : NextPath)
    if (r) return r.get();
  return nullptr;
}

void Path::find_manager() {
  if (AiControlSc) return;
  AiControlObj = world().find_with_tag("AI_Control");
  if (AiControlObj) AiControlSc = AiControlObj->get_component<AiControl>();
}

void Path::on_create() {
  Empty = true;
}

void Path::on_first_frame() {
  Empty = true;
  find_manager();
}

void Path::drop_destroyed() {
  ListObjInPath.erase(std::remove_if(ListObjInPath.begin(), ListObjInPath.end(),
                                     [](const ObjRef& r) { return !r || r->destroying(); }),
                      ListObjInPath.end());
}

void Path::on_became_visible() {
  IsVisible = true;
  find_manager();
  if (!Empty) {
    drop_destroyed();
    if (ListObjInPath.empty()) Empty = true;
  }
  AiControl* m = AiControlSc.get();
  if (!m || !Empty) return;
  if (ordinary())
    m->add_car_path(&object());
  else if (BigPath)
    m->add_big_car_path(&object());
}

void Path::on_became_invisible() {
  IsVisible = false;
  if (AiControl* m = AiControlSc.get()) m->remove_car_path(&object());
}

void Path::steer_traffic(SceneObject* entering) {
  if (!entering->compare_tag("CarAI")) return;
  CarAiBasic* ai = entering->get_component_in_parent<CarAiBasic>();
  if (!ai) return;
  // Lane, turn and emergency points serve ordinary cars (big ones too where AllCarsUsed);
  // big-vehicle points serve big vehicles only.
  const bool serves = BigPath ? (!EmrgyPoint && ai->BigCar) : (!ai->BigCar || AllCarsUsed);
  if (!serves || NextPath.empty()) return;
  // Not every car that touches the point is its traffic. A turn point serves the cars heading
  // for it: one crossing it on another way through the junction keeps its way. A lane point
  // serves the cars driving its way: one that has swung over the centre line would be turned
  // round in the street.
  if (ai->NextPath.get() != &object() &&
      (MiniPath || glm::dot(ai->object().forward(), object().forward()) <= 0))
    return;
  rndNextPath = random().range_int(0, static_cast<int>(NextPath.size()));
  if (SceneObject* next = NextPath[static_cast<size_t>(rndNextPath)].get()) {
    ai->NextPath = next;
    if (Speed > 0) ai->Speed = Speed;
  } else {
    ai->NextPath = NextPath.front();
  }
}

void Path::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other) return;
  SceneObject* entering = &e.other->object();
  getOther = entering;
  drop_destroyed();
  // A traffic car comes in collider by collider: it is sent on once, by the first of them.
  SceneObject* vehicle = entering->root();
  const bool already_in =
      std::any_of(ListObjInPath.begin(), ListObjInPath.end(),
                  [&](const ObjRef& r) { return r->root() == vehicle && r->compare_tag("CarAI"); });
  if (std::none_of(ListObjInPath.begin(), ListObjInPath.end(),
                   [&](const ObjRef& r) { return r.get() == entering; }))
    ListObjInPath.push_back(entering);
  Empty = false;
  if (!already_in) steer_traffic(entering);
  SceneObject* root = entering->root();
  if (root->compare_tag("Car_AI_Police")) CarAIPoliceSetPaths(root, false);
  // The ambulance's routing is its own code's business; it reads this point's next points.
}

void Path::on_trigger_exit(const engine::TriggerEvent& e) {
  if (!e.other) return;
  SceneObject* leaving = &e.other->object();
  ListObjInPath.erase(
      std::remove_if(ListObjInPath.begin(), ListObjInPath.end(),
                     [&](const ObjRef& r) { return !r || r->destroying() || r.get() == leaving; }),
      ListObjInPath.end());
  if (ListObjInPath.empty()) {
    Empty = true;
    if (ordinary() && IsVisible)
      if (AiControl* m = AiControlSc.get()) m->add_car_path(&object());
  }
  // The police's catch-up starts from the last point the player's car passed.
  if (leaving->compare_tag("Car") && AiControlSc) AiControlSc->LastPointTarget = &object();
}

void Path::CarAIPoliceSetPaths(SceneObject* HitCar, bool ChangePos) {
  engine::Behaviour* police = find_partner(HitCar, not_built::AI_PoliceCar);
  if (!police || NextPath.empty()) return;
  getAI_PoliceCar = police;
  getOtherCar_NextPath = partner_object(police, "NextPath");
  if (getOtherCar_NextPath.get() == &object() || ChangePos) {
    engine::FieldList list;
    police->list_fields(list);
    if (const engine::Field* f = list.find("GetNextPaths"); f && f->read) {
      f->read(nlohmann::json::array(), nullptr);
      for (const ObjRef& r : NextPath) append_partner_ref(police, "GetNextPaths", r.get());
    }
    call_partner(police, "FindPaths");
    return;
  }
  getFinalTargetPolice = partner_object(police, "FinalTarget");
  if (getOtherCar_NextPath && getFinalTargetPolice != getOtherCar_NextPath)
    compareDisPoints(nullptr, police, getFinalTargetPolice.get());
}

void Path::compareDisPoints(engine::Behaviour* GetAmb, engine::Behaviour* GetPol,
                            SceneObject* GetFinalTarget) {
  if (!GetFinalTarget) return;
  engine::Behaviour* vehicle = GetAmb ? GetAmb : GetPol;
  SceneObject* current = partner_object(vehicle, "NextPath");
  if (!current) return;
  const engine::Vec3 target = GetFinalTarget->position();
  const float here = engine::distance(object().position(), target);
  const float theirs = engine::distance(current->position(), target);
  if (here >= theirs) return;
  for (const ObjRef& r : NextPath)
    if (r && engine::distance(r->position(), target) < theirs) {
      call_partner(vehicle, "FindPaths");
      return;
    }
}

void Path::list_fields(engine::FieldList& f) {
  f.add("NextPath", NextPath);
  f.add("Speed", Speed);
  f.add("AiControl", AiControlObj);
  f.add("Empty", Empty);
  f.add("EmrgyPoint", EmrgyPoint);
  f.add("MiniPath", MiniPath);
  f.add("AllCarsUsed", AllCarsUsed);
  f.add("BigPath", BigPath);
  f.add("IsVisible", IsVisible);
  f.add("rndNextPath", rndNextPath);
  f.add("getOtherCar_NextPath", getOtherCar_NextPath);
  f.add("getFinalTargetAmbu", getFinalTargetAmbu);
  f.add("getFinalTargetPolice", getFinalTargetPolice);
  f.add("ListObjInPath", ListObjInPath);
  f.add("getOther", getOther);
}

}  // namespace game
