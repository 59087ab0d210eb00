// Ladder zones: walking at a ladder's foot, or stepping back onto it, takes it
// and stands the player square on its line; walking by along the wall does
// not; an end zone lets go.
#include "game/player/ClimbingTags.h"

#include <cmath>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/player/Player.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

class ClimbingTagsTest : public GameFixture {
 protected:
  ClimbingTagsTest() {
    engine::SceneObject* floor = world.create_object("Floor");
    floor->set_position({0, -0.5f, 0});
    floor->add_component<engine::BoxCollider>()->set_size({40, 1, 40});
    body = world.create_object("Player");
    body->set_tag("Player");
    auto* cc = body->add_component<engine::CharacterController>();
    cc->set_height(1.8f);
    cc->set_radius(0.3f);
    cc->set_center({0, 0.9f, 0});
    player = body->add_component<game::Player>();
  }
  // A zone 1.2 m across at `at`, facing north (a ladder climbed facing north).
  game::ClimbingTags* zone(engine::Vec3 at, bool start, bool end) {
    engine::SceneObject* z = world.create_object("Zone");
    z->set_position(at);
    auto* box = z->add_component<engine::BoxCollider>();
    box->set_size({1.2f, 2, 1.2f});
    box->set_center({0, 1, 0});
    box->set_trigger(true);
    auto* tags = z->add_component<game::ClimbingTags>();
    tags->StartClimbT = start;
    tags->EndClimbings = end;
    return tags;
  }
  // Walks the body into the zone at `at` along its own facing `yaw`, from 2 m
  // out, until climbing mode changes or he is 2 m past.
  void walk_in(engine::Vec3 at, float yaw) {
    const bool was = player->ClimbingTMod;
    engine::Vec3 way(std::sin(yaw * engine::kDegToRad), 0, std::cos(yaw * engine::kDegToRad));
    body->set_position(at - way * 2.0f + engine::Vec3(0.2f, 0, 0));
    body->set_rotation(engine::quat_from_euler({0, yaw, 0}));
    auto* cc = body->get_component<engine::CharacterController>();
    for (int i = 0; i < 100 && player->ClimbingTMod == was; ++i) {
      cc->move(way * 0.04f);
      frame();
    }
  }

  engine::SceneObject* body = nullptr;
  game::Player* player = nullptr;
};

struct TakeCase {
  const char* name;
  float yaw;  // degrees the player faces, walking in; the ladder faces 0
  bool taken;
};

class LadderTake : public ClimbingTagsTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(LadderTake, TakenAtTheLadderNotWalkingByAlongTheWall) {
  const TakeCase& c = GetParam();
  const engine::Vec3 at(0, 0, 5);
  zone(at, true, false);
  walk_in(at, c.yaw);
  EXPECT_EQ(player->ClimbingTMod, c.taken);
  if (!c.taken) return;
  EXPECT_NEAR(body->position().x, at.x, 1e-3f) << "on the ladder's line";
  EXPECT_NEAR(body->position().z, at.z, 1e-3f);
  EXPECT_NEAR(glm::dot(body->forward(), engine::Vec3(0, 0, 1)), 1, 1e-4f) << "square to it";
}

INSTANTIATE_TEST_SUITE_P(Ladders, LadderTake,
                         ::testing::Values(TakeCase{"straight_at_it", 0, true},
                                           TakeCase{"thirty_degrees_off", 30, true},
                                           TakeCase{"walking_by_sixty_off", 60, false},
                                           TakeCase{"walking_by_along_the_wall", 90, false},
                                           TakeCase{"stepping_back_onto_it", 180, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClimbingTagsTest, AnEndZoneLetsGoAndAZoneWithBothFlagsEndsUpOff) {
  for (bool start : {false, true}) {
    SCOPED_TRACE(start ? "both flags" : "end only");
    const engine::Vec3 at(start ? 8.0f : -8.0f, 0, 5);
    zone(at, start, true);
    player->ClimbingTMod = true;
    walk_in(at, 0);
    EXPECT_FALSE(player->ClimbingTMod);
  }
}

}  // namespace
}  // namespace game_test
