// The free camera for looking round the city.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "content/FlyCamera.h"

namespace content {
namespace {

TEST(FlyCamera, starts_over_the_city_looking_at_its_target_and_stays_above_the_street) {
  ContentWorld fx;
  fx.world->load_scene_now("CitySens");
  engine::SceneObject* cam = add_fly_camera(*fx.world, {60, 40, -60}, {240, 0, 240});
  EXPECT_EQ(fx.world->main_camera_object(), cam);
  engine::Vec3 to_target = glm::normalize(engine::Vec3(240, 0, 240) - cam->position());
  EXPECT_GT(glm::dot(cam->forward(), to_target), 0.999f);
  ASSERT_NE(cam->get_component<FlyCamera>(), nullptr);
  fx.simulate(0.5f);
  EXPECT_GE(cam->position().y, cam->get_component<FlyCamera>()->min_height);
  // With no one at the keys it holds its place and its aim.
  EXPECT_NEAR(glm::length(cam->position() - engine::Vec3(60, 40, -60)), 0, 0.01f);
  EXPECT_GT(glm::dot(cam->forward(), to_target), 0.999f);
}

}  // namespace
}  // namespace content
