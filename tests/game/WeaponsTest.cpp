// Guns: the magazine, the spare rounds and reloading, the rate of fire, what a
// shot hits and what it leaves there, and pickups.
#include "game/weapons/Weapons.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UiText.h"
#include "game/utilities/TimeDestroyObj.h"
#include "game/weapons/WeaponPickupSpot.h"
#include "tests/game/CombatFixture.h"

namespace game_test {
namespace {

using game::Weapons;

// A shooter tagged "Player" with the ammunition text, and a gun in its hand.
class WeaponsTest : public CombatFixture {
 protected:
  WeaponsTest() {
    shooter = world.create_object("Shooter");
    shooter->set_tag("Player");
    shooter->set_position({0, 0, -200});  // well away from the player of the fixture
    text = shooter->add_component<engine::UiText>();
    // The ammunition text is the shooter's own component, so the tests read from it directly what
    // the gun wrote.
    shooter->add_component<game::WeaponsList>()->TxtCountBull = text;
  }
  // Waits long enough for the gun to be ready, then pulls the trigger once.
  // True when a shot went off.
  bool pull(Weapons* w, float wait = 0.5f) {
    // Time passes before the pull, not after it, so the state a test checks next is the one the
    // shot itself left.
    simulate(wait);
    // Read after the wait, so that only this call of Shoot can account for a higher count.
    const int before = w->shots_fired();
    w->Shoot(shooter);
    return w->shots_fired() > before;
  }
  engine::SceneObject* shooter = nullptr;
  engine::UiText* text = nullptr;
};

TEST_F(WeaponsTest, AMagazineOfTenWithTwentyFiveSpareFiresAndReloadsAsItsCountsSay) {
  Weapons* w = gun(10, 25);
  struct Pull {
    bool fires;
    int in_gun, spare;
    bool reloading;
  };
  // Twelve pulls: nine shots leave 9 down to 1, the tenth takes the last round without a shot, and
  // the eleventh moves 10 rounds over from the spare 25 and fires, yet leaves the magazine at a
  // full 10. The twelfth changes nothing, because Reloading is still set.
  std::vector<Pull> expected;
  for (int i = 1; i <= 9; ++i) expected.push_back({true, 10 - i, 25, false});
  expected.push_back({false, 0, 25, false});  // the tenth empties the magazine and fires nothing
  expected.push_back({true, 10, 15, true});   // the eleventh reloads and fires
  expected.push_back({false, 10, 15, true});  // then the reload has to end first
  for (size_t i = 0; i < expected.size(); ++i) {
    const Pull& e = expected[i];
    EXPECT_EQ(pull(w), e.fires) << "pull " << i + 1;
    EXPECT_EQ(w->BulletsInGun, e.in_gun) << "pull " << i + 1;
    EXPECT_EQ(w->AllBullets, e.spare) << "pull " << i + 1;
    EXPECT_EQ(w->Reloading, e.reloading) << "pull " << i + 1;
  }
  EXPECT_EQ(text->text, " 10 / 15");
  w->Reloading = false;  // the reload animation ended (the player's reload upkeep)
  // With the flag cleared the gun fires from the magazine again: 10 becomes 9, and the spare
  // rounds stay at 15.
  EXPECT_TRUE(pull(w));
  EXPECT_EQ(w->BulletsInGun, 9);
  EXPECT_EQ(text->text, " 9 / 15");
}

TEST_F(WeaponsTest, ReloadingWithFourRoundsLeftDropsThem) {
  Weapons* w = gun(10, 25);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(pull(w));
  ASSERT_EQ(w->BulletsInGun, 4);
  // The 4 rounds left are not kept. Topping up would take 6 and leave 19 spare; a whole new
  // magazine takes 10 and leaves 15.
  w->SetReloading();
  EXPECT_EQ(w->BulletsInGun, 10);
  EXPECT_EQ(w->AllBullets, 15) << "a full magazine came out of the spare rounds";
  // The count of rounds shot belongs to the magazine, so it starts over with the new one.
  EXPECT_EQ(w->CurrentShootBullets, 0);
  EXPECT_TRUE(w->Reloading);
}

TEST_F(WeaponsTest, AnEmptyGunWithNoSpareRoundsNeitherFiresNorReloads) {
  Weapons* w = gun(3, 0);
  // Three rounds give only two shots, as the pull that takes the last round does not fire. The
  // first pull of the next loop is that one.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(pull(w));
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(pull(w));
    EXPECT_EQ(w->BulletsInGun, 0);
    EXPECT_FALSE(w->Reloading) << "nothing to reload with";
  }
  // Asking for a reload directly is refused as well, so the flag cannot get stuck on a gun that
  // has nothing to load.
  w->SetReloading();
  EXPECT_FALSE(w->Reloading);
  EXPECT_EQ(w->BulletsInGun, 0);
}

TEST_F(WeaponsTest, AMagazineFilledOnlyPartlyNeverCountsBelowEmpty) {
  // The spare rounds are fewer than a magazine holds, so after the reload the gun has 3 rounds
  // while its size is still 10. Counting shots against the size alone would run past empty here.
  Weapons* w = gun(10, 3);
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(pull(w));
  EXPECT_FALSE(pull(w));  // empty
  EXPECT_TRUE(pull(w));   // reloads the last 3 and fires
  // The shot that comes with the reload costs no round: all 3 are still in the gun after it.
  ASSERT_EQ(w->BulletsInGun, 3);
  ASSERT_EQ(w->AllBullets, 0);
  w->Reloading = false;
  int fired = 0;
  // Pulls 1 and 2 fire and leave 2 and 1, pull 3 takes the last round silently, and pulls 4 to 8
  // find the gun empty with nothing spare. The count must stay at 0 through all of those.
  for (int i = 0; i < 8; ++i) {
    fired += pull(w) ? 1 : 0;
    EXPECT_GE(w->BulletsInGun, 0) << "pull " << i + 1;
  }
  EXPECT_EQ(fired, 2) << "3 rounds: two shots, and the pull that empties fires nothing";
  EXPECT_EQ(text->text, " 0 / 0");
}

// The rate of fire: a pull fires once the wait since the last shot has passed
// and the last shot's sound has ended, whether held or tapped.
struct RateCase {
  const char* name;
  float wait;        // seconds between shots
  float shot_sound;  // seconds the shot sounds
  float gap;         // seconds between pulls
  // True only when the gap is longer than both the wait and the sound: 0.5 passes 0.4 and 0.1,
  // while 0.3 passes a wait of 0.1 but not a sound of 0.6.
  bool second_fires;
};

class FireRate : public WeaponsTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FireRate, ASecondPullFiresOnlyAfterTheWaitAndTheShotSound) {
  const RateCase& c = GetParam();
  // No spare rounds are needed, since ten in the magazine are plenty for two pulls and no reload
  // can get in the way of the timing.
  Weapons* w = gun(10, 0, c.wait, c.shot_sound);
  ASSERT_TRUE(pull(w)) << "a gun that has not fired yet fires at the first pull";
  EXPECT_EQ(pull(w, c.gap), c.second_fires);
}

