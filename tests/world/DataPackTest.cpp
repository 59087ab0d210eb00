// The data check over the content the game really generates: every scene and
// template is there, and a world missing some is told which.
#include "content/DataPack.h"

#include <algorithm>

#include "engine/ui/UiText.h"
#include "game/frontend/ChakeObbFiles.h"
#include "tests/world/WorldFixture.h"

namespace content {
namespace {

TEST(DataPack, TheGeneratedContentIsComplete) {
  ContentWorld cw;
  engine::SceneObject* o = cw.world->create_object("DataCheck");
  auto* text = o->add_component<engine::UiText>();
  game::ChakeObbFiles* check = attach_data_pack_check(o, text);
  ASSERT_NE(check, nullptr);
  check->SetStart();
  EXPECT_FALSE(check->NeedDowanloadObb) << text->text;
  EXPECT_EQ(text->text, "Data Find Is Update");
  EXPECT_GE(check->RequiredTemplates.size(), 10u);
}

TEST(DataPack, AWorldWithoutTheCityIsToldWhatIsMissing) {
  engine::World bare;
  bare.scenes().add_builder("MainMenu", [](engine::World&, engine::Scene&) {});
  engine::SceneObject* o = bare.create_object("DataCheck");
  game::ChakeObbFiles* check = attach_data_pack_check(o, nullptr);
  check->SetStart();
  EXPECT_TRUE(check->NeedDowanloadObb);
  const auto& missing = check->missing();
  auto lacks = [&](const std::string& what) {
    return std::find(missing.begin(), missing.end(), what) != missing.end();
  };
  EXPECT_TRUE(lacks("scene \"CitySens\""));
  EXPECT_TRUE(lacks("template \"PlayerFigure\""));
  EXPECT_FALSE(lacks("scene \"MainMenu\""));
  // The screen names the first three and counts the rest.
  EXPECT_EQ(check->text(),
            "Data Find Need To Update: scene \"LightAndPlayerSens\", scene \"CitySens\", scene "
            "\"City_Part_1\" and " +
                std::to_string(missing.size() - 3) + " more");
}

}  // namespace
}  // namespace content
