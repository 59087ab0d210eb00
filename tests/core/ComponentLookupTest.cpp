/*
 * Checks that looking up components by type agrees with dynamic_cast, for exact types as well as
 * bases. One object is filled with six components in a fixed order, and each expectation lists the
 * indices that must match a type, which pins both the set and the order of the results. The same
 * expectations run on a copied object, and a shorter set runs after a component is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// A small family of component types: plain components, behaviours two levels
// deep, one with a second base that is not a component, and one reached
// through a virtual base.
class Marker : public Component {
  ENGINE_COMPONENT(Marker)
};
class Walker : public Behaviour {
  ENGINE_COMPONENT(Walker)
};
class Runner : public Walker {
  ENGINE_COMPONENT(Runner)
};
class Talker : public Behaviour {
  ENGINE_COMPONENT(Talker)
};
struct Noisy {
  virtual ~Noisy() = default;
  int volume = 3;
};
class Shouter : public Talker, public Noisy {
  ENGINE_COMPONENT(Shouter)
};
// C++ allows no static_cast from a virtual base down to a derived class, so a lookup that relied
// on one could not reach Shared or Sign.
class Shared : public virtual Component {
 public:
  const char* type_name() const override { return "Shared"; }
};
class Sign : public Shared {
  ENGINE_COMPONENT(Sign)
};

// The object's components in this order: Marker, Runner, Talker, Shouter, Walker, Sign.
struct Lookup {
  const char* type;
  std::vector<int> matches;  // indices of the components that are one
};

template <class T>
std::vector<int> indices_of(const SceneObject& o, const std::vector<T*>& found) {
  // Indices follow the order of found, so a wrong order fails the comparison too. found must hold
  // no null, which would equal every failed cast and add false indices.
  std::vector<int> out;
  for (T* t : found)
    for (size_t i = 0; i < o.components().size(); ++i)
      if (dynamic_cast<T*>(o.components()[i].get()) == t) out.push_back(static_cast<int>(i));
  return out;
}

template <class T>
void expect_lookup(const SceneObject& o, const Lookup& want) {
  SCOPED_TRACE(want.type);
  // Twice: the first pass works the answers out, the second reads them back.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<T*> all = o.get_components<T>();
    EXPECT_EQ(indices_of(o, all), want.matches);
    T* first = o.get_component<T>();
    if (want.matches.empty()) {
      EXPECT_EQ(first, nullptr);
    } else {
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(first, dynamic_cast<T*>(o.components()[want.matches[0]].get()));
    }
    // Goes over all components, so component_cast must also give null wherever dynamic_cast does.
    for (const auto& c : o.components())
      EXPECT_EQ(component_cast<T>(c.get()), dynamic_cast<T*>(c.get()));
  }
}

SceneObject* make_crowd(World& w) {
  // The indices in the expectations depend on this order; inserting a component anywhere but at
  // the end shifts them.
  SceneObject* o = w.create_object("crowd");
  o->add_component<Marker>();
  o->add_component<Runner>();
  o->add_component<Talker>();
  o->add_component<Shouter>();
  o->add_component<Walker>();
  o->add_component<Sign>();
  return o;
}

void expect_all_lookups(const SceneObject& o) {
  expect_lookup<Component>(o, {"Component", {0, 1, 2, 3, 4, 5}});
  expect_lookup<Marker>(o, {"Marker", {0}});
  expect_lookup<Behaviour>(o, {"Behaviour", {1, 2, 3, 4}});
  expect_lookup<Walker>(o, {"Walker", {1, 4}});
  expect_lookup<Runner>(o, {"Runner", {1}});
  expect_lookup<Talker>(o, {"Talker", {2, 3}});
  expect_lookup<Shouter>(o, {"Shouter", {3}});
  expect_lookup<Noisy>(o, {"Noisy", {3}});
  expect_lookup<Shared>(o, {"Shared", {5}});
  expect_lookup<Sign>(o, {"Sign", {5}});
}

TEST(ComponentLookup, FindsExactTypesAndEveryBase) {
  World w;
  expect_all_lookups(*make_crowd(w));
}

TEST(ComponentLookup, CopiesAnswerLikeTheOriginal) {
  World w;
  SceneObject* original = make_crowd(w);
  SceneObject* copy = w.instantiate(*original);
  expect_all_lookups(*copy);
  // The copy's components are its own.
  EXPECT_NE(copy->get_component<Runner>(), original->get_component<Runner>());
  EXPECT_EQ(copy->get_component<Runner>()->object().name(), copy->name());
}

TEST(ComponentLookup, SecondBaseKeepsItsOwnAddress) {
  World w;
  SceneObject* o = make_crowd(w);
  auto* shouter = o->get_component<Shouter>();
  Noisy* noisy = o->get_component<Noisy>();
  ASSERT_NE(noisy, nullptr);
  // The two bases of Shouter lie at different addresses, so the lookup must adjust the pointer.
  // Reading volume through it shows that it points at the Noisy part.
  EXPECT_EQ(noisy, static_cast<Noisy*>(shouter));
  EXPECT_EQ(noisy->volume, 3);
}

TEST(ComponentLookup, ComponentsOutsideAnyObjectStillCast) {
  // Neither component is attached to an object or a world, so the cast has only the component
  // itself to go by.
  Runner loose;
  Marker plain;
  EXPECT_EQ(component_cast<Walker>(&loose), &loose);
  EXPECT_EQ(component_cast<Behaviour>(&loose), &loose);
  EXPECT_EQ(component_cast<Talker>(&loose), nullptr);
  EXPECT_EQ(component_cast<Behaviour>(&plain), nullptr);
  EXPECT_EQ(component_cast<Marker>(static_cast<Component*>(nullptr)), nullptr);
}

TEST(ComponentLookup, DestroyedComponentsAreNotFound) {
  World w;
  SceneObject* o = make_crowd(w);
  w.destroy(o->get_component<Runner>());
  w.tick(1.0f / 60.0f);
  // With Runner gone from index 1 the later ones move down: Talker 1, Shouter 2, Walker 3, Sign 4.
  expect_lookup<Walker>(*o, {"Walker", {3}});
  expect_lookup<Runner>(*o, {"Runner", {}});
  expect_lookup<Behaviour>(*o, {"Behaviour", {1, 2, 3}});
}

}  // namespace
