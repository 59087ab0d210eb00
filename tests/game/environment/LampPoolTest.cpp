// The street lamps' pool of lights: lamp heads in view take the free lights,
// nearest the camera first; a head leaving the view gives its light back;
// the day puts every light out.
#include <algorithm>
#include <vector>

#include "engine/render/Camera.h"
#include "game/environment/LightPosInfos.h"
#include "tests/game/environment/SkyFixture.h"

namespace game_test {
namespace {

class LampPool : public SkyFixture {
 protected:
  // A pool of `lights` lights and `heads` lamp heads 10 m apart along +z from
  // a camera at the origin.
  void build(int lights, int heads) {
    engine::SceneObject* cam = world.create_object("MainCamera");
    cam->set_tag("MainCamera");
    cam->add_component<engine::Camera>();
    engine::SceneObject* pool_obj = world.create_object("LightPooling");
    pool_obj->set_tag("LightPooling");
    pool = pool_obj->add_component<game::LighingPoolingObj>();
    for (int i = 0; i < lights; ++i) {
      engine::SceneObject* l = pool_obj->add_child("PooledLight_" + std::to_string(i));
      l->add_component<engine::Light>();
      l->set_active(false);
      pool->LightsObjs.push_back(l);
    }
    for (int i = 0; i < heads; ++i) {
      engine::SceneObject* h = world.create_object("Head_" + std::to_string(i));
      h->set_position({0, 9, 10.0f + 10.0f * static_cast<float>(i)});
      heads_.push_back(h->add_component<game::LightPosInfos>());
    }
    frame();
  }
  int lit() const {
    return static_cast<int>(
        std::count_if(heads_.begin(), heads_.end(), [](auto* h) { return h->GetLightThisPoint; }));
  }
  // Every lit head's light stands on it and is switched on.
  void expect_lights_on_their_heads() {
    for (auto* h : heads_) {
      engine::SceneObject* l = h->GetLightThisPoint.get();
      if (!l) continue;
      EXPECT_TRUE(l->active_in_hierarchy()) << h->object().name();
      EXPECT_NEAR(engine::distance(l->position(), h->object().position()), 0, 1e-4f);
    }
  }

  game::LighingPoolingObj* pool = nullptr;
  std::vector<game::LightPosInfos*> heads_;
};

TEST_F(LampPool, FourLightsAndSixHeadsInViewLightTheFourNearestAndALeavingHeadPassesItsLightOn) {
  build(4, 6);
  pool->SetNights();
  for (auto* h : heads_) h->on_became_visible();
  frame();
  EXPECT_EQ(lit(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(heads_[i]->GetLightThisPoint) << i;
  expect_lights_on_their_heads();
  EXPECT_EQ(pool->ListActivePos.size(), 2u);
  EXPECT_EQ(pool->ListDeactivePos.size(), 4u);
  EXPECT_TRUE(pool->ListLightObjDeactive.empty());

  // Head 1 turns out of view: its light goes back, and next frame lights head 4.
  engine::SceneObject* light = heads_[1]->GetLightThisPoint.get();
  heads_[1]->on_became_invisible();
  EXPECT_FALSE(heads_[1]->GetLightThisPoint);
  EXPECT_FALSE(heads_[1]->InActive);
  EXPECT_LT(light->position().y, -100);  // parked far away until needed
  frame();
  EXPECT_EQ(lit(), 4);
  EXPECT_EQ(heads_[4]->GetLightThisPoint.get(), light);
  expect_lights_on_their_heads();
}

TEST_F(LampPool, AHeadSeenTwiceWaitsOnce) {
  build(2, 1);
  heads_[0]->on_became_visible();
  heads_[0]->on_became_visible();
  EXPECT_EQ(pool->ListActivePos.size(), 1u);
  EXPECT_TRUE(heads_[0]->InActive);
}

TEST_F(LampPool, ByDayNoLightIsHandedOutAndDawnPutsOutEveryLightAtOnce) {
  build(3, 3);
  for (auto* h : heads_) h->on_became_visible();
  simulate(0.2f);
  EXPECT_EQ(lit(), 0);
  pool->SetNights();
  frame();
  EXPECT_EQ(lit(), 3);
  pool->Night = false;
  frame();
  EXPECT_EQ(lit(), 0);
  for (auto& l : pool->LightsObjs) EXPECT_FALSE(l->active_self());
  EXPECT_FALSE(pool->enabled());
  // The heads still in view get their lights back the next night.
  pool->SetNights();
  frame();
  EXPECT_EQ(lit(), 3);
  expect_lights_on_their_heads();
}

TEST_F(LampPool, AHeadWellNearerTheCameraTakesTheLightOfTheFarthestLitOne) {
  build(2, 6);
  pool->SetNights();
  // The far heads come into view first and take both lights.
  heads_[4]->on_became_visible();
  heads_[5]->on_became_visible();
  frame();
  ASSERT_TRUE(heads_[4]->GetLightThisPoint && heads_[5]->GetLightThisPoint);
  heads_[0]->on_became_visible();
  heads_[1]->on_became_visible();
  simulate(0.1f);
  EXPECT_TRUE(heads_[0]->GetLightThisPoint);
  EXPECT_TRUE(heads_[1]->GetLightThisPoint);
  EXPECT_EQ(lit(), 2);
  expect_lights_on_their_heads();
  // The far ones wait, still in view.
  EXPECT_TRUE(heads_[4]->InActive && heads_[5]->InActive);
}

TEST_F(LampPool, EachHeadFindsItsFamilysPoolByTag) {
  build(1, 0);
  engine::SceneObject* metal_obj = world.create_object("LightPooling_Metal");
  metal_obj->set_tag("LightPooling_Metal");
  auto* metal_pool = metal_obj->add_component<game::LighingPoolingObj>();
  auto* tower = world.create_object("Tower")->add_component<game::LightPosInfos>();
  auto* post = world.create_object("Post")->add_component<game::LightPosInfos>();
  post->BetonTowers = false;
  frame();
  EXPECT_EQ(tower->LighingPoolingObjSc.get(), pool);
  EXPECT_EQ(post->LighingPoolingObjSc.get(), metal_pool);
}

}  // namespace
}  // namespace game_test
