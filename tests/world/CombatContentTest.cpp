// The shipped content fights: guns and pickups carry the weapon behaviour with
// their statistics, every fist and the player's feet a limb volume, the hit
// effects remove themselves, the player carries his aim and weapon list, the
// fight buttons sit in the touch layout beside the others, and weapons lie on
// the city's pavements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "content/CityLayers.h"
#include "content/city/CityData.h"
#include "content/templates/CharacterRigData.h"
#include "content/templates/Controllers.h"
#include "content/templates/ItemData.h"
#include "content/templates/Templates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidFigure.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/AdjustableControl.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/player/Player.h"
#include "game/player/PlayerShooting.h"
#include "game/utilities/TimeDestroyObj.h"
#include "game/weapons/Bullet_Spark.h"
#include "game/weapons/Bullets.h"
#include "game/weapons/Pounch_Hit.h"
#include "game/weapons/WeaponPickupSpot.h"
#include "game/weapons/Weapons.h"
#include "game/weapons/WeaponsList.h"

namespace content {
namespace {

using engine::SceneObject;

// Loads scenes into a ContentWorld and checks that templates, player and city come out with the
// components and references a fight needs. CombatTemplates starts from the main menu and
// instantiates one template at a time, while PlaySceneFights inspects the player and the control
// canvas that the play scene brings with it. The world is a member of each fixture, so every
// fixture test starts with a fresh one. Only the reload test steps the simulation; the others look
// at the wiring as loaded. The pavement test checks the city plan first and then the pickup spots
// in the loaded city scene.
class CombatTemplates : public ::testing::Test {
 protected:
  CombatTemplates() { fx.world->load_scene_now("MainMenu"); }
  // Makes a copy of the named template with no rotation. An unknown name gives null, so a caller
  // can report the name before touching the object.
  SceneObject* make(const std::string& name) {
    SceneObject* t = fx.world->find_template(name);
    return t ? fx.world->instantiate(*t, {10, 0, 10}, engine::Quat(1, 0, 0, 0)) : nullptr;
  }
  ContentWorld fx;
};

TEST_F(CombatTemplates, every_gun_carries_the_weapon_behaviour_with_its_statistics) {
  for (const char* name : {"Gun_Pistol", "Gun_SMG", "Gun_Shotgun", "Pickup_Pistol", "Pickup_SMG",
                           "Pickup_Shotgun", "Gun_Police", "Gun_Actor"}) {
    SceneObject* g = make(name);
    ASSERT_NE(g, nullptr) << name;
    // The expected numbers come from the WeaponData on the same copy, so a change to a gun's
    // statistics needs no change here; what is tested is that they reach the behaviour.
    auto* d = g->get_component<WeaponData>();
    auto* w = g->get_component<game::Weapons>();
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->GunID, d->GunID) << name;
    EXPECT_EQ(w->NumBullet, d->NumBullet) << name;
    EXPECT_EQ(w->BulletsInGun, d->NumBullet) << name << ": a full magazine";
    EXPECT_EQ(w->AllBullets, d->AllBullets) << name;
    EXPECT_EQ(w->WhiteForNextShoot, d->WhiteForNextShoot) << name;
    EXPECT_EQ(w->PickupGun, d->PickupGun) << name;
    EXPECT_EQ(w->MaxDis, 100) << name;
    EXPECT_EQ(w->LyHit.bits, masks::weapon_hit().bits) << name;
    EXPECT_EQ(w->ExitPoint.get(), d->ExitPoint.get()) << name << ": the copy's own muzzle";
    // Together with the line above, this shows that the muzzle belongs to this copy and not to the
    // template it was made from.
    EXPECT_TRUE(w->ExitPoint->is_child_of(g)) << name;
    ASSERT_TRUE(w->MuzzleFlash) << name;
    EXPECT_TRUE(w->MuzzleFlash->object().is_child_of(w->ExitPoint.get())) << name;
    ASSERT_TRUE(w->GunSound) << name;
    // The sound source must sit on the gun object itself, not on a child.
    EXPECT_EQ(&w->GunSound->object(), g) << name;
    EXPECT_TRUE(w->ShootSound && w->ReloadSound && w->PikupSound) << name;
    EXPECT_LE(w->ShootSound->length(), 0.4f) << name << ": the shot sound bounds the rate";
    // Effects are the opposite case to the muzzle: the reference must be the shared template, from
    // which sparks and blood are made.
    EXPECT_EQ(w->Spark.get(), fx.world->find_template("Fx_Spark")) << name;
    EXPECT_EQ(w->Bloods.get(), fx.world->find_template("Fx_Blood")) << name;
    // The halo is required of pickups only; guns held in a hand pass without one.
    if (w->PickupGun) {
      ASSERT_NE(g->find_child("Halo"), nullptr) << name;
      EXPECT_FALSE(g->find_child("Halo")->active_self()) << name << ": lit by the behaviour";
    }
  }
  auto* butt = make("Baton")->get_component<game::Gun_Botom>();
  ASSERT_NE(butt, nullptr);
  EXPECT_EQ(butt->HandNum, 3);
}

TEST_F(CombatTemplates, sparks_and_blood_sound_one_of_their_clips_and_remove_themselves_in_time) {
  for (const char* name : {"Fx_Spark", "Fx_Blood"}) {
    SceneObject* fx_obj = make(name);
    auto* spark = fx_obj->get_component<game::Bullet_Spark>();
    ASSERT_NE(spark, nullptr) << name;
    // The lifetime is read from the effect's own data, so spark and blood may last different
    // times.
    EXPECT_EQ(spark->TimeDestroy, fx_obj->get_component<EffectData>()->TimeDestroy) << name;
    EXPECT_EQ(spark->Audio.get(), fx_obj->get_component<engine::AudioSource>()) << name;
    EXPECT_FALSE(spark->Audio->play_on_awake) << name << ": the behaviour picks the clip";
    // Stops on a wrong count, because the clips are read by index below.
    ASSERT_EQ(spark->Sounds.size(), 3u) << name;
    for (const auto& clip : spark->Sounds) EXPECT_NE(clip, nullptr) << name;
    EXPECT_NE(spark->Sounds[0], spark->Sounds[1]) << name;
    // Bullet_Spark already has a TimeDestroy of its own, so a TimeDestroyObj beside it would be a
    // second timer on the same object.
    EXPECT_EQ(fx_obj->get_component<game::TimeDestroyObj>(), nullptr) << name << ": one removal";
  }
}

TEST_F(CombatTemplates, the_physical_bullet_is_tagged_flies_off_and_sparks_on_metal) {
  SceneObject* b = make("Bullet_Phys");
  EXPECT_EQ(b->tag(), "Bullet");
  auto* bullet = b->get_component<game::Bullets>();
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->Rb.get(), b->get_component<engine::RigidBody>());
  EXPECT_GT(bullet->MaxTimeDestroy, 0);
  EXPECT_EQ(bullet->HitObjInstMetal.get(), fx.world->find_template("Fx_Spark"));
  // "Car" must be among the metal tags for a hit on a car to count as metal.
  EXPECT_NE(std::find(bullet->MetalTags.begin(), bullet->MetalTags.end(), "Car"),
            bullet->MetalTags.end());
  // Its one step of push leaves it at a speed the world allows.
  const float speed = game::Bullets::kLaunchForce / bullet->Rb->mass() * 0.02f;
  // The speed is force divided by mass, times the step of 0.02 seconds. A force of 500 on a mass
  // of 0.2 would give 50, inside the band from 30 to 100.
  EXPECT_LE(speed, 100);
  EXPECT_GE(speed, 30);
}

