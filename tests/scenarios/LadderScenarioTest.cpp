// Ladders in the city: walking at a ladder's foot and pushing on climbs the
// player up the wall and over the top onto the roof, where he walks off;
// walking back out to the roof edge at the ladder takes him down it, and at
// the foot he lets go and walks away; walking past a ladder along its wall
// leaves him on the street.
#include <algorithm>
#include <string>

#include "engine/physics/CharacterController.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

class LadderScenario : public PlayRun {
 protected:
  void SetUp() override { start_in_city(); }

  struct Ladder {
    engine::SceneObject* foot = nullptr;  // the zone at the street; faces the wall
    engine::SceneObject* top = nullptr;   // the zone on the roof
    float roof() const { return top->position().y; }
    // Metres from the foot towards the wall (the wall stands 0.6 m on).
    float in(engine::Vec3 p) const { return glm::dot(p - foot->position(), foot->forward()); }
    // Metres off the ladder's line, sideways.
    float off(engine::Vec3 p) const {
      return std::abs(glm::dot(p - foot->position(), foot->right()));
    }
  };
  Ladder ladder(const std::string& name) {
    Ladder l{world.find_by_name(name + "_Foot"), world.find_by_name(name + "_Top")};
    EXPECT_NE(l.foot, nullptr) << name;
    EXPECT_NE(l.top, nullptr) << name;
    return l;
  }
  // Stands the player on the street `metres` out from the foot, facing the
  // wall, and lets the camera swing round behind him.
  void stand_before(const Ladder& l, float metres) {
    player_obj->set_position(l.foot->position() - l.foot->forward() * metres);
    player_obj->set_rotation(l.foot->rotation());
    simulate(2);
  }
  void hold_stick(float x, float z, float seconds) {
    int frames = static_cast<int>(seconds * 60);
    script("+1 joystick MoveJoy " + std::to_string(x) + " " + std::to_string(z) + "\n+" +
           std::to_string(frames + 1) + " joystick MoveJoy 0 0");
  }
  bool grounded() const {
    auto* cc = player_obj->get_component<engine::CharacterController>();
    return cc && cc->is_grounded();
  }
  float height() const { return player_obj->position().y; }
};

TEST_F(LadderScenario, PushingOnClimbsEachLadderToItsRoofAndStepsOffOnTop) {
  for (const char* name : {"Ladder_Garage", "Ladder"}) {
    SCOPED_TRACE(name);
    Ladder l = ladder(name);
    ASSERT_TRUE(l.foot && l.top);
    ASSERT_GT(l.roof(), 7.0f);
    stand_before(l, 3);
    hold_stick(0, 1, 40);
    // He takes the ladder at its foot and climbs, on its line, until the top lets go of him.
    ASSERT_TRUE(run_until(3, [&] { return player->ClimbingTMod; })) << "the foot takes him";
    float highest = 0, widest = 0;
    bool off = run_until(l.roof() * 1.5f + 5, [&] {
      highest = std::max(highest, height());
      if (player->ClimbingTMod) widest = std::max(widest, l.off(player_obj->position()));
      return !player->ClimbingTMod;
    });
    ASSERT_TRUE(off) << "still climbing at " << height() << " m";
    EXPECT_LT(widest, 0.3f) << "the climb keeps to the ladder";
    EXPECT_GT(highest, l.roof()) << "up over the top";
    EXPECT_LT(highest, l.roof() + 1.2f) << "and not far above the roof";
    // Let go on the roof: he lands on it and walks on, away from the edge.
    simulate(0.5f);
    EXPECT_TRUE(grounded());
    EXPECT_NEAR(height(), l.roof(), 0.1f) << "standing on the roof";
    float was = l.in(player_obj->position());
    EXPECT_GT(was, 0.6f + 0.3f) << "past the wall's top edge, over the roof";
    simulate(1.5f);
    EXPECT_GT(l.in(player_obj->position()), was + 1.5f) << "walking on over the roof";
    EXPECT_NEAR(height(), l.roof(), 0.1f);
    EXPECT_FALSE(player->ClimbingTMod);
    script("+1 joystick MoveJoy 0 0");  // lets go of the stick before the next ladder
  }
}

TEST_F(LadderScenario, WalkingOutToTheLadderOnTheRoofClimbsDownAndOffAtTheFoot) {
  Ladder l = ladder("Ladder_Garage");
  ASSERT_TRUE(l.foot && l.top);
  stand_before(l, 3);
  hold_stick(0, 1, 14);
  simulate(14.5f);
  ASSERT_NEAR(height(), l.roof(), 0.1f) << "up on the roof";
  ASSERT_FALSE(player->ClimbingTMod);
  // Pulling back turns him round and walks him to the roof edge at the ladder,
  // which takes him; still pulling back, he climbs down to the street.
  hold_stick(0, -1, 20);
  ASSERT_TRUE(run_until(5, [&] { return player->ClimbingTMod; })) << "the ladder's head takes him";
  EXPECT_NEAR(height(), l.roof(), 0.3f);
  EXPECT_LT(l.off(player_obj->position()), 0.3f) << "on the ladder's line";
  EXPECT_GT(glm::dot(player_obj->forward(), l.foot->forward()), 0.99f) << "facing the rungs";
  bool down = run_until(l.roof() * 1.5f + 3, [&] { return !player->ClimbingTMod; });
  ASSERT_TRUE(down) << "still climbing at " << height() << " m";
  EXPECT_LT(height(), 0.1f) << "let go at the foot, on the street";
  EXPECT_TRUE(grounded());
  // And he walks away from the wall.
  engine::Vec3 at = player_obj->position();
  simulate(2);
  EXPECT_LT(l.in(player_obj->position()), l.in(at)-1.5f);
  EXPECT_LT(height(), 0.1f);
  EXPECT_FALSE(player->ClimbingTMod);
}

TEST_F(LadderScenario, PullingBackHalfWayUpClimbsBackDownAndLetsGoAtTheFoot) {
  Ladder l = ladder("Ladder_Garage");
  ASSERT_TRUE(l.foot && l.top);
  stand_before(l, 3);
  hold_stick(0, 1, 5);
  simulate(5.1f);
  ASSERT_TRUE(player->ClimbingTMod);
  float up = height();
  ASSERT_GT(up, 2.0f);
  simulate(1);
  EXPECT_NEAR(height(), up, 0.05f) << "the stick let go: he holds on where he is";
  hold_stick(0, -1, 10);
  ASSERT_TRUE(run_until(up * 1.5f + 2, [&] { return !player->ClimbingTMod; }));
  EXPECT_LT(height(), 0.1f);
  simulate(2);
  EXPECT_LT(l.in(player_obj->position()), -1.5f) << "walked off away from the wall";
}

TEST_F(LadderScenario, WalkingPastALadderAlongItsWallDoesNotTakeIt) {
  Ladder l = ladder("Ladder_Garage");
  ASSERT_TRUE(l.foot && l.top);
  // Along the wall, on the ladder's line 3 m to one side of its foot.
  player_obj->set_position(l.foot->position() - l.foot->right() * 3.0f);
  player_obj->set_rotation(engine::look_rotation(l.foot->right()));
  simulate(2);
  hold_stick(0, 1, 4);
  bool taken = run_until(4.5f, [&] { return player->ClimbingTMod; });
  EXPECT_FALSE(taken);
  EXPECT_GT(glm::dot(player_obj->position() - l.foot->position(), l.foot->right()), 1.5f)
      << "walked on past the ladder";
  EXPECT_LT(height(), 0.1f);
}

}  // namespace
}  // namespace scenario
