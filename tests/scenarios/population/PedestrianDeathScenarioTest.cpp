// A pedestrian the player beats and shoots in the street: he fights back or
// runs, then dies into a body lying on the pavement that the crowd reacts to;
// he leaves the population's pools, the player is named his killer, and the
// body is gone twenty seconds later. A second killing makes the street panic. The blows and shots
// are the entry points the player's fists and gun call.
#include <algorithm>
#include <map>
#include <set>

#include "engine/physics/RigidBody.h"
#include "game/population/BodyDead.h"
#include "game/utilities/TimeDestroyObj.h"
#include "game/weapons/Weapons.h"
#include "tests/scenarios/DeathWitness.h"
#include "tests/scenarios/Placing.h"
#include "tests/scenarios/population/PopulationRun.h"

namespace population_scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;
using scenario::flat_distance;

using scenario::DeathWitness;

class PedestrianDeath : public PopulationRun {
 protected:
  // A citizen walking near the player, of the kind asked for.
  game::AIPepolCity* walker_near_player(bool ragdoll) {
    game::AIPepolCity* best = nullptr;
    for (auto* p : pedestrians()) {
      SceneObject& o = p->object();
      if (!o.active_self() || p->CarDrivering || p->UseForDrivers || p->Police ||
          (o.get_component<game::BodyDead>() != nullptr) != ragdoll || p->DeadObj)
        continue;
      if (!best || engine::distance(o.position(), player->position()) <
                       engine::distance(best->object().position(), player->position()))
        best = p;
    }
    return best;
  }

  // The player steps up to him, facing him.
  void face_off(SceneObject& victim, float metres) {
    Vec3 spot = victim.position() - victim.forward() * metres;
    spot.y = player->position().y;
    player->set_position(spot);
    Vec3 to = victim.position() - spot;
    to.y = 0;
    player->set_rotation(engine::look_rotation(to));
  }

  bool in_slots(const game::AiControl::ObjList& slots, const SceneObject* o) {
    return game::AiControl::holds(slots, o);
  }
};

TEST_F(PedestrianDeath, BeatenAndShotHeDiesIntoABodyOnThePavementThatTheCrowdComesTo) {
  start(7);
  simulate(4);
  game::AIPepolCity* victim = walker_near_player(true);
  ASSERT_NE(victim, nullptr) << "a citizen walking in view";
  SceneObject& body = victim->object();
  engine::Ref<SceneObject> body_ref(&body);
  face_off(body, 2.5f);
  simulate(0.5f);
  auto* witness = world.create_object("Witness")->add_component<DeathWitness>();
  witness->watched = victim;

  // Three blows: he fights back or runs, as he draws.
  for (int blow = 1; blow <= 3; ++blow) {
    victim->RndSelectAttackOrFarar(player, blow == 2 ? 2 : 1);
    simulate(0.8f);
  }
  ASSERT_EQ(victim->Health, 55);
  if (victim->rndActionAttack == 1) {
    EXPECT_EQ(victim->TargerAttack.get(), player) << "he turns on the player";
    bool fist_out = false;
    ASSERT_TRUE(run_until(5, [&] {
      const bool throwing = victim->anim()->current_state().has_tag("Pounching");
      for (size_t i = 0; i < victim->PounchBones.size(); ++i)
        fist_out = fist_out || (throwing && victim->PounchBones[i]->active_self() &&
                                static_cast<int>(i) == victim->PunchLevel - 1);
      return fist_out;
    })) << "he throws a punch, fist out";
    EXPECT_LT(flat_distance(body.position(), player->position()), 1.0f) << "from close up";
  } else {
    ASSERT_EQ(victim->rndActionAttack, 2);
    EXPECT_TRUE(victim->Farar) << "he runs from the player";
    EXPECT_GT(flat_distance(body.position(), player->position()), 3.0f);
  }

  // Two shots.
  std::vector<engine::Ref<SceneObject>> onlookers;
  std::map<SceneObject*, float> was_from_body;
  victim->GetBullet(player);
  victim->GetBullet(player);
  SceneObject* pelvis = victim->BonePelvis.get();
  ASSERT_NE(pelvis, nullptr);
  auto* limp = body.get_component<game::BodyDead>();
  ASSERT_NE(limp, nullptr);
  for (const auto& r : manager->Pepolactives)
    if (r && r.get() != &body) {
      onlookers.emplace_back(r.get());
      was_from_body[r.get()] = engine::distance(r->position(), body.position());
    }
  simulate(0.1f);

  EXPECT_TRUE(witness->saw_death);
  EXPECT_EQ(witness->killer.get(), player) << "the player is his killer";
  EXPECT_FALSE(body.get_component<game::AIPepolCity>()) << "no pedestrian any more";
  EXPECT_TRUE(body.compare_tag("Untagged"));
  EXPECT_EQ(body.layer(), 27);
  EXPECT_FALSE(in_slots(manager->Pepolactives, &body)) << "out of the walkers";
  EXPECT_FALSE(in_slots(manager->PepolDeactives, &body)) << "and never parked again";
  EXPECT_EQ(manager->GetFozolObj.get(), pelvis);
  EXPECT_EQ(manager->DeadPepCounter, 1);
  EXPECT_GE(world.metrics().get("police.crimes_reported"), 2) << "the killing and the shooting";

  // Limp, it falls and comes to rest on the pavement.
  simulate(3);
  for (const auto& bone : limp->Bons) {
    SceneObject& b = bone->object();
    const float street = manager->ground_height(b.position());
    EXPECT_TRUE(b.compare_tag("PepDead"));
    EXPECT_LT(b.position().y - street, 0.6f) << b.name() << " is not floating";
    EXPECT_GT(b.position().y - street, -0.1f) << b.name() << " is not sinking";
    EXPECT_LT(glm::length(bone->velocity()), 0.3f) << b.name() << " lies still";
  }

  // The crowd: onlookers come over to the body, or they turn on the player.
  int reacted = 0, came_closer = 0;
  for (const auto& r : onlookers) {
    if (!r) continue;
    auto* p = r->get_component<game::AIPepolCity>();
    if (!p) continue;
    if (p->FozoliObj.get() == pelvis || p->TargerAttack.get() == player) ++reacted;
    if (p->FozoliObj.get() == pelvis &&
        engine::distance(r->position(), body.position()) < was_from_body[r.get()] - 1)
      ++came_closer;
  }
  EXPECT_GT(reacted, 0) << "the walkers about react to the killing";
  if (manager->rndSelectReaction == 0) {
    EXPECT_GT(came_closer, 0) << "onlookers walk over";
  }

  // A second killing: the street panics and runs from the killer.
  game::AIPepolCity* second = nullptr;
  std::vector<engine::Ref<SceneObject>> walkers;
  for (const auto& r : manager->Pepolactives) {
    auto* p = r ? r->get_component<game::AIPepolCity>() : nullptr;
    if (!p) continue;
    if (!second)
      second = p;
    else
      walkers.emplace_back(r.get());
  }
  ASSERT_NE(second, nullptr);
  ASSERT_FALSE(walkers.empty());
  second->GetBullet(player);
  second->GetBullet(player);
  simulate(0.1f);
  EXPECT_EQ(manager->DeadPepCounter, 2);
  for (const auto& r : walkers) {
    auto* p = r ? r->get_component<game::AIPepolCity>() : nullptr;
    if (!p) continue;
    EXPECT_TRUE(p->Vahshat) << r->name() << " panics";
    EXPECT_EQ(p->TargetFararObj.get(), player) << r->name() << " runs from the player";
  }
  simulate(2);
  int running = 0;
  for (const auto& r : walkers) {
    auto* p = r ? r->get_component<game::AIPepolCity>() : nullptr;
    if (p && r->active_self()) running += p->Vahshat && p->anim()->get_float("WalkSpeed") > 0.7f;
  }
  EXPECT_GT(running, 0) << "they run";

  // The body lies there for twenty seconds from its death, then it is gone.
  simulate(12.9f);
  ASSERT_TRUE(body_ref) << "still lying there";
  simulate(2.5f);
  EXPECT_FALSE(body_ref) << "gone twenty seconds after";
  EXPECT_EQ(watch->report()["violations"], 0) << watch->report().dump();
}