TEST_F(CombatTemplates, every_fist_and_the_players_kicks_carry_a_limb_volume_of_its_body) {
  for (const char* name : {"Citizen_1", "Worker_Laboi", "CityPolice", "PoliceHuman",
                           "Actor_EnemyFist", "PlayerFigure"}) {
    SceneObject* p = make(name);
    auto* rig = p->get_component<CharacterRigData>();
    ASSERT_EQ(rig->PounchBones.size(), 2u) << name;
    // The order of PounchBones matters: the first fist must be number 1 and the second number 2.
    int hand = 1;
    for (const auto& fist : rig->PounchBones) {
      auto* hit = fist->get_component<game::Pounch_Hit>();
      ASSERT_NE(hit, nullptr) << name;
      EXPECT_EQ(hit->HandNum, hand++) << name;
      EXPECT_EQ(hit->MainBody.get(), p) << name << ": the copy's own body";
      EXPECT_FALSE(fist->active_self()) << name << ": off until a blow";
    }
  }
  auto* rig = make("PlayerFigure")->get_component<CharacterRigData>();
  // The feet carry on after the fists, so the first kick volume is 3 and the second 4. That there
  // are two of them is checked on the player in the play scene.
  int foot = 3;
  for (const auto& kick : rig->LegsBones) {
    auto* hit = kick->get_component<game::Pounch_Hit>();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->HandNum, foot++);
  }
}

