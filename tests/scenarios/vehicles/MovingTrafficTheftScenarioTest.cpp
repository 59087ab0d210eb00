// Taking a car out of moving traffic: the player taps a traffic car as it
// passes, from the kerb or from the road, and gets in by the door on his side.
// Its driver is pulled out through that door before the player takes the
// wheel, and no seat ever holds two people. Taps and buttons only.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "game/population/Path.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/Placing.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

// Which side of the passing car the player stands on: the kerb is on its right.
enum class StandingSide { Kerb, Road };

class MovingTrafficTheft : public PlayRun, public ::testing::WithParamInterface<StandingSide> {
 protected:
  void SetUp() override {
    start({{"SaveContineu", 1}, {"MaxAI", 7}});
    ASSERT_NE(player, nullptr);
    simulate(4);
    manager = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
    ASSERT_NE(manager, nullptr);
    // A seat that finds the driver pool empty takes back a driver who has got out,
    // wherever he stands: a few spare drivers keep the robbed one on the street.
    const int cap = manager->MaxCar;
    manager->MaxCar = cap + 4;
    manager->PopulationDrivers();
    manager->MaxCar = cap;
  }

  static game::AIPepolCity* seated_driver(game::CarAiBasic* c) {
    SceneObject* d = c->Driver.get();
    auto* pep = d ? d->get_component<game::AIPepolCity>() : nullptr;
    return pep && pep->CarDrivering && d->is_child_of(&c->object()) ? pep : nullptr;
  }

  // Nothing but the street for `metres` out of the car's side.
  bool side_clear(SceneObject& car, Vec3 dir, float metres) {
    auto* physics = world.system<engine::PhysicsWorld>();
    for (float along : {-4.0f, 0.0f, 4.0f, 8.0f, 12.0f, 16.0f}) {
      const Vec3 from = car.position() + car.forward() * along + Vec3(0, 1, 0);
      for (const auto& hit : physics->raycast_all(from, dir, metres)) {
        SceneObject* root = hit.object ? hit.object->root() : nullptr;
        if (!root || root == &car || hit.body || root->compare_tag("Player") ||
            root->compare_tag("Pepol_AI"))
          continue;
        return false;
      }
    }
    return true;
  }

  // Whether no other traffic stands in the car's lane within `metres` ahead.
  bool lane_free(game::CarAiBasic* c, float metres) {
    const SceneObject& o = c->object();
    for (auto* other : world.find_components<game::CarAiBasic>()) {
      if (other == c || !other->object().active_in_hierarchy()) continue;
      const Vec3 rel = other->object().position() - o.position();
      const float along = glm::dot(rel, o.forward());
      if (along > 0 && along < metres && std::abs(glm::dot(rel, o.right())) < 3) return false;
    }
    return true;
  }

  // How far ahead the road point the car drives toward lies on its line: so far
  // it keeps straight on.
  static float straight_road_ahead(game::CarAiBasic* c) {
    const SceneObject& o = c->object();
    SceneObject* point = c->NextPath.get();
    if (!point) return 0;
    const Vec3 to = point->position() - o.position();
    return std::abs(glm::dot(to, o.right())) < 1 ? glm::dot(to, o.forward()) : 0;
  }

  // A traffic car near the player cruising a straight street with its driver at the
  // wheel: it kept its heading for two seconds, its lane ahead is free and the chosen
  // side of it is open street.
  game::CarAiBasic* passing_car(float side) {
    for (int attempt = 0; attempt < 30; ++attempt) {
      std::vector<std::pair<game::CarAiBasic*, Vec3>> before;
      for (auto* c : world.find_components<game::CarAiBasic>())
        if (c->object().active_in_hierarchy() && c->visible && !c->BigCar && !c->Crashed &&
            seated_driver(c))
          before.emplace_back(c, c->object().position());
      simulate(1);
      for (auto [c, was] : before) {
        SceneObject& o = c->object();
        if (o.destroying() || !o.active_in_hierarchy() || c->Crashed || c->brakeing ||
            c->StopRedLight || !seated_driver(c))
          continue;
        Vec3 moved = o.position() - was;
        moved.y = 0;
        if (glm::length(moved) < 6 || glm::dot(glm::normalize(moved), o.forward()) < 0.998f)
          continue;
        if (straight_road_ahead(c) < 12) continue;
        if (flat_distance(o.position(), player_obj->position()) < 70 && lane_free(c, 30) &&
            side_clear(o, o.right() * side, 5))
          return c;
      }
    }
    return nullptr;
  }