INSTANTIATE_TEST_SUITE_P(
    Guns, FireRate,
    ::testing::Values(RateCase{"too_soon_for_the_wait", 0.4f, 0.1f, 0.3f, false},
                      RateCase{"after_the_wait", 0.4f, 0.1f, 0.5f, true},
                      RateCase{"the_shot_still_sounds", 0.1f, 0.6f, 0.3f, false},
                      RateCase{"the_shot_has_died_away", 0.1f, 0.6f, 0.7f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, TappingTheTriggerFiresAtEveryTapOnceTheGunIsReady) {
  // Taps 0.6 s apart are slower than the 0.4 s wait, and twelve rounds outlast five taps, so no
  // tap may be lost.
  Weapons* w = gun(12, 0, 0.4f);
  int fired = 0;
  for (int i = 0; i < 5; ++i) fired += pull(w, 0.6f) ? 1 : 0;
  EXPECT_EQ(fired, 5);
}

TEST_F(WeaponsTest, HoldingTheTriggerFiresAtTheGunsRate) {
  // The sound is shorter than the wait, so the wait alone sets the rate, and 30 rounds cannot run
  // out within the second.
  Weapons* w = gun(30, 0, 0.1f, 0.05f);
  frame();
  int fired = 0;
  for (int f = 0; f < 60; ++f) {  // one second, a pull every frame
    const int before = w->shots_fired();
    w->Shoot(shooter);
    fired += w->shots_fired() - before;
    frame();
  }
  // A wait of 0.1 s is six frames of a sixtieth, which gives ten shots at most. A shot can only go
  // off on a frame, so if the wait ends just after one, the gap grows to seven frames and nine
  // shots remain. The lower bound leaves room for one fewer.
  EXPECT_GE(fired, 8);
  EXPECT_LE(fired, 10);
}

TEST_F(WeaponsTest, OnlyThePlayerCountsRounds) {
  // Two rounds would give the player a single shot. With another tag on the shooter all five pulls
  // fire and the magazine stays at 2.
  Weapons* w = gun(2, 0);
  shooter->set_tag("AI_HPolice");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(pull(w));
  EXPECT_EQ(w->BulletsInGun, 2);
}

// What a shot from the muzzle meets: the same tag as the shooter's is never harmed.
struct HitCase {
  const char* name;
  const char* shooter_tag;
  const char* victim_tag;
  bool harmed;
};

class ShotVictims : public WeaponsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ShotVictims, AShotHarmsAPedestrianOrThePlayerOnlyOfAnotherTag) {
  const HitCase& c = GetParam();
  shooter->set_tag(c.shooter_tag);
  Weapons* w = gun(10, 0);
  w->object().set_position({0, 1, -190});  // 10 m short of the victims, aimed at them
  engine::SceneObject* victim = person({0, 0, -175}, c.victim_tag);
  int before = 0;
  // Health is read from whichever component the victim has, so that one test body serves both
  // pedestrians and the player.
  if (auto* pep = victim->get_component<game::AIPepolCity>()) before = pep->Health;
  game::Player* hurt = nullptr;
  if (std::string(c.victim_tag) == "Player") {
    hurt = victim->add_component<game::Player>();
    // Only its Health is wanted as a target, so the component is switched off before a frame can
    // run it.
    hurt->set_enabled(false);
    before = hurt->Health;
  }
  simulate(0.1f);
  ASSERT_TRUE(pull(w));
  int after = before;
  if (auto* pep = victim->get_component<game::AIPepolCity>()) {
    after = pep->Health;
    if (c.harmed) {
      // A pedestrian loses a fixed 50, while the player's loss below is only held to a range of 5
      // to 9.
      EXPECT_EQ(after, before - 50);
    }
  }
  if (hurt) {
    after = hurt->Health;
    if (c.harmed) {
      EXPECT_LE(before - after, 9);
      EXPECT_GE(before - after, 5);
    }
  }
  // Checks both directions: a harmed victim must have lost health, and one with the shooter's tag
  // must not have lost any.
  EXPECT_EQ(after < before, c.harmed);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, ShotVictims,
    ::testing::Values(HitCase{"player_shoots_a_pedestrian", "Player", "Pepol_AI", true},
                      HitCase{"officer_shoots_a_pedestrian", "AI_HPolice", "Pepol_AI", true},
                      HitCase{"officer_shoots_the_player", "AI_HPolice", "Player", true},
                      HitCase{"a_pedestrian_never_harms_one", "Pepol_AI", "Pepol_AI", false},
                      HitCase{"the_player_never_harms_himself", "Player", "Player", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, AShotLeavesBloodOnABodyAndSparksOnAWallWhereItLandsForAWhile) {
  engine::SceneObject* blood = world.create_template("Blood");
  engine::SceneObject* spark = world.create_template("Spark");
  // The timer is put on the template, and the copy left by the shot is expected to carry it along.
  game::destroy_after(*spark, 0.75f);  // the spark sets its own time; the blood does not
  Weapons* w = gun(10, 0);
  w->Bloods = blood;
  w->Spark = spark;
  w->object().set_position({0, 1, -190});
  person({0, 0, -180}, "Pepol_AI");
  engine::SceneObject* wall = world.create_object("Wall");
  wall->set_position({5, 1, -180});
  // Two units deep around z -180, so the face towards the gun is at z -181, and it reaches from x
  // 4 to 6.
  wall->add_component<engine::BoxCollider>()->set_size({2, 4, 2});
  ASSERT_TRUE(pull(w));
  // The lookup has to give the copy the shot made, not the template of the same name; the checks
  // for nullptr at the end rest on that too.
  engine::SceneObject* b = world.find_by_name("Blood");
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->position().z, -180.2f, 0.05f)
      << "on the body's near face, in line with the muzzle";
  EXPECT_NEAR(b->position().x, 0, 1e-3f);
  // From (0, 1, -190) the direction (5, 0, 9) meets z -181 exactly at x 5, the middle of the
  // wall's face, and passes beside the body at x 0.
  w->object().look_at(w->object().position() + engine::Vec3(5, 0, 9));  // at the wall's face
  ASSERT_TRUE(pull(w));
  engine::SceneObject* s = world.find_by_name("Spark");
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->position().z, -181, 0.05f);
  EXPECT_NEAR(s->position().x, 5, 0.05f);
  // Longer than the spark's 0.75 s. The blood is older by the 0.5 s wait of the second pull, so it
  // is about 1.3 s old here and must still lie there.
  simulate(0.8f);
  EXPECT_EQ(world.find_by_name("Spark"), nullptr) << "the spark's own time";
  EXPECT_NE(world.find_by_name("Blood"), nullptr);
  // The blood is now about 1.8 s old, so the time the gun gives an effect without its own must end
  // between 1.3 and 1.8 s.
  simulate(0.5f);
  EXPECT_EQ(world.find_by_name("Blood"), nullptr) << "an effect without a time of its own";
}

// ---- Pickups ------------------------------------------------------------------------------

class PickupTest : public CombatFixture {
 protected:
  PickupTest() {
    // The index is the GunID: entry 0 stays empty, and the pistol with GunID 1 is made from entry
    // 1.
    list->ListGunInst = {{}, world.create_template("Gun_Pistol")};
    auto* tpl_gun = list->ListGunInst[1]->add_component<Weapons>();
    tpl_gun->GunID = 1;
    // The template's own rounds are a full magazine of 12 with 48 spare, the same as the first
    // pickup in the tests, so a fresh pistol shows 12 / 48 by either.
    tpl_gun->NumBullet = tpl_gun->BulletsInGun = 12;
    tpl_gun->AllBullets = 48;
    // Two empty slots, to match the two entries of the template list; slot 1 fills when the pistol
    // is taken.
    list->WeaponsLists = {{}, {}};
    list->GunPos = player_obj->add_child("GunPos");
    text = player_obj->add_component<engine::UiText>();
    list->TxtCountBull = text;
  }
  // Turns an ordinary gun into one lying in the street. It can be called more than once in a test,
  // each time with its own spare rounds.
  Weapons* pickup(engine::Vec3 at, int spare) {
    Weapons* w = gun(12, spare);
    w->PickupGun = true;
    w->GunID = 1;
    w->object().set_position(at);
    // Starts switched off, so a test that finds it active knows that the pickup turned it on.
    w->object().add_child("Halo")->set_active(false);
    return w;
  }
  engine::UiText* text = nullptr;
};

TEST_F(PickupTest, APickupSpinsGlowsAndIsTakenWithItsSoundThenGoes) {
  Weapons* w = pickup({0, 1, 10}, 48);
  // A Ref turns false when its object is destroyed. The plain pointer w does not, so after the
  // pickup has gone only p may be asked.
  engine::Ref<engine::SceneObject> p = &w->object();
  simulate(1);
  EXPECT_TRUE(p->find_child("Halo")->active_self());
  auto* trigger = p->get_component<engine::BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->is_trigger());
  EXPECT_EQ(trigger->size(), engine::Vec3(2, 2, 2));
  EXPECT_EQ(p->layer(), 0);
  EXPECT_NEAR(engine::euler_from_quat(p->rotation()).y, 2, 0.1f) << "2 degrees a second";
  // Half a metre from the pickup at z 10, well within its trigger, which is 2 across and so begins
  // at z 9.
  player_obj->set_position({0, 0, 9.5f});  // walks into it
  simulate(0.1f);
  // Taken, but not yet gone: the object has to last until its own sound has ended, or the sound
  // would be cut off.
  ASSERT_TRUE(w->EndPikup);
  EXPECT_NE(list->weapon_in_slot(1), nullptr) << "the pistol is his";
  EXPECT_FALSE(list->weapon_in_slot(1)->active_self()) << "put away until drawn";
  EXPECT_TRUE(w->GunSound->is_playing());
  simulate(0.4f);
  EXPECT_FALSE(p) << "gone once the pickup sound ended";
  list->CurrentGuns();
  EXPECT_EQ(text->text, " 12 / 48");
}

