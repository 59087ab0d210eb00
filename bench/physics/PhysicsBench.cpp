// A city-like world stepped at 0.02 s: through the game's physics layer, and
// the same collision objects stepped by Bullet alone.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;

namespace {

constexpr int kGrid = 40;        // ground cells per side: 3,200 triangles
constexpr float kGround = 500;   // metres per side
constexpr int kBoxes = 200, kCars = 30, kWalkers = 40, kTriggers = 100;
constexpr float kStep = 0.02f;

float ground_height(float x, float z) { return 0.3f * std::sin(x * 0.05f) * std::cos(z * 0.05f); }

void ground_mesh(std::vector<Vec3>& v, std::vector<int>& idx) {
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      float x = -kGround / 2 + kGround * i / kGrid, z = -kGround / 2 + kGround * j / kGrid;
      v.push_back({x, ground_height(x, z), z});
    }
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      int a = i * (kGrid + 1) + j, b = a + 1, c = a + kGrid + 1, d = c + 1;
      idx.insert(idx.end(), {a, b, c, b, d, c});
    }
}

Vec3 box_place(int i) { return {-200.0f + (i % 20) * 20.0f, 4, -200.0f + (i / 20) * 40.0f}; }
Vec3 trigger_place(int i) { return {-195.0f + (i % 10) * 40.0f, 1, -190.0f + (i / 10) * 40.0f}; }
Vec3 car_place(int i) { return {-150.0f + (i % 6) * 60.0f, 1.0f, -150.0f + (i / 6) * 60.0f + 10}; }
Vec3 walker_place(int i) { return {-190.0f + (i % 8) * 50.0f, 0.5f, -185.0f + (i / 8) * 80.0f}; }
Vec3 walker_velocity(int i, int step) {
  float a = 0.3f * i + step * 0.01f;
  return {1.5f * std::cos(a), 0, 1.5f * std::sin(a)};
}

// Walks a controller round in a slow circle with the game's constant gravity.
class Walker : public Behaviour {
  ENGINE_COMPONENT(Walker)
 public:
  int index = 0;
  int steps = 0;
  CharacterController* controller = nullptr;
  void on_physics_step() override {
    Vec3 v = walker_velocity(index, steps++);
    if (!controller->is_grounded()) v.y = -9.81f;
    controller->move(v * kStep);
  }
};

struct GameWorld {
  World world;
  GameWorld() {
    world.time().fixed_dt = kStep;
    install_physics(world);
    SceneObject* g = world.create_object("Ground");
    std::vector<Vec3> v;
    std::vector<int> idx;
    ground_mesh(v, idx);
    g->add_component<MeshCollider>()->set_mesh(v, idx);
    for (int i = 0; i < kBoxes; ++i) {
      SceneObject* b = world.create_object("Building");
      b->set_position(box_place(i));
      b->add_component<BoxCollider>()->set_size({8, 8, 8});
    }
    for (int i = 0; i < kTriggers; ++i) {
      SceneObject* t = world.create_object("Point");
      t->set_position(trigger_place(i));
      auto* c = t->add_component<BoxCollider>();
      c->set_size({3, 2, 3});
      c->set_trigger(true);
    }
    for (int i = 0; i < kCars; ++i) {
      SceneObject* car = world.create_object("Car");
      car->set_position(car_place(i));
      auto* shell = car->add_component<BoxCollider>();
      shell->set_size({1.8f, 0.8f, 4.2f});
      shell->set_center({0, 0.6f, 0});
      auto* body = car->add_component<RigidBody>();
      body->set_mass(1200);
      body->set_center_of_mass({0, 0.25f, 0});
      const Vec3 mounts[4] = {{-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f},
                              {0.8f, 0.3f, -1.3f}};
      for (int k = 0; k < 4; ++k) {
        SceneObject* w = car->add_child("Wheel");
        w->set_local_position(mounts[k]);
        auto* wc = w->add_component<WheelCollider>();
        wc->radius = 0.35f;
        if (k >= 2) wc->motor_torque = 300;
        if (k < 2) wc->steer_angle = 8;
      }
    }
    for (int i = 0; i < kWalkers; ++i) {
      SceneObject* p = world.create_object("Walker");
      p->set_position(walker_place(i));
      auto* c = p->add_component<CharacterController>();
      c->set_height(1.8f);
      c->set_radius(0.35f);
      c->set_center({0, 0.9f, 0});
      auto* w = p->add_component<Walker>();
      w->index = i;
      w->controller = c;
    }
    world.simulate(1.0f, kStep);  // settle
  }
  void step() { world.tick(kStep); }
};

