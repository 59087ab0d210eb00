// Pedestrians hurt: punched (fighting back or fleeing, the heavy reaction),
// punching back, shot, knocked down by what drives into them and getting up,
// and dying: who the killer is, the body left, the report to the manager.
#include "engine/anim/Clips.h"
#include "engine/core/Metrics.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/SphereCollider.h"
#include "game/utilities/TimeDestroyObj.h"
#include "game/weapons/Pounch_Hit.h"
#include "tests/game/population/PopulationFixture.h"
#include "tests/scenarios/DeathWitness.h"

namespace population_test {
namespace {

// moving_car puts its body on this layer and fighter builds the LyHit mask from it, so both must
// keep using the one constant.
constexpr int kVehicles = 9;  // the layer the hit ray looks for

using scenario::DeathWitness;

// Builds pedestrians, threats and cars by hand, so that a test can set one field or call one
// handler directly and know what went in. Many tests prepare the fields, call the handler or let a
// frame run, and then read health, targets, layers and animator parameters. Pedestrians start at
// 100 health, which the expected values below count from: 85 after one punch, 50 after one bullet.
class PedestrianCombat : public PopulationFixture {
 protected:
  // The moves a pedestrian's fights use: blows tagged "Pounching", lying tagged "BigHits".
  static std::shared_ptr<engine::AnimatorController> combat_controller() {
    // Built on the first call and then shared by each fighter in the run. A test must not add
    // states or parameters to it, since they would show up in the tests that follow.
    static auto c = [] {
      namespace clips = engine::clips;
      auto c = std::make_shared<engine::AnimatorController>("PedestrianCombatTest");
      for (const char* f : {"WalkSpeed", "RedyAttack"}) c->add_float(f);
      // No transition below reads Get_Pounch or GetBullet, so these tests can check such a
      // reaction as a parameter value but never as a state that plays.
      for (const char* i :
           {"Tars", "Cherlik", "Tane_F", "Tane_B", "Get_Pounch", "Punch_Active", "GetBullet"})
        c->add_int(i);
      for (const char* b : {"Idels", "Working", "Drivering", "GetBigHit"}) c->add_bool(b);
      c->add_state("Blend_Tree_Move", clips::idle());
      const engine::clips::Clip blows[2] = {clips::punch_left(), clips::punch_right()};
      // n is both the Punch_Active value that starts the blow and the number in the state's name,
      // with its clip at n - 1. The punching test relies on the names to check the order of the
      // blows.
      for (int n = 1; n <= 2; ++n) {
        const std::string name = "Punch_" + std::to_string(n);
        c->add_state(name, blows[n - 1]).tag("Pounching").looping(false);
        c->add_any_state_transition(name).when_equals("Punch_Active", n).blend(0.05f);
        // A blow leaves by itself once its clip has played through, so two blows are separated by
        // a spell in the move state. Tests count a blow each time the state changes to one tagged
        // "Pounching".
        c->add_transition(name, "Blend_Tree_Move").exit_at(1).blend(0.05f);
      }
      c->add_state("BigHit", clips::knocked_down()).tag("BigHits").looping(false);
      c->add_any_state_transition("BigHit").when_true("GetBigHit").blend(0.05f);
      // Unlike a blow, lying down has no exit time: the state holds for as long as GetBigHit is
      // true, so the pedestrian's own code decides when it gets up.
      c->add_transition("BigHit", "Blend_Tree_Move").when_false("GetBigHit").blend(0.05f);
      c->set_default_state("Blend_Tree_Move");
      return c;
    }();
    return c;
  }

  // A pedestrian with its fists, its chest ray and its body volume's layers to look for.
  game::AIPepolCity* fighter(Vec3 at, const std::string& name = "Pepole") {
    SceneObject* o = world.create_object(name);
    o->set_tag("Pepol_AI");
    // The layer of a pedestrian on its feet. Knocking it down moves it to 27, and the tests expect
    // 17 again once it is up.
    o->set_layer(17);
    o->set_position(at);
    auto* cc = o->add_component<engine::CharacterController>();
    // The knock-down test expects the capsule that takes over from this controller to have the
    // same radius, 0.3.
    cc->set_radius(0.3f);
    cc->set_height(1.8f);
    cc->set_center({0, 0.9f, 0});
    auto* anim = o->add_component<engine::Animator>();
    anim->apply_root_motion = false;
    anim->set_controller(combat_controller());
    auto* p = o->add_component<game::AIPepolCity>();
    SceneObject* chest = o->add_child("raypos");
    chest->set_local_position({0, 1.3f, 0.1f});
    p->raypos = chest;
    p->LyHit = engine::LayerMask::only(kVehicles);
    SceneObject* pelvis = o->add_child("Hips");
    pelvis->set_local_position({0, 0.95f, 0});
    p->BonePelvis = pelvis;
    // The order of the fists matters: the punching test expects PounchBones[PunchLevel - 1] to be
    // the one switched on, so level 1 means the first entry.
    for (const char* hand : {"RightFist", "LeftFist"}) {
      SceneObject* fist = o->add_child(hand);
      fist->set_local_position({0, 1.2f, 0.3f});
      fist->add_component<engine::SphereCollider>()->set_trigger(true);
      p->PounchBones.push_back(fist);
    }
    return p;
  }

