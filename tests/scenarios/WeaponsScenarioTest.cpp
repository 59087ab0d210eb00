// Fighting in the real city: a pistol picked up on the pavement, drawn with the
// weapon button, a pedestrian tapped and shot at until the magazine is empty,
// the reload button, and fists thrown with the on-screen punch buttons.
#include <cmath>
#include <map>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/player/PlayerHelp.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "game/utilities/TimeDestroyObj.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/weapons/WeaponPickupSpot.h"
#include "game/weapons/Weapons.h"
#include "game/weapons/WeaponsList.h"
#include "tests/scenarios/DeathWitness.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

class WeaponsScenario : public PlayRun {
 protected:
  static constexpr float kArmsLength = 0.7f;  // metres between two bodies a punch reaches across

  // A pedestrian walking his paths within 80 m of the player, once the crowd is out.
  game::AIPepolCity* walker_near_start() {
    game::AIPepolCity* walker = nullptr;
    run_until(10, [&] {
      for (engine::SceneObject* o : world.find_all_with_tag("Pepol_AI"))
        if (auto* p = o->get_component<game::AIPepolCity>();
            p && !p->CarDrivering && p->ExitOfCar && !p->Farar && p->NextPath &&
            engine::distance(o->position(), player_obj->position()) < 80)
          walker = p;
      return walker != nullptr;
    });
    return walker;
  }

  void SetUp() override {
    start({{"SaveContineu", 1}, {"MaxAI", 10}});
    ASSERT_NE(player, nullptr);
    simulate(4);  // the start grace and the city coming in
    ASSERT_TRUE(world.is_scene_loaded("CitySens"));
    list = player_obj->get_component<game::WeaponsList>();
    ASSERT_NE(list, nullptr);
  }

  // The stick, pushed the way from the player to `to` as the camera sees it.
  engine::Vec2 stick_towards(engine::Vec3 to) {
    auto* help = player_obj->get_component<game::PlayerHelp>();
    engine::Vec3 view =
        help && help->ActiveMove ? help->m_CamForward : camera->Cm->object().forward();
    view.y = 0;
    view = glm::normalize(view);
    engine::Vec3 way = to - player_obj->position();
    way.y = 0;
    way = glm::normalize(way);
    const engine::Vec3 right(view.z, 0, -view.x);
    return glm::normalize(engine::Vec2(glm::dot(way, right), glm::dot(way, view)));
  }
  void push(engine::Vec2 s) {
    s *= push_strength;
    script("+1 joystick MoveJoy " + std::to_string(s.x) + " " + std::to_string(s.y));
  }
  // Walks at `to` until `done()` holds or `seconds` pass; lets go of the stick after.
  template <class Fn>
  bool walk_until(engine::Vec3 to, float seconds, Fn done) {
    bool ok = false;
    for (int f = 0; f < static_cast<int>(seconds * 60) && !ok; ++f) {
      if (f % 6 == 0) push(stick_towards(to));
      world.tick(options.frame_seconds);
      ok = done();
    }
    script("+1 joystick MoveJoy 0 0");
    simulate(0.1f);
    return ok;
  }

