// The player's health in the city: a fall from a roof edge, a physical bullet,
// running down to nothing and the restart, and a car driven into him. What the
// health number and bar on the HUD show is checked along the way.
#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/player/HealthTextAction.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/weapons/Bullets.h"
#include "game/weapons/Weapons.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

// "you are dead", stored in visual order with presentation forms.
const std::string kCaptionDead = "\u0647\u0632\uFEAE\uFEE3\uFE8E\uFBFF\uFE91 \u0627\uFEAA\uFEA7";

class PlayerHealthScenario : public PlayRun {
 protected:
  void SetUp() override {
    start_in_city();
    start_at_ = player_obj->position();
  }

  engine::UiText& number() { return *player->TxtHealth; }
  engine::UiImage& bar() { return *player->Healthbar; }
  game::HealthTextAction* pulse_of(engine::Component& display) {
    return display.object().get_component<game::HealthTextAction>();
  }

  // What the HUD shows agrees with the health.
  void expect_hud_shows(int health) {
    EXPECT_EQ(number().text, std::to_string(health));
    EXPECT_NEAR(bar().fill_amount, health * 0.01f, 1e-4f);
  }

  // Stands on a ladder's roof, 5 m along the wall from its head, facing out over the edge.
  void stand_at_roof_edge(const char* ladder) {
    SceneObject* top = world.find_by_name(std::string(ladder) + "_Top");
    ASSERT_NE(top, nullptr) << ladder;
    player_obj->set_position(top->position() - top->right() * 5.0f);
    player_obj->set_rotation(engine::look_rotation(-top->forward()));
    simulate(1);
    ASSERT_NEAR(player_obj->position().y, top->position().y, 0.1f) << "on the roof";
  }

  // Walks on until he has fallen and landed; the largest fall height it measured.
  float walk_off_and_land() {
    script("+1 joystick MoveJoy 0 1");
    EXPECT_TRUE(run_until(5, [&] { return player->InFall; })) << "over the edge";
    float highest = 0;
    EXPECT_TRUE(run_until(5, [&] {
      highest = std::max(highest, player->MaxDisOfGround);
      return !player->InFall;
    })) << "and down in the street";
    script("+1 joystick MoveJoy 0 0");
    return highest;
  }

  // A physical bullet from `metres` in front of him, flying at his chest at 25 m/s, as
  // light as a real one: its own push off is held back (a character is struck by what
  // reaches well inside his capsule within a step, and this pace lands it there); it
  // still ends on what it strikes.
  SceneObject* shoot_bullet(float metres = 3) {
    SceneObject* tpl = world.find_template("Bullet_Phys");
    if (!tpl) return nullptr;
    const Vec3 chest = player_obj->position() + Vec3(0, 1.3f, 0);
    const Vec3 from = chest + player_obj->forward() * metres;
    SceneObject* shot = world.instantiate(*tpl, from, engine::look_rotation(chest - from));
    if (auto* flight = shot->get_component<game::Bullets>()) flight->set_enabled(false);
    if (auto* body = shot->get_component<engine::RigidBody>()) {
      body->set_use_gravity(false);
      body->set_mass(0.01f);
      body->set_velocity(glm::normalize(chest - from) * 25.0f);
    }
    return shot;
  }

  // Degrees the spine stands off the pose its animation gave it this frame.
  float spine_bend() {
    SceneObject* spine = player->SpineBone.get();
    auto* skeleton = player_obj->get_component<engine::Skeleton>();
    if (!spine || !skeleton) return 0;
    const engine::Quat posed = skeleton->rest_rotation(engine::HumanBone::Spine) *
                               player->Anim->pose()[engine::HumanBone::Spine];
    return engine::angle_between(spine->local_rotation(), posed);
  }

  Vec3 start_at_{0, 0, 0};
};