  // It has no collider or body, so tests that use it depend on its tag, its position and being
  // passed as the attacker, not on any physical touch.
  SceneObject* player_object(Vec3 at) {
    SceneObject* o = world.create_object("Player");
    o->set_tag("Player");
    o->set_position(at);
    return o;
  }

  // A pedestrian on the ground, knocked down by a car at 20 km/h that is still against him.
  game::AIPepolCity* knocked_down(SceneObject*& car) {
    // The car comes back through the reference because the callers go on to push, stop or destroy
    // it. The contact list is filled and checked by hand, so the fall has already happened on
    // return, at a known speed: 20 km/h costs 20 + 30 = 50 health.
    ground();
    game::AIPepolCity* p = fighter({0, 0, 0});
    // The car is 4.2 m long, so with its centre at 2.6 its front is at 2.6 - 2.1 = 0.5 m, a gap of
    // 0.2 m to the pedestrian's 0.3 m radius.
    car = moving_car({0, 0, 2.6f}, 20);
    p->ListHitOtherRb = {car};
    p->CheakListRbHit();
    return p;
  }

  // A car-sized body on the vehicles' layer moving along -z at `kmh`.
  SceneObject* moving_car(Vec3 at, float kmh, const std::string& tag = "Car") {
    // Runs one frame itself, so whatever a test has set up before the call is stepped once too.
    // The speed is given afterwards, which means the car is still at `at` when this returns.
    SceneObject* o = world.create_object("Car");
    o->set_tag(tag);
    o->set_layer(kVehicles);
    o->set_position(at);
    o->set_rotation(engine::look_rotation({0, 0, -1}));
    auto* body = o->add_component<engine::RigidBody>();
    body->set_mass(1200);
    // Without gravity the car keeps its height, also in tests that lay no ground.
    body->set_use_gravity(false);
    auto* box = o->add_component<engine::BoxCollider>();
    box->set_size({1.8f, 1.4f, 4.2f});
    box->set_center({0, 0.7f, 0});
    frame();  // into the simulation
    // From km/h to m/s: 20 km/h becomes about 5.56 m/s. The minus sign agrees with the rotation
    // above, so the car drives nose first.
    body->set_velocity({0, 0, -kmh / 3.6f});
    return o;
  }

  // Ground on the layer the game names "Ground", where bodies are laid.
  void street() {
    // ground() has to come first: the object named "Ground" is looked up afterwards and the result
    // is used without a check for null.
    ground();
    world.layers().set_name(11, "Ground");
    world.find_by_name("Ground")->set_layer(11);
  }

  // Must be set up before the frame in which the pedestrian dies. Death can remove the
  // pedestrian's component, so the killer is read from the witness instead of from the pedestrian.
  DeathWitness* witness(game::AIPepolCity* p) {
    auto* w = world.create_object("Witness")->add_component<DeathWitness>();
    w->watched = p;
    return w;
  }