// The player's reload plays through even though the game lets go of
// "GunReload" as soon as it has begun; guard steps on "Forward".
TEST(PlayerController, a_reload_plays_once_through_and_guard_steps_in) {
  ContentWorld fx(true);
  fx.world->load_scene_now("MainMenu");
  SceneObject* o = fx.world->create_object("Figure");
  o->set_position({0, 100, 0});
  engine::build_humanoid(o);
  auto* anim = o->add_component<engine::Animator>();
  // The animator leaves the object where it is, so the guarded step at the end is read from
  // last_root_delta and not from the position.
  anim->apply_root_motion = false;
  anim->set_controller(person_controller("Player"));
  // Lets the controller settle in its starting state before the reload is asked for.
  fx.simulate(0.1f);
  anim->set_bool("GunReload", true);
  fx.simulate(0.2f);
  ASSERT_TRUE(anim->current_state().has_tag("Reloading"));
  // Lets go of the flag while the clip is running; from here on the state must hold by itself.
  anim->set_bool("GunReload", false);
  // About 1.2 seconds after the request the clip must still be playing, and after the next second,
  // at about 2.2, it must be over.
  fx.simulate(1);
  EXPECT_TRUE(anim->current_state().has_tag("Reloading")) << "still reloading a second later";
  fx.simulate(1);
  EXPECT_TRUE(anim->current_state().is_name("Idle&Move")) << "back once the clip has played";
  // Guard and forward movement are set together, since the step is expected while the guard is up.
  anim->set_float("Gard", 0.5f);
  anim->set_float("Forward", 0.5f);
  fx.simulate(0.5f);
  EXPECT_TRUE(anim->current_state().is_name("Guard"));
  EXPECT_GT(glm::length(anim->last_root_delta().translation), 0) << "a guarded step moves him";
}

// ---- The play scene ----------------------------------------------------------------------

class PlaySceneFights : public ::testing::Test {
 protected:
  // Both lookups need the scene loaded first. button() goes through `panel`, so the canvas must
  // have been found before any test calls it.
  PlaySceneFights() {
    fx.world->load_scene_now("LightAndPlayerSens");
    player_obj = fx.world->find_with_tag("Player");
    panel = fx.world->find_by_name("Canvas_ControllerPlayer");
  }
  SceneObject* button(const char* name) { return panel->find_child(name); }
  ContentWorld fx;
  SceneObject* player_obj = nullptr;
  SceneObject* panel = nullptr;
};

