#pragma once
// A small city for the population's behaviours: physics, animation and stored
// settings in a fresh folder, a camera object, a manager, and helpers that
// build road points, walk points, traffic cars and pedestrians by hand.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Settings.h"
#include "game/population/AIHPath.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "game/population/Path.h"

namespace population_test {

using engine::SceneObject;
using engine::Vec3;

class PopulationFixture : public ::testing::Test {
 protected:
  PopulationFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    data_dir_ = std::filesystem::temp_directory_path() / ("boulevard_population_" + name);
    std::filesystem::remove_all(data_dir_);
    std::filesystem::create_directories(data_dir_);
    physics = engine::install_physics(world);
    engine::install_animation(world);
    settings = engine::install_settings(world, data_dir_.string());
    camera = world.create_object("MainCamera");
    camera->set_tag("MainCamera");
  }
  ~PopulationFixture() override {
    std::error_code ignored;
    std::filesystem::remove_all(data_dir_, ignored);
  }

  // The manager on an object tagged "AI_Control"; its first frame runs on the next frame.
  game::AiControl* make_manager(int max_car = 3, int max_pepole = 3) {
    SceneObject* o = world.create_object("AI_Control");
    o->set_tag("AI_Control");
    auto* m = o->add_component<game::AiControl>();
    m->MaxCar = max_car;
    m->MaxPepole = max_pepole;
    return m;
  }

  // A road point with a lane-sized trigger, facing +z, with one next point 20 m ahead.
  game::Path* road_point(Vec3 at, const std::string& name = "Path") {
    SceneObject* o = world.create_object(name);
    o->set_tag("Path");
    o->set_position(at);
    auto* box = o->add_component<engine::BoxCollider>();
    box->set_size({6, 3, 3});
    box->set_trigger(true);
    return o->add_component<game::Path>();
  }
  game::AIHPath* walk_point(Vec3 at, const std::string& name = "Walk") {
    SceneObject* o = world.create_object(name);
    o->set_tag("H_Path");
    o->set_position(at);
    auto* box = o->add_component<engine::BoxCollider>();
    box->set_size({1.5f, 1.5f, 1.5f});
    box->set_trigger(true);
    return o->add_component<game::AIHPath>();
  }

  // A traffic car: kinematic body, box collider tagged like the car, and its AI.
  game::CarAiBasic* car(Vec3 at, const std::string& tag = "CarAI") {
    SceneObject* o = world.create_object("Car");
    o->set_tag(tag);
    o->set_position(at);
    auto* body = o->add_component<engine::RigidBody>();
    body->set_mass(1200);
    body->set_kinematic(true);
    auto* box = o->add_component<engine::BoxCollider>();
    box->set_size({1.8f, 1.4f, 4.2f});
    box->set_center({0, 0.7f, 0});
    auto* ai = o->add_component<game::CarAiBasic>();
    ai->Speed = 10;
    return ai;
  }

  // A pedestrian with a capsule controller and an animator holding the names it sets.
  game::AIPepolCity* pedestrian(Vec3 at) {
    SceneObject* o = world.create_object("Pepole");
    o->set_tag("Pepol_AI");
    o->set_position(at);
    auto* cc = o->add_component<engine::CharacterController>();
    cc->set_radius(0.3f);
    cc->set_height(1.8f);
    cc->set_center({0, 0.9f, 0});
    auto* anim = o->add_component<engine::Animator>();
    anim->apply_root_motion = false;
    anim->set_controller(controller());
    return o->add_component<game::AIPepolCity>();
  }

  static std::shared_ptr<engine::AnimatorController> controller() {
    static auto c = [] {
      auto c = std::make_shared<engine::AnimatorController>("PedestrianTest");
      for (const char* f : {"WalkSpeed", "RedyAttack"}) c->add_float(f);
      for (const char* i : {"Tars", "Cherlik", "Tane_F", "Tane_B"}) c->add_int(i);
      for (const char* b : {"Idels", "Working", "Drivering"}) c->add_bool(b);
      c->add_state("Blend_Tree_Move");
      return c;
    }();
    return c;
  }

  // Ground under everything, so controllers stand.
  void ground() {
    SceneObject* g = world.create_object("Ground");
    g->set_position({0, -0.5f, 0});
    g->add_component<engine::BoxCollider>()->set_size({2000, 1, 2000});
  }

  void simulate(float seconds) { world.simulate(seconds, kFrame); }
  void frame() { world.tick(kFrame); }

  static constexpr float kFrame = 1.0f / 60.0f;
  engine::World world{3};
  engine::PhysicsWorld* physics = nullptr;
  engine::Settings* settings = nullptr;
  SceneObject* camera = nullptr;

 private:
  std::filesystem::path data_dir_;
};

}  // namespace population_test
