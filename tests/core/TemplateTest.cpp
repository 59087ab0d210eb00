/*
 * Checks that a template is a tree kept outside the world's lookups and that instantiating it
 * yields independent live copies. A test builds the template like an ordinary object, sets its
 * fields, then instantiates it with a world pose and inspects the copy. References to objects
 * inside the template must lead to their counterparts in the copy, while references to outside
 * objects stay unchanged.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/core/Recorder.h"

using namespace engine;
using test::Journal;
using test::Recorder;

namespace {

// Covers the kinds of field a copy has to handle: a list of object references, a reference to a
// component, a reference out of the tree and a plain number.
struct CarParts : Behaviour {
  ENGINE_COMPONENT(CarParts)
  std::vector<Ref<SceneObject>> doors;
  Ref<Recorder> wheel_logic;
  Ref<SceneObject> outside;  // points outside the tree: kept as is
  float top_speed = 0;
  void list_fields(FieldList& f) override {
    f.add("doors", doors);
    f.add("wheel_logic", wheel_logic);
    f.add("outside", outside);
    f.add("top_speed", top_speed);
  }
};

TEST(Templates, CopiesKeepFieldValuesAndPointInsideTheCopy) {
  World w;
  SceneObject* road = w.create_object("road");
  SceneObject* tpl = w.create_template("Taxi");
  tpl->set_tag("CarAI");
  SceneObject* door_l = tpl->add_child("Door_FL");
  SceneObject* door_r = tpl->add_child("Door_FR");
  SceneObject* wheel = tpl->add_child("Wheel_0");
  auto* rec = wheel->add_component<Recorder>();
  rec->speed = 12;
  auto* parts = tpl->add_component<CarParts>();
  parts->doors = {door_l, door_r};
  parts->wheel_logic = rec;
  parts->outside = road;
  parts->top_speed = 160;

  EXPECT_EQ(w.find_with_tag("CarAI"), nullptr) << "templates are outside the world";

  // Two copies show that references do not leak between them or back to the template. Quat takes w
  // first, so the rotation of b is the identity.
  SceneObject* a = w.instantiate(*tpl, {5, 0, 0}, quat_from_euler({0, 90, 0}));
  SceneObject* b = w.instantiate(*tpl, {-5, 0, 0}, Quat(1, 0, 0, 0));
  for (SceneObject* car : {a, b}) {
    auto* p = car->get_component<CarParts>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->top_speed, 160);
    ASSERT_EQ(p->doors.size(), 2u);
    EXPECT_EQ(p->doors[0].get(), car->find_child("Door_FL"));
    EXPECT_EQ(p->doors[1].get(), car->find_child("Door_FR"));
    EXPECT_EQ(p->wheel_logic.get(), car->find_child("Wheel_0")->get_component<Recorder>());
    EXPECT_EQ(p->wheel_logic->speed, 12);
    EXPECT_EQ(p->outside.get(), road);
    EXPECT_EQ(car->tag(), "CarAI");
  }
  EXPECT_NEAR(a->position().x, 5, 1e-5f);
  // A yaw of 90 degrees turns forward from +z to +x.
  EXPECT_NEAR(a->forward().x, 1, 1e-5f);
  EXPECT_EQ(w.find_all_with_tag("CarAI").size(), 2u);
}

TEST(Templates, CreateRunsInsideInstantiateAndFirstFrameLater) {
  Journal j;  // outlives the world, which reports destruction into it
  World w;
  SceneObject* tpl = w.create_template("Ped");
  auto* r = tpl->add_component<Recorder>();
  r->label = "ped";
  r->journal = &j;
  w.instantiate(*tpl, {0, 0, 0}, Quat(1, 0, 0, 0));
  // The callbacks have already run when instantiate returns; the first-frame callback waits for a
  // tick and so becomes entry 2.
  EXPECT_EQ(j.of("ped"), (std::vector<std::string>{"create", "enable"}));
  w.tick(0.02f);
  EXPECT_EQ(j.of("ped").at(2), "first");
}

TEST(Templates, InstantiateUnderAParentKeepsTheGivenWorldPose) {
  World w;
  SceneObject* seat = w.create_object("seat");
  seat->set_position({1, 2, 3});
  seat->set_euler({0, 180, 0});
  SceneObject* tpl = w.create_template("Nurse");
  SceneObject* n = w.instantiate(*tpl, {4, 2, 3}, Quat(1, 0, 0, 0), seat);
  EXPECT_EQ(n->parent(), seat);
  EXPECT_NEAR(n->position().x, 4, 1e-5f);
  // The copy is 3 units along world +x from the seat. The seat is turned by 180 degrees, so in its
  // space that is x = -3.
  EXPECT_NEAR(n->local_position().x, -3, 1e-5f);
}

}  // namespace
