// A streaming seam swaps the city parts for the player or the car he drives,
// and for nobody else; it never asks for a part that is loaded or on its way.
#include "game/gamestate/ActiveDeactiveScenes.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "game/gamestate/GameState.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

struct Crosser {
  const char* name;
  const char* tag;
  bool drives = false;  // the player sits in it
  bool swaps = false;
};

class SeamTest : public GameFixture {
 protected:
  SeamTest() {
    for (const char* s : {"City_Part_1", "City_Part_2"})
      world.scenes().add_builder(s, [](engine::World&, engine::Scene&) {});
    engine::SceneObject* gs = world.create_object("GameState");
    gs->set_tag("GameState");
    game_state = gs->add_component<game::GameState>();
    engine::SceneObject* seam_obj = world.create_object("Seam_W");
    seam = seam_obj->add_component<game::ActiveDeactiveScenes>();
    seam->LoadSceneName = "City_Part_1";
    seam->UnLoadSceneName = "City_Part_2";
  }
  // `who` (its collider sits on a child, as on a car) enters the seam.
  void cross(engine::SceneObject* who) {
    engine::SceneObject* body = who->add_child("ColliderAI");
    body->set_tag(who->tag());
    engine::TriggerEvent e;
    e.other = body->add_component<engine::BoxCollider>();
    seam->on_trigger_enter(e);
  }
  int copies(const char* scene) const {
    int n = 0;
    for (int i = 0; i < world.loaded_scene_count(); ++i) n += world.loaded_scene(i).name == scene;
    return n;
  }
  game::GameState* game_state = nullptr;
  game::ActiveDeactiveScenes* seam = nullptr;
};

class SeamCrossers : public SeamTest, public ::testing::WithParamInterface<Crosser> {};

TEST_P(SeamCrossers, CrossingSwapsTheCityPartsOnlyForThePlayerOrTheCarHeDrives) {
  const Crosser& c = GetParam();
  ASSERT_TRUE(world.load_scene_now("City_Part_2", engine::LoadMode::Additive));
  engine::SceneObject* who = world.create_object("Crossing");
  who->set_tag(c.tag);
  if (c.drives) game_state->PlayerCarDriver = who;
  frame();
  cross(who);
  simulate(0.2f);
  EXPECT_EQ(world.is_scene_loaded("City_Part_1"), c.swaps);
  EXPECT_EQ(world.is_scene_loaded("City_Part_2"), !c.swaps);
}

INSTANTIATE_TEST_SUITE_P(Crossers, SeamCrossers,
                         ::testing::Values(Crosser{"Player", "Player", false, true},
                                           Crosser{"DrivenCar", "Car", true, true},
                                           Crosser{"ParkedCar", "Car", false, false},
                                           Crosser{"TrafficCar", "CarAI", false, false},
                                           Crosser{"Pedestrian", "Pepol_AI", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeamTest, ManyCrossingsLoadThePartOnceAndNeverUnloadWhatIsNotThere) {
  engine::LogCapture log;
  frame();
  // The player appears inside the seam with the car he drives and a parked car.
  engine::SceneObject* player = world.create_object("Player");
  player->set_tag("Player");
  engine::SceneObject* car = world.create_object("Car");
  car->set_tag("Car");
  game_state->PlayerCarDriver = car;
  cross(player);
  cross(car);
  simulate(0.1f);
  cross(player);
  simulate(0.1f);
  EXPECT_EQ(copies("City_Part_1"), 1);
  EXPECT_EQ(copies("City_Part_2"), 0);
  EXPECT_EQ(log.count("scene"), 0) << "no second copy refused, no unload of a missing part";
}

}  // namespace
}  // namespace game_test