TEST_F(PedestrianDeath, EachKindOfCitizenLiesOnTheGroundWhereHeWasKilled) {
  start(7);
  simulate(4);
  // One of each kind beside the player, as the population makes them.
  const char* kinds[] = {"Citizen_1", "Citizen_3", "Citizen_4"};
  std::vector<game::AIPepolCity*> victims;
  engine::Ref<SceneObject> limp_one;
  for (int i = 0; i < 3; ++i) {
    SceneObject* tpl = world.find_template(kinds[i]);
    ASSERT_NE(tpl, nullptr) << kinds[i];
    Vec3 at = player->position() + player->right() * (2.0f * static_cast<float>(i - 1)) +
              player->forward() * 3.0f;
    at.y = manager->ground_height(at);
    SceneObject* o = world.instantiate(*tpl, at, player->rotation());
    auto* p = o->get_component<game::AIPepolCity>();
    ASSERT_NE(p, nullptr);
    victims.push_back(p);
    if (i == 0) limp_one = o;
  }
  simulate(0.5f);
  // Bodies are what gets a timed removal from now on; pickups laid out in the street have one too.
  std::set<const SceneObject*> timed_before;
  for (auto* t : world.find_components<game::TimeDestroyObj>()) timed_before.insert(&t->object());
  for (auto* p : victims) {
    p->GetBullet(player);
    p->GetBullet(player);
  }
  simulate(3);
  // The limp one: his bones on the pavement.
  ASSERT_TRUE(limp_one);
  auto* limp = limp_one->get_component<game::BodyDead>();
  ASSERT_NE(limp, nullptr);
  for (const auto& bone : limp->Bons) {
    const float up =
        bone->object().position().y - manager->ground_height(bone->object().position());
    EXPECT_LT(up, 0.6f) << bone->object().name();
    EXPECT_GT(up, -0.1f) << bone->object().name();
  }
  // Every body lies flat: its hips at the height of someone lying down, whatever it is.
  std::vector<SceneObject*> lying;
  for (auto* t : world.find_components<game::TimeDestroyObj>())
    if (!timed_before.count(&t->object()) && !t->object().get_component<game::Weapons>())
      lying.push_back(&t->object());
  EXPECT_EQ(lying.size(), 3u) << "three bodies, each removed in time";
  for (SceneObject* o : lying) {
    SceneObject* hips = o->find_descendant("Hips");
    ASSERT_NE(hips, nullptr) << o->name();
    const float up = hips->position().y - manager->ground_height(hips->position());
    EXPECT_LT(up, 0.45f) << o->name() << " lies down";
    EXPECT_GT(up, -0.1f) << o->name() << " on the ground";
  }
  EXPECT_EQ(watch->report()["violations"], 0) << watch->report().dump();
}

}  // namespace
}  // namespace population_scenario
