// A streaming seam swaps the city parts for the player or the player's car, and nobody else.
#include "game/gamestate/ActiveDeactiveScenes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

class SeamTest : public GameFixture,
                 public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(SeamTest, CrossingSwapsTheCityPartsOnlyForThePlayerOrItsCar) {
  auto [tag, swaps] = GetParam();
  for (const char* s : {"City_Part_1", "City_Part_2"})
    world.scenes().add_builder(s, [](engine::World&, engine::Scene&) {});
  ASSERT_TRUE(world.load_scene_now("City_Part_2", engine::LoadMode::Additive));
  engine::SceneObject* seam_obj = world.create_object("Seam_W");
  auto* seam = seam_obj->add_component<game::ActiveDeactiveScenes>();
  seam->LoadSceneName = "City_Part_1";
  seam->UnLoadSceneName = "City_Part_2";
  engine::SceneObject* who = world.create_object("Crossing");
  who->set_tag(tag);
  auto* body = who->add_component<engine::BoxCollider>();
  frame();
  engine::TriggerEvent e;
  e.other = body;
  seam->on_trigger_enter(e);
  simulate(0.2f);
  EXPECT_EQ(world.is_scene_loaded("City_Part_1"), swaps);
  EXPECT_EQ(world.is_scene_loaded("City_Part_2"), !swaps);
}

INSTANTIATE_TEST_SUITE_P(Crossers, SeamTest,
                         ::testing::Values(std::pair{"Player", true}, std::pair{"Car", true},
                                           std::pair{"CarAI", false}, std::pair{"Pepol_AI", false}),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace game_test