// The same collision objects in a bare Bullet world: cars are plain boxes kept
// moving by a force, walkers kinematic capsules placed each step.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  std::vector<Vec3> verts;
  std::vector<int> idx;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> cars;
  std::vector<btCollisionObject*> walkers;
  int steps = 0;

  btCollisionObject* add_object(btCollisionShape* shape, Vec3 p, int flags) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(p.x, p.y, p.z));
    o->setWorldTransform(t);
    o->setCollisionFlags(flags);
    btCollisionObject* raw = o.get();
    dynamics.addCollisionObject(raw);
    objects.push_back(std::move(o));
    return raw;
  }
  BareWorld() {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    ground_mesh(verts, idx);
    mesh = std::make_unique<btTriangleIndexVertexArray>(int(idx.size() / 3), idx.data(),
                                                        3 * int(sizeof(int)), int(verts.size()),
                                                        &verts[0].x, int(sizeof(Vec3)));
    shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true));
    add_object(shapes.back().get(), {0, 0, 0}, btCollisionObject::CF_STATIC_OBJECT);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(4, 4, 4)));
    for (int i = 0; i < kBoxes; ++i)
      add_object(shapes.back().get(), box_place(i), btCollisionObject::CF_STATIC_OBJECT);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.5f, 1, 1.5f)));
    for (int i = 0; i < kTriggers; ++i)
      add_object(shapes.back().get(), trigger_place(i),
                 btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    shapes.push_back(std::make_unique<btCapsuleShape>(0.35f, 1.1f));
    for (int i = 0; i < kWalkers; ++i) {
      auto* w = add_object(shapes.back().get(), walker_place(i) + Vec3(0, 0.9f, 0),
                           btCollisionObject::CF_KINEMATIC_OBJECT);
      w->setActivationState(DISABLE_DEACTIVATION);
      walkers.push_back(w);
    }
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.4f, 2.1f)));
    for (int i = 0; i < kCars; ++i) {
      btVector3 inertia;
      shapes.back()->calculateLocalInertia(1200, inertia);
      auto rb = std::make_unique<btRigidBody>(1200, nullptr, shapes.back().get(), inertia);
      Vec3 p = car_place(i);
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(p.x, p.y, p.z));
      rb->setWorldTransform(t);
      rb->setActivationState(DISABLE_DEACTIVATION);
      dynamics.addRigidBody(rb.get());
      cars.push_back(rb.get());
      objects.push_back(std::move(rb));
    }
    for (int i = 0; i < 50; ++i) step();
  }
  ~BareWorld() {
    for (auto& o : objects) dynamics.removeCollisionObject(o.get());
  }
  void step() {
    for (size_t i = 0; i < walkers.size(); ++i) {
      btTransform t = walkers[i]->getWorldTransform();
      Vec3 v = walker_velocity(int(i), steps) * kStep;
      t.setOrigin(t.getOrigin() + btVector3(v.x, v.y, v.z));
      walkers[i]->setWorldTransform(t);
    }
    for (btRigidBody* c : cars) c->applyCentralForce(btVector3(0, 0, 2000));
    dynamics.stepSimulation(kStep, 0, kStep);
    ++steps;
  }
};

void BM_StepThroughOurLayer(benchmark::State& state) {
  GameWorld w;
  for (auto _ : state) w.step();
}
BENCHMARK(BM_StepThroughOurLayer)->Unit(benchmark::kMicrosecond);

void BM_StepBulletAlone(benchmark::State& state) {
  BareWorld w;
  for (auto _ : state) w.step();
}
BENCHMARK(BM_StepBulletAlone)->Unit(benchmark::kMicrosecond);

template <class W>
double microseconds_per_step(int steps) {
  W w;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) w.step();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / steps;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double ours = microseconds_per_step<GameWorld>(500);
  double bare = microseconds_per_step<BareWorld>(500);
  std::printf("physics step: our layer %.1f us, Bullet alone %.1f us, ratio %.2f\n", ours, bare,
              ours / bare);
  return 0;
}
