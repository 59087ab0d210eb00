#include "game/population/TrafficLights.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/population/CarAiBasic.h"

namespace game {

using engine::SceneObject;

namespace {

constexpr size_t kRed = 0, kYellow = 1, kGreen = 2;

// The traffic AI of the car a collider belongs to (its ColliderAI child or the root).
CarAiBasic* traffic_ai(SceneObject& o) {
  if (auto* ai = o.get_component_in_parent<CarAiBasic>()) return ai;
  return o.root()->get_component<CarAiBasic>();
}

bool traffic_collider(const engine::TriggerEvent& e) {
  return e.other && e.other->object().compare_tag("CarAI");
}

void release(const TrafficLights::ObjRef& car) {
  if (SceneObject* o = car.get())
    if (auto* ai = o->get_component<CarAiBasic>()) ai->StopRedLight = false;
}

}  // namespace

void TrafficLights::show(size_t look) {
  engine::MeshRenderer* lamp = MeshObj.get();
  if (!lamp || look >= Mtls.size() || !Mtls[look]) return;
  if (lamp->shared_material() != Mtls[look]) lamp->set_shared_material(Mtls[look]);
}

void TrafficLights::RedLight() {
  show(kRed);
}

void TrafficLights::YellowLight() {
  show(kYellow);
}

void TrafficLights::GreenLight() {
  show(kGreen);
  for (ObjRef& car : Cars) {
    if (!car) continue;
    release(car);
    car.reset();
  }
}

void TrafficLights::ActiveObj() {
  set_enabled(true);
}

void TrafficLights::Reset() {
  bool held = false;
  auto let_go = [&held](ObjRef& car) {
    SceneObject* o = car.get();
    if (!o) return false;
    held = true;
    auto* ai = o->get_component<CarAiBasic>();
    if (!ai || !ai->enabled()) return false;
    ai->StopRedLight = false;
    car.reset();
    return true;
  };
  for (ObjRef& car : Cars) let_go(car);
  overflow_.erase(std::remove_if(overflow_.begin(), overflow_.end(),
                                 [&](ObjRef& car) { return !car || let_go(car); }),
                  overflow_.end());
  if (held) set_enabled(false);
}

void TrafficLights::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!traffic_collider(e)) return;
  CarAiBasic* ai = traffic_ai(e.other->object());
  if (ConditionGreen) {
    if (ai) ai->StopRedLight = false;
    return;
  }
  if (!ai) return;
  SceneObject* car = &ai->object();
  // A car leaving the junction can swing its tail through the far side of the volume: only
  // a car driving the head's way is coming up to the line.
  if (glm::dot(car->forward(), object().forward()) <= 0) return;
  ai->StopRedLight = true;
  auto holds = [car](const ObjRef& r) { return r.get() == car; };
  if (std::any_of(Cars.begin(), Cars.end(), holds) ||
      std::any_of(overflow_.begin(), overflow_.end(), holds))
    return;
  auto free = std::find_if(Cars.begin(), Cars.end(), [](const ObjRef& r) { return !r; });
  if (free != Cars.end())
    *free = car;
  else
    overflow_.push_back(car);  // held all the same, but the green light does not know it
}

void TrafficLights::on_trigger_exit(const engine::TriggerEvent& e) {
  if (!traffic_collider(e)) return;
  CarAiBasic* ai = traffic_ai(e.other->object());
  if (!ai) return;
  ai->StopRedLight = false;
  SceneObject* car = &ai->object();
  overflow_.erase(std::remove_if(overflow_.begin(), overflow_.end(),
                                 [car](const ObjRef& r) { return !r || r.get() == car; }),
                  overflow_.end());
}

void TrafficLights::list_fields(engine::FieldList& f) {
  // Materials are handed over by the content that builds the junction; files see their names.
  f.add_custom(
      "Mtls", [](const nlohmann::json&) { return false; },
      [this] {
        nlohmann::json arr = nlohmann::json::array();
        for (const auto& m : Mtls) arr.push_back(m ? nlohmann::json(m->name) : nlohmann::json());
        return arr;
      });
  f.add("MeshObj", MeshObj);
  f.add("ConditionGreen", ConditionGreen);
  f.add("Cars", Cars);
}

void TrafficLights::list_methods(engine::MethodList& m) {
  m.add("RedLight", [this] { RedLight(); });
  m.add("YellowLight", [this] { YellowLight(); });
  m.add("GreenLight", [this] { GreenLight(); });
  m.add("ActiveObj", [this] { ActiveObj(); });
  m.add("Reset", [this] { Reset(); });
}

}  // namespace game
