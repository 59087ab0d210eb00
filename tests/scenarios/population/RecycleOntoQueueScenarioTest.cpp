// Recycling a parked traffic car onto a road point where another car stands
// queued just beyond the point's own trigger: the car is placed only where its
// whole body fits, and nothing is ever thrown out of an overlap.
#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/population/Path.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/population/PopulationRun.h"

namespace population_scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

class RecycleOntoQueue : public PopulationRun {
 protected:
  // An ordinary lane point offered for recycling, well inside the 80 to 100 m band.
  SceneObject* offered_point() {
    for (const auto& r : manager->CarPaths) {
      auto* p = r ? r->get_component<game::Path>() : nullptr;
      if (!p || !p->ordinary() || !p->Empty) continue;
      const float d = engine::distance(r->position(), manager->camera()->position());
      if (d > 84 && d < 96) return r.get();
    }
    return nullptr;
  }
  static engine::Aabb body_box(SceneObject& car) {
    auto* info = car.get_component<game::CarsInfoController>();
    return info->ColliderAI->get_component<engine::BoxCollider>()->bounds();
  }
  static bool overlap(const engine::Aabb& a, const engine::Aabb& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y &&
           a.min.z < b.max.z && b.min.z < a.max.z;
  }
  float fastest_body() {
    float v = 0;
    for (auto* b : world.find_components<engine::RigidBody>())
      if (b->object().active_in_hierarchy() && !b->is_kinematic())
        v = std::max(v, glm::length(b->velocity()));
    return v;
  }
};

TEST_F(RecycleOntoQueue, ARecycledCarIsPlacedOnlyWhereItsWholeBodyFits) {
  start(7);
  simulate(4);
  SceneObject* point = nullptr;
  ASSERT_TRUE(run_until(20, [&] { return (point = offered_point()) != nullptr; }));
  std::vector<game::CarAiBasic*> live;
  for (auto* c : cars())
    if (c->object().active_in_hierarchy() && !c->BigCar) live.push_back(c);
  ASSERT_GE(live.size(), 2u);
  // One car stands queued at a red light four metres on from the point: beyond the
  // point's trigger, inside the length of a car put on the point.
  game::CarAiBasic* queued = live[0];
  queued->StopRedLight = true;
  Vec3 at = point->position() + point->forward() * 4.0f;
  at.y = manager->ground_height(at);
  queued->object().set_position_and_rotation(at, point->rotation());
  // Another is parked, waiting to be recycled.
  game::CarAiBasic* parked = live[1];
  parked->Dis = parked->MaxDis + 1;  // parks as when far out of view
  parked->CarDeactive();
  ASSERT_TRUE(game::AiControl::holds(manager->CarDeactives, &parked->object()));
  simulate(0.1f);
  ASSERT_TRUE(point->get_component<game::Path>()->Empty) << "the queued car is outside the trigger";

  // Only this point is on offer, from the first frame on.
  auto only_this_point = [&] {
    std::vector<SceneObject*> others;
    for (const auto& r : manager->CarPaths)
      if (r && r.get() != point) others.push_back(r.get());
    for (SceneObject* o : others) manager->remove_car_path(o);
  };
  only_this_point();
  float fastest = 0;
  bool placed_on_it = false;
  run_until(8, [&] {
    queued->StopRedLight = true;  // the light stays red
    only_this_point();
    fastest = std::max(fastest, fastest_body());
    SceneObject& p = parked->object();
    if (p.active_in_hierarchy() && overlap(body_box(p), body_box(queued->object())))
      placed_on_it = true;
    return false;
  });
  EXPECT_FALSE(placed_on_it);
  EXPECT_FALSE(parked->object().active_self()) << "still waiting for room";
  EXPECT_LT(fastest, 100) << "m/s";

  // The queue moves up: now the car fits, and it is placed on the point.
  Vec3 on = queued->object().position() + point->forward() * 20.0f;
  queued->object().set_position(on);
  ASSERT_TRUE(run_until(8, [&] {
    only_this_point();
    fastest = std::max(fastest, fastest_body());
    return parked->object().active_self();
  })) << "recycled once there is room";
  Vec3 d = parked->object().position() - point->position();
  d.y = 0;
  EXPECT_LT(glm::length(d), 0.5f) << "on the point";
  EXPECT_FALSE(overlap(body_box(parked->object()), body_box(queued->object())));
  EXPECT_LT(fastest, 100) << "m/s";
}

}  // namespace
}  // namespace population_scenario
