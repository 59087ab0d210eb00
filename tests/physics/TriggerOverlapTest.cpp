// Triggers of each shape against movers of each kind: a mover whose bounds
// reach the trigger but whose shape stays clear is not inside; one that is
// inside reports enter once, stay on every later step, and exit once.
#include <cmath>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {

namespace {

// Counts trigger callbacks by phase and by the other collider's object.
class TriggerLog : public Behaviour {
  ENGINE_COMPONENT(TriggerLog)
 public:
  std::vector<std::string> events;  // "enter:<other>", "stay:<other>", "exit:<other>"
  // Compares whole strings, so the name must match exactly; each match adds 1 because the
  // comparison converts to 0 or 1.
  int count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
  void on_trigger_enter(const TriggerEvent& e) override {
    events.push_back("enter:" + e.other->object().name());
  }
  void on_trigger_stay(const TriggerEvent& e) override {
    events.push_back("stay:" + e.other->object().name());
  }
  void on_trigger_exit(const TriggerEvent& e) override {
    events.push_back("exit:" + e.other->object().name());
  }
};

// TurnedBox is the same 2 m box as Box, turned 45 degrees about y. Its bounds then reach 1.41 m
// along x and z while its faces stay 1 m from the middle, which leaves corners of the bounds that
// the shape does not fill.
enum class TriggerShape { Sphere, Box, TurnedBox, Capsule, Hull };
enum class Mover { Box, Sphere, Capsule, TwoBoxBody, Controller };

// One pairing of trigger and mover. The trigger stands at the origin, so near and inside are also
// the mover's offsets from the trigger's middle.
struct OverlapCase {
  // Also used as the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  TriggerShape trigger;
  Mover mover;
  Vec3 near;           // bounds overlap, shapes do not
  Vec3 inside;         // shapes overlap
  // For a body made of parts this is the child that holds the overlapping collider, not the object
  // that holds the body.
  const char* enters;  // the mover's object the trigger hears about
};

}  // namespace

class TriggerOverlapTest : public PhysicsFixture,
                           public ::testing::WithParamInterface<OverlapCase> {
 protected:
  // Builds the trigger at the origin with no body of its own. Each case must set c, since the
  // trigger flag is set through it after the switch.
  SceneObject* make_trigger(TriggerShape s) {
    SceneObject* t = world.create_object("Trigger");
    Collider* c = nullptr;
    switch (s) {
      case TriggerShape::Sphere: {
        auto* sc = t->add_component<SphereCollider>();
        sc->set_radius(1);
        c = sc;
        break;
      }
      case TriggerShape::Box:
      case TriggerShape::TurnedBox: {
        auto* bc = t->add_component<BoxCollider>();
        bc->set_size({2, 2, 2});
        if (s == TriggerShape::TurnedBox) t->set_euler({0, 45, 0});
        c = bc;
        break;
      }
      case TriggerShape::Capsule: {
        auto* cc = t->add_component<CapsuleCollider>();
        cc->set_radius(0.5f);
        cc->set_height(3);
        c = cc;
        break;
      }
      case TriggerShape::Hull: {
        auto* mc = t->add_component<MeshCollider>();
        std::vector<Vec3> v;
        // The three low bits of i choose the signs of x, y and z, giving the eight corners of a 2
        // m cube: i = 5 has bits 1 and 4 set and yields (1, -1, 1).
        for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1});
        // These two triangles cover only the face at z = -1. The other four corners count only
        // through the convex hull, and the sphere placed at z 0 can overlap the trigger only if
        // that hull is solid between them.
        mc->set_mesh(v, {0, 1, 2, 1, 3, 2});
        mc->set_convex(true);
        c = mc;
        break;
      }
    }
    c->set_trigger(true);
    return t;
  }

  // Places the object before it gets any collider, so the mover never stands at the origin, inside
  // the trigger, on its way to the start position.
  SceneObject* make_mover(Mover m, Vec3 at) {
    SceneObject* o = world.create_object("Mover");
    o->set_position(at);
    switch (m) {
      case Mover::Box:
        o->add_component<BoxCollider>()->set_size({1, 1, 1});
        break;
      case Mover::Sphere:
        o->add_component<SphereCollider>()->set_radius(0.3f);
        break;
      case Mover::Capsule: {
        auto* c = o->add_component<CapsuleCollider>();
        c->set_radius(0.3f);
        c->set_height(2);
        break;
      }
      case Mover::TwoBoxBody:
        // Two parts far apart on one body: its bounds span the trigger, its parts may not.
        for (int i = 0; i < 2; ++i) {
          SceneObject* part = o->add_child(i == 0 ? "PartLeft" : "PartRight");
          // The parts' inner faces lie 1.7 - 0.5 = 1.2 m from the body's middle, so a 2 m trigger
          // centred there fits between them with 0.2 m to spare on either side.
          part->set_local_position({i == 0 ? -1.7f : 1.7f, 0, 0});
          part->add_component<BoxCollider>()->set_size({1, 1, 1});
        }
        break;
      case Mover::Controller: {
        auto* c = o->add_component<CharacterController>();
        c->set_radius(0.3f);
        c->set_height(2);
        // Centres the controller on its object, as the other shapes are, so the case positions
        // mean the middle of the mover here too.
        c->set_center({0, 0, 0});
        // Returns early because a controller is tested without a RigidBody; the other movers get
        // one below.
        return o;
      }
    }
    // Kinematic, so gravity does not pull the mover away and it stays where the test puts it
    // between steps.
    o->add_component<RigidBody>()->set_kinematic(true);
    return o;
  }
};

