#include "content/templates/Controllers.h"

#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/anim/Clips.h"
#include "engine/core/Log.h"

namespace content {

namespace {

namespace clips = engine::clips;
using clips::Side;
using Clip = clips::Clip;
using Controller = engine::AnimatorController;
using Ptr = std::shared_ptr<Controller>;

constexpr float kFade = 0.15f;  // seconds of cross-fade between most moves

// A state that plays `clip` once and holds its last pose (or loops, as the clip does).
engine::AnimatorState& state(Controller& c, const std::string& name, const Clip& clip) {
  return c.add_state(name, clip).looping(clip->loop());
}

// A one-shot move entered from any state while int `param` equals `value`,
// returning to `home` when it ends.
void int_move(Controller& c, const std::string& name, const Clip& clip, const std::string& param,
              int value, const std::string& tag, const std::string& home) {
  auto& s = c.add_state(name, clip).looping(false);
  if (!tag.empty()) s.tag(tag);
  c.add_any_state_transition(name).when_equals(param, value).blend(0.1f);
  c.add_transition(name, home).exit_at(1).blend(kFade);
}

// A pose or loop held from any state while bool `param` is set.
void held(Controller& c, const std::string& name, const Clip& clip, const std::string& param,
          const std::string& tag, const std::string& home) {
  auto& s = state(c, name, clip);
  if (!tag.empty()) s.tag(tag);
  c.add_any_state_transition(name).when_true(param).blend(kFade);
  c.add_transition(name, home).when_false(param).blend(kFade);
}

// A loop entered from `from` while bool `param` is set, back when it clears.
void toggle(Controller& c, const std::string& from, const std::string& name, const Clip& clip,
            const std::string& param) {
  state(c, name, clip);
  c.add_transition(from, name).when_true(param).blend(0.3f);
  c.add_transition(name, from).when_false(param).blend(0.3f);
}

// Hit reactions, bullets, startles, looks and shoves: the int moves of the
// people of the city, with the tags of being punched and startled ("" none).
struct ReactionSet {
  bool punches = false, bullets = false, startles = false, looks = false, shoves = false;
  std::string punch_tag, startle_tag;
};

void reactions(Controller& c, const ReactionSet& r, const std::string& home) {
  if (r.punches) {
    c.add_int("Get_Pounch");
    for (int i = 1; i <= 5; ++i)
      int_move(c, "GetPunch_" + std::to_string(i), clips::hit_reaction(i), "Get_Pounch", i,
               r.punch_tag, home);
  }
  if (r.bullets) {
    c.add_int("GetBullet");
    for (int i = 1; i <= 3; ++i)
      int_move(c, "GetBullet_" + std::to_string(i), clips::shot_reaction(i), "GetBullet", i,
               "GetBullets", home);
  }
  if (r.startles) {
    c.add_int("Tars");
    for (int i = 1; i <= 6; ++i)
      int_move(c, "Tars_" + std::to_string(i), clips::startle(i), "Tars", i, r.startle_tag, home);
  }
  if (r.looks) {
    c.add_int("Cherlik");
    for (int i = 1; i <= 6; ++i)
      int_move(c, "Cherlik_" + std::to_string(i), clips::look_around(i), "Cherlik", i, "", home);
  }
  if (r.shoves) {
    c.add_int("Tane_F");
    c.add_int("Tane_B");
    for (int i = 1; i <= 3; ++i) {
      int_move(c, "Tane_F_" + std::to_string(i), clips::shoved(true, i), "Tane_F", i, "Tane", home);
      int_move(c, "Tane_B_" + std::to_string(i), clips::shoved(false, i), "Tane_B", i, "Tane",
               home);
    }
  }
}

// Blows thrown by `param` values: each is a one-shot tagged "Pounching".
void blows(Controller& c, const std::string& param, const std::vector<std::pair<int, Clip>>& moves,
           const std::string& home) {
  c.add_int(param);
  for (const auto& [value, clip] : moves)
    int_move(c, param + "_" + std::to_string(value), clip, param, value, "Pounching", home);
}

// Knocked down (heavy hit or dead): lying while bool "GetBigHit" holds.
void big_hit(Controller& c, const std::string& home) {
  c.add_bool("GetBigHit");
  held(c, "BigHit", clips::knocked_down(), "GetBigHit", "BigHits", home);
}

// Getting into and out of a car, as the player, passengers and officers do.
// The door states wait at the open door while "WaitEnter" is set.
struct CarMoves {
  bool run_to_car = true;
  bool wait_and_fast_exit = true;
  bool seated_at_start = false;        // "Sarneshin_In_Start"
  std::string home;                    // where the walk out of the car ends
  std::string seated;                  // the state sitting in the car
  std::string walk;                    // the locomotion state running to the car starts from
  bool fast_entry_closes = false;      // a quick climb-in through an open door still pulls it shut
  std::vector<std::string> also_from;  // other stances the way into a car starts from
};

void car_moves(Controller& c, const CarMoves& m) {
  for (const char* b : {"OpenDoorCar", "OpenDoorCar_R", "FastEnterCar_L", "FastEnterCar_R",
                        "ExitCar_L", "ExitCar_R"})
    c.add_bool(b);
  if (m.run_to_car) {
    c.add_bool("RunToCar");
    toggle(c, m.walk, "RunToCar", clips::run(), "RunToCar");
    for (const std::string& f : m.also_from)
      c.add_transition(f, "RunToCar").when_true("RunToCar").blend(0.3f);
  }
  if (m.wait_and_fast_exit) {
    c.add_bool("WaitEnter");
    c.add_bool("FastExit");
  }
  struct SideMoves {
    const char* open_param;
    const char* open_state;
    const char* close_state;
    const char* fast_param;
    const char* exit_param;
    const char* suffix;
    Side side;
  };
  const SideMoves sides[2] = {{"OpenDoorCar", "OpenDoor_T_1", "CloseDoor_T_1", "FastEnterCar_L",
                               "ExitCar_L", "L", Side::Left},
                              {"OpenDoorCar_R", "OpenDoor_T_R", "CloseDoor_T_R", "FastEnterCar_R",
                               "ExitCar_R", "R", Side::Right}};
  // The door moves start from standing or walking, so a flag the game keeps
  // set does not pull the character back to the door once inside.
  std::vector<std::string> from = {m.walk};
  if (m.home != m.walk) from.push_back(m.home);
  if (m.run_to_car) from.push_back("RunToCar");
  from.insert(from.end(), m.also_from.begin(), m.also_from.end());
  for (const SideMoves& s : sides) {
    const std::string enter = std::string("EnterCar_") + s.suffix;
    const std::string exit = std::string("ExitCar_") + s.suffix;
    const std::string fast = std::string("FastEnter_") + s.suffix;
    c.add_state(s.open_state, clips::open_door(s.side)).looping(false);
    c.add_state(enter, clips::enter_car(s.side)).looping(false);
    c.add_state(s.close_state, clips::close_door(s.side)).looping(false);
    c.add_state(fast, clips::enter_car(s.side)).looping(false).with_speed(1.6f);
    c.add_state(exit, clips::exit_car(s.side)).looping(false);
    for (const std::string& f : from)
      c.add_transition(f, s.open_state).when_true(s.open_param).blend(0.1f);
    auto& in = c.add_transition(s.open_state, enter).exit_at(1).blend(0.1f);
    if (m.wait_and_fast_exit) in.when_false("WaitEnter");
    c.add_transition(enter, s.close_state).exit_at(1).blend(0.1f);
    c.add_transition(s.close_state, m.seated).exit_at(1).blend(0.1f);
    for (const std::string& f : from) c.add_transition(f, fast).when_true(s.fast_param).blend(0.1f);
    c.add_transition(fast, m.fast_entry_closes ? s.close_state : m.seated).exit_at(1).blend(0.1f);
    c.add_transition(m.seated, exit).when_true(s.exit_param).blend(0.1f);
    c.add_transition(exit, m.home).exit_at(1).blend(kFade);
  }
  if (m.wait_and_fast_exit) {
    c.add_state("FastExit", clips::exit_car(Side::Left)).looping(false).with_speed(1.8f);
    c.add_transition(m.seated, "FastExit").when_true("FastExit").blend(0.1f);
    c.add_transition("FastExit", m.home).exit_at(1).blend(kFade);
  }
  if (m.seated_at_start) {
    c.add_bool("Sarneshin_In_Start");
    for (const std::string& f : from)
      c.add_transition(f, m.seated).when_true("Sarneshin_In_Start").blend(0);
  }
}

// Locomotion blends: back-step at -1, standing at 0, walking, running.
void walk_blend(Controller& c, const std::string& name, const std::string& param,
                float walk_at = 0.5f) {
  c.add_float(param);
  c.add_blend_state(
      name, param,
      {{clips::walk_back(), -1}, {clips::idle(), 0}, {clips::walk(), walk_at}, {clips::run(), 1}});
}

// The passenger moves: "Move" drives an on-foot blend used when leaving a
// car, and the car states of taxi passengers and actors.
void passenger_moves(Controller& c) {
  walk_blend(c, "Idle&Move", "Move", 0.6f);
  state(c, "InCar_T", clips::sit_idle());
  car_moves(c, {true, true, true, "Idle&Move", "InCar_T", "Blend_Tree_Move", false, {}});
  c.add_transition("Idle&Move", "Blend_Tree_Move").exit_at(1).blend(0.3f);
}

// Fists up while "RedyAttack" is away from zero (back-step below it).
void fight_stance(Controller& c, const std::string& home) {
  c.add_float("RedyAttack");
  c.add_blend_state(
      "Fight", "RedyAttack",
      {{clips::walk_back(), -0.5f}, {clips::fight_stance(), 0}, {clips::armed_walk(), 0.6f}});
  c.add_transition(home, "Fight").when_greater("RedyAttack", 0.05f).blend(0.2f);
  c.add_transition(home, "Fight").when_less("RedyAttack", -0.05f).blend(0.2f);
  c.add_transition("Fight", home)
      .when_greater("RedyAttack", -0.05f)
      .when_less("RedyAttack", 0.05f)
      .blend(0.2f);
}

// Fists up while "RedyAttack" holds, moving as "WalkSpeed" says: running in at the
// one fought, a slight step back once within reach.
void paced_fight_stance(Controller& c, const std::string& home) {
  c.add_float("RedyAttack");
  c.add_blend_state("Fight", "WalkSpeed",
                    {{clips::walk_back(), -1},
                     {clips::fight_stance(), 0},
                     {clips::armed_walk(), 0.5f},
                     {clips::run(), 1}});
  c.add_transition(home, "Fight").when_greater("RedyAttack", 0.05f).blend(0.2f);
  c.add_transition("Fight", home).when_less("RedyAttack", 0.05f).blend(0.2f);
}

// Armed locomotion on "Move_Gun_1": aiming at 0, walking with the gun at 1, running beyond.
void armed_moves(Controller& c, const std::string& home) {
  c.add_float("Move_Gun_1");
  c.add_blend_state("Move_Gun", "Move_Gun_1",
                    {{clips::walk_back(), -1},
                     {clips::aim(), 0},
                     {clips::armed_walk(), 1},
                     {clips::run(), 1.5f}});
  c.add_transition(home, "Move_Gun").when_greater("Move_Gun_1", 0.05f).blend(0.2f);
  c.add_transition(home, "Move_Gun").when_less("Move_Gun_1", -0.05f).blend(0.2f);
  c.add_transition("Move_Gun", home)
      .when_greater("Move_Gun_1", -0.05f)
      .when_less("Move_Gun_1", 0.05f)
      .blend(0.2f);
}

Ptr player() {
  auto c = std::make_shared<Controller>("Player");
  const std::string home = "Idle&Move";
  c->add_float("Forward");
  c->add_float("GunLevel");
  c->add_float("Gard");
  c->add_blend_state(home, "Forward",
                     {{clips::idle(), 0}, {clips::walk(), 0.5f}, {clips::run(), 1}});
  for (const char* b : {"ClimbingT", "Jump", "EndJumping", "Fall", "Dead", "Sit", "EnterCar",
                        "JumpExitCar", "InCarInStart", "EnterMotorL", "EnterMotorR", "MotorHendel",
                        "ExitMotor", "MotorDStop", "Pert", "GunReload", "Talking"})
    c->add_bool(b);
  // Dying wins over everything.
  c->add_state("Dead", clips::die()).looping(false);
  c->add_any_state_transition("Dead").when_true("Dead").blend(0.2f);
  c->add_blend_state("Crouch", "Forward",
                     {{clips::crouch_idle(), 0}, {clips::crouch_walk(), 0.5f}});
  c->add_transition(home, "Crouch").when_true("Sit").blend(0.2f);
  c->add_transition("Crouch", home).when_false("Sit").blend(0.2f);
  c->add_state("Jump_Air", clips::jump()).tag("Jumping").looping(false);
  c->add_transition(home, "Jump_Air").when_true("Jump").blend(0.1f);
  c->add_transition("Jump_Air", home).exit_at(1).blend(0.15f);
  state(*c, "Falling", clips::fall());
  c->add_transition(home, "Falling").when_true("Fall").blend(0.2f);
  c->add_transition("Falling", home).when_false("Fall").blend(0.2f);
  // On a ladder "Forward" climbs: pushing on goes up, pulling back goes down.
  c->add_blend_state(
      "Climb", "Forward",
      {{clips::climb_down(), -0.5f}, {clips::hold_ladder(), 0}, {clips::climb_up(), 0.5f}});
  for (const char* from : {"Idle&Move", "Falling"})
    c->add_transition(from, "Climb").when_true("ClimbingT").blend(0.1f);
  c->add_transition("Climb", home).when_false("ClimbingT").blend(0.2f);
  // Guard and drawn guns. In guard he still steps in on "Forward", fists up.
  c->add_blend_state("Guard", "Forward", {{clips::fight_stance(), 0}, {clips::armed_walk(), 0.5f}});
  c->add_transition(home, "Guard").when_greater("Gard", 0.25f).blend(0.2f);
  c->add_transition("Guard", home).when_less("Gard", 0.25f).blend(0.2f);
  c->add_blend_state("Armed", "Forward",
                     {{clips::armed_idle(), 0}, {clips::armed_walk(), 0.5f}, {clips::run(), 1}});
  c->add_transition(home, "Armed").when_greater("GunLevel", 0.5f).blend(0.2f);
  c->add_transition("Armed", home).when_less("GunLevel", 0.5f).blend(0.2f);
  // Down on his heels with a gun as without one; standing up he holds it out again.
  c->add_transition("Armed", "Crouch").when_true("Sit").blend(0.2f);
  // A reload plays once through: the game lets go of "GunReload" as soon as it has begun.
  c->add_state("Reload", clips::reload()).tag("Reloading").looping(false);
  for (const char* from : {"Idle&Move", "Armed"})
    c->add_transition(from, "Reload").when_true("GunReload").blend(0.1f);
  c->add_transition("Reload", home).exit_at(1).blend(0.15f);
  // Punches 1, 2, the gun butt 3 and kicks 6, 7.
  blows(*c, "Pounch",
        {{1, clips::punch_left()},
         {2, clips::punch_right()},
         {6, clips::kick_front()},
         {7, clips::kick_side()}},
        home);
  c->add_state("GunButt", clips::gun_butt()).tag("PunchGun").tag("Pounching").looping(false);
  c->add_any_state_transition("GunButt").when_equals("Pounch", 3).blend(0.1f);
  c->add_transition("GunButt", home).exit_at(1).blend(kFade);
  c->add_int("GetPounch");
  for (int i = 1; i <= 4; ++i)
    int_move(*c, "GetPounch_" + std::to_string(i), clips::hit_reaction(i), "GetPounch", i, "",
             home);
  toggle(*c, home, "Talk", clips::talk(), "Talking");
  // Cars.
  state(*c, "InCar_T", clips::drive());
  // The player is seated by the door-closing state, however he got in; with a gun drawn too.
  car_moves(*c, {true, true, false, home, "InCar_T", home, true, {"Armed"}});
  for (const char* from : {"Idle&Move", "Armed"}) {
    c->add_transition(from, "InCar_T").when_true("InCarInStart").blend(0);
    c->add_transition(from, "InCar_T").when_true("EnterCar").blend(0.1f);
  }
  // Diving out of a fast car: out of the door, rolling along the street while "Tumble"
  // holds, then back onto the feet.
  c->add_bool("Tumble");
  c->add_state("JumpExitCar", clips::jump_out_of_car(Side::Left)).tag("JumpExitCar").looping(false);
  c->add_state("Tumble", clips::tumble()).tag("JumpExitCar");
  c->add_state("GetUp", clips::get_up()).tag("JumpExitCar").looping(false);
  c->add_transition("InCar_T", "JumpExitCar").when_true("JumpExitCar").blend(0.1f);
  c->add_transition("JumpExitCar", "Tumble").exit_at(1).when_true("Tumble").blend(0.1f);
  c->add_transition("JumpExitCar", "GetUp").exit_at(1).when_false("Tumble").blend(0.1f);
  c->add_transition("Tumble", "GetUp").when_false("Tumble").blend(0.15f);
  c->add_transition("GetUp", home).exit_at(1).blend(kFade);
  // Motorbikes: mount from either side, ride, foot down at a stop, get off, thrown off.
  c->add_state("Enter_Motor_Comp", clips::ride_bike()).looping(false);
  state(*c, "Motor_Driver", clips::ride_bike());
  const std::pair<const char*, Side> mounts[2] = {{"EnterMotorL", Side::Left},
                                                  {"EnterMotorR", Side::Right}};
  for (auto [param, side] : mounts) {
    std::string name = std::string("Enter_Motor_") + (side == Side::Left ? "L" : "R");
    c->add_state(name, clips::mount_bike(side)).tag("EnterMotor").looping(false);
    c->add_transition(home, name).when_true(param).blend(0.1f);
    c->add_transition(name, "Enter_Motor_Comp").exit_at(1).blend(0.1f);
  }
  c->add_transition("Enter_Motor_Comp", "Motor_Driver").exit_at(0.2f).blend(0.1f);
  toggle(*c, "Motor_Driver", "Motor_Hendel", clips::ride_bike(), "MotorHendel");
  toggle(*c, "Motor_Driver", "Motor_Stop", clips::sit_idle(), "MotorDStop");
  c->add_state("Exit_Motor", clips::exit_car(Side::Left)).looping(false);
  c->add_transition("Motor_Driver", "Exit_Motor").when_true("ExitMotor").blend(0.1f);
  c->add_transition("Exit_Motor", home).exit_at(1).blend(kFade);
  c->add_state("Pert_Motor_1", clips::thrown_off_bike()).looping(false);
  // Thrown off, whatever the rider was doing: the throw ends only once its state plays.
  c->add_any_state_transition("Pert_Motor_1").when_true("Pert").blend(0.1f);
  // Down on the street once the throw is over, then back onto the feet.
  c->add_state("Pert_GetUp", clips::get_up()).looping(false);
  c->add_transition("Pert_Motor_1", "Pert_GetUp").exit_at(1).when_false("Pert").blend(0.2f);
  c->add_transition("Pert_GetUp", home).exit_at(1).blend(kFade);
  c->set_default_state(home);
  return c;
}

// Citizens and workers; they may drive, be pulled out of a car and board a taxi.
Ptr pedestrian(const std::string& name, const Clip& work) {
  auto c = std::make_shared<Controller>(name);
  const std::string home = "Blend_Tree_Move";
  walk_blend(*c, home, "WalkSpeed");
  big_hit(*c, home);
  reactions(*c, {true, true, true, true, true, "GetPunchs", "Tars"}, home);
  paced_fight_stance(*c, home);
  blows(*c, "Punch_Active", {{1, clips::punch_left()}, {2, clips::punch_right()}}, home);
  for (const char* b :
       {"Idels", "Working", "Drivering", "Exit_Theft_L", "Exit_Theft_R", "ExitCarL", "ExitCarR"})
    c->add_bool(b);
  toggle(*c, home, "Idle", clips::idle(), "Idels");
  toggle(*c, home, "Working", work, "Working");
  // At the wheel, and the ways out of the driver's seat.
  state(*c, "Drivering", clips::drive());
  c->add_any_state_transition("Drivering").when_true("Drivering").blend(0.1f);
  const std::tuple<const char*, const char*, Clip> exits[4] = {
      {"ExitCarL", "ExitDriver_L", clips::exit_car(Side::Left)},
      {"ExitCarR", "ExitDriver_R", clips::exit_car(Side::Right)},
      {"Exit_Theft_L", "PulledOut_L", clips::pulled_out_of_car(Side::Left)},
      {"Exit_Theft_R", "PulledOut_R", clips::pulled_out_of_car(Side::Right)}};
  for (const auto& [param, st, clip] : exits) {
    c->add_state(st, clip).looping(false);
    c->add_transition("Drivering", st).when_true(param).when_false("Drivering").blend(0.1f);
    c->add_transition(st, home).exit_at(1).blend(kFade);
  }
  passenger_moves(*c);
  c->set_default_state(home);
  return c;
}

Ptr officer() {
  auto c = std::make_shared<Controller>("PoliceHuman");
  const std::string home = "Police_Move";
  // Created in car seats: the seated pose is the default.
  state(*c, "Seated", clips::sit_idle());
  walk_blend(*c, home, "WalkSpeed");
  c->add_transition("Seated", home).when_greater("WalkSpeed", 0.1f).blend(0.3f);
  big_hit(*c, home);
  reactions(*c, {true, true, true, false, false, "", ""}, home);
  fight_stance(*c, home);
  armed_moves(*c, home);
  blows(*c, "Punch_Active", {}, home);
  c->add_state("Baton", clips::baton_strike()).tag("Pounching").looping(false);
  c->add_any_state_transition("Baton").when_equals("Punch_Active", 3).blend(0.1f);
  c->add_transition("Baton", home).exit_at(1).blend(kFade);
  for (const char* b : {"Bisim_Talk", "CancelCarEnter", "Dastgiri"}) c->add_bool(b);
  held(*c, "dastgiri_Police", clips::arrest(), "Dastgiri", "", home);
  toggle(*c, home, "Radio_Talk", clips::talk(), "Bisim_Talk");
  car_moves(*c, {false, false, false, home, "Seated", home, false, {}});
  for (const char* door : {"OpenDoor_T_1", "OpenDoor_T_R"})
    c->add_transition(door, home).when_true("CancelCarEnter").blend(0.2f);
  c->set_default_state("Seated");
  return c;
}

Ptr nurse() {
  auto c = std::make_shared<Controller>("Parastar");
  const std::string home = "Blend_Tree_Move";
  state(*c, "Seated", clips::sit_idle());
  walk_blend(*c, home, "WalkSpeed");
  c->add_transition("Seated", home).when_greater("WalkSpeed", 0.1f).blend(0.3f);
  big_hit(*c, home);
  reactions(*c, {false, false, true, false, false, "", ""}, home);
  c->add_bool("Sit");
  c->add_state("Kneel", clips::kneel()).looping(false);
  c->add_transition(home, "Kneel").when_true("Sit").blend(0.2f);
  c->add_transition("Kneel", home).when_false("Sit").blend(0.3f);
  const std::tuple<const char*, const char*, Side> exits[2] = {
      {"ExitCarL", "ExitCar_L", Side::Left}, {"ExitCarR", "ExitCar_R", Side::Right}};
  for (auto [param, st, side] : exits) {
    c->add_bool(param);
    c->add_state(st, clips::exit_car(side)).looping(false);
    c->add_transition("Seated", st).when_true(param).blend(0.1f);
    c->add_transition(st, home).exit_at(1).blend(kFade);
  }
  c->set_default_state("Seated");
  return c;
}

Ptr actor() {
  auto c = std::make_shared<Controller>("Actor");
  const std::string home = "Blend_Tree_Move";
  walk_blend(*c, home, "WalkSpeed");
  reactions(*c, {true, true, true, true, true, "GetPunchs", "Tars"}, home);
  fight_stance(*c, home);
  armed_moves(*c, home);
  blows(*c, "Punch_Active", {{1, clips::punch_left()}, {2, clips::punch_right()}}, home);
  c->add_bool("Idels");
  c->add_bool("Talking");
  toggle(*c, home, "Idle", clips::idle(), "Idels");
  toggle(*c, home, "Talk", clips::talk(), "Talking");
  passenger_moves(*c);
  c->set_default_state(home);
  return c;
}

// A body left in the street: it falls and lies still.
Ptr dead_body() {
  auto c = std::make_shared<Controller>("DeadBody");
  c->add_state("Fall", clips::die()).looping(false);
  c->set_default_state("Fall");
  return c;
}

const std::map<std::string, std::function<Ptr()>>& builders() {
  static const std::map<std::string, std::function<Ptr()>> kBuilders = {
      {"Player", player},
      {"Pedestrian", [] { return pedestrian("Pedestrian", clips::work_hammer()); }},
      {"Worker_Laboi", [] { return pedestrian("Worker_Laboi", clips::work_dig()); }},
      {"Worker_Jaro", [] { return pedestrian("Worker_Jaro", clips::work_sweep()); }},
      {"PoliceHuman", officer},
      {"Parastar", nurse},
      {"Actor", actor},
      {"DeadBody", dead_body},
  };
  return kBuilders;
}

}  // namespace

std::shared_ptr<engine::AnimatorController> person_controller(const std::string& name) {
  if (auto existing = engine::find_animator_controller(name)) return existing;
  auto it = builders().find(name);
  if (it == builders().end()) {
    engine::log::warn("content: no animator controller for \"" + name + "\"");
    return nullptr;
  }
  Ptr c = it->second();
  engine::register_animator_controller(name, c);
  return c;
}

}  // namespace content