  engine::Animator* anim_of(game::AIPepolCity* p) {
    return p->object().get_component<engine::Animator>();
  }
  double metric(const std::string& name) { return world.metrics().get(name); }
};

// ---- Being punched ----------------------------------------------------------------------------

TEST_F(PedestrianCombat, ThreePunchesCostFortyFiveAndTheBlowThatLandsBelowThirtyIsTheHeavyOne) {
  game::AIPepolCity* p = fighter({0, 0, 0});
  SceneObject* player = player_object({0, 0, 2});
  frame();
  for (int blow = 1; blow <= 3; ++blow) {
    // The second argument is the kind of reaction asked for. Above the heavy threshold it reaches
    // the animator unchanged, as the 1, 2, 1 sequence shows. No frame runs between the call and
    // the check, so the parameter is read just as the handler left it.
    p->RndSelectAttackOrFarar(player, blow == 2 ? 2 : 1);
    EXPECT_EQ(anim_of(p)->get_int("Get_Pounch"), blow == 2 ? 2 : 1) << "blow " << blow;
  }
  EXPECT_EQ(p->Health, 55);
  EXPECT_EQ(p->GetPounchLevel, 0) << "the reaction is played, not kept";

  struct Case {
    int health;    // before the blow
    int reaction;  // "Get_Pounch" the blow plays
  };
  // The threshold looks at health before the blow. At 30 the asked-for reaction 2 still plays,
  // although 15 remains; at 29 it is replaced by 5. At 10 health the result is -5, so health is
  // not held at zero.
  for (const Case& k : {Case{30, 2}, Case{29, 5}, Case{10, 5}}) {
    p->Health = k.health;
    p->RndSelectAttackOrFarar(player, 2);
    EXPECT_EQ(anim_of(p)->get_int("Get_Pounch"), k.reaction) << "at " << k.health << " health";
    EXPECT_EQ(p->Health, k.health - 15);
    EXPECT_EQ(p->timerAttack, 0);
    EXPECT_EQ(p->RndTimeAttack, 0) << "its own next punch waits anew";
  }
}

TEST_F(PedestrianCombat, TheFirstBlowDecidesForLifeWhetherItFleesOrFightsBack) {
  SceneObject* first = player_object({0, 0, 2});
  SceneObject* second = world.create_object("OtherPuncher");
  second->set_tag("Pepol_AI");

  // Drawn on the first blow, 1 or 2, and never again.
  game::AIPepolCity* drawn = fighter({0, 0, 0});
  frame();
  drawn->RndSelectAttackOrFarar(first, 1);
  // The draw is random, so either value passes here; what the test pins down is that the value
  // stays put. The five further blows alternate between two attackers, to show that a new attacker
  // does not cause a new draw.
  const int choice = drawn->rndActionAttack;
  ASSERT_TRUE(choice == 1 || choice == 2);
  for (int i = 0; i < 5; ++i) drawn->RndSelectAttackOrFarar(i % 2 ? first : second, 1);
  EXPECT_EQ(drawn->rndActionAttack, choice);

  struct Case {
    int reaction;
    bool flees;
  };
  for (const Case& k : {Case{2, true}, Case{1, false}}) {
    game::AIPepolCity* p = fighter({10, 0, 0});
    frame();
    // A value other than 0 counts as already drawn, so setting it before the first blow makes the
    // outcome certain: 2 flees and 1 fights back.
    p->rndActionAttack = k.reaction;
    p->RndSelectAttackOrFarar(first, 1);
    p->RndSelectAttackOrFarar(second, 2);
    if (k.flees) {
      EXPECT_TRUE(p->Farar);
      EXPECT_EQ(p->TargetFararObj.get(), second) << "it runs from whoever hit it last";
      EXPECT_FALSE(p->TargerAttack);
    } else {
      EXPECT_EQ(p->TargerAttack.get(), second) << "it turns on whoever hit it last";
      EXPECT_FALSE(p->Farar);
    }
  }

  // A blow landing in a fight it already had leaves the choice undrawn.
  game::AIPepolCity* busy = fighter({20, 0, 0});
  frame();
  // The fight has to start before the blow. The blow still costs 15 health, but rndActionAttack
  // stays 0 and the target stays the one it was fighting, not the new attacker.
  busy->ActiveActionWar(second);
  busy->RndSelectAttackOrFarar(first, 1);
  EXPECT_EQ(busy->rndActionAttack, 0);
  EXPECT_EQ(busy->TargerAttack.get(), second);
  EXPECT_FALSE(busy->Farar);
  EXPECT_EQ(busy->Health, 85);
}

// Running from a punch, he passes through volumes: the fist that landed (whichever side hears
// of the touch first), the puncher's body volume standing close, someone else's, the walk
// and road points of the path. None of them ends the flight. Startled aside by a car, the
// next one does.
TEST_F(PedestrianCombat, RunningFromAPunchHeStopsForNoVolumeHePassesThrough) {
  SceneObject* puncher = player_object({0, 0, 1});
  SceneObject* fist = puncher->add_child("Fist");
  auto* ball = fist->add_component<engine::SphereCollider>();
  ball->set_trigger(true);
  auto* hit = fist->add_component<game::Pounch_Hit>();
  // The fist is a child object, so MainBody is what links it to the puncher. The checks below
  // expect the pedestrian to run from that body, not from the fist.
  hit->MainBody = puncher;
  auto volume = [&](SceneObject* o, const char* tag) {
    o->set_tag(tag);
    auto* box = o->add_component<engine::BoxCollider>();
    box->set_trigger(true);
    return box;
  };
  engine::Collider* his_volume = volume(puncher->add_child("BodyTrigger"), "Untagged");
  SceneObject* stranger = world.create_object("Stranger");
  stranger->set_tag("Pepol_AI");
  engine::Collider* strangers_volume = volume(stranger->add_child("BodyTrigger"), "Untagged");
  engine::Collider* walk_point = volume(world.create_object("Walk"), "H_Path");
  engine::Collider* road_point = volume(world.create_object("Road"), "Path");
  SceneObject* car = world.create_object("Car");
  car->set_tag("CarAI");
  struct Case {
    const char* what;
    bool fist_first;              // the fist's volume hears of the touch before his body
    engine::Collider* then_into;  // what his body passes through after the blow
    bool from_a_car;              // startled by a car instead
  };
  const Case cases[] = {{"the fist hears first", true, nullptr, false},
                        {"the body hears first", false, nullptr, false},
                        {"the puncher's body volume", true, his_volume, false},
                        {"someone else's", true, strangers_volume, false},
                        {"a walk point", true, walk_point, false},
                        {"a road point", true, road_point, false},
                        {"a walk point, startled by a car", true, walk_point, true}};
  float x = 0;
  // Each row gets a new pedestrian, ten metres further on, so that the flight or the lost health
  // of one row cannot affect the next.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    game::AIPepolCity* p = fighter({x += 10, 0, 0});
    frame();
    engine::Collider* body = p->object().get_component<engine::CharacterController>();
    if (k.from_a_car) {
      // No blow lands in this row: the flight is set by hand with a car as the threat, so health
      // is not checked.
      p->Farar = true;
      p->TargetFararObj = car;
    } else {
      // Forces the fleeing choice; a random draw could make him fight back, and there would be no
      // flight to test.
      p->rndActionAttack = 2;
      // The first collider is the one touched and the second the one that receives the event, so a
      // single touch is described once from each side.
      const engine::TriggerEvent to_fist{body, ball}, to_body{ball, body};
      if (k.fist_first) hit->on_trigger_enter(to_fist);
      p->on_trigger_enter(to_body);
      if (!k.fist_first) hit->on_trigger_enter(to_fist);
      // Both sides have been told of the same touch, and health is 100 - 15 = 85 and not 70:
      // whichever hears first, the blow counts once.
      ASSERT_EQ(p->Health, 85) << "the blow landed";
    }
    // Null in the first two rows, which test just the order of the two events.
    if (k.then_into) p->on_trigger_enter(engine::TriggerEvent{k.then_into, body});
    EXPECT_EQ(p->Farar, !k.from_a_car) << "he runs on";
    if (!k.from_a_car) {
      EXPECT_EQ(p->TargetFararObj.get(), puncher) << "from the one who hit him";
    }
  }
}

// ---- Punching ---------------------------------------------------------------------------------

TEST_F(PedestrianCombat, ItRunsAtWhomItFightsThenPunchesOneTwoWithItsFistOnlyWhileTheBlowIsThrown) {
  ground();
  game::AIPepolCity* p = fighter({0, 0, 0});
  // Four metres is outside punching reach, so the first second shows the approach alone, before
  // the target is moved to 0.6 m.
  SceneObject* target = player_object({0, 0, 4});
  frame();
  p->ActiveActionWar(target);
  simulate(1);
  engine::Animator* a = anim_of(p);
  EXPECT_GT(a->get_float("RedyAttack"), 0.3f) << "fists up while closing in";
  EXPECT_GT(a->get_float("WalkSpeed"), 0.5f) << "running at it";
  EXPECT_EQ(a->get_int("Punch_Active"), 0) << "out of reach: no blows";
  EXPECT_EQ(p->TargetLooking.get(), target);

  target->set_position({0, 0, 0.6f});
  std::vector<std::string> blows;
  std::vector<float> gaps;
  float since_last = 0;
  std::string last_state;
  for (int f = 0; f < 60 * 8; ++f) {
    frame();
    since_last += kFrame;
    const engine::AnimatorStateInfo now = a->current_state();
    const std::string state(now.name());
    // A blow is counted on the frame its state is entered, not on each frame it plays. This works
    // because the controller passes through the move state between blows.
    if (state != last_state && now.has_tag("Pounching")) {
      blows.push_back(state);
      // Gaps run from the start of one blow to the start of the next. The first blow has none
      // before it, so the time spent waiting for it is left out.
      if (blows.size() > 1) gaps.push_back(since_last);
      since_last = 0;
    }
    last_state = state;
    // The fist of the blow thrown is on while it is thrown, and only then.
    for (size_t i = 0; i < p->PounchBones.size(); ++i) {
      const bool on = p->PounchBones[i]->active_self();
      // The comparison is made on every frame and in both directions, so a fist left on after its
      // blow fails just as one that never came on. Outside a blow both fists must be off.
      const bool should = now.has_tag("Pounching") && static_cast<int>(i) == p->PunchLevel - 1;
      ASSERT_EQ(on, should) << "fist " << i << " in " << state << " at frame " << f;
    }
  }
  // Eight seconds with at most about 1.6 s between blows leaves room for four, and four are enough
  // to see the one-two order repeat.
  ASSERT_GE(blows.size(), 4u);
  for (size_t i = 0; i < blows.size(); ++i)
    EXPECT_EQ(blows[i], i % 2 == 0 ? "Punch_1" : "Punch_2") << "blow " << i;
  for (float g : gaps) {
    // The pause is between 0.8 and 1.6 s, but starts are seen a whole frame at a time. A gap may
    // therefore read one frame short, or a few frames long when the blow starts late.
    EXPECT_GE(g, 0.8f - kFrame);
    EXPECT_LE(g, 1.6f + 3 * kFrame);
  }
  EXPECT_LT(a->get_float("WalkSpeed"), 0.15f) << "within reach it presses on no more";

  // Set by hand so that CanselAttack has an onlooker's target to clear as well as the one it was
  // fighting.
  p->FozoliObj = target;
  p->CanselAttack();
  EXPECT_FALSE(p->TargerAttack);
  EXPECT_FALSE(p->FozoliObj);
  EXPECT_FALSE(p->TargetLooking);
  EXPECT_EQ(a->get_float("RedyAttack"), 0);
  EXPECT_TRUE(a->get_bool("Idels"));
  for (const auto& fist : p->PounchBones) EXPECT_FALSE(fist->active_self());
}

// ---- Bullets ----------------------------------------------------------------------------------

TEST_F(PedestrianCombat, TwoBulletsKillAndOnlyThePlayersShotNamesTheShooter) {
  game::AIPepolCity* p = fighter({0, 0, 0});
  SceneObject* player = player_object({0, 0, 5});
  SceneObject* gunman = world.create_object("Gunman");
  gunman->set_tag("AI_HPolice");
  frame();
  p->GetBullet(gunman);
  EXPECT_EQ(p->Health, 50);
  EXPECT_TRUE(p->GetBulet);
  const int reaction = anim_of(p)->get_int("GetBullet");
  // Which of the three reactions plays is not fixed, so the test accepts the range.
  EXPECT_TRUE(reaction >= 1 && reaction <= 3) << reaction;
  EXPECT_FALSE(p->GetShooterObj) << "an officer's shot names nobody";
  p->GetBullet(player);
  EXPECT_LE(p->Health, 0);
  EXPECT_EQ(p->GetShooterObj.get(), player);

  // A physical bullet touching it twice wounds it once.
  game::AIPepolCity* q = fighter({5, 0, 0});
  SceneObject* bullet = world.create_object("Bullet");
  bullet->set_tag("Bullet");
  frame();
  engine::Contact touch;
  touch.object = bullet;
  // The same bullet object is reported twice. Health stops at 50; counting both touches would
  // bring it to 0.
  q->on_contact_begin(touch);
  q->on_contact_begin(touch);
  EXPECT_EQ(q->Health, 50);
  EXPECT_TRUE(q->GetBulet);
}

// ---- Knocked down ----------------------------------------------------------------------------

struct KnockCase {
  // The speed of the body that touches the pedestrian. It also sets the damage, which is this
  // number plus 30, rounded.
  float kmh;
  bool knocked;
  // Whether the body is still in ListHitOtherRb after the check. This is separate from knocking
  // down: at 4 km/h the car does no harm but stays listed, while at 1.5 km/h it is dropped.
  bool stays_listed;
};

class KnockDown : public PedestrianCombat, public ::testing::WithParamInterface<KnockCase> {};

// Fills the contact list and runs the check once by hand, so each speed is judged by a single pass
// with no time for a second hit.
TEST_P(KnockDown, ABodyInReachKnocksItDownAboveAWalkingPace) {
  const KnockCase k = GetParam();
  ground();
  game::AIPepolCity* p = fighter({0, 0, 0});
  SceneObject* car = moving_car({0, 0, 2.6f}, k.kmh);
  p->ListHitOtherRb = {car};
  p->CheakListRbHit();
  EXPECT_EQ(p->HitCar, k.knocked);
  // SpeedHitCar is in km/h, although the body's velocity is in m/s. The tolerance takes up the
  // rounding of the conversion there and back. It is recorded even when the speed is too low to
  // knock the pedestrian down.
  EXPECT_NEAR(p->SpeedHitCar, k.kmh, 0.05f);
  EXPECT_EQ(p->ListHitOtherRb.size(), k.stays_listed ? 1u : 0u);
  if (!k.knocked) {
    EXPECT_EQ(p->Health, 100);
    EXPECT_EQ(p->object().layer(), 17);
    EXPECT_FALSE(p->RR);
    return;
  }
  // At 10 km/h the damage is 40, leaving 60 health; at 50 km/h it is 80, leaving 20.
  EXPECT_EQ(p->Health, 100 - static_cast<int>(std::nearbyint(k.kmh + 30)));
  EXPECT_EQ(p->object().layer(), 27);
  EXPECT_EQ(p->CarHit.get(), car);
  ASSERT_TRUE(p->RR);
  // Masking first means that all the rotation bits must be set, while other constraints may be
  // present too. With rotation frozen the physics body cannot tip over; the lying pose comes from
  // the animation.
  EXPECT_EQ(p->RR->constraints() & engine::kFreezeRotation, engine::kFreezeRotation);
  ASSERT_TRUE(p->CP);
  EXPECT_TRUE(p->CP->enabled());
  EXPECT_FLOAT_EQ(p->CP->radius(), 0.3f);
  // The two shapes swap roles: while it is down the capsule is on and the character controller
  // off, and getting up reverses this.
  EXPECT_FALSE(p->crc->enabled());
  EXPECT_TRUE(anim_of(p)->get_bool("GetBigHit"));
}

// The rows bracket two thresholds: knocking down starts somewhere between 4 and 10 km/h, and a
// body is dropped from the list somewhere between 1.5 and 4.
INSTANTIATE_TEST_SUITE_P(Speeds, KnockDown,
                         ::testing::Values(KnockCase{10, true, true},      // 40 damage
                                           KnockCase{50, true, true},      // 80: hurt, alive
                                           KnockCase{4, false, true},      // a walking pace
                                           KnockCase{1.5f, false, false},  // barely moving
                                           KnockCase{0.9f, false, false}));

TEST_F(PedestrianCombat, KnockedDownItGetsUpThreeSecondsAfterTheLastContactEnds) {
  SceneObject* car = nullptr;
  game::AIPepolCity* p = knocked_down(car);
  ASSERT_TRUE(p->HitCar);
  auto* body = car->get_component<engine::RigidBody>();
  // The car presses on against it for a second: lying there, it does not get up.
  body->set_velocity({0, 0, -1});
  simulate(1);
  EXPECT_TRUE(p->HitCar);
  EXPECT_EQ(p->object().layer(), 27);
  // Removing the car is what ends the contact; no exit event is sent by hand. The three seconds
  // are counted from here, not from the blow a second earlier.
  world.destroy(car);
  simulate(2.5f);
  EXPECT_TRUE(p->HitCar) << "not yet three seconds since the contact ended";
  // 2.5 s and then 0.75 s make 3.25 s, so the two checks stand on either side of the three seconds
  // without depending on the exact frame.
  simulate(0.75f);
  EXPECT_FALSE(p->HitCar);
  EXPECT_FALSE(p->SetLayerAgain);
  EXPECT_EQ(p->object().layer(), 17);
  EXPECT_FALSE(p->RR);
  EXPECT_FALSE(p->CP->enabled());
  EXPECT_TRUE(p->crc->enabled());
  EXPECT_FALSE(anim_of(p)->get_bool("GetBigHit"));
  // Still 100 - 50 from the first blow: the second of slow pushing cost nothing more.
  EXPECT_EQ(p->Health, 50);
}

// The car that knocked it down stops beside it and waits for it: come to rest, it keeps
// nobody down, or neither would ever move on.
TEST_F(PedestrianCombat, KnockedDownItGetsUpBesideTheCarThatStoppedForIt) {
  SceneObject* car = nullptr;
  game::AIPepolCity* p = knocked_down(car);
  ASSERT_TRUE(p->HitCar);
  // Stopped at once, so the three seconds run from the blow itself, with the car still in contact
  // throughout.
  car->get_component<engine::RigidBody>()->set_velocity({0, 0, 0});
  simulate(2.5f);
  EXPECT_TRUE(p->HitCar) << "down for three seconds";
  simulate(0.75f);
  EXPECT_FALSE(p->HitCar) << "then up, the car still there";
  EXPECT_TRUE(car->active_self());
  EXPECT_EQ(p->object().layer(), 17);
}

TEST_F(PedestrianCombat, OnlyMovingBodiesOfOthersJoinTheContactList) {
  game::AIPepolCity* p = fighter({0, 0, 0});
  // The events below are received by this child volume and not by the character controller, which
  // is why they name it as self_collider.
  SceneObject* volume = p->object().add_child("BodyTrigger");
  auto* volume_box = volume->add_component<engine::BoxCollider>();
  volume_box->set_trigger(true);
  SceneObject* car = moving_car({0, 0, 2.6f}, 30);
  SceneObject* other = world.create_object("OtherPedestrian");
  other->set_tag("Pepol_AI");
  other->add_component<engine::RigidBody>();
  auto* other_box = other->add_component<engine::BoxCollider>();
  SceneObject* wall = world.create_object("Wall");
  auto* wall_box = wall->add_component<engine::BoxCollider>();
  // Its parent does have a moving body, so this collider has to be turned away for being a
  // trigger, not for lacking a body.
  auto* sensor_box = car->add_child("SensorColl")->add_component<engine::BoxCollider>();
  sensor_box->set_trigger(true);
  frame();
  auto enter = [&](engine::Collider* c) {
    engine::TriggerEvent e;
    e.other = c;
    e.self_collider = volume_box;
    p->on_trigger_enter(e);
  };
  enter(other_box);   // a pedestrian
  enter(wall_box);    // no body
  enter(sensor_box);  // a car's trigger, not the car
  EXPECT_TRUE(p->ListHitOtherRb.empty());
  auto* car_box = car->get_component<engine::BoxCollider>();
  enter(car_box);
  enter(car_box);
  ASSERT_EQ(p->ListHitOtherRb.size(), 1u) << "once";
  EXPECT_EQ(p->ListHitOtherRb[0].get(), car);
  engine::TriggerEvent out;
  out.other = car_box;
  out.self_collider = volume_box;
  // One exit empties the list even after two enters, because the car was listed once and touches
  // are not counted.
  p->on_trigger_exit(out);
  EXPECT_TRUE(p->ListHitOtherRb.empty());
  // The car it is getting out of is not driving into it.
  p->CarDrivingObj = car;
  enter(car_box);
  EXPECT_TRUE(p->ListHitOtherRb.empty());
}

// ---- Dying -----------------------------------------------------------------------------------

TEST_F(PedestrianCombat, TheKillerIsWhomItFoughtOrWhoStruckItLastOrTheCarThatHitIt) {
  SceneObject* player = player_object({0, 0, 5});
  SceneObject* car = world.create_object("PlayersCar");
  car->set_tag("Car");
  // Stands for a killer already on record. Where a block sets it, the result shows whether death
  // kept that name or replaced it.
  SceneObject* earlier = world.create_object("Earlier");

  {  // Fighting the player.
    game::AIPepolCity* p = fighter({0, 0, 0});
    DeathWitness* w = witness(p);
    frame();
    p->ActiveActionWar(player);
    // Health is set directly, so no blow or bullet names an attacker; the death is noticed during
    // the frame that follows.
    p->Health = 0;
    frame();
    ASSERT_TRUE(w->saw_death);
    EXPECT_EQ(w->killer.get(), player);
  }
  {  // Fighting another pedestrian, who stops fighting it.
    game::AIPepolCity* p = fighter({10, 0, 0});
    game::AIPepolCity* rival = fighter({11, 0, 0}, "Rival");
    DeathWitness* w = witness(p);
    frame();
    p->ActiveActionWar(&rival->object());
    rival->ActiveActionWar(&p->object());
    p->Health = 0;
    frame();
    EXPECT_EQ(w->killer.get(), &rival->object());
    // The rival is alive and did nothing itself: the death of its opponent is what clears its
    // target.
    EXPECT_FALSE(rival->TargerAttack);
  }
  {  // Fighting something else: the killer it had stays.
    game::AIPepolCity* p = fighter({20, 0, 0});
    DeathWitness* w = witness(p);
    SceneObject* bus = world.create_object("Bus");
    bus->set_tag("CarAI");
    frame();
    // The fight is with something tagged "CarAI", which is not taken as the killer, so this
    // earlier name must come through.
    p->Zareb = earlier;
    p->ActiveActionWar(bus);
    p->Health = 0;
    frame();
    EXPECT_EQ(w->killer.get(), earlier);
  }
  {  // Fighting nobody, run over: the car that frightened and struck it.
    game::AIPepolCity* p = fighter({30, 0, 0});
    DeathWitness* w = witness(p);
    frame();
    p->Zareb = earlier;
    // With no fight going on, the car in GetTarget takes the place of the name already in Zareb.
    p->GetTarget = car;
    p->Health = 0;
    frame();
    EXPECT_EQ(w->killer.get(), car);
  }
  {  // Fighting nobody, shot or punched as it fled: whoever struck it last.
    game::AIPepolCity* p = fighter({40, 0, 0});
    DeathWitness* w = witness(p);
    frame();
    // The car is set first and the player strikes afterwards, so the result shows that a later
    // striker outranks the car. Choice 2 keeps the pedestrian from fighting back, which would
    // decide the killer in another way.
    p->GetTarget = car;
    p->rndActionAttack = 2;
    p->RndSelectAttackOrFarar(player, 1);
    p->GetBullet(player);
    p->GetBullet(player);
    frame();
    EXPECT_EQ(w->killer.get(), player);
  }
}

TEST_F(PedestrianCombat, KilledTheBodyStaysOnLayer27ItLeavesThePoolsAndTheCrowdIsTold) {
  ground();
  game::AiControl* m = make_manager(3, 3);
  SceneObject* player = player_object({0, 0, 3});
  game::AIPepolCity* p = fighter({0, 0, 0});
  game::AIPepolCity* onlooker = fighter({10, 0, 0}, "Onlooker");
  frame();
  // The pools are filled by hand, with the victim in both, so that removal from each is tested.
  m->Pepolactives = {&p->object(), &onlooker->object(), {}};
  m->PepolDeactives = {&p->object(), {}, {}, {}};
  // The object, its reference and the pelvis are taken before the shots. The pedestrian's
  // component is removed as it dies, so p must not be used after the frame below.
  SceneObject& body = p->object();
  engine::Ref<SceneObject> body_ref(&body);
  SceneObject* pelvis = p->BonePelvis.get();
  p->GetBullet(player);
  p->GetBullet(player);
  frame();

  EXPECT_FALSE(body.get_component<game::AIPepolCity>()) << "the behaviour is gone";
  EXPECT_TRUE(body.compare_tag("Untagged"));
  EXPECT_EQ(body.layer(), 27);
  EXPECT_FALSE(game::AiControl::holds(m->Pepolactives, &body));
  EXPECT_FALSE(game::AiControl::holds(m->PepolDeactives, &body));
  EXPECT_EQ(m->GetFozolObj.get(), pelvis) << "the crowd and the ambulance go to its pelvis";
  EXPECT_EQ(m->DeadPepCounter, 1);
  // Either reaction is accepted, since the onlooker may do one or the other.
  EXPECT_TRUE(onlooker->FozoliObj.get() == pelvis || onlooker->TargerAttack.get() == player)
      << "the onlooker walks over to the body or turns on the killer";
  // The crowd reaction reports the player; the shooting reports him once more.
  EXPECT_EQ(metric("police.crimes_reported"), 2);
  EXPECT_EQ(m->counterDead, 1);
  // Without a body object or bones it lies as one upright body, for twenty seconds.
  auto* rb = body.get_component<engine::RigidBody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->constraints() & engine::kFreezeRotation, engine::kFreezeRotation);
  EXPECT_NE(body.get_component<engine::CapsuleCollider>(), nullptr);
  EXPECT_TRUE(body.get_component<engine::Animator>()->get_bool("GetBigHit"));
  auto* timer = body.get_component<game::TimeDestroyObj>();
  ASSERT_NE(timer, nullptr);
  EXPECT_FLOAT_EQ(timer->TimeDestroy, 20);
  // 19.5 s and then 1 s more stand on either side of the twenty, so the exact frame of removal
  // does not matter.
  simulate(19.5f);
  EXPECT_TRUE(body_ref);
  simulate(1);
  EXPECT_FALSE(body_ref) << "gone after twenty seconds";
}

