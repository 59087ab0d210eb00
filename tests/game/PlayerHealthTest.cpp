// The player's health in a small world: a floor, a capsule controller, a
// humanoid skeleton, the health number and bar with their pulses.
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Clips.h"
#include "engine/anim/HumanoidFigure.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/player/HealthTextAction.h"
#include "game/player/Player.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using engine::SceneObject;
using engine::Vec3;
using game::HealthTextAction;
using game::Player;

// Stands a player on a floor and follows his health from the hit to all that shows it: the number,
// the bar, their pulses, the bent spine and the dead state. Tests hurt him by calling HealthDesc,
// GetExploForce or GetBullet, or leave it to a flying body or a fall. Each test calls settle()
// before the hurt, because he falls properly only after the start-up grace. Health changes within
// the call, but flinches, flights, pulses and death are carried on by the frames that follow, so a
// test has to run frames to see them.
constexpr float kTextSize = 30;                           // the health number's normal size
constexpr engine::Color kTextColour{1, 1, 1, 0.95f};      // and its normal colour
constexpr engine::Color kBarColour{0.3f, 0.8f, 0.3f, 1};  // the bar's normal colour

class PlayerHealthTest : public GameFixture {
 protected:
  PlayerHealthTest() {
    add_box("Floor", {0, -0.5f, 0}, {200, 1, 200});
    auto controller = std::make_shared<engine::AnimatorController>("PlayerHealthTest");
    controller->add_float("Forward");
    controller->add_int("GetPounch");
    for (const char* b : {"Fall", "Dead", "Pert"}) controller->add_bool(b);
    // Still clips: the skeleton keeps its rest pose, so any bend comes from the flinch.
    controller->add_state("Idle&Move");
    controller->add_state("Pert_Motor_1");
    // Taken from whatever state plays, for as long as Pert is set; the transition after it leads
    // back once Pert is cleared.
    controller->add_any_state_transition("Pert_Motor_1").when_true("Pert").blend(0.1f);
    controller->add_transition("Pert_Motor_1", "Idle&Move").when_false("Pert").blend(0.1f);

    player_obj = world.create_object("Player");
    player_obj->set_tag("Player");
    cc = player_obj->add_component<engine::CharacterController>();
    cc->set_height(1.8f);
    cc->set_radius(0.3f);
    // Half of 1.8, so the capsule's foot lies at the object's own position and a player standing
    // on the floor has y = 0.
    cc->set_center({0, 0.9f, 0});
    engine::build_humanoid(player_obj);
    anim = player_obj->add_component<engine::Animator>();
    anim->set_controller(controller);
    player = player_obj->add_component<Player>();

    SceneObject* number = world.create_object("TxtHealth");
    text = number->add_component<engine::UiText>();
    text->font_size = kTextSize;
    text->color = kTextColour;
    // The number and the bar have a pulse each, so the tests can tell which of the two a hit sets
    // off.
    text_pulse = number->add_component<HealthTextAction>();
    SceneObject* bar_obj = world.create_object("Healthbar");
    bar = bar_obj->add_component<engine::UiImage>();
    bar->color = kBarColour;
    bar_pulse = bar_obj->add_component<HealthTextAction>();
    player->TxtHealth = text;
    player->Healthbar = bar;
  }
  // Takes the centre and the full edge lengths: the floor is 1 m thick around y = -0.5, so its top
  // is at 0.
  SceneObject* add_box(const char* name, Vec3 centre, Vec3 size) {
    SceneObject* o = world.create_object(name);
    o->set_position(centre);
    o->add_component<engine::BoxCollider>()->set_size(size);
    return o;
  }
  // Runs the start-up and the 3-second grace so that gravity works.
  void settle() { simulate(3.2f); }
  // True as soon as `done()` holds after a frame; false when `seconds` ran out first.
  template <class Fn>
  bool run_until(float seconds, Fn done) {
    // Part of a frame is cut off, so the time is never exceeded. The condition is first asked
    // after a frame has run, not before.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      frame();
      if (done()) return true;
    }
    return false;
  }
  // Null when the animator has no such bone, so the callers assert it before use.
  SceneObject* spine() const { return anim->humanoid_bone(engine::HumanBone::Spine); }

  SceneObject* player_obj = nullptr;
  engine::CharacterController* cc = nullptr;
  engine::Animator* anim = nullptr;
  Player* player = nullptr;
  engine::UiText* text = nullptr;
  engine::UiImage* bar = nullptr;
  HealthTextAction* text_pulse = nullptr;
  HealthTextAction* bar_pulse = nullptr;
};

