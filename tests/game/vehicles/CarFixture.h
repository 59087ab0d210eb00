/*
 * Builds the world the vehicle tests share and gives them the steps to drive in it. The
 * constructor sets up everything but the cars, with the driving model switched off. A test then
 * calls make_car, changes the car's record if it needs to, and calls take_wheel, which lets the
 * car settle and hands it to the model. There is one model for all cars, so a test leaves one car
 * before it takes another. Time passes only through the frame calls, on which take_wheel and
 * run_until are built.
 */
#pragma once
// A flat test ground with the cars object (the one driving model), a main
// camera, and cars built here: a 1,200 kg box on four wheels with two front
// doors, their hinges, a driver's seat and four walk-around points.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarDoorsInfo.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/vehicles/PathEnterCar.h"
#include "tests/game/GameFixture.h"

namespace game_test {

using engine::SceneObject;
using engine::Vec3;

// Plain pointers to objects that live in the test's world, so a copy refers to the same car and
// not to a second one. They are null until make_car fills them.
struct FixtureCar {
  SceneObject* root = nullptr;
  game::CarsInfoController* info = nullptr;
  engine::RigidBody* body = nullptr;
  engine::WheelCollider* wheel[4] = {};  // front left, front right, rear left, rear right
  SceneObject* door[2] = {};             // "Door_FL", "Door_FR"
  SceneObject* hinge[2] = {};            // "Door_FL_Bone", "Door_FR_Bone"
  SceneObject* seat = nullptr;
  float kmh() const { return glm::length(body->velocity()) * 3.6f; }
  // Only the part of the velocity along the car's nose counts, so the value is negative when it
  // rolls backwards, and a sideways slide adds nothing. For example, 5 m/s straight back reads
  // -18.
  float forward_kmh() const { return glm::dot(body->velocity(), root->forward()) * 3.6f; }
};

class CarFixture : public GameFixture {
 protected:
  CarFixture() {
    SceneObject* g = world.create_object("Ground");
    // The box is 1 m thick, so its centre at -0.5 puts the ground surface at height 0.
    g->set_position({0, -0.5f, 0});
    g->add_component<engine::BoxCollider>()->set_size({2000, 1, 2000});
    cars = world.create_object("Cars");
    cars->set_tag("CarsController");
    model = cars->add_component<game::CarController>();
    model->set_enabled(false);
    // Speeds in km/h that part the gear bands. The engine pitch test relies on 20 and 45.
    model->GeareRatio = {20, 45, 70, 100, 140};
    camera = world.create_object("MainCamera");
    camera->set_tag("MainCamera");
    camera->set_position({0, 3, -10});
    camera->add_component<engine::Camera>()->field_of_view = 45;
    driving_panel = world.create_object("Driver_UI");
    foot_panel = world.create_object("Canvas_ControllerPlayer");
    // The player starts on foot, with only the walking panel showing.
    driving_panel->set_active(false);
    model->CarCotrollerUi = driving_panel;
    model->PlayerUi = foot_panel;
  }