TEST_F(PedestrianCombat, WithADeadBodyTemplateItLeavesThatOnTheStreetAndGoes) {
  street();
  game::AiControl* m = make_manager(3, 3);
  SceneObject* player = player_object({0, 0, 3});
  SceneObject* tpl = world.create_template("LyingBody");
  tpl->add_component<engine::BoxCollider>()->set_size({0.5f, 0.3f, 1.8f});
  game::AIPepolCity* p = fighter({0, 0, 0});
  p->DeadObj = tpl;
  SceneObject* spot = p->object().add_child("DeadPos");
  // The offset of 0.2 along z shows up in the position of the body left behind, which proves that
  // it was placed by DeadPos.
  spot->set_local_position({0, 0, 0.2f});
  p->DeadPos = spot;
  engine::Ref<SceneObject> walker(&p->object());
  frame();
  // Raised after the frame, so DeadPos is 1.5 m up as well. A body laid there without looking for
  // the ground would fail the height check.
  p->object().set_position({0, 1.5f, 0});  // thrown up by a blow
  p->ActiveActionWar(player);
  p->Health = 0;
  frame();
  EXPECT_FALSE(walker) << "the pedestrian goes";
  // The pedestrian is destroyed, so the new body is found through the manager, which has been told
  // where the crowd should go.
  SceneObject* left = m->GetFozolObj.get();
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->name(), "LyingBody");
  EXPECT_NEAR(left->position().y, 0, 0.01f) << "on the street below, not in the air";
  EXPECT_NEAR(left->position().z, 0.2f, 0.01f);
  EXPECT_EQ(m->DeadPepCounter, 1) << "the crowd is told";
}

