// A city-like world stepped at 0.02 s: through the game's physics layer; the
// same world written directly against Bullet with the same queries each step
// (the fair comparison); and the same collision objects stepped by Bullet with
// no queries at all (Bullet's step alone).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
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

// 40 x 40 cells of two triangles each; a cell is 12.5 m wide.
constexpr int kGrid = 40;       // ground cells per side: 3,200 triangles
constexpr float kGround = 500;  // metres per side
constexpr int kBoxes = 200, kCars = 30, kWalkers = 40, kTriggers = 100;
constexpr int kParked = 60;  // for the parked-cars figure only
constexpr float kStep = 0.02f;

// The ground stays within 0.3 m of y = 0, so the placements below can use fixed heights.
float ground_height(float x, float z) {
  return 0.3f * std::sin(x * 0.05f) * std::cos(z * 0.05f);
}

// Writes (kGrid + 1) squared vertices, 1,681 in all, with j running fastest: vertex (i, j) has
// index i * 41 + j, which the index loop relies on.
void ground_mesh(std::vector<Vec3>& v, std::vector<int>& idx) {
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      // kGround is a float and is multiplied first, so the division does not truncate: i = 10
      // gives -250 + 125 = -125.
      float x = -kGround / 2 + kGround * i / kGrid, z = -kGround / 2 + kGround * j / kGrid;
      v.push_back({x, ground_height(x, z), z});
    }
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      // Cell (0, 0) has a = 0, b = 1, c = 41, d = 42 and gives triangles 0-1-41 and 1-42-41. Both
      // share the diagonal b-c and wind so that their normals point up.
      int a = i * (kGrid + 1) + j, b = a + 1, c = a + kGrid + 1, d = c + 1;
      idx.insert(idx.end(), {a, b, c, b, d, c});
    }
}

// The place functions are shared by the worlds, so a change here moves the same object in each of
// them. Integer division picks the row: box 25 is column 5 of row 1, at x = -100, z = -160.
Vec3 box_place(int i) {
  return {-200.0f + (i % 20) * 20.0f, 4, -200.0f + (i / 20) * 40.0f};
}
// Trigger rows start 10 m beyond the box rows and both repeat every 40 m in z, so the triggers
// stand in the gaps between buildings.
Vec3 trigger_place(int i) {
  return {-195.0f + (i % 10) * 40.0f, 1, -190.0f + (i / 10) * 40.0f};
}
// Two rows at z = 215 and 230, past the last building row at z = 160 and clear of the moving cars
// and walkers.
Vec3 parked_place(int i) {
  return {-230.0f + (i % 40) * 11.5f, 1.0f, 215.0f + (i / 40) * 15};
}
// Six cars a row, 60 m apart; the extra 10 m in z puts them between building rows. Car 7 starts at
// x = -90, z = -80.
Vec3 car_place(int i) {
  return {-150.0f + (i % 6) * 60.0f, 1.0f, -150.0f + (i / 6) * 60.0f + 10};
}
Vec3 walker_place(int i) {
  return {-190.0f + (i % 8) * 50.0f, 0.5f, -185.0f + (i / 8) * 80.0f};
}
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
  // Not owned. GameWorld sets it right after adding the component, before the world first ticks;
  // on_physics_step uses it unchecked.
  CharacterController* controller = nullptr;
  void on_physics_step() override {
    Vec3 v = walker_velocity(index, steps++);
    // A fixed falling speed, not an accumulated one: 9.81 * 0.02 = 0.196 m down per step. The
    // grounded state read here is the one left by the previous move.
    if (!controller->is_grounded()) v.y = -9.81f;
    controller->move(v * kStep);
  }
};

