/*
 * Gives a test a world with physics already installed, short helpers that build colliders and
 * bodies in it, and a behaviour that records callbacks. A test creates its objects, attaches the
 * recorder where it wants to listen, advances time with step() or simulate(), then reads positions
 * or the recorded events. The helpers never advance time themselves, so motion and callbacks show
 * up only after one of those calls.
 */
#pragma once
// A small world with physics for the physics tests, and a behaviour that
// counts the physics callbacks it hears.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

class Listener : public Behaviour {
  ENGINE_COMPONENT(Listener)
 public:
  std::vector<std::string> events;  // "enter:<other object>", "begin:<other object>", ...
  std::vector<Contact> begins;
  std::vector<ControllerHit> controller_hits;
  // Grows only on trigger enter, so its indices follow the enter events alone, not the positions
  // in events.
  std::vector<Collider*> self_colliders;

  // Matches from the start of the string: "begin:" counts every begin, and "begin:Ball" would
  // count an object named Ball2 as well.
  int count(const std::string& prefix) const {
    int n = 0;
    for (auto& e : events)
      if (e.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  void on_contact_begin(const Contact& c) override {
    events.push_back("begin:" + c.object->name());
    begins.push_back(c);
  }
  void on_contact_end(const Contact& c) override { events.push_back("end:" + c.object->name()); }
  void on_trigger_enter(const TriggerEvent& e) override {
    events.push_back("enter:" + e.other->object().name());
    self_colliders.push_back(e.self_collider);
  }
  void on_trigger_exit(const TriggerEvent& e) override {
    events.push_back("exit:" + e.other->object().name());
  }
  void on_controller_hit(const ControllerHit& h) override {
    events.push_back("hit:" + h.object->name());
    controller_hits.push_back(h);
  }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() { physics = install_physics(world); }

  // Runs frames of one physics step each.
  void simulate(float seconds) { world.simulate(seconds, world.time().fixed_dt); }
  void step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.tick(world.time().fixed_dt);
  }

  // The box is 1 m thick and centred on its object, so a top of 0 needs the object at -0.5.
  SceneObject* ground(float top = 0, float size = 400) {
    SceneObject* g = world.create_object("Ground");
    g->set_position({0, top - 0.5f, 0});
    g->add_component<BoxCollider>()->set_size({size, 1, size});
    return g;
  }
  // A mass of 0 or less adds no RigidBody and leaves plain scenery, so a caller that goes on to
  // fetch the body must pass a positive mass.
  SceneObject* box(const std::string& name, Vec3 pos, Vec3 size, float mass, bool trigger = false) {
    SceneObject* o = world.create_object(name);
    o->set_position(pos);
    auto* c = o->add_component<BoxCollider>();
    c->set_size(size);
    c->set_trigger(trigger);
    if (mass > 0) o->add_component<RigidBody>()->set_mass(mass);
    return o;
  }
  SceneObject* ball(const std::string& name, Vec3 pos, float radius, float mass) {
    SceneObject* o = world.create_object(name);
    o->set_position(pos);
    o->add_component<SphereCollider>()->set_radius(radius);
    if (mass > 0) o->add_component<RigidBody>()->set_mass(mass);
    return o;
  }
  Listener* listen(SceneObject* o) { return o->add_component<Listener>(); }

  World world;
  PhysicsWorld* physics = nullptr;
};

}  // namespace physics_test