// ---- The damage rule ---------------------------------------------------------------------

struct DamageCase {
  const char* name;
  int health;  // before the hit
  int blow;    // GetPounchNum
  int amount;  // GetHigth
  bool punching;
  // Equal when the rule takes a fixed amount; otherwise the two ends of the random draw.
  int least, most;  // health after the hit
  int reaction;     // "GetPounch" after the hit (-1: left as it was)
};

class DamageRule : public PlayerHealthTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageRule, TakesWhatTheRuleSaysAndShowsIt) {
  const DamageCase& c = GetParam();
  settle();
  // Collects the different results. With five equally likely amounts, the chance that 200 draws
  // miss one of them is below one in a billion.
  std::set<int> seen;
  // Enough draws that every value of a 5..9 draw turns up.
  for (int i = 0; i < 200; ++i) {
    player->Health = c.health;
    // No reaction has this number, so finding it again proves that the hit left the value alone.
    anim->set_int("GetPounch", -1);
    player->HealthDesc(c.blow, c.amount, c.punching);
    ASSERT_GE(player->Health, c.least);
    ASSERT_LE(player->Health, c.most);
    EXPECT_EQ(anim->get_int("GetPounch"), c.reaction);
    seen.insert(player->Health);
  }
  // 91 to 95 makes five different results; a fixed amount such as 79 to 79 makes one.
  EXPECT_EQ(static_cast<int>(seen.size()), c.most - c.least + 1) << "every amount of the range";
  EXPECT_EQ(text->text, std::to_string(player->Health)) << "the number shows the new health";
  EXPECT_FLOAT_EQ(bar->fill_amount, player->Health * 0.01f);
  EXPECT_TRUE(bar_pulse->ActiveHealth && bar_pulse->enabled()) << "the bar pulses";
  // No frame has run since the hits, so the endless pulse of low health has not begun even in the
  // rows that end at 0.
  EXPECT_FALSE(text_pulse->ActiveHealth) << "a hit pulses only the bar";
}

