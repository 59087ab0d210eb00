// The player's fights: picking a target by a tap, the limb volumes of a blow,
// what a limb hits, the gun butt, reloading and the weapon list.
#include "engine/anim/HumanoidFigure.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiText.h"
#include "tests/game/CombatFixture.h"

namespace game_test {
namespace {

// Plays short fights frame by frame and checks the player, his animator, his limbs and his weapon
// against one another. In a fist fight a tap makes the person ahead GetTargetAttack, a button asks
// for a blow, and the animator's state decides how long a limb volume stays on. Tests that need an
// exact contact skip the physics and hand a trigger event straight to the limb. Gun tests arm a
// weapon or step to it with Tab, then let simulated time pass between shots. The aiming tests put
// the same player on a skeleton, so that the muzzle's direction comes out of his pose.
class PlayerCombatTest : public CombatFixture {
 protected:
  PlayerCombatTest() { simulate(0.1f); }  // everyone has started

  // Counts from 0 while the buttons and clips count from 1: BtnPunchs(1) switches on fist(0),
  // BtnPunchs(2) switches on fist(1).
  engine::SceneObject* fist(int i) { return player->PounchBones[static_cast<size_t>(i)].get(); }
  // Goes through fists and legs together, so a false answer also covers the limbs a test did not
  // name.
  bool any_limb_on() {
    for (const auto* limbs : {&player->PounchBones, &player->LegsBones})
      for (const auto& l : *limbs)
        if (l->active_self()) return true;
    return false;
  }
  // A pedestrian ahead who outlasts any number of shots.
  engine::SceneObject* sturdy(engine::Vec3 at) {
    engine::SceneObject* o = person(at, "Pepol_AI");
    // A pedestrian has 100 and one pistol shot takes 50 in the aiming tests below, so an ordinary
    // one would be used up by the second shot of a burst.
    o->get_component<game::AIPepolCity>()->Health = 100000;
    return o;
  }
  // Taps the person standing ahead and waits for the fight stance.
  void fight(engine::SceneObject* who) {
    tap();
    // A failed ASSERT leaves only this helper; the calling test runs on and reports its own
    // failures too.
    ASSERT_EQ(player->GetTargetAttack.get(), who);
  }
};

// ---- Picking a target --------------------------------------------------------------------

struct TapCase {
  const char* name;
  const char* tag;
  float distance;  // metres ahead of the camera
  float range;     // the tap's reach: 300 with fists, 1200 with a gun
  // When false, tapped_person has to return null although somebody stands there.
  bool picked;
};

class TapTargets : public PlayerCombatTest, public ::testing::WithParamInterface<TapCase> {};

// Queues the raw press instead of calling tap(), so that the reach can be passed to tapped_person
// directly and fists and guns share one test.
TEST_P(TapTargets, ATapPicksAPersonWithinReach) {
  const TapCase& c = GetParam();
  // The table measures from the camera, which stands 3 m behind the player's origin: a distance of
  // 290 puts the person at z = 287.
  engine::SceneObject* who = person({0, 0, c.distance - 3}, c.tag);
  engine::InputEvent e;
  e.type = engine::InputEventType::PointerDown;
  e.pointer = 1;
  // Half the width and half the height: the press lies in the middle of the view, where the person
  // straight ahead is.
  e.position = {camera->pixel_rect().z * 0.5f, camera->pixel_rect().w * 0.5f};
  input->queue(e);
  frame();  // the press is this frame's
  EXPECT_EQ(player->tapped_person(c.range), c.picked ? who : nullptr);
}

// Each reach is tried 10 m short of its limit and 10 m past it, a margin wider than a body is
// deep. The car and the untagged object stand at 10 m, well within reach, so there it is the tag
// alone that rules them out.
INSTANTIATE_TEST_SUITE_P(
    Reach, TapTargets,
    ::testing::Values(TapCase{"pedestrian_near", "Pepol_AI", 10, 300, true},
                      TapCase{"actor_near", "Actor_AI", 10, 300, true},
                      TapCase{"officer_near", "AI_HPolice", 10, 300, true},
                      TapCase{"a_car_is_nobody", "CarAI", 10, 300, false},
                      TapCase{"untagged_is_nobody", "Untagged", 10, 300, false},
                      TapCase{"fists_within_300", "Pepol_AI", 290, 300, true},
                      TapCase{"fists_beyond_300", "Pepol_AI", 310, 300, false},
                      TapCase{"gun_within_1200", "Pepol_AI", 1190, 1200, true},
                      TapCase{"gun_beyond_1200", "Pepol_AI", 1210, 1200, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerCombatTest, ATappedPedestrianNearByStartsAFistFightThatEndsBeyondFiveMetres) {
  engine::SceneObject* who = person({0, 0, 3}, "Pepol_AI");
  engine::SceneObject* punch = world.create_object("PunchButton");
  player->CombatBtns = {punch};
  // Hidden by hand first, so that finding it shown later proves that the fight did it.
  punch->set_active(false);
  fight(who);
  EXPECT_TRUE(punch->active_self()) << "the fight buttons show";
  EXPECT_FLOAT_EQ(anim->get_float("Gard"), 0.5f);
  // From 3 m to 6 m crosses the five-metre limit in one move, and a single frame has to drop the
  // target, hide the buttons and lower the guard.
  who->set_position({0, 0, 6});
  frame();
  EXPECT_EQ(player->GetTargetAttack.get(), nullptr);
  EXPECT_FALSE(punch->active_self());
  EXPECT_FLOAT_EQ(anim->get_float("Gard"), 0);
}

TEST_F(PlayerCombatTest, AFistFightTurnsThePlayerToHisTarget) {
  engine::SceneObject* who = person({0, 0, 3}, "Pepol_AI");
  fight(who);
  // About 68 degrees off his heading but only 2.7 m away, so the fight goes on and he has to turn.
  who->set_position({2.5f, 0, 1});  // he steps aside
  simulate(1);
  engine::Vec3 to = who->position() - player_obj->position();
  // A dot product of 0.99 allows about 8 degrees between his heading and the direction to the
  // target.
  EXPECT_GT(glm::dot(player_obj->forward(), glm::normalize(to)), 0.99f);
}

// ---- The limb volumes of a blow ------------------------------------------------------------

TEST_F(PlayerCombatTest, APunchsVolumeIsOnForTheLengthOfTheBlowAndOffOtherwise) {
  engine::SceneObject* who = person({0, 0, 2.5f}, "Pepol_AI");  // out of reach of the fist
  fight(who);
  player->BtnPunchs(1);
  // No frame has run yet: the press itself switches the volume on.
  EXPECT_TRUE(fist(0)->active_self());
  float on = 0;
  for (int f = 0; f < 90; ++f) {
    frame();
    // The button's value stands from the press until the animator takes it, and the tagged state
    // covers the rest. Either one alone would leave out frames in which the volume is rightly on.
    const bool blow = game::in_state_tagged(anim, "Pounching") || anim->get_int("Pounch") != 0;
    EXPECT_EQ(fist(0)->active_self(), blow) << "frame " << f;
    EXPECT_FALSE(fist(1)->active_self());
    // Sums the time the volume was on, to be compared with the length of the clip after the loop.
    if (fist(0)->active_self()) on += kFrame;
  }
  EXPECT_NEAR(on, kBlowSeconds + 0.15f, 0.05f)
      << "the clip (its fade in included) and its fade out";
  EXPECT_EQ(anim->get_int("Pounch"), 0) << "the blow took the button's value";
  // Switched on outside a blow, a volume goes off at once.
  player->LegsBones[0]->set_active(true);
  frame();
  EXPECT_FALSE(any_limb_on());
}

TEST_F(PlayerCombatTest, APressDuringTheFadeOutOfABlowStartsTheNextOne) {
  engine::SceneObject* who = person({0, 0, 2.5f}, "Pepol_AI");
  fight(who);
  // A transition alone could also be the fade in. Only when the state being left carries the
  // Pounching tag is the blow itself fading out, and that is what the loop below waits for.
  player->BtnPunchs(1);
  while (!(anim->is_in_transition() && anim->current_state().has_tag("Pounching"))) frame();
  player->BtnPunchs(2);  // as the first blow fades out
  // Long enough to blend into the second punch, short enough that it is still running.
  simulate(0.4f);
  EXPECT_TRUE(anim->current_state().is_name("Pounch_2"));
  EXPECT_TRUE(fist(1)->active_self());
}

// The same buttons as in a fight, but GetTargetAttack is empty. The check needs no frame, since a
// volume would come on with the press itself.
TEST_F(PlayerCombatTest, WithoutATargetTheButtonsThrowNoBlow) {
  player->BtnPunchs(1);
  player->BtnLegsHit(6);
  EXPECT_FALSE(any_limb_on());
  EXPECT_EQ(anim->get_int("Pounch"), 0);
}

TEST_F(PlayerCombatTest, APedestrianTakesEveryBlowOnceHoweverManyCollidersHeHas) {
  engine::SceneObject* who = person({0, 0, 0.8f}, "Pepol_AI");
  // Two colliders can give two contacts for the same fist. If both counted, the first blow would
  // leave 70 instead of 85.
  auto* body = who->add_component<engine::CharacterController>();  // a second collider
  body->set_center({0, 0.9f, 0});
  auto* pep = who->get_component<game::AIPepolCity>();
  fight(who);
  for (int blow = 1; blow <= 3; ++blow) {
    // Gives 2, 1, 2 for the three blows, so both fists are tried and each blow uses another fist
    // than the one before.
    player->BtnPunchs(blow % 2 + 1);
    // A whole second lets the blow end and its volume go off, so that the next press starts a new
    // blow.
    simulate(1);
    EXPECT_EQ(pep->Health, 100 - 15 * blow) << "blow " << blow;
  }
}

TEST_F(PlayerCombatTest, AKickLandsWithItsOwnNumber) {
  engine::SceneObject* who = person({0, 0, 0.8f}, "Pepol_AI");
  auto* pep = who->get_component<game::AIPepolCity>();
  pep->rndActionAttack = 1;  // he fights back: he is not drawing his answer
  fight(who);
  player->BtnLegsHit(7);
  simulate(1);
  // A kick costs the same 15 as a punch: 100 - 15 = 85.
  EXPECT_EQ(pep->Health, 85);
  EXPECT_EQ(pep->TargerAttack.get(), player_obj) << "he fights the one who kicked him";
}

TEST_F(PlayerCombatTest, AnActorIsHitOncePerBlowAndOnlyWhileABlowRuns) {
  engine::SceneObject* a = person({0, 0, 5}, "Actor_AI", 18);
  engine::SceneObject* b = person({0, 0, 7}, "Actor_AI", 18);
  auto* hit = fist(0)->get_component<game::Pounch_Hit>();
  // Hands the limb a contact directly. No frame runs in this test, so nothing but the limb itself
  // can change its volume between the steps.
  auto touch = [&](engine::SceneObject* who) {
    engine::TriggerEvent e;
    e.other = who->get_component<engine::BoxCollider>();
    hit->on_trigger_enter(e);
  };
  fist(0)->set_active(true);
  touch(a);
  EXPECT_FALSE(hit->Hits) << "no blow runs";
  EXPECT_TRUE(fist(0)->active_self());
  // Puts the animator straight into the blow, without a target or a button.
  anim->play("Pounch_1");
  fist(0)->set_active(false);
  fist(0)->set_active(true);
  touch(a);
  EXPECT_TRUE(hit->Hits);
  EXPECT_FALSE(fist(0)->active_self()) << "one hit per blow: the volume goes off";
  // Switched on again within the same blow. Had the touch of the second actor counted, the volume
  // would be off afterwards, as it was after the first.
  fist(0)->set_active(true);
  touch(b);
  EXPECT_TRUE(fist(0)->active_self()) << "the blow has hit already: nothing more";
}

// No blow is played here: a pedestrian loses health at the touch alone, unlike the actor above.
// What limits the hits is the time between leaving and coming back.
TEST_F(PlayerCombatTest, AFistGrazingAPedestrianTouchesHimOnceAndEveryNewContactAgain) {
  engine::SceneObject* who = person({0, 0, 0.8f}, "Pepol_AI");
  auto* pep = who->get_component<game::AIPepolCity>();
  auto* hit = fist(0)->get_component<game::Pounch_Hit>();
  engine::TriggerEvent e;
  e.other = who->get_component<engine::BoxCollider>();
  struct Step {
    float after;  // seconds since the last touch
    int health;
  };
  hit->on_trigger_enter(e);
  EXPECT_EQ(pep->Health, 85);
  // After 0.1 s out the return belongs to the old contact and health stays at 85; after 0.3 s it
  // is a new one and costs another 15, leaving 70.
  for (Step s : {Step{0.1f, 85}, Step{0.3f, 70}}) {  // out and in: a graze, then a new contact
    hit->on_trigger_exit(e);
    simulate(s.after);
    hit->on_trigger_enter(e);
    EXPECT_EQ(pep->Health, s.health) << s.after << " s out";
  }
}

TEST_F(PlayerCombatTest, AnOfficersGunButtHurtsThePlayerAsABlow) {
  engine::SceneObject* officer = person({0, 0, 3}, "AI_HPolice");
  engine::SceneObject* baton = officer->add_child("Baton");
  auto* butt = baton->add_component<game::Gun_Botom>();
  // The name has to be known before SetInfos, which finds the layer by it.
  world.layers().set_name(16, "Bot_Pol");
  butt->SetInfos("Bot_Pol", officer);
  EXPECT_EQ(baton->layer(), 16);
  EXPECT_EQ(butt->MainBody.get(), officer);
  engine::TriggerEvent e;
  e.other = officer->get_component<engine::BoxCollider>();
  butt->on_trigger_enter(e);
  EXPECT_EQ(player->Health, 100) << "his own body";
  // The same event, now with the player's own controller as the collider touched.
  e.other = cc;
  butt->on_trigger_enter(e);
  EXPECT_GE(100 - player->Health, 5);
  EXPECT_LE(100 - player->Health, 9);
  // The butt asks for reaction 3, the number the damage rule also gets for a blow with a gun.
  EXPECT_EQ(anim->get_int("GetPounch"), 3);
}

TEST_F(PlayerCombatTest, APedestriansFistHurtsThePlayerOnlyWhileHeThrowsABlow) {
  engine::SceneObject* pep = world.create_object("Puncher");
  pep->set_tag("Pepol_AI");
  pep->set_position({0, 0, 3});
  auto* pep_anim = pep->add_component<engine::Animator>();
  pep_anim->set_controller(controller());
  engine::SceneObject* f = limb("PepFist", 2, {0, 1.2f, 0});
  f->set_parent(pep, false);
  // The limb judges by its main body: the pedestrian's animator, not the player's, tells whether a
  // blow runs.
  f->get_component<game::Pounch_Hit>()->MainBody = pep;
  simulate(0.1f);
  // Moves the fist away with its volume off, then onto the player with it on.
  auto touch = [&] {
    f->set_active(false);
    f->set_position(pep->position() + engine::Vec3(0, 1.2f, 0));
    // This step lets the physics see the fist apart from the player. Without it the second touch
    // could pass for the old contact and raise no new event.
    physics->physics_step(world, 0.02f);
    f->set_active(true);
    f->set_position(player_obj->position() + engine::Vec3(0, 1.2f, 0));
    physics->physics_step(world, 0.02f);
  };
  touch();
  EXPECT_EQ(player->Health, 100) << "not in a blow";
  pep_anim->play("Pounch_1");
  touch();
  // A blow costs 5 to 9, so 91 to 95 are left.
  EXPECT_LE(player->Health, 95);
  EXPECT_GE(player->Health, 91);
  EXPECT_EQ(anim->get_int("GetPounch"), 2) << "the player reels from fist number 2";
}

TEST_F(PlayerCombatTest, ALimbNeverHitsItsOwnBody) {
  // The volume is on and the blow state plays, so whose body it touches is all that is left to
  // stop the hit.
  fist(0)->set_active(true);
  anim->play("Pounch_1");
  physics->physics_step(world, 0.02f);  // the fist lies inside the player's capsule
  EXPECT_EQ(player->Health, 100);
  EXPECT_EQ(fist(0)->get_component<game::Pounch_Hit>()->AudioSor.get(), nullptr)
      << "not even a sound";
}

// ---- Guns ---------------------------------------------------------------------------------

TEST_F(PlayerCombatTest, AtTwoMetresOrLessTheGunSwingsItsButtInsteadOfFiring) {
  // 12 rounds in the magazine and 48 spare.
  game::Weapons* w = gun(12, 48, 0.2f, 0.1f, player_obj);
  arm(w);
  ASSERT_TRUE(player->GunUp);
  struct Case {
    float distance;
    bool fires;
  };
  for (Case c : {Case{1.5f, false}, Case{3, true}}) {
    engine::SceneObject* who = person({0, 0, c.distance}, "Pepol_AI");
    player->ShootTarget = who;
    simulate(0.5f);
    // The counter runs on through both distances, so each shot is judged by the difference.
    const int shots = w->shots_fired();
    player->ShootBtns();
    EXPECT_EQ(w->shots_fired() > shots, c.fires) << c.distance << " m";
    // 3 asks the animator for the swing of the butt; after a shot the value has to stay 0.
    EXPECT_EQ(anim->get_int("Pounch"), c.fires ? 0 : 3) << c.distance << " m";
    if (!c.fires) {
      simulate(0.2f);
      EXPECT_TRUE(anim->current_state().has_tag("PunchGun"));
      EXPECT_TRUE(fist(0)->active_self()) << "the butt strikes with the first fist's volume";
      EXPECT_TRUE(player->GunPunching);
      simulate(1);
      EXPECT_FALSE(fist(0)->active_self());
      EXPECT_FALSE(player->GunPunching);
      EXPECT_EQ(anim->get_int("Pounch"), 0);
    }
    // Without this the person at 1.5 m would still stand between the player and the next one at 3
    // m. The frame after it lets the removal take effect.
    world.destroy(who);
    frame();
  }
}

TEST_F(PlayerCombatTest, ReloadingWaitsForTheReloadToPlayAndCrouchingBreaksItOff) {
  game::Weapons* w = gun(3, 12, 0.1f, 0.05f, player_obj);
  arm(w);
  player->ShootTarget = sturdy({0, 0, 8});
  // Three shots 0.3 s apart empty the magazine of three; the pause is longer than the gun's wait
  // between shots.
  for (int i = 0; i < 3; ++i) {
    simulate(0.3f);
    player->ShootBtns();
  }
  ASSERT_EQ(w->BulletsInGun, 0);
  simulate(0.3f);
  player->ShootBtns();  // reloads (12 -> 9 spare) and fires
  EXPECT_EQ(w->AllBullets, 9);
  EXPECT_TRUE(w->Reloading);
  // ReloadGun is the request and inReloading the clip being played: once the animator is in the
  // Reloading state the first falls and the second rises.
  EXPECT_TRUE(player->ReloadGun);
  simulate(0.3f);
  EXPECT_TRUE(anim->current_state().has_tag("Reloading"));
  EXPECT_TRUE(player->inReloading);
  EXPECT_FALSE(player->ReloadGun);
  EXPECT_FALSE(anim->get_bool("GunReload"));
  const int shots = w->shots_fired();
  player->ShootBtns();
  EXPECT_EQ(w->shots_fired(), shots) << "no shot while reloading";
  // Counted from 0.3 s into the reload, so the clip is over with time to spare.
  simulate(kReloadSeconds);
  EXPECT_FALSE(w->Reloading) << "back in Idle&Move";
  EXPECT_FALSE(player->inReloading);
  player->ShootBtns();
  EXPECT_EQ(w->shots_fired(), shots + 1);

  // A reload asked for while crouching ends at once and goes on once he stands.
  player->Crouching = true;
  player->Reloadbtn();
  frame();
  EXPECT_FALSE(w->Reloading);
  EXPECT_FALSE(anim->get_bool("GunReload"));
  // The request outlives the broken reload, and this is what starts it again when he stands up.
  EXPECT_TRUE(player->ReloadGun);
  player->Crouching = false;
  simulate(0.3f);
  EXPECT_TRUE(anim->current_state().has_tag("Reloading"));
  EXPECT_TRUE(w->Reloading);
}

// A gun just drawn is his before it has fired: reloading it plays his reload, shows the count
// and leaves the gun ready to fire, not waiting for good on a reload nobody plays.
TEST_F(PlayerCombatTest, AReloadBeforeTheFirstShotPlaysAndLeavesTheGunReady) {
  auto* text = player_obj->add_component<engine::UiText>();
  list->TxtCountBull = text;
  game::Weapons* w = gun(12, 48, 0.1f, 0.05f, player_obj);
  arm(w);
  // A magazine that is not full, so that there is something to reload.
  w->BulletsInGun = 5;
  player->Reloadbtn();
  // A reload takes a whole magazine from the spare rounds, whatever is left in the gun: 48 - 12 =
  // 36, and the 5 are not given back.
  EXPECT_EQ(text->text, " 12 / 36");
  EXPECT_TRUE(player->ReloadGun);
  simulate(0.3f);
  EXPECT_TRUE(player->inReloading) << "his reload plays";
  simulate(kReloadSeconds);
  EXPECT_FALSE(w->Reloading);
  player->ShootTarget = sturdy({0, 0, 8});
  player->ShootBtns();
  EXPECT_EQ(w->shots_fired(), 1) << "and the gun fires";
}

TEST_F(PlayerCombatTest, TheRKeyReloadsOnlyAMagazineThatIsNotFull) {
  game::Weapons* w = gun(6, 12, 0.1f, 0.05f, player_obj);
  arm(w);
  key(engine::Key::R, true);
  frame();
  // The release gets a frame of its own, so that the R further down counts as a new press.
  key(engine::Key::R, false);
  frame();
  EXPECT_EQ(w->AllBullets, 12) << "a full magazine is not reloaded";
  player->ShootTarget = sturdy({0, 0, 8});
  simulate(0.3f);
  player->ShootBtns();
  ASSERT_EQ(w->BulletsInGun, 5);
  simulate(0.3f);
  key(engine::Key::R, true);
  frame();
  EXPECT_EQ(w->BulletsInGun, 6);
  // One round is missing, yet a full magazine of 6 is taken: 12 - 6 = 6.
  EXPECT_EQ(w->AllBullets, 6);
}

TEST_F(PlayerCombatTest, HoldingFFiresAtTheAimedTarget) {
  game::Weapons* w = gun(12, 48, 0.2f, 0.1f, player_obj);
  arm(w);
  player->ShootTarget = sturdy({0, 0, 8});
  key(engine::Key::F, true);
  simulate(1);
  key(engine::Key::F, false);
  // Half a second would give two more shots at 0.2 s each, so the upper limit also proves that
  // letting go stops the fire.
  simulate(0.5f);
  EXPECT_GE(w->shots_fired(), 4);
  EXPECT_LE(w->shots_fired(), 5);
}

TEST_F(PlayerCombatTest, TheWeaponButtonStepsThroughTheWeaponsHeldAndBackToTheFists) {
  auto* text = player_obj->add_component<engine::UiText>();
  list->TxtCountBull = text;
  game::Weapons* pistol = gun(12, 48, 0.2f, 0.1f, player_obj);
  game::Weapons* shotgun = gun(6, 24, 0.9f, 0.1f, player_obj);
  // The index is the slot number. Slot 0 stands for the fists and slot 2 is empty, so stepping on
  // from 1 has to skip to 3.
  list->WeaponsLists = {{}, &pistol->object(), {}, &shotgun->object()};
  pistol->object().set_active(false);
  shotgun->object().set_active(false);
  struct Step {
    int slot;
    const char* text;
  };
  // The fourth step goes back to slot 1, which shows that the round starts again after the fists.
  for (Step s : {Step{1, " 12 / 48"}, Step{3, " 6 / 24"}, Step{0, " 0 / 0"}, Step{1, " 12 / 48"}}) {
    key(engine::Key::Tab, true);
    frame();
    key(engine::Key::Tab, false);
    frame();
    EXPECT_EQ(list->NumGun, s.slot);
    EXPECT_EQ(player->GunNum, s.slot);
    EXPECT_EQ(player->GunUp, s.slot != 0);
    EXPECT_EQ(player->GunLevel, s.slot);
    EXPECT_EQ(text->text, s.text);
    EXPECT_EQ(pistol->object().active_self(), s.slot == 1);
    EXPECT_EQ(shotgun->object().active_self(), s.slot == 3);
    // With the fists there is no weapon to compare.
    if (s.slot != 0) {
      EXPECT_EQ(player->Weapon.get(), list->weapon_in_slot(s.slot));
    }
  }
}

// ---- Aiming -------------------------------------------------------------------------------

// The player on a humanoid skeleton with a pistol in his right hand, as the game has him.
class AimTest : public PlayerCombatTest {
 protected:
  AimTest() {
    engine::build_humanoid(player_obj);
    player_obj->get_component<engine::Animator>()->set_controller(controller());
    shooting->SpainBone = nullptr;
    shooting->armBoneOffset = shooting->LowerArmBoneOffset =
        shooting->RightHandBoneOffset = {-90, 0, 0};
    engine::SceneObject* hand = player_obj->find_descendant("RightHand");
    engine::SceneObject* gun_pos = hand->add_child("GunPos");
    gun_pos->set_local_position({0, -0.08f, 0.04f});
    gun_pos->set_local_euler({90, 0, 0});
    // The gun hangs from the hand bone, so the muzzle follows whatever the aim does to the arm.
    pistol = gun(12, 48, 0.2f, 0.1f, gun_pos);
    pistol->ExitPoint->set_local_position({0, 0.02f, 0.18f});
    arm(pistol);
    simulate(0.1f);
  }
  game::Weapons* pistol = nullptr;
};

struct AimCase {
  const char* name;
  engine::Vec3 target;  // where the pedestrian stands; the player is at the origin facing +z
  bool aims;            // within 90 degrees of his heading
};

class AimAt : public AimTest, public ::testing::WithParamInterface<AimCase> {};

// Tests the aim twice: first by a ray from the muzzle that has nothing to do with the gun's own
// code, then by the damage of one real shot.
TEST_P(AimAt, TheMuzzlePointsAtTheTargetAndTheShotLandsOnIt) {
  const AimCase& c = GetParam();
  engine::SceneObject* who = person(c.target, "Pepol_AI");
  auto* pep = who->get_component<game::AIPepolCity>();
  player->ShootTarget = who;
  // Gives the arm time to come round to the target before the muzzle is measured.
  simulate(0.5f);
  if (!c.aims) {
    EXPECT_EQ(player->ShootTarget.get(), nullptr) << "a target behind him ends the aim";
    return;
  }
  ASSERT_EQ(player->ShootTarget.get(), who);
  engine::SceneObject* muzzle = pistol->ExitPoint.get();
  // 100 m reaches past the farthest target at 60. All layers are asked, so anything in the way,
  // his own body included, would be hit first and fail the test.
  auto hit = physics->raycast(muzzle->position(), muzzle->forward(), 100, engine::LayerMask::all());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, who) << "the muzzle points at him";
  const int shots = pistol->shots_fired();
  key(engine::Key::F, true);
  // F is down for one frame only, far less than the 0.2 s between shots, so exactly one round
  // leaves.
  frame();
  key(engine::Key::F, false);
  frame();
  EXPECT_EQ(pistol->shots_fired(), shots + 1);
  EXPECT_EQ(pep->Health, 50);
}

// Left is about 37 degrees off his heading, right 45, the step about 7 upwards, and the one behind
// about 173, far beyond the 90 at which the aim ends.
INSTANTIATE_TEST_SUITE_P(Targets, AimAt,
                         ::testing::Values(AimCase{"ahead", {0, 0, 10}, true},
                                           AimCase{"far_ahead", {0, 0, 60}, true},
                                           AimCase{"off_to_the_left", {-6, 0, 8}, true},
                                           AimCase{"off_to_the_right", {7, 0, 7}, true},
                                           AimCase{"up_on_a_step", {0, 1.5f, 12}, true},
                                           AimCase{"behind", {1, 0, -8}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test