TEST_F(PickupTest, ASecondPickupOfAWeaponHeldAddsItsRoundsToTheSpare) {
  pickup({0, 1, 10}, 48);
  player_obj->set_position({0, 0, 9.5f});
  simulate(1);
  ASSERT_NE(list->weapon_in_slot(1), nullptr);
  // Kept to compare later: the second pickup must leave this very object in the slot, not replace
  // it with a new one.
  engine::SceneObject* held = list->weapon_in_slot(1);
  pickup({0, 1, 30}, 20);
  player_obj->set_position({0, 0, 29.5f});
  simulate(1);
  EXPECT_EQ(list->weapon_in_slot(1), held) << "no second pistol";
  // The 48 spare rounds of the held pistol plus the 20 of the second pickup; the magazine keeps
  // its 12.
  EXPECT_EQ(held->get_component<Weapons>()->AllBullets, 68);
  EXPECT_EQ(text->text, " 12 / 68");
}

TEST_F(PickupTest, APickupNobodyTakesGoesAfterFortySeconds) {
  engine::Ref<engine::SceneObject> p = &pickup({0, 1, 50}, 48)->object();
  // This step and the next one lie on either side of the limit: still there at 39.5 s, gone by
  // 40.5 s.
  simulate(39.5f);
  EXPECT_TRUE(p);
  simulate(1);
  EXPECT_FALSE(p);
}