TEST_F(PlaySceneFights, the_player_carries_his_aim_his_weapon_list_and_his_limbs) {
  ASSERT_NE(player_obj, nullptr);
  auto* player = player_obj->get_component<game::Player>();
  auto* aim = player_obj->get_component<game::PlayerShooting>();
  auto* list = player_obj->get_component<game::WeaponsList>();
  ASSERT_TRUE(player && aim && list);
  EXPECT_EQ(player->lyAttackPounch.bits, masks::attack_punch().bits);
  EXPECT_EQ(player->PounchBones.size(), 2u);
  EXPECT_EQ(player->LegsBones.size(), 2u);
  // Four slots, the fists and three guns. The exact size is asserted before slots are read by
  // index.
  ASSERT_EQ(list->ListGunInst.size(), 4u);
  EXPECT_FALSE(list->ListGunInst[0]) << "slot 0 stands for the fists";
  const char* guns[] = {"Gun_Pistol", "Gun_SMG", "Gun_Shotgun"};
  // Slot numbers run one ahead of the array because slot 0 is the fists: slot 1 is guns[0], the
  // pistol.
  for (int slot = 1; slot <= 3; ++slot)
    EXPECT_EQ(list->ListGunInst[static_cast<size_t>(slot)].get(),
              fx.world->find_template(guns[slot - 1]));
  // As many entries as ListGunInst, and the same goes for WeaponIcons below, so a slot number is a
  // valid index into each of them.
  EXPECT_EQ(list->WeaponsLists.size(), 4u);
  ASSERT_TRUE(list->GunPos);
  // The gun's place hangs below the right hand, so a weapon put there follows the arm.
  EXPECT_TRUE(list->GunPos->is_child_of(player_obj->find_descendant("RightHand")));
  EXPECT_EQ(list->WeaponIcons.size(), 4u);
  EXPECT_TRUE(list->PounchIcon);
  ASSERT_TRUE(list->Img);
  // The icon on screen starts as the fists, in keeping with the empty slot 0.
  EXPECT_EQ(list->Img->sprite, list->PounchIcon);
  ASSERT_TRUE(list->TxtCountBull);
  // Aim and player must share one shoot button, or a press would be seen by only one of them.
  EXPECT_EQ(aim->ShootBtn.get(), player->BtnShoot.get());
}

TEST_F(PlaySceneFights, the_fight_buttons_call_the_player_and_wait_hidden_until_needed) {
  auto* player = player_obj->get_component<game::Player>();
  // One expected binding: the button's name, the method it calls on the player, its argument and
  // whether it is visible at the start.
  struct Bound {
    const char* button;
    const char* method;
    int arg;  // -1: none
    bool shown;
  };
  // The kick arguments 6 and 7 match the button names and are not the HandNum values 3 and 4 that
  // the feet carry.
  for (Bound b :
       {Bound{"BtnPunch1", "BtnPunchs", 1, false}, Bound{"BtnPunch2", "BtnPunchs", 2, false},
        Bound{"BtnKick6", "BtnLegsHit", 6, false}, Bound{"BtnKick7", "BtnLegsHit", 7, false},
        Bound{"ShootBtns", "ShootBtns", -1, false}, Bound{"Reloadbtn", "Reloadbtn", -1, false},
        Bound{"BtnNextWeapon", "CurrentGuns", -1, true}}) {
    SceneObject* o = button(b.button);
    ASSERT_NE(o, nullptr) << b.button;
    auto* ui = o->get_component<engine::UiButton>();
    ASSERT_NE(ui, nullptr) << b.button;
    EXPECT_EQ(ui->on_press.target.get(), player_obj) << b.button;
    EXPECT_EQ(ui->on_press.method, b.method) << b.button;
    if (b.arg >= 0) {
      // The fallback of -1 can never equal an expected argument here, so a missing number fails
      // the check.
      EXPECT_EQ(engine::arg_int(ui->on_press.argument, -1), b.arg) << b.button;
    }
    EXPECT_EQ(o->active_self(), b.shown) << b.button;
  }
  // The lists are compared by name and in order, so moving a button within its group also fails
  // the test.
  std::vector<std::string> normals, combat;
  for (const auto& r : player->NormalsBtns) normals.push_back(r->name());
  for (const auto& r : player->CombatBtns) combat.push_back(r->name());
  EXPECT_EQ(normals, (std::vector<std::string>{"BtnSpeed", "BtnJump", "BtnSit", "BtnNextWeapon"}));
  EXPECT_EQ(combat, (std::vector<std::string>{"BtnPunch1", "BtnPunch2", "BtnKick6", "BtnKick7"}));
  EXPECT_EQ(player->BtnShoot->object().name(), "ShootBtns");
  EXPECT_EQ(player->BtnReload->object().name(), "Reloadbtn");
}