struct GameWorld {
  World world;
  // A car on four wheels: driven round in a circle, or parked with its brakes on.
  void add_car(Vec3 at, bool parked) {
    SceneObject* car = world.create_object("Car");
    car->set_position(at);
    auto* shell = car->add_component<BoxCollider>();
    shell->set_size({1.8f, 0.8f, 4.2f});
    shell->set_center({0, 0.6f, 0});
    auto* body = car->add_component<RigidBody>();
    body->set_mass(1200);
    // The centre of mass is 0.35 m below the shell's centre (0.6 - 0.25) and 0.05 m below the
    // wheel mounts (0.3 - 0.25). BulletGameWorld repeats these differences, so change both
    // together.
    body->set_center_of_mass({0, 0.25f, 0});
    const Vec3 mounts[4] = {
        {-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}};
    for (int k = 0; k < 4; ++k) {
      SceneObject* w = car->add_child("Wheel");
      w->set_local_position(mounts[k]);
      auto* wc = w->add_component<WheelCollider>();
      wc->radius = 0.35f;
      // A parked wheel gets brake torque only; skipping the rest leaves its motor and steering
      // untouched.
      if (parked) {
        wc->brake_torque = 6000;
        continue;
      }
      // Wheels 0 and 1 are the front pair at z = 1.3 and steer; 2 and 3 are the rear pair and
      // drive.
      if (k >= 2) wc->motor_torque = 300;
      if (k < 2) wc->steer_angle = 8;
    }
  }
  explicit GameWorld(int parked = 0) {
    // The fixed step equals the tick length that step() passes, so that one tick stands for one
    // physics step, as in the Bullet worlds.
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
    for (int i = 0; i < kCars; ++i) add_car(car_place(i), false);
    for (int i = 0; i < parked; ++i) add_car(parked_place(i), true);
    for (int i = 0; i < kWalkers; ++i) {
      SceneObject* p = world.create_object("Walker");
      p->set_position(walker_place(i));
      auto* c = p->add_component<CharacterController>();
      c->set_height(1.8f);
      c->set_radius(0.35f);
      // Half the height, which puts the capsule's bottom at the object's origin: the walker's
      // position is its feet.
      c->set_center({0, 0.9f, 0});
      auto* w = p->add_component<Walker>();
      w->index = i;
      w->controller = c;
    }
    // Settle; parked cars take a few seconds more to fall asleep.
    world.simulate(parked > 0 ? 4.0f : 1.0f, kStep);
  }
  void step() { world.tick(kStep); }
};

// The same world with kParked cars parked along its far edge, asleep.
struct GameWorldWithParkedCars : GameWorld {
  GameWorldWithParkedCars() : GameWorld(kParked) {}
};

// The same world written directly against Bullet, doing each step the work the
// game needs of Bullet: four suspension rays per car (rayTest), each walker's
// overlap test and its convex sweeps along and down (contactTest,
// convexSweepTest), and the touching pairs read from the dispatcher's
// manifolds, compared with the last step's to find what began and ended.
// Statics are filtered from each other and sleep, as a careful direct user of
// Bullet would set them up.
struct BulletGameWorld {
  // Lengths are metres, kSpring is N/m and kDamper N per m/s. A wheel at rest carries 1200 * 9.81
  // / 4 = 2943 N, which compresses the spring by about 0.084 m.
  static constexpr float kSkin = 0.02f, kStepOffset = 0.3f, kRadius = 0.35f;
  static constexpr float kTravel = 0.3f, kWheelRadius = 0.35f, kSpring = 35000, kDamper = 4500;
  static constexpr int kStatic = btBroadphaseProxy::StaticFilter;
  static constexpr int kSensor = btBroadphaseProxy::SensorTrigger;
  static constexpr int kCharacter = btBroadphaseProxy::CharacterFilter;
  static constexpr int kAll = btBroadphaseProxy::AllFilter;

  struct Walker {
    btCollisionObject* object = nullptr;
    // Set by the downward sweep at the end of move() and read in the next step, where it decides
    // both the falling speed and how far down to probe.
    bool grounded = false;
  };
  struct Car {
    btRigidBody* body = nullptr;
    btVector3 mounts[4];  // relative to the centre of mass
  };
  using PairKey = std::pair<const btCollisionObject*, const btCollisionObject*>;