TEST_F(PlayerHealthScenario, AFallFromARoofEdgeCostsWhatItsHeightSaysAndTheHudShowsIt) {
  struct Roof {
    const char* ladder;
    float height;     // metres, about
    int least, most;  // points lost
  };
  // The station's 14 m fall is taken as twice its height; the garage's 8 m as a blow.
  for (Roof r : {Roof{"Ladder", 14, 27, 28}, Roof{"Ladder_Garage", 8, 5, 9}}) {
    SCOPED_TRACE(r.ladder);
    const int before = player->Health;
    stand_at_roof_edge(r.ladder);
    const float fell = walk_off_and_land();
    EXPECT_NEAR(fell, r.height, 0.5f);
    const int lost = before - player->Health;
    EXPECT_GE(lost, r.least);
    EXPECT_LE(lost, r.most);
    if (r.height > 10.25f) {
      EXPECT_EQ(lost, static_cast<int>(engine::round_half_even(2 * fell))) << "twice the fall";
    }
    expect_hud_shows(player->Health);
    EXPECT_TRUE(pulse_of(bar())->ActiveHealth) << "the bar pulses on landing";
    simulate(1.5f);
    EXPECT_FALSE(pulse_of(bar())->ActiveHealth) << "for 1.2 s only, well above 20";
    EXPECT_FALSE(player->Dead);
  }
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(PlayerHealthScenario, APhysicalBulletCostsFiveToNineAndBendsTheSpine) {
  simulate(0.5f);
  ASSERT_LT(spine_bend(), 0.5f) << "the animation alone poses the spine";
  engine::Ref<SceneObject> shot = shoot_bullet();
  ASSERT_TRUE(shot);
  float deepest = 0;
  ASSERT_TRUE(run_until(1, [&] { return player->GetHit; })) << "the bullet reaches him";
  const int lost = 100 - player->Health;
  EXPECT_GE(lost, 5);
  EXPECT_LE(lost, 9);
  expect_hud_shows(player->Health);
  int flinch_frames = 0;
  ASSERT_TRUE(run_until(1, [&] {
    deepest = std::max(deepest, spine_bend());
    ++flinch_frames;
    return !player->GetHit;
  }));
  EXPECT_GT(deepest, 15) << "degrees: the spine bends back";
  EXPECT_LE(flinch_frames, 13) << "for about a sixth of a second";
  simulate(0.1f);
  EXPECT_LT(spine_bend(), 0.5f) << "and the animation has it again";
  EXPECT_EQ(player->Health, 100 - lost) << "one bullet, one hit";
  EXPECT_FALSE(shot) << "a bullet goes on the first thing it strikes";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(PlayerHealthScenario, ShotDownToNothingHeDiesTheCaptionAndFadeShowAndTheGameRestarts) {
  bool pulsed_low = false;
  for (int shot = 0; shot < 30 && !player->Dead; ++shot) {
    const int before = player->Health;
    engine::Ref<SceneObject> bullet = shoot_bullet();
    ASSERT_TRUE(bullet);
    ASSERT_TRUE(run_until(1, [&] { return player->Health < before || player->Dead; }));
    EXPECT_FALSE(bullet) << "a bullet goes on the first thing it strikes";
    expect_hud_shows(player->Health);
    simulate(0.4f);
    if (player->Health > 0 && player->Health < 20) {
      // Low health: both displays pulse on, long after the last hit's 1.2 s.
      simulate(2);
      pulsed_low = pulse_of(number())->ActiveHealth && pulse_of(bar())->ActiveHealth;
    }
  }
  EXPECT_TRUE(pulsed_low) << "the low-health display pulses without end";
  ASSERT_TRUE(player->Dead);
  EXPECT_EQ(player->Health, 0);
  expect_hud_shows(0);
  ASSERT_NE(game_state, nullptr);
  EXPECT_TRUE(game_state->DeadDasgir);
  EXPECT_EQ(game_state->caption(), kCaptionDead);
  ASSERT_TRUE(game_state->TxtDG);
  EXPECT_EQ(game_state->TxtDG->text, kCaptionDead) << "the caption is on the screen";
  EXPECT_FALSE(game_state->Player_UI->active_self()) << "the on-foot controls are gone";
  auto* fade = game_state->FadeScreenObj->get_component<engine::UiImage>();
  ASSERT_NE(fade, nullptr);
  simulate(1);
  EXPECT_EQ(state_of(*player_obj), "Dead") << "he lies dead";
  simulate(3);
  EXPECT_NEAR(fade->color.a, 0.48f, 0.05f) << "the picture fades to black";
  const Vec3 lay_at = player_obj->position();
  EXPECT_LT(scenario::flat_distance(lay_at, start_at_), 1) << "where he fell";

  game::GameState* failed_run = game_state;
  simulate(3.5f);
  find_actors();
  EXPECT_EQ(game_state, failed_run) << "not before 8 seconds";
  EXPECT_GT(fade->color.a, 0.9f);
  simulate(1);
  find_actors();
  ASSERT_NE(game_state, nullptr);
  ASSERT_NE(game_state, failed_run) << "a fresh game run";
  ASSERT_NE(player, nullptr);
  simulate(0.5f);
  EXPECT_FALSE(player->Dead);
  EXPECT_EQ(player->Health, 100) << "full health again";
  expect_hud_shows(100);
  EXPECT_LT(scenario::flat_distance(player_obj->position(), start_at_), 1)
      << "back where the run starts";
  EXPECT_TRUE(game_state->Player_UI->active_self()) << "the controls are back";
  simulate(4);
  auto* new_fade = game_state->FadeScreenObj->get_component<engine::UiImage>();
  EXPECT_EQ(new_fade->color.a, 0) << "and the picture is clear again";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

// A pedestrian punched once who fights back: his fists cost the player 5 to 9 a blow, as the
// HUD shows, until he is dead; he lies there, and the game starts again 8 seconds later.
TEST_F(PlayerHealthScenario, PunchedByAPedestrianWhoFightsBackHeDiesAndTheGameStartsAgain) {
  game::AIPepolCity* him = nullptr;
  ASSERT_TRUE(run_until(10, [&] {
    for (SceneObject* o : world.find_all_with_tag("Pepol_AI"))
      if (auto* p = o->get_component<game::AIPepolCity>();
          p && !p->CarDrivering && p->ExitOfCar && !p->Farar && p->NextPath &&
          engine::distance(o->position(), player_obj->position()) < 80)
        him = p;
    return him != nullptr;
  }));
  SceneObject& body = him->object();
  const Vec3 ahead = body.position() + body.forward() * 1.0f;
  player_obj->set_position({ahead.x, player_obj->position().y, ahead.z});
  player_obj->set_rotation(engine::look_rotation(-body.forward()));
  start_at_ = player_obj->position();
  simulate(0.6f);
  const Vec3 px = camera->Cm->world_to_screen_point(body.position() + Vec3(0, 1.2f, 0));
  const std::string at =
      std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
  him->rndActionAttack = 1;  // of the two ways he may take a blow, he fights back
  script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at + "\n+4 click BtnPunch1");
  ASSERT_TRUE(run_until(1, [&] { return him->Health < 100; })) << "the jab lands";
  ASSERT_EQ(him->TargerAttack.get(), player_obj) << "he turns on the player";

  // The player stands there and takes it.
  int blows = 0, was = player->Health;
  std::vector<int> losses;
  ASSERT_TRUE(run_until(90, [&] {
    if (player->Health != was) {
      losses.push_back(was - player->Health);
      was = player->Health;
      ++blows;
      expect_hud_shows(player->Health);
      EXPECT_TRUE(pulse_of(bar())->ActiveHealth) << "the bar pulses at the blow";
    }
    return player->Dead;
  })) << "punched to death";
  ASSERT_GE(blows, 11);
  for (size_t i = 0; i + 1 < losses.size(); ++i) {
    EXPECT_GE(losses[i], 5) << "blow " << i + 1;
    EXPECT_LE(losses[i], 9) << "blow " << i + 1;
  }
  EXPECT_EQ(player->Health, 0);
  expect_hud_shows(0);

  // Down, and down he stays while the game fades out, though his killer punches on.
  game::GameState* failed_run = game_state;
  bool stood_up = false;
  simulate(0.5f);
  run_until(6.5f, [&] {
    stood_up = stood_up || state_of(*player_obj) != "Dead";
    return false;
  });
  EXPECT_FALSE(stood_up) << "he lies dead";
  simulate(1.5f);
  find_actors();
  ASSERT_NE(game_state, failed_run) << "the game starts again 8 seconds after";
  ASSERT_NE(player, nullptr);
  simulate(0.5f);
  EXPECT_EQ(player->Health, 100);
  expect_hud_shows(100);
  EXPECT_FALSE(player->Dead);
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

// A gunman with a pistol from the weapon templates fires at the player: each shot that
// reaches him costs 5 to 9, bends his spine and leaves blood where it struck.
TEST_F(PlayerHealthScenario, ShotByAGunmanHeLosesFiveToNineAShotFlinchesAndBleeds) {
  SceneObject* tpl = world.find_template("Gun_Pistol");
  ASSERT_NE(tpl, nullptr);
  SceneObject* gunman = world.create_object("Gunman");
  gunman->set_tag("Actor_AI");
  SceneObject* gun_obj = world.instantiate(*tpl, Vec3(0), engine::Quat(1, 0, 0, 0), gunman);
  auto* gun = gun_obj->get_component<game::Weapons>();
  ASSERT_NE(gun, nullptr);
  ASSERT_TRUE(gun->ExitPoint);
  // Held at chest height 6 m in front of him, the muzzle on his chest.
  const Vec3 chest = player_obj->position() + Vec3(0, 1.3f, 0);
  gunman->set_position(chest + player_obj->forward() * 6.0f);
  for (int i = 0; i < 3; ++i) {
    const engine::Quat muzzle_in_gun =
        glm::inverse(gun_obj->rotation()) * gun->ExitPoint->rotation();
    gun_obj->set_rotation(engine::look_rotation(chest - gun->ExitPoint->position()) *
                          glm::inverse(muzzle_in_gun));
  }
  simulate(0.5f);
  auto blood_on_him = [&] {
    int n = 0;
    for (SceneObject* o : world.objects())
      if (o->name() == "Fx_Blood" && !o->destroying() &&
          engine::distance(o->position(), chest) < 0.6f)
        ++n;
    return n;
  };
  for (int shot = 1; shot <= 3; ++shot) {
    SCOPED_TRACE("shot " + std::to_string(shot));
    const int before = player->Health;
    const int shots = gun->shots_fired();
    const int blood = blood_on_him();
    gun->Shoot(gunman);
    ASSERT_EQ(gun->shots_fired(), shots + 1) << "the gun fires";
    EXPECT_GE(before - player->Health, 5);
    EXPECT_LE(before - player->Health, 9);
    EXPECT_TRUE(player->GetHit) << "the flinch";
    expect_hud_shows(player->Health);
    EXPECT_EQ(blood_on_him(), blood + 1) << "blood where it struck";
    simulate(1);
    EXPECT_FALSE(player->GetHit) << "the flinch is over";
  }
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

// No one in the city drives at a standing player yet (traffic stops for him): his own
// car, left in the street, is rolled into him at 50 km/h.
TEST_F(PlayerHealthScenario, ACarDrivenIntoHimAtSpeedLeavesHealthAndHimOnHisFeet) {
  auto* population = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
  population->RemoveAllAI();  // an empty street, as a level clears it
  population->set_enabled(false);
  SceneObject* car = nullptr;
  for (auto* info : world.find_components<game::CarsInfoController>())
    if (scenario::flat_distance(info->object().position(), {485, 0, 100}) < 8)
      car = &info->object();
  ASSERT_NE(car, nullptr) << "the parked car at the long straight street";
  board(*car);
  script("+1 click BtnExit");
  ASSERT_TRUE(run_until(10, [&] { return player->ExitComp && !player->drivering; }));
  auto* body = car->get_component<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  Vec3 spot = car->position() + car->forward() * 25.0f;
  spot.y = player_obj->position().y;
  player_obj->set_position(spot);
  player_obj->set_rotation(engine::look_rotation(-car->forward()));
  simulate(1);
  const Vec3 stood = player_obj->position();

  float fastest = 0, highest = stood.y;
  while (glm::dot(stood - car->position(), car->forward()) > 5.5f) {  // let go 3 m short
    Vec3 v = car->forward() * (50 / 3.6f);
    v.y = body->velocity().y;
    body->set_velocity(v);
    world.tick(options.frame_seconds);
  }
  for (int i = 0; i < 180; ++i) {
    fastest = std::max(fastest, glm::length(body->velocity()) * 3.6f);
    highest = std::max(highest, player_obj->position().y);
    world.tick(options.frame_seconds);
  }
  EXPECT_GT(fastest, 40) << "km/h: it came on at speed";
  EXPECT_EQ(player->Health, 100) << "a car does not hurt him";
  expect_hud_shows(100);
  EXPECT_FALSE(player->Dead);
  EXPECT_LT(highest - stood.y, 0.3f) << "not launched";
  EXPECT_NEAR(player_obj->position().y, stood.y, 0.05f) << "on the street";
  EXPECT_LT(scenario::flat_distance(player_obj->position(), stood), 1.5f) << "where he stood";
  EXPECT_TRUE(player->Anim->current_state(0).is_name("Idle&Move")) << "on his feet";
  for (auto* c : car->get_components_in_children<engine::Collider>()) {
    if (c->is_trigger()) continue;
    EXPECT_FALSE(c->bounds().contains(player_obj->position() + Vec3(0, 0.9f, 0)))
        << "not inside the car (" << c->object().name() << ")";
  }
  // He walks on, round it.
  script("+1 joystick MoveJoy 1 0\n+120 joystick MoveJoy 0 0");
  simulate(2.5f);
  EXPECT_GT(scenario::flat_distance(player_obj->position(), stood), 1.5f);
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

// Leaving a car at speed, he dives out onto the street: the landing hurts like a blow.
TEST_F(PlayerHealthScenario, DivingOutOfACarAtSpeedCostsWhatABlowCosts) {
  auto* population = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
  population->RemoveAllAI();  // an empty street, as a level clears it
  population->set_enabled(false);
  SceneObject* car = nullptr;
  for (auto* info : world.find_components<game::CarsInfoController>())
    if (scenario::flat_distance(info->object().position(), {485, 0, 100}) < 8)
      car = &info->object();
  ASSERT_NE(car, nullptr);
  board(*car);
  auto* model = world.find_with_tag("CarsController")->get_component<game::CarController>();
  script("+1 press BtnGas");
  ASSERT_TRUE(run_until(15, [&] { return model->ShowSpeed >= 50; }));
  script("+1 release BtnGas\n+2 click BtnExit");
  ASSERT_TRUE(run_until(1, [&] { return player->Tumbling; })) << "out at speed";
  ASSERT_TRUE(run_until(10, [&] { return player->ExitComp && !player->JumpExitCar; }));
  const int lost = 100 - player->Health;
  EXPECT_GE(lost, 5);
  EXPECT_LE(lost, 9);
  expect_hud_shows(player->Health);
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

// What the motorbike does on a crash: the rider, seated a metre up, is thrown forward.
TEST_F(PlayerHealthScenario, ThrownOffAMotorbikeHeFliesOnLandsAndGetsUp) {
  auto* cc = player_obj->get_component<engine::CharacterController>();
  ASSERT_NE(cc, nullptr);
  const float ground = player_obj->position().y;
  player_obj->set_position(player_obj->position() + Vec3(0, 0.9f, 0));
  cc->set_enabled(false);  // seated on the bike
  world.tick(options.frame_seconds);
  const Vec3 from = player_obj->position();
  player->PertActive = true;
  ASSERT_TRUE(run_until(3, [&] { return !player->PertActive; })) << "the throw ends";
  EXPECT_GT(glm::dot(player_obj->position() - from, player_obj->forward()), 5)
      << "metres: thrown on ahead";
  EXPECT_NEAR(cc->height(), player->getFtistCCHight, 1e-4f);
  ASSERT_TRUE(run_until(4, [&] { return state_of(*player_obj) == "Idle&Move"; })) << "up again";
  simulate(0.5f);
  EXPECT_NEAR(player_obj->position().y, ground, 0.05f) << "standing on the street";
  EXPECT_GT(glm::dot(player_obj->up(), Vec3(0, 1, 0)), 0.999f) << "upright";
  EXPECT_EQ(player->Health, 100) << "the throw itself costs nothing";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

// What a car's explosion 4 m away does: it throws him, and the blast costs round(100 - 9 x 4).
TEST_F(PlayerHealthScenario, AnExplosionThrowsHimHurtsHimAndHeLandsOnHisFeet) {
  auto* cc = player_obj->get_component<engine::CharacterController>();
  ASSERT_NE(cc, nullptr);
  const float ground = player_obj->position().y;
  player->GetExplosion(true, 0.4f);
  ASSERT_TRUE(player->rb);
  const Vec3 blast = player_obj->position() - player_obj->forward() * 4.0f;
  player->rb->add_force(glm::normalize(player_obj->position() - blast) * 6.0f + Vec3(0, 5, 0),
                        engine::ForceMode::VelocityChange);
  player->GetExploForce(64);
  EXPECT_EQ(player->Health, 36);
  expect_hud_shows(36);
  EXPECT_TRUE(pulse_of(number())->ActiveHealth && pulse_of(bar())->ActiveHealth);
  const Vec3 from = player_obj->position();
  float highest = from.y;
  ASSERT_TRUE(run_until(1, [&] {
    highest = std::max(highest, player_obj->position().y);
    return !player->Exploing;
  }));
  simulate(0.1f);
  EXPECT_GT(highest - from.y, 0.8f) << "thrown up";
  EXPECT_EQ(player_obj->get_component<engine::RigidBody>(), nullptr) << "the flight's body is gone";
  EXPECT_TRUE(cc->enabled());
  simulate(2);
  EXPECT_NEAR(player_obj->position().y, ground, 0.05f) << "down on the street";
  EXPECT_GT(scenario::flat_distance(player_obj->position(), from), 1.5f) << "away from the blast";
  EXPECT_GT(glm::dot(player_obj->up(), Vec3(0, 1, 0)), 0.999f) << "upright";
  EXPECT_FALSE(player->Dead);
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

}  // namespace
}  // namespace scenario
