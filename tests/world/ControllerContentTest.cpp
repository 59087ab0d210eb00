// The animator controllers of the city's people offer the parameters, states
// and tags the game's code drives and waits on, and move between them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "content/templates/Controllers.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidFigure.h"

namespace content {
namespace {

using engine::ParameterType;
using Names = std::vector<std::string>;

// One row of the kKinds table: a controller's name and what must be found in it. Kinds builds the
// controller by that name and looks up each entry. The parameter lists are split by type because
// the type is checked too: a name listed under ints that the controller declares as a float fails.
// The lists are minimums, so a controller may hold more than its row names.
struct KindCase {
  const char* controller;
  Names floats, ints, bools, states, tags;
};

// The passenger set: actors and taxi passengers board and leave cars with it.
const Names kPassengerBools = {
    "RunToCar",  "OpenDoorCar", "OpenDoorCar_R", "FastEnterCar_L", "FastEnterCar_R",
    "ExitCar_L", "ExitCar_R",   "WaitEnter",     "FastExit",       "Sarneshin_In_Start"};
const Names kPassengerStates = {"Idle&Move",     "OpenDoor_T_1",  "OpenDoor_T_R",
                                "CloseDoor_T_1", "CloseDoor_T_R", "InCar_T"};

// Takes the first list by value, so the caller's list is copied and lengthened while `b` stays as
// it was. Order and duplicates are kept. The pedestrian bools below, for example, are 8 names of
// their own followed by the 10 passenger ones, 18 in all.
Names join(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Names kPedestrianFloats = {"WalkSpeed", "RedyAttack", "Move"};
const Names kPedestrianInts = {"Get_Pounch", "Punch_Active", "GetBullet", "Tars",
                               "Cherlik",    "Tane_F",       "Tane_B"};
// These lists are filled at start-up in the order they are written. The passenger lists must
// therefore stay above the joins that read them, and all of them above kKinds, which copies them.
const Names kPedestrianBools = join({"Idels", "Working", "Drivering", "Exit_Theft_L",
                                     "Exit_Theft_R", "ExitCarL", "ExitCarR", "GetBigHit"},
                                    kPassengerBools);
const Names kPedestrianStates = join({"Blend_Tree_Move"}, kPassengerStates);
// Tags are matched on states, so "Tars" can be both an int parameter above and a tag here. The
// PedestrianIsStartled move sets the first and waits for the second.
const Names kPedestrianTags = {"Pounching", "Tars", "GetBullets", "BigHits"};

// Both worker rows reuse the pedestrian lists whole, so a name added to those lists is demanded of
// three controllers at once.
const KindCase kKinds[] = {
    {"Player",
     {"Forward", "GunLevel", "Gard"},
     {"Pounch", "GetPounch"},
     {"ClimbingT",      "Jump",        "EndJumping",    "Fall",
      "Dead",           "EnterCar",    "JumpExitCar",   "InCarInStart",
      "EnterMotorL",    "EnterMotorR", "MotorHendel",   "ExitMotor",
      "MotorDStop",     "Pert",        "GunReload",     "Sit",
      "RunToCar",       "OpenDoorCar", "OpenDoorCar_R", "FastEnterCar_L",
      "FastEnterCar_R", "ExitCar_L",   "ExitCar_R",     "WaitEnter",
      "FastExit",       "Talking"},
     {"Idle&Move", "OpenDoor_T_1", "OpenDoor_T_R", "CloseDoor_T_1", "CloseDoor_T_R", "InCar_T",
      "Enter_Motor_Comp", "Motor_Driver", "Pert_Motor_1"},
     {"Jumping", "EnterMotor", "JumpExitCar", "PunchGun", "Reloading", "Pounching"}},
    {"Pedestrian", kPedestrianFloats, kPedestrianInts, kPedestrianBools, kPedestrianStates,
     kPedestrianTags},
    {"Worker_Laboi", kPedestrianFloats, kPedestrianInts, kPedestrianBools, kPedestrianStates,
     kPedestrianTags},
    {"Worker_Jaro", kPedestrianFloats, kPedestrianInts, kPedestrianBools, kPedestrianStates,
     kPedestrianTags},
    {"PoliceHuman",
     {"WalkSpeed", "RedyAttack", "Move_Gun_1"},
     {"Get_Pounch", "Punch_Active", "GetBullet", "Tars"},
     {"OpenDoorCar", "OpenDoorCar_R", "FastEnterCar_L", "FastEnterCar_R", "ExitCar_L", "ExitCar_R",
      "GetBigHit", "Bisim_Talk", "CancelCarEnter", "Dastgiri"},
     {"OpenDoor_T_1", "OpenDoor_T_R", "dastgiri_Police", "Police_Move"},
     {"Pounching", "GetBullets", "BigHits"}},
    {"Parastar",
     {"WalkSpeed"},
     {"Tars"},
     {"Sit", "ExitCarL", "ExitCarR", "GetBigHit"},
     {"Blend_Tree_Move"},
     {"BigHits"}},
    {"Actor",
     {"WalkSpeed", "RedyAttack", "Move", "Move_Gun_1"},
     {"Get_Pounch", "Punch_Active", "GetBullet", "Tars", "Cherlik", "Tane_F", "Tane_B"},
     join({"Idels", "Talking"}, kPassengerBools),
     join({"Blend_Tree_Move"}, kPassengerStates),
     {"Pounching", "Tars", "GetBullets", "GetPunchs"}},
};

class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, controller_offers_the_parameters_states_and_tags_of_its_kind) {
  const KindCase& k = GetParam();
  auto c = person_controller(k.controller);
  ASSERT_TRUE(c) << k.controller;
  EXPECT_EQ(c->name(), k.controller);
  // A failed ASSERT returns from this lambda only. That keeps the negative index of a missing name
  // away from parameters(), and the loops below still go on to report the other missing names.
  auto expect_param = [&](const std::string& name, ParameterType type) {
    int i = c->find_parameter(name);
    ASSERT_GE(i, 0) << k.controller << " lacks parameter " << name;
    EXPECT_EQ(c->parameters()[i].type, type) << k.controller << " " << name;
  };
  for (const auto& n : k.floats) expect_param(n, ParameterType::Float);
  for (const auto& n : k.ints) expect_param(n, ParameterType::Int);
  for (const auto& n : k.bools) expect_param(n, ParameterType::Bool);
  for (const auto& n : k.states) EXPECT_GE(c->find_state(n), 0) << k.controller << " lacks " << n;
  // One state carrying the tag is enough. The flag starts again at false for each tag, so a match
  // for one cannot count for the next.
  for (const auto& tag : k.tags) {
    bool found = false;
    for (int s = 0; s < c->state_count(); ++s)
      for (const auto& t : c->state(s).tags) found = found || t == tag;
    EXPECT_TRUE(found) << k.controller << " has no state tagged " << tag;
  }
  // Every transition leads somewhere real and tests parameters the controller has.
  for (const auto& t : c->transitions()) {
    // A condition holds its parameter by name, so this lookup is what ties it to the controller's
    // own list.
    EXPECT_GE(t.to, 0) << k.controller;
    for (const auto& cond : t.conditions)
      EXPECT_GE(c->find_parameter(cond.parameter), 0) << k.controller << " " << cond.parameter;
  }
}

// The controller name becomes the test's suffix, which googletest needs to be unique and made of
// letters, digits and underscores. A second row for the same controller would need another naming
// scheme.
INSTANTIATE_TEST_SUITE_P(AllKinds, Kinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.controller); });