  FixtureCar make_car(Vec3 position, float yaw = 0, const std::string& name = "Car") {
    FixtureCar c;
    c.root = world.create_object(name);
    c.root->set_tag("Car");
    c.root->set_position_and_rotation(position, engine::quat_from_euler({0, yaw, 0}));
    auto* shell = c.root->add_component<engine::BoxCollider>();
    shell->set_size({1.8f, 0.8f, 4.2f});
    // The shell spans heights 0.2 to 1.0 while the wheels reach down to 0.3 - 0.35 = -0.05, so the
    // car stands on its wheels and not on its box.
    shell->set_center({0, 0.6f, 0});
    c.body = c.root->add_component<engine::RigidBody>();
    c.body->set_mass(1200);
    c.root->add_component<engine::AudioSource>()->loop = true;
    c.info = c.root->add_component<game::CarsInfoController>();
    c.info->SetcenterOfMass = {0, 0.25f, 0};
    c.info->MaxTorque = 2000;
    const Vec3 mounts[4] = {
        {-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}};
    const char* names[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    // The order matters: the tests and the record's lists both use these indices, and each wheel
    // has its mesh at the same place in WheelTransform.
    for (int i = 0; i < 4; ++i) {
      SceneObject* w = c.root->add_child(names[i]);
      w->set_local_position(mounts[i]);
      c.wheel[i] = w->add_component<engine::WheelCollider>();
      c.wheel[i]->radius = 0.35f;
      c.info->Wheels.push_back(c.wheel[i]);
      SceneObject* mesh = c.root->add_child(std::string("Mesh_") + names[i]);
      mesh->add_child("Tyre");
      c.info->WheelTransform.push_back(mesh);
    }
    const char* doors[2] = {"Door_FL", "Door_FR"};
    for (int i = 0; i < 2; ++i) {
      const float side = i == 0 ? -1.0f : 1.0f;
      c.door[i] = c.root->add_child(doors[i]);
      // The door marker stands 0.9 m out from the side of the shell, while the hinge below sits on
      // the side itself. Door and hinge are pushed together so that one index finds both.
      c.door[i]->set_local_position({side * 1.8f, 0, 0.4f});
      c.door[i]->set_local_euler({0, side < 0 ? 270.0f : 90.0f, 0});
      c.hinge[i] = c.root->add_child(std::string(doors[i]) + "_Bone");
      c.hinge[i]->set_local_position({side * 0.9f, 0.6f, 0.9f});
      c.info->Doors.push_back(c.door[i]);
      c.info->DoorsMainBones.push_back(c.hinge[i]);
    }
    c.seat = c.root->add_child("Seat_Driver");
    c.seat->set_local_position({-0.4f, 0.75f, 0.2f});
    c.info->ChairPos = c.seat;
    // Each point is 1.5 m clear of the shell in both directions: 2.4 - 0.9 to the side and 3.6 -
    // 2.1 along the car.
    const Vec3 corners[4] = {
        {-2.4f, 0, 3.6f}, {2.4f, 0, 3.6f}, {-2.4f, 0, -3.6f}, {2.4f, 0, -3.6f}};
    for (const Vec3& at : corners) {
      SceneObject* p = c.root->add_child("Path_EnterCar");
      p->set_local_position(at);
      p->add_component<engine::SphereCollider>()->set_radius(0.6f);
      p->get_component<engine::SphereCollider>()->set_trigger(true);
      p->add_component<game::PathEnterCar>();
      // The points sleep until a walk round the car needs them.
      p->set_active(false);
      c.info->DriverPathsEnter.push_back(p);
    }
    return c;
  }

  // The car settles on its wheels and the player takes the wheel.
  void take_wheel(FixtureCar& c) {
    // Cars are made slightly above the ground, so they need this time to drop and come to rest.
    // The frame after the hand-over lets the model run once before a test reads it.
    simulate(0.5f);
    c.info->InCarSetting();
    frame();
  }

  // Runs frames until `done` holds or `max_seconds` pass; returns the seconds taken.
  template <class Fn>
  float run_until(float max_seconds, Fn done) {
    // The condition is tested after each frame, so at least one frame passes even if it already
    // holds. Running out of time is not reported as a failure, so callers check the condition
    // themselves.
    const int frames = static_cast<int>(max_seconds / kFrame);
    for (int i = 0; i < frames; ++i) {
      frame();
      if (done()) return (i + 1) * kFrame;
    }
    return max_seconds;
  }

  // Sets the car rolling straight ahead at `kmh` (it stays near that speed for a frame).
  void roll_at(FixtureCar& c, float kmh) { c.body->set_velocity(c.root->forward() * (kmh / 3.6f)); }

  // It has no rigid body, so nothing that hits it can move it.
  SceneObject* wall(Vec3 centre, Vec3 size) {
    SceneObject* o = world.create_object("Wall");
    o->set_position(centre);
    o->add_component<engine::BoxCollider>()->set_size(size);
    return o;
  }

  SceneObject* cars = nullptr;
  game::CarController* model = nullptr;
  SceneObject* camera = nullptr;
  SceneObject* driving_panel = nullptr;
  SceneObject* foot_panel = nullptr;
};

}  // namespace game_test