TEST_F(PedestrianCombat, ASeatedDriverKilledInItsCarLeavesNoBodyAndReportsNothing) {
  game::AiControl* m = make_manager(3, 3);
  SceneObject* player = player_object({0, 0, 3});
  game::AIPepolCity* p = fighter({0, 0, 0});
  frame();
  // This flag alone sets the case apart from the other killings: the same two shots change tag and
  // layer, but the component stays and no crowd, timer or report follows.
  p->CarDrivering = true;
  p->GetBullet(player);
  p->GetBullet(player);
  // Half a second and not one frame, so that anything left behind or reported a little later would
  // be caught too.
  simulate(0.5f);
  EXPECT_TRUE(p->object().compare_tag("Untagged"));
  EXPECT_EQ(p->object().layer(), 27);
  EXPECT_NE(p->object().get_component<game::AIPepolCity>(), nullptr) << "still at the wheel";
  EXPECT_EQ(p->excount, 0);
  EXPECT_FALSE(p->RR);
  EXPECT_FALSE(p->object().get_component<game::TimeDestroyObj>());
  EXPECT_FALSE(m->GetFozolObj);
  EXPECT_EQ(m->DeadPepCounter, 0);
  EXPECT_EQ(metric("police.crimes_reported"), 0);
}

// ---- The police's entry points ---------------------------------------------------------------