// A bare figure playing a controller, so only the test moves its parameters.
class Figure {
 public:
  // The humanoid is built before the animator joins it on the same object. Root motion is off, so
  // the clips pose the figure without carrying it away. `anim` points into the world held by `fx`
  // and is usable only while that world lives.
  explicit Figure(const std::string& controller) : fx(true) {
    fx.world->load_scene_now("MainMenu");
    engine::SceneObject* o = fx.world->create_object("Figure");
    o->set_position({0, 100, 0});
    engine::build_humanoid(o);
    anim = o->add_component<engine::Animator>();
    anim->apply_root_motion = false;
    anim->set_controller(person_controller(controller));
  }
  // During a blend this gives the state being entered, not the one being left. A move therefore
  // counts as made once its transition has begun, even if the case's time runs out before the
  // blend ends.
  std::string state() const {
    auto s = anim->is_in_transition() ? anim->next_state() : anim->current_state();
    return std::string(s.name());
  }
  // Looser than state(): a tag on either end of a blend counts, so a state that is just being left
  // still matches.
  bool tagged(const char* tag) const {
    return anim->current_state().has_tag(tag) || anim->next_state().has_tag(tag);
  }
  ContentWorld fx;
  engine::Animator* anim = nullptr;
};

struct MoveCase {
  const char* title;
  const char* controller;
  const char* start;                             // state before anything is set
  std::function<void(engine::Animator&)> input;  // what the game sets
  // Counted from the input, on top of the 0.1 s already run to check the start state.
  float seconds;
  const char* state;  // the state reached ("" when only the tag is checked)
  const char* tag;    // a tag it carries ("" none)
};

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, figure_reaches_the_state_the_game_waits_for) {
  const MoveCase& m = GetParam();
  Figure f(m.controller);
  // The start state is checked before the input, so a case cannot pass merely because the figure
  // was already where it should end up. The input is then applied once, and the controller has to
  // do the rest by itself.
  f.fx.simulate(0.1f);
  EXPECT_EQ(f.state(), m.start);
  m.input(*f.anim);
  f.fx.simulate(m.seconds);
  // Looks at the first character, so "" skips the check. Both strings must point at something,
  // because null would be read through here and at the tag.
  if (*m.state) {
    EXPECT_EQ(f.state(), m.state);
  }
  if (*m.tag) {
    EXPECT_TRUE(f.tagged(m.tag)) << "in " << f.state();
  }
}