// A spot in the street lays out its pickup when the player comes near, and
// again a while after it was taken.
TEST_F(PickupTest, ASpotLaysOutItsPickupWhenThePlayerComesNearAndAgainAfterItWasTaken) {
  engine::SceneObject* tpl = world.create_template("Pickup_Pistol");
  auto* w = tpl->add_component<Weapons>();
  w->PickupGun = true;
  w->GunID = 1;
  w->NumBullet = w->BulletsInGun = 12;
  w->AllBullets = 48;
  engine::SceneObject* spot_obj = world.create_object("Spot");
  spot_obj->set_position({0, 1, 100});
  auto* spot = spot_obj->add_component<game::WeaponPickupSpot>();
  spot->PickupTemplate = tpl;
  simulate(2);
  EXPECT_FALSE(spot->CurrentPickup) << "100 m away: nothing lies there";
  // Now 55 m from the spot at z 100, just inside the 60 m at which it lays out its pickup.
  player_obj->set_position({0, 0, 45});
  simulate(1);
  ASSERT_TRUE(spot->CurrentPickup) << "within 60 m";
  EXPECT_EQ(spot->CurrentPickup->position(), spot_obj->position());
  // Half a metre from the pickup, close enough to walk into it.
  player_obj->set_position({0, 0, 99.5f});  // takes it
  simulate(1);
  EXPECT_FALSE(spot->CurrentPickup);
  EXPECT_NE(list->weapon_in_slot(1), nullptr);
  // At 50 m he is still within the 60 m, so from here on only the delay can keep the spot empty.
  player_obj->set_position({0, 0, 50});  // steps back, still near
  // Built from the spot's own delay, so the test holds if that is changed. The pickup went at some
  // moment in the last second, so at most RespawnDelay - 1 has passed here, and after the next 3 s
  // at least RespawnDelay + 1.
  simulate(spot->RespawnDelay - 2);
  EXPECT_FALSE(spot->CurrentPickup) << "not at once";
  simulate(3);
  EXPECT_TRUE(spot->CurrentPickup) << "a while after";
}

}  // namespace
}  // namespace game_test