  // Skips one object (the caster itself) and the triggers.
  struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;
    RayCallback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
        : ClosestRayResultCallback(a, b), self(s) {}
    // Triggers are created with CF_NO_CONTACT_RESPONSE, so hasContactResponse() rules them out;
    // their mask alone would let a default ray hit them. The base call keeps Bullet's group and
    // mask test.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != self && o->hasContactResponse() &&
             ClosestRayResultCallback::needsCollision(proxy);
    }
  };
  struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    SweepCallback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
        : ClosestConvexResultCallback(a, b), self(s) {}
    // The moving capsule is itself in the world and would block its own sweep from the start if it
    // were not skipped.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != self && o->hasContactResponse() &&
             ClosestConvexResultCallback::needsCollision(proxy);
    }
  };
  // Collects the single deepest penetration and the vector that undoes it, not a sum over
  // contacts. One call of contactTest may report many points.
  struct Overlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    btVector3 push{0, 0, 0};
    btScalar deepest = 0;
    explicit Overlap(const btCollisionObject* s) : self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o->hasContactResponse() && ContactResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      btScalar d = cp.getDistance();
      // Distances are negative when shapes overlap, and deepest starts at 0, so points that are
      // merely close leave push at zero.
      if (d < deepest) {
        deepest = d;
        bool first = w0->getCollisionObject() == self;
        // Bullet's contact normal points from B towards A. If self is A, the way out is along it,
        // otherwise against it; a distance of -0.03 gives a push of 0.03 m.
        push = (first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
      }
      return 0;
    }
  };

  // The dynamics world keeps plain pointers to the four members before it, so they must be
  // declared first and thereby outlive it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  // The mesh reads these two arrays in place through pointers, so they must not be resized or
  // changed once it is built.
  std::vector<Vec3> verts;
  std::vector<int> idx;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<Car> cars;
  std::vector<Walker> walkers;
  // Sorted pairs of the last step, and the list being filled for this one. Swapping them keeps
  // both allocations in use from step to step.
  std::vector<PairKey> touching, now;
  std::unique_ptr<btCapsuleShape> capsule;
  int steps = 0;
  size_t began = 0, ended = 0;

  // The objects vector owns the result and the returned pointer is borrowed. It stays valid as the
  // vector grows, because only the unique_ptrs move. The shape is not owned either and must
  // outlive the object.
  btCollisionObject* add_object(btCollisionShape* shape, Vec3 p, int flags, int group, int mask,
                                int activation) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(p.x, p.y, p.z));
    o->setWorldTransform(t);
    o->setCollisionFlags(flags);
    o->forceActivationState(activation);
    btCollisionObject* raw = o.get();
    dynamics.addCollisionObject(raw, group, mask);
    objects.push_back(std::move(o));
    return raw;
  }

  BulletGameWorld() {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes bounding boxes of active objects only, which spares the sleeping
    // statics; something moved by hand has to update its own, as move() does.
    dynamics.setForceUpdateAllAabbs(false);
    ground_mesh(verts, idx);
    // Counts and strides: three ints per triangle, one Vec3 per vertex, with the coordinates read
    // as consecutive floats starting at x.
    mesh = std::make_unique<btTriangleIndexVertexArray>(int(idx.size() / 3), idx.data(),
                                                        3 * int(sizeof(int)), int(verts.size()),
                                                        &verts[0].x, int(sizeof(Vec3)));
    const int fixed = btCollisionObject::CF_STATIC_OBJECT;
    shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true));
    // kAll has every bit set, so the XOR clears just the static bit and buildings and ground never
    // pair with each other.
    add_object(shapes.back().get(), {0, 0, 0}, fixed, kStatic, kAll ^ kStatic, ISLAND_SLEEPING);
    // Bullet takes half extents: 4 here is the 8 m cube of GameWorld. One shape serves all the
    // boxes.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(4, 4, 4)));
    for (int i = 0; i < kBoxes; ++i)
      add_object(shapes.back().get(), box_place(i), fixed, kStatic, kAll ^ kStatic,
                 ISLAND_SLEEPING);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.5f, 1, 1.5f)));
    for (int i = 0; i < kTriggers; ++i)
      add_object(shapes.back().get(), trigger_place(i),
                 fixed | btCollisionObject::CF_NO_CONTACT_RESPONSE, kSensor,
                 kAll ^ (kStatic | kSensor), DISABLE_DEACTIVATION);
    // The capsule height passed to Bullet leaves out the two round ends: 1.8 - 0.7 = 1.1 m of
    // cylinder for a 1.8 m walker.
    capsule = std::make_unique<btCapsuleShape>(kRadius, 1.8f - 2 * kRadius);
    for (int i = 0; i < kWalkers; ++i) {
      Walker w;
      // Bullet's capsule is centred on its object, so 0.9 m is added to the walker's foot
      // position.
      w.object = add_object(capsule.get(), walker_place(i) + Vec3(0, 0.9f, 0),
                            btCollisionObject::CF_KINEMATIC_OBJECT, kCharacter,
                            kAll ^ (kStatic | kCharacter), DISABLE_DEACTIVATION);
      walkers.push_back(w);
    }
    // A car: its shell box above the centre of mass, as the game's layer builds it.
    auto shell = std::make_unique<btCompoundShape>(true, 1);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.4f, 2.1f)));
    btTransform up;
    up.setIdentity();
    up.setOrigin(btVector3(0, 0.35f, 0));
    shell->addChildShape(up, shapes.back().get());
    btVector3 inertia;
    shell->calculateLocalInertia(1200, inertia);
    for (int i = 0; i < kCars; ++i) {
      auto rb = std::make_unique<btRigidBody>(1200, nullptr, shell.get(), inertia);
      // car_place gives the car's origin; its centre of mass is 0.25 m higher.
      Vec3 p = car_place(i) + Vec3(0, 0.25f, 0);
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(p.x, p.y, p.z));
      rb->setWorldTransform(t);
      // Bullet scales spin by (1 - damping) to the power of dt, so this value yields a decay of
      // exp(-0.05 * dt), about 0.1 % per step.
      rb->setDamping(0, 1 - std::exp(-0.05f));
      rb->setSleepingThresholds(0.1f, 0.1f);
      dynamics.addRigidBody(rb.get(), btBroadphaseProxy::DefaultFilter, kAll);
      Car c;
      c.body = rb.get();
      const float x[4] = {-0.8f, 0.8f, -0.8f, 0.8f}, z[4] = {1.3f, 1.3f, -1.3f, -1.3f};
      for (int k = 0; k < 4; ++k) c.mounts[k] = btVector3(x[k], 0.05f, z[k]);
      cars.push_back(c);
      objects.push_back(std::move(rb));
    }
    // Moving the pointer leaves the compound where it is, so the cars' borrowed shape pointers
    // stay good.
    shapes.push_back(std::move(shell));
    // 50 steps of 0.02 s are the same 1 s of settling that GameWorld simulates without parked
    // cars.
    for (int i = 0; i < 50; ++i) step();  // settle
  }
  ~BulletGameWorld() {
    // Objects and shapes are declared after the dynamics world and so are destroyed before it;
    // taking them out first keeps it from holding dangling pointers.
    for (auto& o : objects) dynamics.removeCollisionObject(o.get());
  }

  // Spring and damper on each wheel's ray, rear drive and tyre grip across the wheel.
  void drive(Car& c) {
    // Forces only add up here; stepSimulation applies and then clears them, so drive() must run
    // before each step.
    btRigidBody& b = *c.body;
    const btTransform& t = b.getWorldTransform();
    btVector3 up = t.getBasis().getColumn(1), fwd = t.getBasis().getColumn(2);
    float share = 1200 / 4.0f;
    for (int k = 0; k < 4; ++k) {
      btVector3 mount = t * c.mounts[k];
      // The ray reaches the full travel plus the wheel radius, 0.65 m below the mount. A wheel
      // whose ray misses is in the air and adds no force.
      btVector3 end = mount - up * (kTravel + kWheelRadius);
      RayCallback ray(mount, end, &b);
      dynamics.rayTest(mount, end, ray);
      if (!ray.hasHit()) continue;
      btVector3 rel = ray.m_hitPointWorld - b.getCenterOfMassPosition();
      btVector3 v = b.getVelocityInLocalPoint(rel);
      // Hit distance less the wheel radius. A fraction of 0.64 gives 0.416 - 0.35 = 0.066 m, and
      // at rest the spring then carries 35000 * (0.15 - 0.066) = 2940 N, a quarter of the car.
      float extension = ray.m_closestHitFraction * (kTravel + kWheelRadius) - kWheelRadius;
      // Upward motion lowers the load and downward motion raises it. The floor at 0 keeps the
      // suspension from pulling the car to the ground.
      float load = std::max(0.0f, kSpring * (0.5f * kTravel - extension) - kDamper * v.dot(up));
      btVector3 heading = k < 2 ? fwd.rotate(up, 8 * 0.0174533f) : fwd;
      btVector3 side = up.cross(heading).normalized();
      float grip = load;
      // Torque over radius: 300 / 0.35 is about 857 N, limited by the grip, which equals the
      // wheel's load.
      float along = k >= 2 ? std::min(300 / kWheelRadius, grip) : 0.0f;
      // The force that would cancel the sideways speed within one step, on this wheel's 300 kg
      // share: 0.1 m/s asks for 0.1 * 300 / 0.02 = 1500 N. Beyond the grip the tyre slides.
      float across = std::clamp(-v.dot(side) * share / kStep, -grip, grip);
      b.applyForce(up * load + heading * along + side * across, rel);
    }
  }

  // Three stages in order, each starting where the last one ended: out of any overlap, along the
  // ground plane, then down. Sweeping from inside an obstacle would give no useful distance, so
  // the overlap goes first.
  void move(Walker& w, Vec3 d) {
    btCollisionObject* self = w.object;
    btTransform t = self->getWorldTransform();
    btVector3 pos = t.getOrigin();
    Overlap overlap(self);
    dynamics.contactTest(self, overlap);
    if (overlap.deepest < 0) pos += overlap.push;
    auto sweep = [&](btVector3 from, btVector3 to, btScalar& fraction, btVector3& normal) {
      btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
      SweepCallback cb(from, to, self);
      dynamics.convexSweepTest(capsule.get(), a, b, cb, 0);
      fraction = cb.m_closestHitFraction;
      normal = cb.m_hitNormalWorld;
      return cb.hasHit();
    };
    btScalar fraction;
    btVector3 normal;
    btVector3 along(d.x, 0, d.z);
    float len = along.length();
    // Skips a sweep of no length and protects the division by len below.
    if (len > 1e-6f) {
      if (sweep(pos, pos + along, fraction, normal))
        pos += along * std::max(0.0f, fraction - kSkin / len);
      else
        pos += along;
    }
    float fall = std::max(0.0f, -d.y);
    // On the ground the probe is 0.04 + 0.3 = 0.34 m, so the walker follows slopes and small drops
    // downwards. In the air it is 0.196 + 0.04 = 0.236 m, without the step height.
    float probe = fall + 2 * kSkin + (w.grounded ? kStepOffset : 0);
    btVector3 down(0, -probe, 0);
    if (sweep(pos, pos + down, fraction, normal)) {
      pos.setY(pos.y() - std::max(0.0f, fraction * probe - kSkin));
      // Only surfaces less than about 45 degrees steep count as ground; on a steeper one the
      // walker keeps its falling speed.
      w.grounded = normal.y() > 0.7f;
    } else {
      // With nothing below, just the fall is applied, not the longer probe. A walker leaving an
      // edge has a fall of 0 in that step and drops from the next.
      pos.setY(pos.y() - fall);
      w.grounded = false;
    }
    t.setOrigin(pos);
    self->setWorldTransform(t);
    // Makes the new place visible at once to the queries of walkers moved later in the same step.
    dynamics.updateSingleAabb(self);
  }

  // Pairs touching after the step, against those of the step before.
  void bookkeep() {
    now.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      bool any = false;
      // A manifold may exist while the shapes are merely near each other, so a point within 1 cm
      // is required before the pair counts as touching.
      for (int k = 0; k < m->getNumContacts() && !any; ++k)
        any = m->getContactPoint(k).getDistance() <= 0.01f;
      if (!any) continue;
      const btCollisionObject *a = m->getBody0(), *b = m->getBody1();
      // Ordering the two pointers gives a pair the same key whichever body Bullet lists first.
      now.push_back(a < b ? PairKey{a, b} : PairKey{b, a});
    }
    // The sort serves both unique, which drops pairs that have several manifolds, and the merge
    // below.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    size_t common = 0;
    // Walks both sorted lists together to count shared pairs. With A, C now and A, B before,
    // common is 1, so one pair began and one ended.
    for (size_t i = 0, j = 0; i < now.size() && j < touching.size();) {
      if (now[i] < touching[j])
        ++i;
      else if (touching[j] < now[i])
        ++j;
      else
        ++common, ++i, ++j;
    }
    began += now.size() - common;
    ended += touching.size() - common;
    touching.swap(now);
  }

  void step() {
    for (Car& c : cars) drive(c);
    for (size_t i = 0; i < walkers.size(); ++i) {
      Vec3 v = walker_velocity(int(i), steps);
      if (!walkers[i].grounded) v.y = -9.81f;
      move(walkers[i], v * kStep);
    }
    // With zero substeps allowed Bullet advances once by exactly the given time, without
    // accumulating or interpolating. Contacts are read after it, when the manifolds are up to
    // date.
    dynamics.stepSimulation(kStep, 0, kStep);
    bookkeep();
    ++steps;
  }
};

