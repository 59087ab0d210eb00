// The free camera for looking round the city.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "content/FlyCamera.h"
#include "content/city/CityLayout.h"

#include <cmath>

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

TEST(FlyCamera, a_look_round_the_city_alone_shows_both_districts_in_daylight) {
  ContentWorld fx;
  fx.world->load_scene_now("CitySens");
  engine::SceneObject* cam = add_fly_camera(*fx.world, FlyView::Street);
  EXPECT_TRUE(fx.world->is_scene_loaded("City_Part_1"));
  EXPECT_TRUE(fx.world->is_scene_loaded("City_Part_2"));
  EXPECT_NE(fx.world->find_with_tag("Sun"), nullptr);
  // At eye height on a sidewalk, out of every building, looking along the street.
  const CityLayout city = generate_city_layout(kCitySeed);
  engine::Vec3 eye = cam->position();
  EXPECT_NEAR(eye.y, 1.7f, 0.2f);
  EXPECT_FALSE(city.inside_building(eye, 0.5f));
  float off_axis = std::fmod(eye.x, city.pitch);
  EXPECT_GT(off_axis, city.carriageway_half);
  EXPECT_LT(off_axis, city.street_width * 0.5f);
  EXPECT_LT(std::abs(cam->forward().x), 0.1f);
}

}  // namespace
}  // namespace content
