// The loading bar while a scene loads, and the check that the game's
// generated data is all there.
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/frontend/ChakeObbFiles.h"
#include "game/frontend/LoadingScene.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using game::LoadingScene;

TEST(LoadingBar, ShowsTheLoadersProgressOverItsNineTenths) {
  struct Case {
    float progress, bar;
  };
  for (const Case& c : {Case{0, 0}, Case{0.45f, 0.5f}, Case{0.3f, 1.0f / 3}, Case{0.9f, 1},
                        Case{1, 1}, Case{-0.2f, 0}})
    EXPECT_NEAR(LoadingScene::bar_value(c.progress), c.bar, 1e-5f) << c.progress;
}

// Wires a loader to a hidden screen with a slider and registers one small scene. The constructor
// runs a frame, so the loader has started before a test calls it.
class LoadingSceneTest : public GameFixture {
 protected:
  LoadingSceneTest() {
    engine::SceneObject* o = world.create_object("Loader");
    loader = o->add_component<LoadingScene>();
    screen = world.create_object("LoadingScreen");
    screen->set_active(false);
    bar = screen->add_child("Bar")->add_component<engine::UiSlider>();
    loader->LoadimgScreen = screen;
    loader->slider = bar;
    // The single Pier object is the proof that the builder ran and not merely that the scene was
    // marked as loaded.
    world.scenes().add_builder("Harbour",
                               [](engine::World& w, engine::Scene&) { w.create_object("Pier"); });
    frame();
  }
  LoadingScene* loader = nullptr;
  engine::SceneObject* screen = nullptr;
  engine::UiSlider* bar = nullptr;
};

TEST_F(LoadingSceneTest, TheBarRisesFrameByFrameUntilTheSceneIsThere) {
  // LoadLevel must put the scale back to 1, or the loaded scene would begin with scaled time
  // standing still.
  world.time().time_scale = 0;  // as the pause menu leaves it
  loader->LoadLevel(world.scenes().build_index("Harbour"));
  EXPECT_TRUE(screen->active_self()) << "the screen shows at once";
  EXPECT_EQ(world.time().time_scale, 1);
  std::vector<float> seen;
  // The limit of 10 frames makes a load that never finishes fail at the assertion below instead of
  // hanging the test.
  while (!world.is_scene_loaded("Harbour") && seen.size() < 10) {
    frame();
    // Only values from before the scene is there are kept, so the final 1 must be reached while
    // the load is still running.
    if (!world.is_scene_loaded("Harbour")) seen.push_back(bar->value());
  }
  ASSERT_TRUE(world.is_scene_loaded("Harbour"));
  // Two values are the least that can show a rise, and seen.back() below needs a vector that is
  // not empty.
  ASSERT_GE(seen.size(), 2u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_NEAR(seen.back(), 1, 1e-5f) << "full once the loader stands at 0.9";
  EXPECT_NE(world.find_by_name("Pier"), nullptr);
}

TEST_F(LoadingSceneTest, AnUnknownSceneSaysSoAndTakesTheScreenAway) {
  engine::LogCapture log;
  // This goes by name where the other test uses a build index. A failed load must also leave the
  // loader idle, not just hide the screen.
  loader->LoadScene("Nowhere");
  simulate(0.2f);
  EXPECT_TRUE(log.contains("\"Nowhere\" could not be loaded"));
  EXPECT_FALSE(screen->active_self());
  EXPECT_FALSE(loader->loading());
}

class DataCheckTest : public GameFixture {
 protected:
  DataCheckTest() {
    engine::SceneObject* o = world.create_object("DataCheck");
    check = o->add_component<game::ChakeObbFiles>();
    check->TxtGetObb = o->add_component<engine::UiText>();
    // An empty builder is enough: the check asks whether the scene is registered, and passes
    // without the scene being loaded.
    world.scenes().add_builder("CitySens", [](engine::World&, engine::Scene&) {});
    world.create_template("PlayerFigure");
  }
  game::ChakeObbFiles* check = nullptr;
};

TEST_F(DataCheckTest, EverythingGeneratedIsUpToDate) {
  check->RequiredScenes = {"CitySens"};
  check->RequiredTemplates = {"PlayerFigure"};
  check->SetStart();
  EXPECT_FALSE(check->NeedDowanloadObb);
  EXPECT_EQ(check->TxtGetObb->text, "Data Find Is Update");
}

TEST_F(DataCheckTest, WhatWasNotGeneratedIsNamed) {
  // Each list mixes one entry that exists with one that does not, so the exact text below shows
  // that only the missing ones are named, scenes before templates.
  check->RequiredScenes = {"CitySens", "City_Part_1"};
  check->RequiredTemplates = {"PlayerFigure", "Car_Sedan"};
  engine::LogCapture log;
  check->SetStart();
  EXPECT_TRUE(check->NeedDowanloadObb);
  EXPECT_EQ(check->TxtGetObb->text,
            "Data Find Need To Update: scene \"City_Part_1\", template \"Car_Sedan\"");
  EXPECT_TRUE(log.contains("missing scene \"City_Part_1\", template \"Car_Sedan\""));
}

}  // namespace
}  // namespace game_test