// The old comparison: the same collision objects stepped by Bullet with no
// queries at all (cars are plain boxes kept moving by a force, walkers
// kinematic capsules placed each step). It shows Bullet's step alone.
struct BulletStepOnlyWorld {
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
    // Without a group, this Bullet call files the object as static and masks out other statics, so
    // buildings, triggers and walkers here pair only with the cars.
    dynamics.addCollisionObject(raw);
    objects.push_back(std::move(o));
    return raw;
  }
  BulletStepOnlyWorld() {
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
      // Kept active so that their changed transforms are taken up in each step.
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
      // Sleeping cars would drop out of the step and make this world look cheaper than it is.
      rb->setActivationState(DISABLE_DEACTIVATION);
      dynamics.addRigidBody(rb.get());
      cars.push_back(rb.get());
      objects.push_back(std::move(rb));
    }
    for (int i = 0; i < 50; ++i) step();
  }
  ~BulletStepOnlyWorld() {
    for (auto& o : objects) dynamics.removeCollisionObject(o.get());
  }
  void step() {
    for (size_t i = 0; i < walkers.size(); ++i) {
      btTransform t = walkers[i]->getWorldTransform();
      // The vertical speed is 0 and nothing is queried, so the walkers glide at their starting
      // height through whatever they meet.
      Vec3 v = walker_velocity(int(i), steps) * kStep;
      t.setOrigin(t.getOrigin() + btVector3(v.x, v.y, v.z));
      walkers[i]->setWorldTransform(t);
    }
    // Applied anew each step because the step clears forces; 2000 N on 1200 kg is about 1.7 m/s²
    // before friction.
    for (btRigidBody* c : cars) c->applyCentralForce(btVector3(0, 0, 2000));
    dynamics.stepSimulation(kStep, 0, kStep);
    ++steps;
  }
};