// An amount up to 20 is only a sign for a draw of 5 to 9, while 21 and more is taken as it is: 100
// - 21 = 79. With one point left any hit kills and asks for no reaction; with two left the blow
// still asks for its own, although it also ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Hits, DamageRule,
    ::testing::Values(
        DamageCase{"a_bullet_costs_five_to_nine", 100, 0, 20, false, 91, 95, -1},
        DamageCase{"a_blow_costs_five_to_nine_and_plays_its_reaction", 100, 3, 0, true, 91, 95, 3},
        DamageCase{"a_gun_butt_counts_as_a_blow", 60, 3, 20, true, 51, 55, 3},
        DamageCase{"more_than_twenty_is_taken_as_it_is", 100, 0, 21, true, 79, 79, -1},
        DamageCase{"a_heavy_fall_is_taken_as_it_is", 100, 0, 25, true, 75, 75, -1},
        DamageCase{"at_one_point_a_blow_kills", 1, 2, 0, true, 0, 0, -1},
        DamageCase{"at_one_point_a_heavy_fall_kills", 1, 0, 40, true, 0, 0, -1},
        DamageCase{"at_two_points_a_blow_leaves_nothing_not_less", 2, 1, 0, true, 0, 0, 1},
        DamageCase{"a_heavy_amount_past_what_is_left_leaves_nothing", 10, 0, 25, true, 0, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerHealthTest, AnExplosionTakesItsAmountPulsesBothAndNeverHeals) {
  settle();
  struct Row {
    int before, amount, after;
  };
  // 100 - 55 = 45; 30 - 80 stops at 0; a negative amount is ignored and leaves 70.
  for (Row r : {Row{100, 55, 45}, Row{30, 80, 0}, Row{70, -8, 70}}) {
    player->Health = r.before;
    player->GetExploForce(r.amount);
    EXPECT_EQ(player->Health, r.after) << r.amount;
    EXPECT_EQ(text->text, std::to_string(r.after));
    EXPECT_FLOAT_EQ(bar->fill_amount, r.after * 0.01f);
    EXPECT_TRUE(text_pulse->ActiveHealth && bar_pulse->ActiveHealth) << "both pulse";
  }
}

TEST_F(PlayerHealthTest, ABulletBodyHurtsAndFlinchesAnyOtherBodyDoesNot) {
  settle();
  struct Row {
    const char* tag;
    bool hurts;
  };
  // The untagged body goes first, so no flinch from the bullet can be mistaken for one of its own.
  for (Row r : {Row{"Untagged", false}, Row{"Bullet", true}}) {
    SCOPED_TRACE(r.tag);
    player->Health = 100;
    SceneObject* shot = world.create_object(std::string("Shot_") + r.tag);
    shot->set_tag(r.tag);
    // Three metres behind him at chest height. At 20 m/s it arrives after about 0.14 s, well
    // within the 30 frames below.
    shot->set_position(player_obj->position() + Vec3(0, 1.2f, -3));
    shot->add_component<engine::SphereCollider>()->set_radius(0.02f);
    auto* body = shot->add_component<engine::RigidBody>();
    body->set_mass(0.01f);
    body->set_use_gravity(false);
    // A ball of 2 cm radius at this speed moves many times its own width between steps, so its
    // whole path has to be checked for contacts.
    body->set_continuous(true);
    body->set_velocity({0, 0, 20});
    bool flinched = false;
    const Vec3 stood = player_obj->position();
    for (int i = 0; i < 30; ++i) {
      frame();
      // A flinch is over after about a sixth of a second, so it is remembered from frame to frame
      // rather than read at the end.
      flinched = flinched || player->GetHit;
    }
    if (r.hurts) {
      EXPECT_GE(player->Health, 91);
      EXPECT_LE(player->Health, 95);
    } else {
      EXPECT_EQ(player->Health, 100);
    }
    EXPECT_EQ(flinched, r.hurts);
    EXPECT_LT(engine::distance(player_obj->position(), stood), 0.02f)
        << "a bullet does not shove him";
    world.destroy(shot);
    simulate(0.5f);
  }
}

// ---- Falls --------------------------------------------------------------------------------

struct FallCase {
  const char* name;
  float height;     // metres from the ledge down to the floor
  int least, most;  // points lost on landing
};

class FallDamage : public PlayerHealthTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallDamage, LandingCostsWhatTheHeightSays) {
  const FallCase& c = GetParam();
  // Its centre is at half the height, so the top is exactly c.height above the floor; its edge is
  // at x = 55.
  add_box("Ledge", {50, c.height * 0.5f, 0}, {10, c.height, 10});
  player_obj->set_position({50, c.height, 0});
  // He spends the grace standing on the ledge, so the fall afterwards counts in full.
  settle();
  ASSERT_NEAR(player_obj->position().y, c.height, 0.05f);
  ASSERT_FALSE(player->Frist);
  anim->set_int("GetPounch", -1);
  // The capsule's radius is 0.3, so at 55.5 it clears the edge by 0.2 m and he drops straight
  // down.
  player_obj->set_position({55.5f, c.height, 0});  // just past the edge
  // InFall has to be seen rising first. Waiting only for it to be false would succeed at once,
  // before he has left the ledge.
  ASSERT_TRUE(run_until(2, [&] { return player->InFall; })) << "he falls";
  ASSERT_TRUE(run_until(6, [&] { return !player->InFall; })) << "and lands";
  const int lost = 100 - player->Health;
  EXPECT_GE(lost, c.least);
  EXPECT_LE(lost, c.most);
  // Only falls that cost a draw of 5 to 9 are checked: they go through the damage rule as blow
  // number 0 and replace the -1 set above. A harmless fall and a heavy one leave it as it was.
  if (c.least > 0 && c.most < 10) {
    EXPECT_EQ(anim->get_int("GetPounch"), 0) << "a fall plays no blow reaction";
  }
  EXPECT_EQ(text->text, std::to_string(player->Health));
}

