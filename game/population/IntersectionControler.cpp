/*
 * Switches two groups of light heads from one timer, so that while the junction is seen one group
 * is passable and the other is held. The visibility callbacks set the flag that after_frame reads:
 * seen, it advances the timer and reapplies the cycle to the heads; unseen, it only counts toward
 * sleep. Sleeping disables the behaviour, and becoming visible is what enables it again and wakes
 * the heads.
 */
#include "game/population/IntersectionControler.h"

#include "engine/core/World.h"
#include "game/gamestate/GameState.h"
#include "game/population/TrafficLights.h"

namespace game {

using engine::SceneObject;

namespace {

// Null for an empty slot or an object without TrafficLights, and the callers skip it; both lists
// start out with two empty slots.
TrafficLights* head(const IntersectionControler::ObjRef& r) {
  return r ? r->get_component<TrafficLights>() : nullptr;
}

}  // namespace

void IntersectionControler::on_first_frame() {
  engine::World& w = world();
  if (SceneObject* gs = w.find_with_tag("GameState")) {
    GameStateObj = gs;
    GameStateSc = gs->get_component<GameState>();
  }
  if (!Player && GameStateSc) Player = GameStateSc->PlayerCamObj;
  if (!Player) Player = w.main_camera_object();
}

void IntersectionControler::green(const ObjList& group, bool yellow) {
  for (const ObjRef& r : group) {
    TrafficLights* t = head(r);
    if (!t) continue;
    t->ConditionGreen = true;
    t->GreenLight();
    if (yellow) t->YellowLight();  // still passable, the lamp warns
  }
}

void IntersectionControler::red(const ObjList& group) {
  for (const ObjRef& r : group) {
    if (TrafficLights* t = head(r)) {
      t->ConditionGreen = false;
      t->RedLight();
    }
  }
}

void IntersectionControler::run_cycle() {
  // Both ranges include their ends: at exactly the switch the second one wins.
  if (Timer >= 0 && Timer <= kSwitch) {
    red(TraficLightsG1);
    green(TraficLightsG2, Timer >= kYellow2);
  }
  if (Timer >= kSwitch && Timer <= kCycle) {
    green(TraficLightsG1, Timer >= kYellow1);
    red(TraficLightsG2);
  }
  // At 45.02 s neither range above matches, so the heads keep their last state for this frame;
  // restarting from 0 lets the next one turn group 2 green.
  if (Timer >= kCycle) Timer = 0;
}

void IntersectionControler::after_frame() {
  if (Visible) {
    Timer += dt();
    run_cycle();
    return;
  }
  // Unseen: the cycle stands still, and far away, or after a whole cycle unseen, the
  // junction lets its cars go and sleeps.
  unseen_for_ += dt();
  if (!Player) Player = world().main_camera_object();
  SceneObject* from = Player.get();
  // Without a camera object this stays false, and only the time limit can put the junction to
  // sleep.
  const bool far = from && engine::distance(object().position(), from->position()) > MaxDis;
  if (far || unseen_for_ > kLongestPause) sleep();
}

void IntersectionControler::sleep() {
  Reset();
  // Asleep, the lights regulate nothing: every head lets cars by, its lamp on amber.
  for (const ObjList* group : {&TraficLightsG1, &TraficLightsG2})
    for (const ObjRef& r : *group)
      if (TrafficLights* t = head(r)) {
        t->ConditionGreen = true;
        t->YellowLight();
      }
  // Timer keeps its value through the sleep: a junction that slept at 30 s wakes into group 1's
  // green.
  set_enabled(false);
}

void IntersectionControler::Reset() {
  for (const ObjList* group : {&TraficLightsG1, &TraficLightsG2})
    for (const ObjRef& r : *group)
      if (TrafficLights* t = head(r)) t->Reset();
}

void IntersectionControler::ActiveOjs() {
  for (const ObjList* group : {&TraficLightsG1, &TraficLightsG2})
    for (const ObjRef& r : *group)
      if (TrafficLights* t = head(r)) t->ActiveObj();
}

void IntersectionControler::on_became_visible() {
  set_enabled(true);
  Visible = true;
  // Without this, separate unseen spells would add up and a short look away could bring on sleep.
  unseen_for_ = 0;
  ActiveOjs();
}

void IntersectionControler::on_became_invisible() {
  Visible = false;
}

void IntersectionControler::list_fields(engine::FieldList& f) {
  f.add("TraficLightsG1", TraficLightsG1);
  f.add("TraficLightsG2", TraficLightsG2);
  f.add("Player", Player);
  f.add("MaxDis", MaxDis);
  f.add("Timer", Timer);
  f.add("Visible", Visible);
  f.add("GameStateSc", GameStateSc);
  f.add("GameStateObj", GameStateObj);
}

void IntersectionControler::list_methods(engine::MethodList& m) {
  m.add("Reset", [this] { Reset(); });
  m.add("ActiveOjs", [this] { ActiveOjs(); });
}

}  // namespace game