TEST_F(PedestrianCombat, EveryThirdKillingAfterThePlayersShotsIsWorthFourPoints) {
  game::AiControl* m = make_manager();
  SceneObject* player = player_object({0, 0, 0});
  frame();
  // The first two calls just count. The third makes one report worth four points and sets the
  // counter back to 0, so the next report needs three more.
  m->CounterDeadsCallPolice(player);
  m->CounterDeadsCallPolice(player);
  EXPECT_EQ(metric("police.crimes_reported"), 0);
  m->CounterDeadsCallPolice(player);
  EXPECT_EQ(metric("police.crimes_reported"), 1);
  EXPECT_EQ(metric("police.points_reported"), 4);
  EXPECT_EQ(m->counterDead, 0);
}

// One killing and who is near it. The officer stands along x and the police car along z, and both
// distances are measured from the killer, who is left where he was created.
struct SeenCase {
  const char* killer_tag;
  float officer_metres;
  float police_car_metres;
  // The wanted level before the killing; at 1 nothing is reported, even with both close by.
  int level;
  // The number of separate reports, not whether there was one: an officer and a police car in
  // range each make their own, giving 2.
  int reports;
};

class PoliceSeeTheKilling : public PedestrianCombat,
                            public ::testing::WithParamInterface<SeenCase> {};