// Takes one mover through three places: far off, near and inside, then far off again. The
// trigger's log is never cleared, so each count covers the whole run up to that point.
TEST_P(TriggerOverlapTest, EntersOnceStaysAndExitsOnceOnlyWhenTheShapesOverlap) {
  const OverlapCase& c = GetParam();
  SceneObject* trigger = make_trigger(c.trigger);
  auto* heard = trigger->add_component<TriggerLog>();
  SceneObject* mover = make_mover(c.mover, {20, 0, 0});
  step(2);
  // An event this early would spoil every later count, so the test stops here instead of going on.
  ASSERT_TRUE(heard->events.empty()) << c.name;

  mover->set_position(c.near);
  step(3);
  EXPECT_TRUE(heard->events.empty()) << c.name << ": bounds touch, shapes do not";

  mover->set_position(c.inside);
  // The first step after the move reports the enter and the next three report one stay each: 1 + 3
  // = 4 events.
  step(4);
  // Made a std::string because a literal such as "enter:" cannot be joined to a plain const char*
  // with +.
  const std::string who = c.enters;
  EXPECT_EQ(heard->count("enter:" + who), 1) << c.name;
  EXPECT_EQ(heard->count("stay:" + who), 3) << c.name;
  EXPECT_EQ(heard->count("exit:" + who), 0) << c.name;
  // The total catches what the counts by name cannot: an event from PartRight would leave the
  // counts for PartLeft right but push the sum past 4.
  EXPECT_EQ(heard->events.size(), 4u) << c.name << ": only the part inside is heard";

  mover->set_position({20, 0, 0});
  // The first step reports the exit and the other two must add nothing, which brings the total to
  // 5.
  step(3);
  EXPECT_EQ(heard->count("exit:" + who), 1) << c.name;
  EXPECT_EQ(heard->count("stay:" + who), 3) << c.name << ": no stay once out";
  EXPECT_EQ(heard->events.size(), 5u) << c.name;
}

// The near and inside positions of a row lie close together, so a wrong shape test shows. For the
// box trigger and the capsule, the capsule's axis is 0.25 * 1.41 = 0.35 m from the trigger's edge
// when near, more than its 0.3 m radius, and 0.15 * 1.41 = 0.21 m when inside. In the two-part
// row, moving the body to x 1.5 puts PartLeft at -0.2, inside the trigger, and PartRight at 3.2,
// well outside. When changing a size in the makers, work these numbers out again.
INSTANTIATE_TEST_SUITE_P(Shapes, TriggerOverlapTest,
                         ::testing::Values(
                             // The box's corner is 1.06 m from the sphere's middle.
                             OverlapCase{"sphere_trigger_box_body",
                                         TriggerShape::Sphere,
                                         Mover::Box,
                                         {1.25f, 1.25f, 0},
                                         {0.9f, 0.9f, 0},
                                         "Mover"},
                             // Off the turned box's face by 0.41 m, inside its bounds.
                             OverlapCase{"turned_box_trigger_sphere_body",
                                         TriggerShape::TurnedBox,
                                         Mover::Sphere,
                                         {1, 0, 1},
                                         {0.6f, 0, 0.6f},
                                         "Mover"},
                             // The box's corner is 0.56 m off the turned box's face.
                             OverlapCase{"turned_box_trigger_box_body",
                                         TriggerShape::TurnedBox,
                                         Mover::Box,
                                         {1.6f, 0, 1.6f},
                                         {1, 0, 1},
                                         "Mover"},
                             OverlapCase{"capsule_trigger_box_body",
                                         TriggerShape::Capsule,
                                         Mover::Box,
                                         {0.9f, 0, 0.9f},
                                         {0.7f, 0, 0.7f},
                                         "Mover"},
                             OverlapCase{"box_trigger_capsule_body",
                                         TriggerShape::Box,
                                         Mover::Capsule,
                                         {1.25f, 0, 1.25f},
                                         {1.15f, 0, 1.15f},
                                         "Mover"},
                             OverlapCase{"hull_trigger_sphere_body",
                                         TriggerShape::Hull,
                                         Mover::Sphere,
                                         {1.3f, 1.3f, 0},
                                         {1.15f, 1.15f, 0},
                                         "Mover"},
                             // The body's middle is in the trigger, its parts either side of it.
                             OverlapCase{"box_trigger_two_part_body",
                                         TriggerShape::Box,
                                         Mover::TwoBoxBody,
                                         {0, 0, 0},
                                         {1.5f, 0, 0},
                                         "PartLeft"},
                             OverlapCase{"sphere_trigger_controller",
                                         TriggerShape::Sphere,
                                         Mover::Controller,
                                         {1.0f, 1.6f, 0},
                                         {0.8f, 1.2f, 0},
                                         "Mover"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace physics_test
