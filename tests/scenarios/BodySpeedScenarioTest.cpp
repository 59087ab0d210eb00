// Nothing in the city is ever thrown: the props standing in the streets at the
// start, and the traffic cars put back on a road point ahead of the player while
// he drives, are placed, not flung there; traffic driving on reports the speed
// it goes at, so what it runs into feels it.
#include <algorithm>
#include <map>

#include "app/RouteDriver.h"
#include "engine/physics/RigidBody.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/weapons/ObjectTaggedDamage.h"
#include "tests/scenarios/PlayRun.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kAbsurd = 100;  // m/s: faster than anything in the city moves

class BodySpeed : public scenario::PlayRun {
 protected:
  // The open city with no objective, as the demo plays it, at the top crowd.
  void start_free_roam() {
    start({{"SaveContineu", 8}, {"NewGameAgain", 0}, {"LoadIndex", 0}, {"MaxAI", 16}});
    ASSERT_NE(player, nullptr);
  }
  float fastest_body() {
    float top = 0;
    for (auto* b : world.find_components<engine::RigidBody>())
      if (b->live()) top = std::max(top, glm::length(b->velocity()));
    return top;
  }
};

TEST_F(BodySpeed, TheFirstSecondsOfPlayThrowNoBody) {
  start_free_roam();
  float top = 0;
  int props = 0;
  for (int i = 0; i < 4 * 60; ++i) {
    world.tick(options.frame_seconds);
    top = std::max(top, fastest_body());
    // The props stand without a body of their own until a car knocks one loose.
    int now = 0;
    for (auto* p : world.find_components<game::ObjectTaggedDamage>())
      now += p->object().name().rfind("Prop_", 0) == 0 &&
             !p->object().get_component<engine::RigidBody>();
    props = std::max(props, now);
  }
  EXPECT_GT(props, 10) << "the streets' bollards and bins came in with the city";
  EXPECT_LT(top, kAbsurd);
  EXPECT_EQ(watch->violations("body_speed"), 0) << watch->summary();
}

TEST_F(BodySpeed, TrafficIsPutBackOnTheRoadAtRestAndDrivesAtTheSpeedItReports) {
  start_free_roam();
  simulate(4);
  SceneObject* parked = nullptr;
  for (auto* info : world.find_components<game::CarsInfoController>()) {
    SceneObject* o = &info->object();
    const Vec3 at(200, 0, 355);  // parked facing east, on its lane's side
    if (!parked || engine::distance(o->position(), at) < engine::distance(parked->position(), at))
      parked = o;
  }
  ASSERT_NE(parked, nullptr);
  board(*parked);
  engine::Ref<SceneObject> car = player->CarObj;
  ASSERT_TRUE(car);
  auto* body = car->get_component<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  auto* manager = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
  ASSERT_NE(manager, nullptr);

  // Round the central blocks: cars left behind park, and come back on road points ahead.
  app::RouteDriver driver;
  driver.set_route({{360, 0, 360}, {360, 0, 0}, {120, 0, 0}, {120, 0, 360}}, car->position(), true);
  struct Seen {
    bool active = false;
    Vec3 at{0, 0, 0};
    int watched = 0;  // frames left of watching a car just put back
  };
  std::map<const SceneObject*, Seen> seen;
  int recycled = 0;
  float top_after_waking = 0;
  // Driving traffic moved every frame: the speed its bodies report, and the speed they go.
  constexpr float kEveryFrame = 80;  // m from the camera (beyond, every third frame)
  double reported = 0, travelled = 0;
  for (int i = 0; i < 30 * 60 && car; ++i) {
    driver.drive(world, *input(), *car, glm::length(body->velocity()) * 3.6f);
    world.tick(options.frame_seconds);
    for (const auto& r : manager->AllCarsInCity) {
      if (!r || r->destroying()) continue;
      const SceneObject* o = r.get();
      const bool now = o->active_self();
      auto* b = o->get_component<engine::RigidBody>();
      const bool live = b && b->live();
      auto [it, first] = seen.try_emplace(o);
      Seen& s = it->second;
      if (!first && !s.active && now) {
        ++recycled;
        s.watched = 30;
      }
      if (live && s.watched-- > 0)
        top_after_waking = std::max(top_after_waking, glm::length(b->velocity()));
      const float moved = engine::distance(o->position(), s.at);
      auto* ai = o->get_component<game::CarAiBasic>();
      if (!first && s.active && now && live && b->is_kinematic() && moved < 1 && ai &&
          ai->Dis < kEveryFrame) {
        reported += glm::length(b->velocity());
        travelled += moved / options.frame_seconds;
      }
      s.active = now;
      s.at = o->position();
    }
  }
  ASSERT_TRUE(car);
  EXPECT_GE(recycled, 3) << "traffic was put back on the road several times";
  EXPECT_LT(top_after_waking, kAbsurd) << "in the half second after a car is put back";
  EXPECT_EQ(watch->violations("body_speed"), 0) << watch->summary();
  // Cars slid along by code still move at the speed they report: what they hit feels it.
  ASSERT_GT(travelled, 1000) << "traffic drove";
  EXPECT_NEAR(reported / travelled, 1.0, 0.1);
}

}  // namespace