TEST_F(PlaySceneFights, every_on_foot_button_takes_part_in_the_touch_layout_and_none_overlap) {
  std::vector<SceneObject*> controls;
  for (const char* n :
       {"MoveJoy", "BtnSpeed", "BtnJump", "BtnSit", "BtnLookBack", "BtnPunch1", "BtnPunch2",
        "BtnKick6", "BtnKick7", "ShootBtns", "Reloadbtn", "BtnNextWeapon"})
    controls.push_back(button(n));
  for (SceneObject* c : controls) {
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->get_component<engine::RectTransform>(), nullptr) << c->name();
    EXPECT_GE(c->get_component<engine::RectTransform>()->canvas_rect().size().x, 100)
        << c->name() << ": a thumb's width";
    // The joystick must have a size and keep clear of the buttons, but it is not required to be
    // adjustable.
    if (c->name() == "MoveJoy") continue;
    auto* a = c->get_component<engine::AdjustableControl>();
    ASSERT_NE(a, nullptr) << c->name();
    // The key is built from the canvas and button names, for example
    // "TouchLayout.Canvas_ControllerPlayer.BtnJump". Renaming either one changes the key.
    EXPECT_EQ(a->stored_key(), "TouchLayout.Canvas_ControllerPlayer." + c->name());
  }
  // Each pair is tested once: 12 controls make 66 pairs. Hidden buttons are included, so fight
  // buttons may not share a place with the normal ones.
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      engine::UiRect a = controls[i]->get_component<engine::RectTransform>()->canvas_rect();
      engine::UiRect b = controls[j]->get_component<engine::RectTransform>()->canvas_rect();
      // The comparisons are strict, so rectangles that only touch pass: spans of 0 to 100 and 100
      // to 200 do not overlap.
      const bool overlap =
          a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
      EXPECT_FALSE(overlap) << controls[i]->name() << " and " << controls[j]->name();
    }
}

TEST(CityWeapons, weapons_lie_on_pavements_and_one_pistol_on_the_plaza) {
  auto city = make_city_data(kCitySeed);
  const CityLayout& c = city->layout;
  ASSERT_GE(c.weapon_spots.size(), 4u);
  bool plaza = false;
  for (const PickupSite& s : c.weapon_spots) {
    const Vec3 p = s.site.position;
    EXPECT_FALSE(c.inside_building(p, 1)) << s.site.name;
    EXPECT_FALSE(c.over_water(p)) << s.site.name;
    EXPECT_TRUE(s.pickup == "Pickup_Pistol" || s.pickup == "Pickup_SMG" ||
                s.pickup == "Pickup_Shotgun")
        << s.site.name;
    // Streets run along every grid line: off the carriageway on both axes, and (but on
    // the plaza) within the street's width of one of them, on its pavement.
    auto from_axis = [&](float v) { return std::abs(v - std::round(v / c.pitch) * c.pitch); };
    EXPECT_GT(from_axis(p.x), c.carriageway_half) << s.site.name;
    EXPECT_GT(from_axis(p.z), c.carriageway_half) << s.site.name;
    // The plaza is taken as the square reaching 50 to each side of (300, 300), so x 340 with z 270
    // is on it.
    const bool on_plaza = std::abs(p.x - 300) < 50 && std::abs(p.z - 300) < 50;
    if (!on_plaza) {
      // The smaller distance is used because being near one street is enough; the other axis may
      // be in the middle of a block.
      EXPECT_LE(std::min(from_axis(p.x), from_axis(p.z)), c.street_width * 0.5f) << s.site.name;
    }
    // Once a pistol has been found on the plaza this stays true, whatever spots follow.
    plaza = plaza || (on_plaza && s.pickup == "Pickup_Pistol");
  }
  EXPECT_TRUE(plaza);

  // The second half moves from plan to scene: each planned spot must exist under its own name and
  // offer the pickup the plan gave it.
  ContentWorld fx;
  fx.world->load_scene_now("CitySens");
  for (const PickupSite& s : c.weapon_spots) {
    SceneObject* o = fx.world->find_by_name(s.site.name);
    ASSERT_NE(o, nullptr) << s.site.name;
    auto* spot = o->get_component<game::WeaponPickupSpot>();
    ASSERT_NE(spot, nullptr) << s.site.name;
    EXPECT_EQ(spot->PickupTemplate.get(), fx.world->find_template(s.pickup)) << s.site.name;
  }
}

}  // namespace
}  // namespace content