void BM_StepThroughOurLayer(benchmark::State& state) {
  // Building and settling the world happen before the loop and are not timed; the same holds for
  // the three benchmarks below.
  GameWorld w;
  for (auto _ : state) w.step();
}
BENCHMARK(BM_StepThroughOurLayer)->Unit(benchmark::kMicrosecond);

void BM_StepThroughOurLayerWithParkedCars(benchmark::State& state) {
  GameWorldWithParkedCars w;
  for (auto _ : state) w.step();
}
BENCHMARK(BM_StepThroughOurLayerWithParkedCars)->Unit(benchmark::kMicrosecond);

void BM_StepBulletWithTheGamesQueries(benchmark::State& state) {
  BulletGameWorld w;
  for (auto _ : state) w.step();
}
BENCHMARK(BM_StepBulletWithTheGamesQueries)->Unit(benchmark::kMicrosecond);

void BM_BulletStepOnly(benchmark::State& state) {
  BulletStepOnlyWorld w;
  for (auto _ : state) w.step();
}
BENCHMARK(BM_BulletStepOnly)->Unit(benchmark::kMicrosecond);

// Best of three runs of `steps` steps, each on a freshly built world.
template <class W>
double microseconds_per_step(int steps) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    // Built before the clock is read, so set-up is left out of the figure.
    W w;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) w.step();
    auto t1 = std::chrono::steady_clock::now();
    // The smallest of the runs is kept, because interference from other processes can only add
    // time.
    best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count() / steps);
  }
  return best;
}

}  // namespace

