// A traffic car runs into the player's car: its driver, choosing to fight,
// gets out, walks up to the player once he is out of his car and throws
// punches, his fist out for each blow, and the player's health falls. The
// player acts through the driving panel's buttons.
#include <vector>

#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "tests/scenarios/vehicles/CarRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

class WreckDriverFight : public CarRun {
 protected:
  void SetUp() override {
    start_in_city();
    SceneObject* ai = world.find_with_tag("AI_Control");
    manager = ai ? ai->get_component<game::AiControl>() : nullptr;
    ASSERT_NE(manager, nullptr);
    // A seat that finds the driver pool empty takes back a driver who has got out, wherever
    // he is: a few spare drivers keep the one we watch in the street.
    const int cap = manager->MaxCar;
    manager->MaxCar = cap + 4;
    manager->PopulationDrivers();
    manager->MaxCar = cap;
    mine = parked_car_near({485, 0, 100});
    ASSERT_NE(mine, nullptr);
    take(*mine);
  }

  // A traffic car driving along with its driver at the wheel.
  game::CarAiBasic* cruising_car() {
    game::CarAiBasic* found = nullptr;
    run_until(10, [&] {
      for (const auto& r : manager->AllCarsInCity) {
        auto* ai = r ? r->get_component<game::CarAiBasic>() : nullptr;
        if (ai && r->active_self() && ai->Driver && !ai->Crashed && ai->Speed > 5 &&
            !ai->brakeing && !ai->StopRedLight) {
          found = ai;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  game::AiControl* manager = nullptr;
  game::CarsInfoController* mine = nullptr;
};

TEST_F(WreckDriverFight, TheDriverWhoChoosesToFightWalksUpToThePlayerAndPunches) {
  // Each crash's driver draws whether he fights: crash into traffic until one does.
  game::CarAiBasic* traffic = nullptr;
  engine::Ref<SceneObject> driver_ref;
  for (int attempt = 0; attempt < 4 && !traffic; ++attempt) {
    game::CarAiBasic* c = cruising_car();
    ASSERT_NE(c, nullptr) << "a traffic car on the move";
    // The player's car stopped in its lane just ahead of it: it runs into it.
    SceneObject& t = c->object();
    mine->object().set_position_and_rotation(t.position() + t.forward() * 7.0f, t.rotation());
    mine->Rb->set_velocity(Vec3(0));
    engine::Ref<SceneObject> d = c->Driver;
    ASSERT_TRUE(run_until(8, [&] { return c->GetLastDriver; })) << "its driver gets out";
    EXPECT_EQ(c->GetOtherCar.get(), player_obj) << "the crash was with the player";
    if (c->rndRefAcc == 1) {
      traffic = c;
      driver_ref = d;
    }
  }
  ASSERT_NE(traffic, nullptr) << "one of four drivers chose to fight";
  SceneObject& driver = *driver_ref;
  auto* pep = driver.get_component<game::AIPepolCity>();
  ASSERT_NE(pep, nullptr);
  EXPECT_EQ(pep->TargerAttack.get(), player_obj) << "he takes on the player";

  script("+1 click BtnExit");
  ASSERT_TRUE(run_until(10, [&] { return player->ExitComp && !player->drivering; }));
  ASSERT_TRUE(run_until(10, [&] { return pep->ExitOfCar && !driver.parent(); }))
      << "he is out of his car";
  const float start_gap = flat_distance(driver.position(), player_obj->position());
  ASSERT_TRUE(run_until(
      15, [&] { return flat_distance(driver.position(), player_obj->position()) < 1.0f; }))
      << "he walks up to the player from " << start_gap << " m";
  EXPECT_GT(pep->anim()->get_float("RedyAttack"), 0.2f) << "fists up";

  int blows = 0;
  bool fist_out_in_blow = true, fist_out_between = false;
  std::string last;
  const int health_before = player->Health;
  int was = player->Health;
  std::vector<int> losses;
  run_until(5, [&] {
    if (player->Health != was) {
      losses.push_back(was - player->Health);
      was = player->Health;
    }
    const engine::AnimatorStateInfo now = pep->anim()->current_state();
    const bool throwing = now.has_tag("Pounching");
    if (throwing && std::string(now.name()) != last) ++blows;
    last = std::string(now.name());
    for (size_t i = 0; i < pep->PounchBones.size(); ++i) {
      const bool on = pep->PounchBones[i]->active_self();
      if (throwing && static_cast<int>(i) == pep->PunchLevel - 1)
        fist_out_in_blow = fist_out_in_blow && on;
      else
        fist_out_between = fist_out_between || on;
    }
    return false;
  });
  EXPECT_GE(blows, 3) << "he keeps punching";
  EXPECT_TRUE(fist_out_in_blow) << "the fist of the blow is out while it is thrown";
  EXPECT_FALSE(fist_out_between) << "and no fist is out otherwise";
  EXPECT_LT(flat_distance(driver.position(), player_obj->position()), 1.0f) << "close up";
  // His blows tell: 5 to 9 each, as the health number and bar show.
  EXPECT_GE(losses.size(), 2u) << "his punches land";
  for (int lost : losses) {
    EXPECT_GE(lost, 5);
    EXPECT_LE(lost, 9);
  }
  EXPECT_LT(player->Health, health_before);
  ASSERT_TRUE(player->TxtHealth);
  EXPECT_EQ(player->TxtHealth->text, std::to_string(player->Health));
  ASSERT_TRUE(player->Healthbar);
  EXPECT_NEAR(player->Healthbar->fill_amount, player->Health * 0.01f, 1e-4f);
  EXPECT_EQ(watch->report()["violations"], 0) << watch->report().dump();
}

}  // namespace
}  // namespace scenario