  // Taps the screen where `who` stands, at his chest.
  void tap_on(const engine::SceneObject& who) {
    const engine::Vec3 px =
        camera->Cm->world_to_screen_point(who.position() + engine::Vec3(0, 1.2f, 0));
    const std::string at =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at);
    simulate(0.05f);
  }

  // The nearest pedestrian on foot and alive within `metres` of the player, 3 m away at least.
  game::AIPepolCity* nearest_walker(float metres) {
    game::AIPepolCity* best = nullptr;
    float best_d = metres;
    for (engine::SceneObject* o : world.find_all_with_tag("Pepol_AI")) {
      auto* p = o->get_component<game::AIPepolCity>();
      if (!p || p->CarDrivering || !p->ExitOfCar || p->Health <= 0) continue;
      const float d = engine::distance(o->position(), player_obj->position());
      if (d < 3 || d > best_d) continue;
      best = p;
      best_d = d;
    }
    return best;
  }

  std::string ammo() const { return list->TxtCountBull ? list->TxtCountBull->text : ""; }
  game::Weapons* drawn() const {
    return player->Weapon ? player->Weapon->get_component<game::Weapons>() : nullptr;
  }
  engine::SceneObject* panel_button(const char* name) {
    engine::SceneObject* panel = world.find_by_name("Canvas_ControllerPlayer");
    return panel ? panel->find_child(name) : nullptr;
  }

  // Takes the pistol at the spot near the start and draws it with the weapon button.
  void take_and_draw_the_pistol() {
    auto* spot = world.find_by_name("WeaponSpot_Start")->get_component<game::WeaponPickupSpot>();
    ASSERT_TRUE(run_until(2, [&] { return static_cast<bool>(spot->CurrentPickup); }));
    const engine::Vec3 at = spot->CurrentPickup->position();
    ASSERT_TRUE(walk_until(at, 30, [&] { return list->weapon_in_slot(1) != nullptr; }));
    script("+1 click BtnNextWeapon");
    simulate(0.2f);
    ASSERT_TRUE(player->GunUp);
  }

  // Stands the player in `who`'s way, facing him, and lets the camera come round.
  void step_in_front_of(const engine::SceneObject& who) {
    const engine::Vec3 ahead = who.position() + who.forward() * 1.1f;
    player_obj->set_position({ahead.x, player_obj->position().y, ahead.z});
    player_obj->set_rotation(engine::look_rotation(-who.forward()));
    simulate(0.6f);
  }

  game::WeaponsList* list = nullptr;
  float push_strength = 1;  // how far the stick is pushed: a full push leaves a fist fight
};