// Runs 200 steps of one world and nothing else, for a profiler:
// valgrind --tool=callgrind physics_bench --profile=ours|parked|queries|step-only
// (collect only run_steps: --toggle-collect='*run_steps*').
template <class W>
[[gnu::noinline]] void run_steps(W& w, int steps) {
  for (int i = 0; i < steps; ++i) w.step();
}

template <class W>
void profile_run() {
  // Constructing the world also runs settling steps, but these do not go through run_steps, so a
  // profile limited to that function leaves them out.
  W w;
  run_steps(w, 200);
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--profile=", 0) != 0) continue;
    // 10 is the length of "--profile=". The first such argument decides the run and ends the
    // program before any benchmark starts.
    std::string which = arg.substr(10);
    if (which == "ours")
      profile_run<GameWorld>();
    else if (which == "parked")
      profile_run<GameWorldWithParkedCars>();
    else if (which == "queries")
      profile_run<BulletGameWorld>();
    else if (which == "step-only")
      profile_run<BulletStepOnlyWorld>();
    else
      std::fprintf(stderr, "physics_bench: --profile takes ours, parked, queries or step-only\n");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Measured apart from the registered benchmarks, with equal step counts, so that the ratios
  // compare like with like. A ratio above 1 means our layer takes longer.
  double ours = microseconds_per_step<GameWorld>(500);
  double same = microseconds_per_step<BulletGameWorld>(500);
  double bare = microseconds_per_step<BulletStepOnlyWorld>(500);
  double parked = microseconds_per_step<GameWorldWithParkedCars>(500);
  std::printf(
      "physics step, best of three runs of 500 steps:\n"
      "  our layer                          %7.1f us\n"
      "  Bullet with the game's queries     %7.1f us   ratio %.2f\n"
      "  Bullet step only (no queries)      %7.1f us   ratio %.2f\n",
      ours, same, ours / same, bare, ours / bare);
  // The extra time is shared over the kParked cars: 330 us against 300 us would be 30 / 60 = 0.5
  // us a car.
  std::printf("  our layer with %d cars parked too  %7.1f us   (%.2f us a parked car)\n", kParked,
              parked, (parked - ours) / kParked);
  return 0;
}