  // How many people sit on each seat of the car now: the player and any pedestrian
  // inside the car whose place in the car is that seat's.
  int most_on_one_seat(game::CarsInfoController& info) {
    SceneObject& car = info.object();
    std::vector<SceneObject*> seats;
    if (info.ChairPos) seats.push_back(info.ChairPos.get());
    for (const auto& s : info.OtherChairPos)
      if (s) seats.push_back(s.get());
    std::vector<SceneObject*> people;
    if (player_obj->is_child_of(&car)) people.push_back(player_obj);
    for (auto* pep : world.find_components<game::AIPepolCity>())
      if (pep->object().is_child_of(&car)) people.push_back(&pep->object());
    int most = 0;
    for (SceneObject* seat : seats) {
      const Vec3 at = car.inverse_transform_point(seat->position());
      int n = 0;
      for (SceneObject* who : people) {
        const Vec3 p = car.inverse_transform_point(who->position());
        if (std::hypot(p.x - at.x, p.z - at.z) < 0.45f) ++n;
      }
      most = std::max(most, n);
    }
    return most;
  }

  game::AiControl* manager = nullptr;
};

TEST_P(MovingTrafficTheft, TheDriverIsPulledOutThroughThePlayersDoorBeforeHeSitsDown) {
  const bool kerb = GetParam() == StandingSide::Kerb;
  game::CarAiBasic* ai = passing_car(kerb ? 1.0f : -1.0f);
  ASSERT_NE(ai, nullptr) << "a traffic car cruising by";
  SceneObject& car = ai->object();
  auto* info = car.get_component<game::CarsInfoController>();
  ASSERT_NE(info, nullptr);
  game::AIPepolCity* driver = seated_driver(ai);
  SceneObject& d = driver->object();

  // The player waits on that side a little way up the street, facing the lane: near
  // enough that the car is still on the straight when it comes by, not turning at the
  // junction beyond.
  const Vec3 side = car.right() * (kerb ? 1.0f : -1.0f);
  const float ahead = std::min(straight_road_ahead(ai) - 3, 6.0f);
  Vec3 spot = car.position() + side * 4.0f + car.forward() * ahead;
  spot.y = player_obj->position().y;
  player_obj->set_position(spot);
  player_obj->set_rotation(engine::look_rotation(-side));
  ASSERT_TRUE(run_until(6, [&] {
    return std::abs(glm::dot(car.position() - player_obj->position(), car.forward())) < 1.5f;
  })) << "the car comes by";
  const Vec3 passing = car.position();
  ASSERT_TRUE(camera && camera->Cm);
  const Vec3 px = camera->Cm->world_to_screen_point(car.position() + Vec3(0, 0.9f, 0));
  const std::string at =
      std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
  script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at);
  simulate(0.1f);
  EXPECT_GT(flat_distance(car.position(), passing), 0.3f) << "it was moving when tapped";
  ASSERT_TRUE(player->RequastEnterCar) << "the tap reached the car";
  ASSERT_EQ(player->CarObj.get(), &car);
  script("+1 click SetAcceptEnterCarBtn");
  simulate(0.1f);
  ASSERT_TRUE(player->GoinToCar);
  ASSERT_TRUE(player->CarDoor);
  EXPECT_EQ(player->CarDoor->name(), kerb ? "Door_FR" : "Door_FL") << "the door on his side";

  bool pulled_out = false, out_before_seated = false;
  int most = 0;
  ASSERT_TRUE(run_until(25, [&] {
    pulled_out = pulled_out || state_of(d) == (kerb ? "PulledOut_R" : "PulledOut_L");
    most = std::max(most, most_on_one_seat(*info));
    if (player->drivering && !out_before_seated) out_before_seated = !d.is_child_of(&car);
    return player->drivering && player->endingEnterCar;
  })) << "the player sits at the wheel with the door shut";
  EXPECT_TRUE(pulled_out) << "the driver was pulled out of the player's door";
  EXPECT_TRUE(out_before_seated) << "and was out of the car before the player sat down";
  EXPECT_TRUE(driver->ExitTheft);
  EXPECT_EQ(player_obj->parent(), &car);

  // Seated and settled: the robbed driver stands in the street, the seat holds the player alone.
  run_until(2, [&] {
    most = std::max(most, most_on_one_seat(*info));
    return false;
  });
  EXPECT_LE(most, 1) << "never two people in one seat";
  EXPECT_FALSE(d.is_child_of(&car)) << "the driver does not ride along";
  EXPECT_FALSE(driver->CarDrivering);
  EXPECT_TRUE(driver->ExitOfCar);
  EXPECT_NEAR(d.position().y, 0, 0.15f) << "on his feet in the street";
  const Vec3 local = car.inverse_transform_point(d.position());
  EXPECT_GT(local.x * (kerb ? 1 : -1),
            info->ColliderAI->get_component<engine::BoxCollider>()->size().x * 0.5f)
      << "outside the car on the player's side";
}

INSTANTIATE_TEST_SUITE_P(Sides, MovingTrafficTheft,
                         ::testing::Values(StandingSide::Kerb, StandingSide::Road),
                         [](const ::testing::TestParamInfo<StandingSide>& i) {
                           return i.param == StandingSide::Kerb ? std::string("FromTheKerb")
                                                                : std::string("FromTheRoad");
                         });

}  // namespace
}  // namespace scenario
