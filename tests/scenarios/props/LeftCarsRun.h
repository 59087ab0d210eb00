#pragma once
// Taking and leaving cars about the city as a player does (tap, accept, the gas
// pedal, the exit button), and counting the cars alive: what the city's traffic
// keeps within its caps, and what the player left behind.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "game/utilities/ObjectDestroyDist.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/vehicles/CarRun.h"

namespace scenario {

class LeftCarsRun : public CarRun {
 protected:
  // Two spots 300 m apart on the long north-south street, each facing up it.
  static constexpr engine::Vec3 kSpotA{485, 0, 100};
  static constexpr engine::Vec3 kSpotB{485, 0, 400};

  void start_city(const std::map<std::string, int>& stored = {{"SaveContineu", 1}}) {
    start(stored);
    ASSERT_NE(player, nullptr);
    simulate(4);
    ASSERT_TRUE(world.is_scene_loaded("CitySens"));
    population = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
    ASSERT_NE(population, nullptr);
    for (auto* info : all_cars())
      if (!info->object().get_component<game::CarAiBasic>()) city_parked.insert(&info->object());
  }

  // A car of the city's parked models stands at the spot, as a level or the city parks one.
  game::CarsInfoController* park_at(engine::Vec3 spot, const char* model) {
    engine::SceneObject* tpl = world.find_template(model);
    if (!tpl) return nullptr;
    engine::Vec3 at = spot;
    at.y = player_obj->position().y;
    // The spot to itself: a car of the city's parked there makes way.
    for (auto* other : all_cars())
      if (engine::distance(other->object().position(), at) < 6) world.destroy(&other->object());
    engine::SceneObject* car = world.instantiate(*tpl, at, engine::Quat(1, 0, 0, 0));
    simulate(1);
    return car->get_component<game::CarsInfoController>();
  }

  // Taps the car from beside it and accepts, as take() does; false when he is not seated
  // in 20 s (in a busy street the tap can meet a passing car or a pedestrian instead).
  bool try_take(game::CarsInfoController& car) {
    scenario::stand_left_of(*player_obj, car.object(), 5);
    simulate(1.5f);
    // Once no traffic passes close by: the tap is for this car.
    run_until(30, [&] {
      for (auto* c : world.find_components<game::CarAiBasic>())
        if (&c->object() != &car.object() &&
            engine::distance(c->object().position(), car.object().position()) < 25)
          return false;
      return true;
    });
    const engine::Vec3 px =
        camera->Cm->world_to_screen_point(car.object().position() + engine::Vec3(0, 0.9f, 0));
    const std::string at =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at +
           "\n+8 click SetAcceptEnterCarBtn");
    return run_until(20, [&] { return player->drivering && player->endingEnterCar; });
  }

  // Takes the car, drives it up the street for `seconds` on the gas, stops and leaves it.
  // False when the car could not be taken.
  bool take_drive_and_leave(game::CarsInfoController& car, float seconds) {
    if (!try_take(car)) return false;
    // In a busy street the tap may have taken a passing car instead: that is the one left.
    engine::SceneObject* taken = player->CarObj.get();
    left.push_back(taken ? taken : &car.object());
    auto* body = taken ? taken->get_component<engine::RigidBody>() : car.Rb.get();
    script("+1 press BtnGas\n+" + std::to_string(int(seconds * 60) + 1) + " release BtnGas\n+" +
           std::to_string(int(seconds * 60) + 2) + " press BtnBrake");
    simulate(seconds + 0.1f);
    run_until(8, [&] { return !body || glm::length(body->velocity()) < 0.3f; });
    script("+1 release BtnBrake");
    simulate(0.2f);
    leave();
    return true;
  }

  // Every car record alive, parked in a pool or not.
  std::vector<game::CarsInfoController*> all_cars() const {
    std::vector<game::CarsInfoController*> out;
    for (engine::SceneObject* o : world.objects())
      if (!o->destroying())
        if (auto* info = o->get_component<game::CarsInfoController>()) out.push_back(info);
    return out;
  }
  int traffic_count() const {
    int n = 0;
    for (const auto& r : population->AllCarsInCity)
      if (r && !r->destroying()) ++n;
    return n;
  }
  // The cars the player took and left that are still there.
  std::vector<engine::SceneObject*> still_left() const {
    std::vector<engine::SceneObject*> out;
    for (const auto& r : left)
      if (r.get() && !r->destroying()) out.push_back(r.get());
    return out;
  }

  // Everything alive stays within what the city keeps and what is near the player: the
  // traffic within its caps, a left car only while within 150 m of him.
  void expect_within_caps(const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_LE(traffic_count(), population->MaxCar + population->MaxBigCar) << "traffic caps";
    int near_left = 0;
    for (engine::SceneObject* car : still_left()) {
      const float d = engine::distance(car->position(), player_obj->position());
      auto* far = car->get_component<game::ObjectDestroyDist>();
      auto* info = car->get_component<game::CarsInfoController>();
      EXPECT_LE(d, 151) << car->name() << " left " << d << " m away is still there; removal "
                        << (far ? (far->enabled() ? "armed" : "disabled") : "none")
                        << (info && info->InCar ? ", someone in it" : "") << "; player at "
                        << player_obj->position().x << " " << player_obj->position().z
                        << (player->drivering ? " driving" : "");
      ++near_left;
    }
    // The city's own parked cars, the traffic, the police and ambulance it sends, and the
    // cars left near the player: nothing else piles up.
    int services = 0;
    for (auto* info : all_cars()) {
      const std::string& tag = info->object().tag();
      if (tag == "Car_AI_Police" || tag == "Car_AI_Ambu") ++services;
    }
    EXPECT_LE(int(all_cars().size()), int(city_parked.size()) + population->MaxCar +
                                          population->MaxBigCar + services + near_left);
  }

  game::AiControl* population = nullptr;
  std::set<const engine::SceneObject*> city_parked;
  std::vector<engine::Ref<engine::SceneObject>> left;
};

}  // namespace scenario