TEST_P(PoliceSeeTheKilling, PoliceWithinThirtyMetresSeeIt) {
  const SeenCase k = GetParam();
  game::AiControl* m = make_manager();
  SceneObject* killer = world.create_object("Killer");
  killer->set_tag(k.killer_tag);
  SceneObject* officer = world.create_object("Officer");
  officer->set_position({k.officer_metres, 0, 0});
  SceneObject* police_car = world.create_object("PoliceCar");
  police_car->set_position({0, 0, k.police_car_metres});
  frame();
  // The lists are filled by hand with plain objects, so what counts is which list an object is in
  // and where it stands, not its tag or components.
  m->AllHPoliceInSen = {officer};
  m->AllPoliceCarInSen = {police_car};
  m->WantedLevel = k.level;
  m->ChakingDisAllPolice(killer);
  EXPECT_EQ(metric("police.crimes_reported"), k.reports);
}

// The distances used are 10 and 20 m inside the range, 40 and 200 m outside it. Each row changes
// one thing from a neighbour, so a failing row points at the distance, the killer's tag or the
// wanted level.
INSTANTIATE_TEST_SUITE_P(
    Killings, PoliceSeeTheKilling,
    ::testing::Values(SeenCase{"Player", 20, 200, 0, 1},   // an officer saw it
                      SeenCase{"Player", 20, 10, 0, 2},    // and a police car
                      SeenCase{"Player", 40, 200, 0, 0},   // too far
                      SeenCase{"CarAI", 20, 200, 0, 0},    // officers let traffic be
                      SeenCase{"CarAI", 20, 10, 0, 1},     // a police car does not
                      SeenCase{"Player", 20, 10, 1, 0}));  // a chase already runs

}  // namespace
}  // namespace population_test