TEST_F(WeaponsScenario, APistolOnThePavementIsPickedUpWithItsSoundAndDrawnWithTheWeaponButton) {
  engine::SceneObject* spot_obj = world.find_by_name("WeaponSpot_Start");
  ASSERT_NE(spot_obj, nullptr);
  auto* spot = spot_obj->get_component<game::WeaponPickupSpot>();
  ASSERT_TRUE(run_until(2, [&] { return static_cast<bool>(spot->CurrentPickup); }))
      << "the player is near: a pistol lies there";
  engine::Ref<engine::SceneObject> pickup = spot->CurrentPickup;
  auto* gun = pickup->get_component<game::Weapons>();
  ASSERT_TRUE(gun->PickupGun);
  EXPECT_TRUE(pickup->find_child("Halo")->active_self()) << "it glows";
  const float heading = engine::euler_from_quat(pickup->rotation()).y;
  simulate(1);
  EXPECT_GT(std::abs(engine::delta_angle(heading, engine::euler_from_quat(pickup->rotation()).y)),
            1.5f)
      << "it spins";
  EXPECT_EQ(list->weapon_in_slot(1), nullptr);

  bool heard = false;
  ASSERT_TRUE(walk_until(pickup->position(), 30, [&] {
    if (pickup && gun->EndPikup && !heard)
      heard = gun->GunSound->is_playing() && gun->GunSound->clip == gun->PikupSound;
    return list->weapon_in_slot(1) != nullptr;
  })) << "walked into the pistol";
  EXPECT_TRUE(heard) << "the pickup sound";
  EXPECT_TRUE(run_until(1, [&] { return !pickup; })) << "gone once its sound ended";
  EXPECT_FALSE(list->weapon_in_slot(1)->active_self()) << "put away until drawn";
  EXPECT_FALSE(player->GunUp);

  script("+1 click BtnNextWeapon");
  simulate(0.2f);
  EXPECT_TRUE(player->GunUp);
  EXPECT_EQ(player->GunNum, 1);
  EXPECT_TRUE(list->weapon_in_slot(1)->active_self()) << "in his hand";
  EXPECT_TRUE(list->weapon_in_slot(1)->is_child_of(list->GunPos.get()));
  EXPECT_EQ(ammo(), " 12 / 48");
  ASSERT_NE(list->Img, nullptr);
  EXPECT_EQ(list->Img->sprite, list->WeaponIcons[1]) << "the pistol's icon";
  EXPECT_TRUE(panel_button("Reloadbtn")->active_self()) << "the reload button shows";
  EXPECT_FALSE(panel_button("ShootBtns")->active_self()) << "no target: no fire button";

  // The weapon button once more: back to the fists.
  script("+1 click BtnNextWeapon");
  simulate(0.2f);
  EXPECT_FALSE(player->GunUp);
  EXPECT_EQ(ammo(), " 0 / 0");
  EXPECT_EQ(list->Img->sprite, list->PounchIcon);
  EXPECT_FALSE(panel_button("Reloadbtn")->active_self());
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(WeaponsScenario, ShotsAtATappedPedestrianLandWhereTheMuzzlePointsUntilTheMagazineIsEmpty) {
  take_and_draw_the_pistol();
  ASSERT_EQ(ammo(), " 12 / 48");
  game::Weapons* gun = drawn();
  ASSERT_NE(gun, nullptr);
  auto* physics = world.system<engine::PhysicsWorld>();

  // Each frame: what the muzzle pointed at when a shot went off, and whose health fell.
  // A pedestrian killed by a shot lets go of his behaviour: he is held by handles.
  struct Seen {
    engine::Ref<engine::SceneObject> body;
    engine::Ref<game::AIPepolCity> pep;
    int health;
  };
  int shots = 0, hits = 0, kills = 0;
  std::vector<Seen> health;
  auto note_health = [&] {
    health.clear();
    for (engine::SceneObject* o : world.find_all_with_tag("Pepol_AI"))
      if (auto* p = o->get_component<game::AIPepolCity>()) health.push_back({o, p, p->Health});
  };
  auto hit_one = [](const engine::SceneObject* part, const engine::SceneObject* body) {
    for (; part; part = part->parent())
      if (part == body) return true;
    return false;
  };
  auto check_shot = [&] {
    if (gun->shots_fired() == shots) return;
    shots = gun->shots_fired();
    engine::SceneObject* muzzle = gun->ExitPoint.get();
    auto h = physics->raycast(muzzle->position(), muzzle->forward(), gun->MaxDis, gun->LyHit);
    for (const Seen& s : health) {
      const bool died = !s.pep || s.pep->Health <= 0;
      if (!died && s.pep->Health == s.health) continue;
      ++hits;
      if (died) {
        ++kills;
        EXPECT_LE(s.health, 50) << "shot " << shots << ": one shot costs 50";
        continue;  // he falls as the shot lands: the ray may miss the falling body
      }
      EXPECT_TRUE(h && hit_one(h->object, s.body.get()))
          << "shot " << shots << ": only the one the muzzle points at is hurt";
      EXPECT_EQ(s.health - s.pep->Health, 50) << "shot " << shots;
    }
  };
  // Aims at someone: turns the player to the nearest walker, lets the camera come
  // round behind him and taps the walker on the screen.
  auto pick_target = [&]() -> bool {
    for (int attempt = 0; attempt < 20 && !player->ShootTarget; ++attempt) {
      game::AIPepolCity* p = nearest_walker(90);
      if (!p) {
        simulate(0.5f);
        continue;
      }
      engine::Vec3 to = p->object().position() - player_obj->position();
      to.y = 0;
      player_obj->set_rotation(engine::look_rotation(to));
      simulate(1);
      tap_on(p->object());
    }
    return static_cast<bool>(player->ShootTarget);
  };

  // Holds F and fires, picking a new target whenever the last one is down or gone.
  std::vector<std::string> texts = {ammo()};
  auto fire_until = [&](auto done, float seconds) {
    script("+1 key_down F");
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      if (!player->ShootTarget) {
        script("+1 key_up F");
        simulate(0.05f);
        if (!pick_target()) return false;
        script("+1 key_down F");
      }
      note_health();
      world.tick(options.frame_seconds);
      check_shot();
      if (texts.back() != ammo()) texts.push_back(ammo());
      if (done()) break;
    }
    script("+1 key_up F");
    simulate(0.05f);
    return done();
  };
  ASSERT_TRUE(pick_target()) << "a pedestrian tapped";
  EXPECT_TRUE(panel_button("ShootBtns")->active_self()) << "the fire button shows while aiming";

  // Nearby pedestrians flee from the gunman.
  simulate(0.1f);
  int near = 0, fleeing = 0;
  std::vector<engine::Ref<engine::SceneObject>> bystanders;  // the others walking the streets
  for (engine::SceneObject* o : world.find_all_with_tag("Pepol_AI"))
    if (auto* p = o->get_component<game::AIPepolCity>();
        p && !p->CarDrivering && engine::distance(o->position(), player_obj->position()) < 50) {
      ++near;
      fleeing += p->Vahshat && p->TargetFararObj.get() == player_obj ? 1 : 0;
    }
  auto* manager = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
  for (const auto& r : manager->Pepolactives)  // the walkers (street workers keep at work)
    if (r && r.get() != player->ShootTarget.get()) bystanders.emplace_back(r.get());
  EXPECT_GT(near, 0);
  EXPECT_EQ(fleeing, near) << "everyone near runs from the player";

  ASSERT_TRUE(fire_until([&] { return gun->BulletsInGun == 0; }, 60)) << "the magazine emptied";
  EXPECT_EQ(shots, 11) << "the twelfth pull empties the magazine and fires nothing";
  EXPECT_GE(hits, 2);
  EXPECT_GE(kills, 1) << "two hits kill";
  std::vector<engine::Ref<engine::SceneObject>> bodies;
  for (auto* t : world.find_components<game::TimeDestroyObj>())
    if (engine::SceneObject* hips = t->object().find_descendant("Hips")) bodies.emplace_back(hips);
  EXPECT_GE(static_cast<int>(bodies.size()), kills) << "each one killed leaves a body";
  std::vector<std::string> expected;
  for (int left = 12; left >= 0; --left) expected.push_back(" " + std::to_string(left) + " / 48");
  EXPECT_EQ(texts, expected);

  // The reload button: a full magazine out of the spare rounds; no shot until the reload ends.
  script("+1 click Reloadbtn");
  simulate(0.05f);
  EXPECT_EQ(ammo(), " 12 / 36");
  EXPECT_TRUE(gun->Reloading);
  ASSERT_TRUE(run_until(1, [&] { return player->inReloading; })) << "the reload plays";
  const int before_reload_ends = gun->shots_fired();
  script("+1 key_down F\n+10 key_up F");
  simulate(0.3f);
  EXPECT_EQ(gun->shots_fired(), before_reload_ends) << "no shot while reloading";
  ASSERT_TRUE(run_until(3, [&] { return !gun->Reloading; })) << "the reload ends";

  texts = {ammo()};
  ASSERT_TRUE(fire_until([&] { return gun->BulletsInGun <= 9; }, 20)) << "firing again";
  EXPECT_EQ(texts, (std::vector<std::string>{" 12 / 36", " 11 / 36", " 10 / 36", " 9 / 36"}));

  // The bodies lie where they fell, on the ground.
  for (const auto& hips : bodies) {
    ASSERT_TRUE(hips) << "the body stays";
    const float up = hips->position().y - manager->ground_height(hips->position());
    EXPECT_LT(up, 0.45f) << "lying down";
    EXPECT_GT(up, -0.1f) << "on the ground";
  }
  // The others in the street run from the gunfire.
  int running = 0, still_about = 0;
  for (const auto& who : bystanders) {
    auto* p = who ? who->get_component<game::AIPepolCity>() : nullptr;
    if (!p || !who->active_in_hierarchy() || p->CarDrivering) continue;  // shot, or gone
    ++still_about;
    EXPECT_TRUE(p->Vahshat && p->TargetFararObj.get() == player_obj) << who->name() << " panics";
    running += p->anim()->get_float("WalkSpeed") > 0.7f;
  }
  EXPECT_GT(still_about, 0);
  EXPECT_GT(running * 2, still_about) << "most of them run";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

// With the pistol drawn the crouch button crouches him; a reload asked for down there waits
// until he stands, and then plays.
TEST_F(WeaponsScenario, CrouchedWithAGunHeReloadsOnlyOnceHeStandsUp) {
  take_and_draw_the_pistol();
  game::Weapons* gun = drawn();
  ASSERT_NE(gun, nullptr);
  ASSERT_TRUE(run_until(1, [&] { return state_of(*player_obj) == "Armed"; }))
      << "standing still, he holds the gun out once it is drawn";
  gun->BulletsInGun = 5;  // five rounds left of the magazine
  script("+1 click BtnSit");
  simulate(0.6f);
  EXPECT_TRUE(player->Crouching);
  EXPECT_EQ(state_of(*player_obj), "Crouch") << "he is down on his heels";

  script("+1 click Reloadbtn");
  bool reload_played = false;
  run_until(1.5f, [&] {
    reload_played = reload_played || player->Anim->current_state().has_tag("Reloading") ||
                    player->Anim->next_state().has_tag("Reloading");
    return false;
  });
  EXPECT_EQ(ammo(), " 12 / 36") << "the magazine is filled";
  EXPECT_FALSE(reload_played) << "but no reload plays while he crouches";
  EXPECT_EQ(state_of(*player_obj), "Crouch");
  EXPECT_FALSE(gun->Reloading) << "and the gun is not held up by it";

  script("+1 click BtnSit");
  ASSERT_TRUE(run_until(1, [&] { return player->inReloading; })) << "standing, the reload plays";
  ASSERT_TRUE(run_until(3, [&] { return !player->inReloading && !gun->Reloading; }));
  simulate(0.5f);
  EXPECT_EQ(state_of(*player_obj), "Armed") << "and he holds the gun out again";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

// With the pistol drawn he taps a parked car, accepts, walks to it and gets in. At the wheel
// nobody is aimed at: a tap on a walker and F held fire nothing. Out again, the gun is still
// in his hand.
TEST_F(WeaponsScenario, ArmedHeGetsIntoACarWhereTheGunAimsAtNobody) {
  take_and_draw_the_pistol();
  game::Weapons* gun = drawn();
  ASSERT_NE(gun, nullptr);
  engine::SceneObject* car = nullptr;
  for (auto* info : world.find_components<game::CarsInfoController>())
    if (!info->object().get_component<game::CarAiBasic>() &&
        (!car || engine::distance(info->object().position(), player_obj->position()) <
                     engine::distance(car->position(), player_obj->position())))
      car = &info->object();
  ASSERT_NE(car, nullptr);
  board(*car);
  EXPECT_TRUE(player->GunUp);

  const int shots = gun->shots_fired();
  for (int i = 0; i < 3; ++i) {
    if (game::AIPepolCity* p = nearest_walker(60)) tap_on(p->object());
    script("+1 key_down F\n+30 key_up F");
    simulate(0.6f);
    EXPECT_EQ(player->ShootTarget.get(), nullptr) << "nobody aimed at from the wheel";
  }
  EXPECT_EQ(gun->shots_fired(), shots) << "and nothing fired";
  ASSERT_TRUE(player->BtnShoot);
  EXPECT_FALSE(player->BtnShoot->object().active_in_hierarchy()) << "no fire button";

  script("+1 click BtnExit");
  ASSERT_TRUE(run_until(10, [&] { return player->ExitComp && !player->drivering; }));
  simulate(1);
  EXPECT_TRUE(player->GunUp);
  EXPECT_TRUE(gun->object().active_in_hierarchy()) << "the pistol still in his hand";
  EXPECT_EQ(ammo(), " 12 / 48");
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(WeaponsScenario, ThreeBlowsOfThePunchButtonsCostAPedestrianFortyFiveAndHeFightsOrFlees) {
  // A walker near the start, and the player squarely in his way.
  game::AIPepolCity* victim = walker_near_start();
  ASSERT_NE(victim, nullptr);
  engine::SceneObject& him = victim->object();
  const engine::Vec3 ahead = him.position() + him.forward() * 1.1f;
  player_obj->set_position({ahead.x, player_obj->position().y, ahead.z});
  player_obj->set_rotation(engine::look_rotation(-him.forward()));
  simulate(0.6f);  // the camera swings round
  tap_on(him);
  ASSERT_EQ(player->GetTargetAttack.get(), &him) << "tapped: the fist fight begins";
  EXPECT_TRUE(panel_button("BtnPunch1")->active_self()) << "the punch buttons show";
  EXPECT_FALSE(panel_button("BtnSpeed")->active_self()) << "the run button steps aside";

  const int start = victim->Health;
  for (int blow = 0; blow < 3; ++blow) {
    // A blow throws him back a little: the player steps in again first, gently.
    push_strength = 0.6f;
    walk_until(him.position(), 2,
               [&] { return flat_distance(him.position(), player_obj->position()) < kArmsLength; });
    script(std::string("+1 click ") + (blow % 2 == 0 ? "BtnPunch1" : "BtnPunch2"));
    simulate(0.8f);
    EXPECT_EQ(start - victim->Health, 15 * (blow + 1)) << "15 a blow, blow " << blow + 1;
  }
  EXPECT_EQ(start - victim->Health, 45);
  const bool fights = victim->TargerAttack.get() == player_obj;
  const bool flees = victim->Farar && victim->TargetFararObj.get() == player_obj;
  EXPECT_TRUE(fights || flees) << "he fights back or runs";

  // The stick pushed full away walks out of the fight: the run, jump and crouch buttons return.
  push_strength = 1;
  walk_until(player_obj->position() - him.position() + player_obj->position(), 0.5f,
             [] { return false; });
  EXPECT_EQ(player->GetTargetAttack.get(), nullptr);
  EXPECT_TRUE(panel_button("BtnSpeed")->active_self());
  EXPECT_FALSE(panel_button("BtnPunch1")->active_self());
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

// Beaten with the punch buttons until he is down, whether he fights back or runs (the player
// catches up with him and taps him again): he ends a body on the pavement, the player named
// as his killer, and the crowd reacts to the killing. Each way he may take the first blow.
class BeatenDown : public WeaponsScenario, public ::testing::WithParamInterface<int> {};

TEST_P(BeatenDown, WithThePunchButtonsHeLiesDeadThePlayersKillingForTheCrowd) {
  game::AIPepolCity* victim = walker_near_start();
  ASSERT_NE(victim, nullptr);
  engine::Ref<engine::SceneObject> him = &victim->object();
  engine::Ref<game::AIPepolCity> pep = victim;
  engine::Ref<engine::SceneObject> pelvis = victim->BonePelvis;
  ASSERT_TRUE(pelvis);
  auto* witness = world.create_object("Witness")->add_component<DeathWitness>();
  witness->watched = victim;
  step_in_front_of(*him);
  victim->rndActionAttack = GetParam();  // the way he takes the first blow, drawn already

  bool fought = false, fled = false;
  float ran_off = 0;  // metres he got from the player, running
  int blows = 0;
  for (int round = 0; round < 60 && pep && pep->Health > 0; ++round) {
    if (!player->GetTargetAttack || flat_distance(him->position(), player_obj->position()) > 2) {
      // He got away: the player catches up with him, in his way, and taps him again.
      step_in_front_of(*him);
      tap_on(*him);
      continue;
    }
    push_strength = 0.6f;
    walk_until(him->position(), 2, [&] {
      return !him || flat_distance(him->position(), player_obj->position()) < kArmsLength;
    });
    script(std::string("+1 click ") + (blows++ % 2 == 0 ? "BtnPunch1" : "BtnPunch2"));
    simulate(0.8f);
    if (pep) {
      fought = fought || pep->TargerAttack.get() == player_obj;
      fled = fled || (pep->Farar && pep->TargetFararObj.get() == player_obj);
    }
    // Running, he gets well away before the next blow.
    if (pep && pep->Farar)
      run_until(3, [&] {
        ran_off = std::max(ran_off, flat_distance(him->position(), player_obj->position()));
        return !pep || !pep->Farar;
      });
  }
  ASSERT_TRUE(witness->saw_death) << "beaten down";
  // Fifteen a touch; a blow thrown back into the fist by his reaction may touch twice.
  EXPECT_GE(blows, 4);
  EXPECT_EQ(fought, GetParam() == 1) << "he fought back";
  EXPECT_EQ(fled, GetParam() == 2) << "he ran";
  if (GetParam() == 2) {
    EXPECT_GT(ran_off, 8) << "metres: he runs well clear";
  }
  EXPECT_EQ(witness->killer.get(), player_obj) << "the player is his killer";
  ASSERT_TRUE(him) << "his body stays";
  EXPECT_FALSE(him->get_component<game::AIPepolCity>()) << "no pedestrian any more";

  // The crowd: the walkers about come over to the body or turn on the killer.
  auto* manager = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
  EXPECT_EQ(manager->DeadPepCounter, 1);
  EXPECT_EQ(manager->GetFozolObj.get(), pelvis.get());
  int reacted = 0;
  for (engine::SceneObject* o : world.find_all_with_tag("Pepol_AI"))
    if (auto* p = o->get_component<game::AIPepolCity>())
      reacted += p->FozoliObj.get() == pelvis.get() || p->TargerAttack.get() == player_obj;
  EXPECT_GT(reacted, 0) << "the crowd reacts";

  // Limp, he comes to rest on the pavement.
  simulate(2);
  ASSERT_TRUE(pelvis);
  const float up = pelvis->position().y - manager->ground_height(pelvis->position());
  EXPECT_LT(up, 0.45f) << "lying down";
  EXPECT_GT(up, -0.1f) << "on the ground";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

INSTANTIATE_TEST_SUITE_P(FirstBlow, BeatenDown, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(i.param == 1 ? "HeFightsBack" : "HeRuns");
                         });

}  // namespace
}  // namespace scenario
