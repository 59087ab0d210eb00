// Behaviours not built yet are reached by name, and only they: the one list
// names no behaviour that exists, a partner looked for while it is not built
// is expected (logged once at info level, never a failure), and a partner that
// exists but lacks the field or method named is a counted failure.
#include "game/utilities/Partner.h"

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/utilities/GameComponents.h"
#include "game/utilities/NotBuiltYet.h"

namespace {

using engine::LogCapture;
using engine::SceneObject;

double unresolved(engine::World& w) {
  return w.metrics().get("calls_by_name_unresolved", -1);
}

TEST(NotBuiltYet, TheListNamesNoBehaviourThatExists) {
  game::register_game_components();
  const auto& registry = engine::ComponentRegistry::instance();
#define EXPECT_NOT_REGISTERED(name, part)                                                       \
  EXPECT_FALSE(registry.has(#name)) << #name " exists: call it typed and take it off the list"; \
  EXPECT_TRUE(game::is_not_built_yet(#name));
  GAME_NOT_BUILT_YET(EXPECT_NOT_REGISTERED)
#undef EXPECT_NOT_REGISTERED
  for (const char* built : {"AiControl", "CarAiBasic", "CarsInfoController", "CarController",
                            "AIPepolCity", "GameState", "Player", "FreeCameraPlayer"}) {
    EXPECT_TRUE(registry.has(built)) << built;
    EXPECT_FALSE(game::is_not_built_yet(built)) << built;
  }
}

TEST(Partner, ABehaviourNotBuiltYetIsExpectedToBeMissingAndLoggedOnce) {
  engine::World w;
  SceneObject* menu = w.create_object("Officer");
  LogCapture log;
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(
        game::call_partner(game::find_partner(menu, game::not_built::AI_PoliceHuman), "GetShot"));
  EXPECT_EQ(game::add_partner(*menu, game::not_built::ReportCar), nullptr);
  EXPECT_EQ(unresolved(w), 0);
  EXPECT_EQ(w.metrics().get("calls_by_name_expected"), 4);
  EXPECT_EQ(log.count("by name, as expected: AI_PoliceHuman: not built yet (police officers)"), 1);
  EXPECT_EQ(log.count("warning:"), 0);
  // An empty object is an empty handle: nothing to note.
  EXPECT_EQ(game::find_partner(nullptr, game::not_built::AI_PoliceHuman), nullptr);
  EXPECT_EQ(w.metrics().get("calls_by_name_expected"), 4);
}

// A behaviour standing in for one of the list once it is built.
struct AI_PoliceCar : engine::Behaviour {
  ENGINE_COMPONENT(AI_PoliceCar)
  int current = 0;
  int next = 0;
  void list_fields(engine::FieldList& f) override { f.add("current", current); }
  void list_methods(engine::MethodList& m) override {
    m.add("GetMony", [this] { ++next; });
  }
};

TEST(Partner, AFoundPartnerWithoutTheMethodOrFieldNamedWarnsOnceEachAndCounts) {
  engine::World w;
  SceneObject* player = w.create_object("Player");
  auto* list = player->add_component<AI_PoliceCar>();
  LogCapture log;
  engine::Behaviour* found = game::find_partner(player, game::not_built::AI_PoliceCar);
  ASSERT_EQ(found, list);
  EXPECT_TRUE(game::call_partner(found, "GetMony"));
  EXPECT_TRUE(game::set_partner_field(found, "current", 2));
  EXPECT_EQ(list->next, 1);
  EXPECT_EQ(list->current, 2);
  EXPECT_EQ(unresolved(w), 0);

  EXPECT_FALSE(game::call_partner(found, "NextGun"));
  EXPECT_FALSE(game::call_partner(found, "NextGun"));
  EXPECT_FALSE(game::set_partner_field(found, "Current", 1));
  EXPECT_EQ(game::partner_float(found, "Current", 7), 7);
  EXPECT_EQ(unresolved(w), 4);
  EXPECT_EQ(log.count("warning: call by name: AI_PoliceCar has no method NextGun"), 1);
  EXPECT_EQ(log.count("warning: call by name: AI_PoliceCar has no field Current"), 1);
}

}  // namespace
