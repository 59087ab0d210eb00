#pragma once
// The moves every character shares, authored in code on the humanoid
// skeleton. Each call returns the same shared clip. Locomotion clips carry
// the character forward by root motion at the speeds stated here; one-shot
// moves (punches, entering a car...) play once and hold their last pose.
//
// Car and door moves come for each side: the side of the car the character
// stands at, seen from the driver's seat.
#include <memory>

#include "engine/anim/AnimationClip.h"

namespace engine::clips {

using Clip = std::shared_ptr<const AnimationClip>;

enum class Side { Left, Right };

// Root speeds, metres per second along the character's forward.
inline constexpr float kWalkSpeed = 1.4f;        // walk()
inline constexpr float kWalkBackSpeed = 0.9f;    // walk_back(), moving backwards
inline constexpr float kRunSpeed = 4.0f;         // run()
inline constexpr float kFleeSpeed = 4.6f;        // flee()
inline constexpr float kCrouchWalkSpeed = 0.8f;  // crouch_walk()
inline constexpr float kArmedWalkSpeed = 1.2f;   // armed_walk()
// Ladders: metres per second up (climb_up()) or down (climb_down()), and the
// lean into the ladder, along forward, of the climb up.
inline constexpr float kClimbSpeed = 1.0f;
inline constexpr float kClimbLean = 1.2f;

// ---- Locomotion (loops) --------------------------------------------------------
Clip idle();
Clip walk();
Clip walk_back();
Clip run();
Clip flee();  // running away, arms up
Clip crouch_idle();
Clip crouch_walk();
Clip armed_idle();  // holding a gun ready
Clip armed_walk();
Clip fight_stance();  // fists up, weight shifting

// ---- Air --------------------------------------------------------------------------
Clip jump();  // take-off into the airborne pose (one-shot)
Clip fall();  // airborne loop
Clip land();  // touch-down and recover (one-shot)

// ---- Ladders (loops) ---------------------------------------------------------------
Clip climb_up();     // hand over hand up a ladder
Clip climb_down();   // the same cycle backwards, going down
Clip hold_ladder();  // hanging still on the rungs

// ---- Fighting (one-shots; each has an event "AttackPounch" or "AttackLegs" at the blow) ----
Clip punch_left();
Clip punch_right();
Clip gun_butt();
Clip kick_front();
Clip kick_side();
Clip baton_strike();
// Being hit: 1 face, 2 body, 3 left, 4 right; anything else gives the heavy blow.
Clip hit_reaction(int which);
Clip knocked_down();                      // heavy hit: thrown flat and lying there
Clip shot_reaction(int which);            // struck by a bullet, 1..3
Clip shoved(bool from_front, int which);  // pushed by someone passing, 1..3

// ---- Reactions and idles ----------------------------------------------------------
Clip startle(int which);      // 1..6: flinch, cower, look round, hands up, step back, duck
Clip look_around(int which);  // 1..6: curious looks at something nearby (loops)
Clip talk();                  // gesturing while speaking (loop)
Clip work_hammer();           // working loop: striking down at a bench
Clip work_sweep();            // working loop: sweeping the ground
Clip work_dig();              // working loop: digging

// ---- Sitting, driving and cars -----------------------------------------------------
Clip sit();       // sitting down (one-shot)
Clip sit_idle();  // seated loop
Clip drive();     // seated at the wheel, steering (loop)
Clip open_door(Side side);
Clip close_door(Side side);
Clip enter_car(Side side);          // from the open door into the seat
Clip exit_car(Side side);           // from the seat out through the open door
Clip jump_out_of_car(Side side);    // diving out of a moving car, ending curled up
Clip tumble();                      // rolling head over heels along the ground (loop)
Clip get_up();                      // from curled up on the ground back onto the feet
Clip pulled_out_of_car(Side side);  // dragged out by a thief
Clip mount_bike(Side side);
Clip ride_bike();        // loop
Clip thrown_off_bike();  // one-shot, ends lying down

// ---- Police and weapons ------------------------------------------------------------
Clip arrest();       // officer cuffing someone in front of them
Clip be_arrested();  // hands behind the back, head down (loop)
Clip aim();          // gun raised on the right arm (loop)
Clip shoot();        // one shot with recoil; event "Shoot" at the shot
Clip reload();       // one-shot; event "Reloaded" at the end
Clip kneel();        // going down on one knee and staying (one-shot)
Clip die();          // collapsing to the ground (one-shot)

}  // namespace engine::clips