// The limit lies just above 5 m: 5 costs nothing and 5.2 already costs a draw. At 12.3 m the loss
// of 25 is above 20 and is therefore taken whole, without a draw.
INSTANTIATE_TEST_SUITE_P(
    Heights, FallDamage,
    ::testing::Values(FallCase{"five_metres_do_no_harm", 5, 0, 0},
                      FallCase{"just_over_five_metres_costs_five_to_nine", 5.2f, 5, 9},
                      FallCase{"eight_metres_cost_five_to_nine", 8, 5, 9},
                      FallCase{"ten_metres_cost_five_to_nine", 10, 5, 9},
                      FallCase{"twelve_point_three_metres_cost_twenty_five", 12.3f, 25, 25}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The pulse of the display ------------------------------------------------------------

TEST_F(PlayerHealthTest, AHitPulsesTheBarForOnePointTwoSecondsThenPutsItBack) {
  settle();
  player->HealthDesc(0, 20, false);
  bool tinted = false;
  int frames = 0;
  // The pulse switches its own component off when it is done. The cap of 600 frames turns an
  // endless pulse into a failure instead of a hang.
  while (bar_pulse->enabled() && frames < 600) {
    frame();
    ++frames;
    tinted = tinted || !(bar->color == kBarColour);
  }
  EXPECT_NEAR(frames * kFrame, 1.2f, 2 * kFrame) << "the pulse lasts 1.2 s";
  EXPECT_TRUE(tinted) << "the bar turned towards red meanwhile";
  EXPECT_EQ(bar->color, kBarColour) << "and came back to its own colour";
  EXPECT_FALSE(bar_pulse->ActiveHealth);
}

TEST_F(PlayerHealthTest, ThePulseSwellsAndTintsTheNumberByThePingPongOfTheRunningTime) {
  settle();
  ASSERT_EQ(text_pulse->MaxSize, kTextSize) << "the normal size is taken at start";
  // Starts the pulse directly, so health stays full and the low-health pulse cannot mix in.
  text_pulse->ActiveAction();
  float smallest = 100, largest = 0;
  for (int i = 0; i < 60; ++i) {
    frame();
    // Runs from 0 up to 1 and back to 0 as time passes. At a time of one and a half times Speed it
    // is 0.5: the size is then halfway between 16 and 32, that is 24, and green has fallen from 1
    // to 0.5.
    const float t = engine::ping_pong(world.time().time, text_pulse->Speed) / text_pulse->Speed;
    const float size = std::round(engine::lerp(16.0f, kTextSize + 2, t));
    ASSERT_NEAR(text->font_size, size, 1.0f) << "frame " << i;
    ASSERT_NEAR(text->color.g, engine::lerp(kTextColour.g, 0.0f, t), 1e-3f);
    smallest = std::min(smallest, text->font_size);
    largest = std::max(largest, text->font_size);
  }
  // Where the swing begins depends on the running time, so only a visible difference is asked for,
  // not the full 16 points.
  EXPECT_GT(largest - smallest, 3) << "a second of pulse visibly changes the size";
  // Together with the second above this makes 1.3 s, just past the end of the pulse.
  simulate(0.3f);
  EXPECT_EQ(text->font_size, kTextSize) << "back to its size after 1.2 s";
  EXPECT_EQ(text->color, kTextColour);
}

TEST_F(PlayerHealthTest, BelowTwentyBothDisplaysPulseWithoutEndAboveItTheyStop) {
  settle();
  struct Row {
    int health;
    bool pulsing_after_five_seconds;
  };
  // The row with 19 goes first and leaves both displays pulsing, so the row with 20 also shows
  // that a running pulse stops once health is no longer below the limit.
  for (Row r : {Row{19, true}, Row{20, false}}) {
    player->Health = r.health;
    player->HealthDesc(0, 20, false);  // a shot: the bar starts its pulse
    // The shot has just taken 5 to 9 points, so the level under test is put back before time runs.
    player->Health = r.health;
    // Far longer than the 1.2 s of an ordinary pulse, so what still pulses does so because of the
    // level.
    simulate(5);
    EXPECT_EQ(bar_pulse->ActiveHealth, r.pulsing_after_five_seconds) << r.health;
    EXPECT_EQ(text_pulse->ActiveHealth, r.pulsing_after_five_seconds) << r.health;
  }
}

// ---- The flinch when shot ------------------------------------------------------------------

TEST_F(PlayerHealthTest, AShotBendsTheSpineForAboutASixthOfASecondAndLetsItGo) {
  settle();
  SceneObject* bone = spine();
  ASSERT_NE(bone, nullptr);
  ASSERT_EQ(player->SpineBone.get(), bone);
  // The clips are still, so this pose stays the measure for the whole test.
  const engine::Quat rest = bone->rotation();
  player->GetBullet();
  float deepest = 0;
  int frames = 0;
  while (player->GetHit && frames < 120) {
    frame();
    ++frames;
    // The bend grows and shrinks, so the largest angle of all frames is kept.
    deepest = std::max(deepest, engine::angle_between(bone->rotation(), rest));
  }
  // 0.08 s out and 0.08 s back, and the frame in which it comes to rest.
  EXPECT_NEAR(frames * kFrame, 0.18f, 0.03f);
  EXPECT_GT(deepest, 15) << "degrees: a bend a player sees";
  EXPECT_EQ(player->rotBone.z, 0);
  EXPECT_FALSE(player->backPosSpine);
  // One more frame lets the animator write its own pose. A bend left over from the flinch would
  // show here as a lasting angle.
  frame();
  EXPECT_LT(engine::angle_between(bone->rotation(), rest), 0.5f)
      << "the animation has the spine back: nothing adds up";
}

TEST_F(PlayerHealthTest, TheFlinchBendsTheSpineAlikeWhicheverWayHeFaces) {
  settle();
  SceneObject* bone = spine();
  ASSERT_NE(bone, nullptr);
  engine::Quat bent[2];
  float bend = 0;
  for (int i = 0; i < 2; ++i) {
    player_obj->set_rotation(engine::quat_from_euler({0, i == 0 ? 0.0f : 90.0f, 0}));
    frame();
    // Measured against the parent bone: the world rotation would differ by the 90 degrees he has
    // turned.
    const engine::Quat rest = bone->local_rotation();
    player->GetBullet();
    // Five frames are about 0.083 s, just past the 0.08 s in which the spine bends out.
    for (int f = 0; f < 5; ++f) frame();  // out to the deepest
    bent[i] = bone->local_rotation();
    // Keeps only the bend of the second facing; the comparison of the two at the end covers the
    // first.
    bend = engine::angle_between(bent[i], rest);
    // The flinch has to be over before he is turned and shot again, or the second bend would start
    // from a spine already bent.
    simulate(0.5f);
    ASSERT_FALSE(player->GetHit);
  }
  EXPECT_GT(bend, 15);
  EXPECT_LT(engine::angle_between(bent[0], bent[1]), 0.5f)
      << "degrees between the bends facing north and facing east";
}

// ---- The explosion flight -------------------------------------------------------------------

TEST_F(PlayerHealthTest, AnExplosionFlightLastsItsTimeThenTheBodyGoesAndHeStandsUpright) {
  settle();
  const Vec3 start = player_obj->position();
  // Adds a body for the flight and turns the controller off, as the two cannot both move him.
  player->GetExplosion(true, 0.4f);
  ASSERT_TRUE(player->Exploing);
  EXPECT_FALSE(cc->enabled()) << "the controller lets the body fly";
  ASSERT_TRUE(player->rb);
  engine::RigidBody* body = player->rb.get();
  ASSERT_EQ(player_obj->get_component<engine::RigidBody>(), body);
  // A change of velocity, whatever his mass. With 5 m/s upwards he is about 1.2 m up after 0.4 s
  // and has moved 1.2 m sideways, enough for the limits of 1 and 0.5 below.
  body->add_force({3, 5, 0}, engine::ForceMode::VelocityChange);  // what the blast does
  // Sets him spinning, so that standing upright afterwards is something the player had to do.
  body->add_torque({0, 0, 20}, engine::ForceMode::VelocityChange);
  float highest = start.y;
  int frames = 0;
  while (player->Exploing && frames < 120) {
    frame();
    ++frames;
    highest = std::max(highest, player_obj->position().y);
  }
  EXPECT_NEAR(frames * kFrame, 0.4f, 2 * kFrame);
  EXPECT_GT(highest - start.y, 1) << "thrown into the air";
  frame();  // removal is done at the end of the frame
  EXPECT_EQ(player_obj->get_component<engine::RigidBody>(), nullptr) << "the body is gone";
  EXPECT_FALSE(player->rb);
  EXPECT_TRUE(cc->enabled());
  EXPECT_LT(engine::angle_between(player_obj->rotation(), engine::quat_xyzw(0, 0, 0, 1)), 0.01f)
      << "upright";
  // The flight ends in the air; from there the controller has to bring him down by itself.
  simulate(2);
  EXPECT_GT(player_obj->position().x - start.x, 0.5f) << "landed where the blast threw him";
  EXPECT_NEAR(player_obj->position().y, 0, 0.1f) << "on his feet on the floor";
  EXPECT_TRUE(cc->is_grounded());
}

// With false as the first argument the flight time is ignored: he gets no body and keeps his
// controller.
TEST_F(PlayerHealthTest, AnExplosionCallWithoutAFlightLeavesTheControllerOn) {
  settle();
  player->GetExplosion(false, 0.4f);
  EXPECT_FALSE(player->Exploing);
  EXPECT_TRUE(cc->enabled());
  EXPECT_EQ(player_obj->get_component<engine::RigidBody>(), nullptr);
}

// ---- Thrown off a motorbike ------------------------------------------------------------------

TEST_F(PlayerHealthTest, AThrowOffAMotorbikeFliesForwardAndEndsUprightOnLanding) {
  settle();
  // Riding: seated on the bike, the controller off.
  SceneObject* bike = world.create_object("Bike");
  bike->set_position({0, 0.8f, 0});
  // Taken before he leans with the bike: this is the rotation the throw has to give back to him.
  player->fristRot = player_obj->rotation();
  player_obj->set_parent(bike);
  player_obj->set_local_position({0, 0, 0});
  player_obj->set_rotation(engine::quat_from_euler({0, 0, 20}));  // leaning with the bike
  cc->set_enabled(false);
  player->Motordrivering = true;
  // One frame spent riding, so the throw starts from a player already on the bike.
  frame();
  const float z0 = player_obj->position().z;
  player->Motordrivering = false;  // the crash takes him off
  player->PertActive = true;
  int frames = 0;
  bool flew_in_state = false;
  // Stops after five seconds if the throw never ends, and the assertion after the loop then
  // reports it.
  while (player->PertActive && frames < 300) {
    frame();
    ++frames;
    // The state is left again when Pert is cleared, so having been in it is noted on the way.
    flew_in_state = flew_in_state || anim->current_state(0).is_name("Pert_Motor_1");
    // All of this has to happen in the first frame: he leaves the bike and flies with his
    // controller on again, its capsule shortened to 0.5 m.
    if (frames == 1) {
      EXPECT_EQ(player_obj->parent(), nullptr) << "off the bike";
      EXPECT_TRUE(anim->get_bool("Pert"));
      EXPECT_NEAR(cc->height(), 0.5f, 1e-4f);
      EXPECT_TRUE(cc->enabled());
    }
  }
  ASSERT_FALSE(player->PertActive) << "the throw ended";
  EXPECT_TRUE(flew_in_state);
  // A free drop from 0.8 m takes about 0.4 s, which at 30 m/s is some 12 m, so 8 leaves room for a
  // shorter flight.
  EXPECT_GT(player_obj->position().z - z0, 8) << "metres: thrown forward at 30 m/s";
  EXPECT_FALSE(anim->get_bool("Pert"));
  EXPECT_NEAR(cc->height(), 1.8f, 1e-4f) << "the controller's height at start";
  EXPECT_NEAR(cc->center().y, 0.9f, 1e-4f);
  // The throw ends in one frame and the rotation is put right in the next, so the 20 degrees of
  // lean may still be there until now.
  frame();
  EXPECT_FALSE(player->pertHit) << "uprighted the frame after";
  EXPECT_LT(engine::angle_between(player_obj->rotation(), player->fristRot), 0.5f) << "upright";
  // Taken after the landing, so that the second that follows shows whether any of the forward
  // speed is left.
  const float z_end = player_obj->position().z;
  simulate(1);
  EXPECT_NEAR(player_obj->position().z, z_end, 0.05f) << "the throw does not go on";
  EXPECT_NEAR(player_obj->position().y, 0, 0.1f) << "on the floor";
}

TEST_F(PlayerHealthTest, ZeroHealthFromAHitMakesThePlayerDeadOnTheNextRun) {
  settle();
  // With a single point left the bullet is certain to kill, whatever amount is drawn.
  player->Health = 1;
  player->GetBullet();
  EXPECT_EQ(player->Health, 0);
  EXPECT_FALSE(player->Dead) << "not before the loop runs";
  frame();
  EXPECT_TRUE(player->Dead);
  EXPECT_TRUE(anim->get_bool("Dead"));
}

// The blow that kills asks for its reaction as any blow does; dead, nobody is left to take
// it back, and it would stand him up again and again: he only lies there.
TEST_F(PlayerHealthTest, KilledByABlowHeLiesDeadWithNoReactionLeftToPlay) {
  namespace clips = engine::clips;
  // Replaces the fixture's controller, which has no dead state and no reactions.
  auto c = std::make_shared<engine::AnimatorController>("KilledByABlow");
  c->add_float("Forward");
  c->add_int("GetPounch");
  c->add_int("Pounch");
  for (const char* b : {"Fall", "Dead", "Pert"}) c->add_bool(b);
  c->add_state("Idle&Move", clips::idle());
  c->add_state("Dead", clips::die()).looping(false);
  c->add_any_state_transition("Dead").when_true("Dead").blend(0.2f);
  c->add_state("Guard", clips::fight_stance());  // fists up in a fight: no reaction ends here
  // Reactions end in Guard and the animator starts there, so he is in the middle of a fight when
  // he is killed.
  c->set_default_state("Guard");
  for (int i = 1; i <= 2; ++i) {
    const std::string name = "GetPounch_" + std::to_string(i);
    c->add_state(name, clips::hit_reaction(i)).looping(false);
    // Fires from any state, Dead included, for as long as the number stands. A reaction never
    // taken back would therefore lift him out of Dead again and again.
    c->add_any_state_transition(name).when_equals("GetPounch", i).blend(0.1f);
    c->add_transition(name, "Guard").exit_at(1).blend(0.15f);
  }
  anim->set_controller(c);
  settle();
  // A blow costs at least 5, so he dies at any draw. With 1 point he would die as well, but that
  // case asks for no reaction and would test nothing here.
  player->Health = 5;
  player->HealthDesc(2, 0, true);
  ASSERT_EQ(player->Health, 0);
  EXPECT_EQ(anim->get_int("GetPounch"), 2) << "the blow's reaction";
  bool stood_up = false;
  for (int f = 0; f < 60 * 3; ++f) {
    // Strikes again at frames 30, 90 and 150, each time asking for reaction 1 on a dead man.
    if (f % 60 == 30) player->HealthDesc(1, 0, true);  // his attacker punches on
    frame();
    // The first half second is left out: the reaction may start and the blend into Dead needs 0.2
    // s. From then on any other state counts as standing up.
    if (f > 30) stood_up = stood_up || !anim->current_state().is_name("Dead");
  }
  EXPECT_TRUE(player->Dead);
  EXPECT_FALSE(stood_up) << "he lies dead";
  EXPECT_EQ(player->Health, 0);
}

}  // namespace
}  // namespace game_test