// The short times catch a state soon after its input, while the 6 and 8 second cases let a whole
// chain play out: OpenDoorCar is set once and the player must get through the door states to
// InCar_T unaided. Lengthening a clip or a blend in a controller can make its time here too short.
INSTANTIATE_TEST_SUITE_P(
    CityPeople, Moves,
    ::testing::Values(
        MoveCase{"PlayerJumps", "Player", "Idle&Move",
                 [](engine::Animator& a) { a.set_bool("Jump", true); }, 0.2f, "", "Jumping"},
        MoveCase{"PlayerMountsABike", "Player", "Idle&Move",
                 [](engine::Animator& a) { a.set_bool("EnterMotorL", true); }, 0.3f, "",
                 "EnterMotor"},
        MoveCase{"PlayerRidesAfterMounting", "Player", "Idle&Move",
                 [](engine::Animator& a) { a.set_bool("EnterMotorR", true); }, 6, "Motor_Driver",
                 ""},
        MoveCase{"PlayerPunchesWithTheGun", "Player", "Idle&Move",
                 [](engine::Animator& a) { a.set_int("Pounch", 3); }, 0.2f, "", "PunchGun"},
        MoveCase{"PlayerSitsInTheCarAfterTheDoor", "Player", "Idle&Move",
                 [](engine::Animator& a) { a.set_bool("OpenDoorCar", true); }, 8, "InCar_T", ""},
        MoveCase{"PedestrianIsStartled", "Pedestrian", "Blend_Tree_Move",
                 [](engine::Animator& a) { a.set_int("Tars", 4); }, 0.2f, "", "Tars"},
        MoveCase{"PedestrianDrives", "Pedestrian", "Blend_Tree_Move",
                 [](engine::Animator& a) { a.set_bool("Drivering", true); }, 0.4f, "Drivering", ""},
        MoveCase{"PassengerBoardsATaxi", "Pedestrian", "Blend_Tree_Move",
                 [](engine::Animator& a) { a.set_bool("OpenDoorCar_R", true); }, 0.2f,
                 "OpenDoor_T_R", ""},
        MoveCase{"WorkerWorks", "Worker_Laboi", "Blend_Tree_Move",
                 [](engine::Animator& a) { a.set_bool("Working", true); }, 0.5f, "Working", ""},
        MoveCase{"OfficerArrests", "PoliceHuman", "Seated",
                 [](engine::Animator& a) { a.set_bool("Dastgiri", true); }, 0.4f, "dastgiri_Police",
                 ""},
        MoveCase{"OfficerWalksAfterLeavingTheCar", "PoliceHuman", "Seated",
                 [](engine::Animator& a) { a.set_bool("ExitCar_L", true); }, 6, "Police_Move", ""},
        MoveCase{"NurseIsKnockedDown", "Parastar", "Seated",
                 [](engine::Animator& a) { a.set_bool("GetBigHit", true); }, 0.3f, "", "BigHits"},
        MoveCase{"ActorIsPunched", "Actor", "Blend_Tree_Move",
                 [](engine::Animator& a) { a.set_int("Get_Pounch", 2); }, 0.2f, "", "GetPunchs"}),
    [](const auto& info) { return std::string(info.param.title); });

// The null check at the top of the Kinds test rests on this: a mistyped controller name shows up
// there as a failure.
TEST(Controllers, an_unknown_name_gives_no_controller) {
  EXPECT_FALSE(person_controller("NoSuchPerson"));
}

}  // namespace
}  // namespace content
