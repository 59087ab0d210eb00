/*
 * Uses a trigger volume to track who is at a walk point and to direct those who arrive. Entering
 * objects go into ListObjInPath, from which Empty follows, and their tag then decides whether they
 * are directed as a pedestrian, a police officer or a mission actor. Coming into view offers an
 * empty point to the manager, and going out of view withdraws it. With PathActors set, both the
 * occupancy and the offers are skipped.
 */
#include "game/population/AIHPath.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/utilities/Partner.h"

namespace game {

using engine::SceneObject;

// Keeps the manager once found. Until then each call searches again, so callers must accept null.
AiControl* AIHPath::manager() {
  if (!manager_) {
    AIControlObj = world().find_with_tag("AI_Control");
    if (AIControlObj) manager_ = AIControlObj->get_component<AiControl>();
  }
  return manager_.get();
}

void AIHPath::on_first_frame() {
  Empty = true;
  if (myEnum2 == myEnum::Laboi || myEnum2 == myEnum::Jaro) {
    NotherFunc = true;
    jobsName = myEnum2 == myEnum::Laboi ? "Laboi" : "Jaro";
  }
  manager();
}

// An object destroyed inside the volume would otherwise keep the point occupied, so the list is
// pruned before it is tested for being empty or for duplicates.
void AIHPath::drop_destroyed() {
  ListObjInPath.erase(std::remove_if(ListObjInPath.begin(), ListObjInPath.end(),
                                     [](const ObjRef& r) { return !r || r->destroying(); }),
                      ListObjInPath.end());
}

void AIHPath::on_became_visible() {
  if (PathActors) return;
  AiControl* m = manager();
  if (NotherFunc) {
    drop_destroyed();
    if (ListObjInPath.empty()) Empty = true;
    if (Empty && m) m->WorkersPepols(&object(), jobsName);
    return;
  }
  drop_destroyed();
  if (ListObjInPath.empty()) Empty = true;
  // An occupied point is not offered, nor is it offered when it empties while in view: the next
  // on_became_visible tests it again.
  if (!MiniPath && Empty && m) m->add_pepol_path(&object());
}

void AIHPath::on_became_invisible() {
  if (PathActors) return;
  if (AiControl* m = manager()) m->remove_pepol_path(&object());
}

void AIHPath::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other) return;
  SceneObject* entering = &e.other->object();
  // A body enters with its controller and its box at once: it is directed only once.
  bool already = false;
  if (!PathActors) {
    getOther = entering;
    drop_destroyed();
    already = std::any_of(ListObjInPath.begin(), ListObjInPath.end(),
                          [&](const ObjRef& r) { return r.get() == entering; });
    if (!already) ListObjInPath.push_back(entering);
    Empty = false;
  }
  // InstAlon stops here, after the occupancy has been recorded.
  if (InstAlon || already) return;
  if (!PathActors && entering->compare_tag("Pepol_AI")) {
    AIPepolCity* pep = entering->get_component<AIPepolCity>();
    if (pep && !pep->Passenger) {
      AIPepolCityScript = pep;
      if (!NextPaths.empty()) {
        // The order matters: SelectNextPaths chooses from GetPoints and then stores ThisPath as
        // LastPoint, so both must be set first.
        pep->ThisPath = &object();
        pep->GetPoints = NextPaths;
        pep->SelectNextPaths();
        // Kinds other than Idle and Walking leave the pedestrian's action as it was.
        if (myEnum2 == myEnum::Idle) pep->GetAction = "Idle";
        if (myEnum2 == myEnum::Walking) pep->GetAction = "Walking";
      } else {
        pep->GetAction = "Idle";
      }
    }
  }
  if (!PathActors && entering->compare_tag("AI_HPolice") && !NextPaths.empty())
    if (engine::Behaviour* officer = find_partner(entering, not_built::AI_PoliceHuman))
      AIHPoliceSetPaths(officer);
  if (entering->compare_tag("Actor_AI"))
    if (engine::Behaviour* actor = find_partner(entering, not_built::Actors_AI)) {
      // The field is set before the method of the same name is called, so the point is in place
      // when the method runs.
      set_partner_ref(actor, "ReachedPath", &object());
      call_partner(actor, "ReachedPath");
    }
}

void AIHPath::on_trigger_exit(const engine::TriggerEvent& e) {
  if (PathActors || !e.other) return;
  SceneObject* leaving = &e.other->object();
  ListObjInPath.erase(
      std::remove_if(ListObjInPath.begin(), ListObjInPath.end(),
                     [&](const ObjRef& r) { return !r || r->destroying() || r.get() == leaving; }),
      ListObjInPath.end());
  if (ListObjInPath.empty()) Empty = true;
}

// The officer is reached by field and method names, not by its type, so "GetNextPaths" and
// "FindPaths" must match what it lists.
void AIHPath::AIHPoliceSetPaths(engine::Behaviour* getAI_PoliceHuman) {
  if (!getAI_PoliceHuman) return;
  AI_PoliceHumanSc = getAI_PoliceHuman;
  engine::FieldList list;
  getAI_PoliceHuman->list_fields(list);
  if (const engine::Field* f = list.find("GetNextPaths"); f && f->read) {
    // An empty array is read in first, so that the points appended below replace the officer's
    // earlier ones.
    f->read(nlohmann::json::array(), nullptr);
    for (const ObjRef& r : NextPaths)
      append_partner_ref(getAI_PoliceHuman, "GetNextPaths", r.get());
  }
  call_partner(getAI_PoliceHuman, "FindPaths");
}

void AIHPath::list_fields(engine::FieldList& f) {
  f.add_custom(
      "myEnum2",
      [this](const nlohmann::json& j) {
        if (!j.is_number_integer()) return false;
        // The kind is stored as its number, so the enum's values must not be renumbered: 3 is read
        // back as Laboi.
        myEnum2 = static_cast<myEnum>(j.get<int>());
        return true;
      },
      [this] { return nlohmann::json(static_cast<int>(myEnum2)); });
  f.add("NextPaths", NextPaths);
  f.add("AIControlObj", AIControlObj);
  f.add("Empty", Empty);
  f.add("MiniPath", MiniPath);
  f.add("InstAlon", InstAlon);
  f.add("PathActors", PathActors);
  f.add("NotherFunc", NotherFunc);
  f.add("jobsName", jobsName);
  f.add("AIPepolCityScript", AIPepolCityScript);
  f.add("AI_PoliceHumanSc", AI_PoliceHumanSc);
  f.add("ListObjInPath", ListObjInPath);
  f.add("getOther", getOther);
}

}  // namespace game
