// The player's side of cars and motorbikes: the tap-and-accept handshake,
// walking to a free door (round the car when the car itself is in the way),
// opening the door, pulling out a driver, sitting down and closing the door;
// leaving normally, quickly, or by jumping out of a fast car; mounting a
// motorbike; starting a level at the wheel; and the taxi job. Every step is
// carried by animator parameters and by watching the animator's current
// state: the animations move the body, the code lines it up with doors and seats.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/gamestate/GameState.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/Player.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "game/utilities/Partner.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarDoorsInfo.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/vehicles/ChairPosCar_Info.h"

namespace game {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kAlignSeconds = 0.3f;       // standing at the door or bike before getting in
constexpr float kCancelHoldSeconds = 0.2f;  // holding the screen this long cancels an entry
constexpr float kAcceptShownSeconds = 2;    // an unanswered accept button hides after this
constexpr float kJumpOutSpeed = 40;         // km/h from which the player jumps out
constexpr float kTaxiLeaveDistance = 50;    // metres on foot from the taxi that end the job
constexpr float kSeatDrop = 0.8f;           // metres below the seat marker while climbing in
constexpr float kDiveOutSpeed = 3;          // m/s out of the door, on top of the car's speed
constexpr float kDiveHopSpeed = 1.5f;       // m/s upwards as he leaves the seat
constexpr float kTumbleDecel = 10;          // m/s² a body rolling on the street loses
constexpr float kGetUpSpeed = 1.5f;         // m/s below which he stops rolling and gets up

// (0, y, 0, w) of a rotation: upright, keeping its heading.
Quat upright(Quat q) {
  return engine::quat_xyzw(0, q.y, 0, q.w);
}

// Without an input system neither a press nor a release is reported, so nothing can be cancelled
// by touch.
bool pointer_pressed(engine::World& w) {
  auto* in = w.system<engine::InputSystem>();
  return in && in->primary_pressed();
}

bool pointer_released(engine::World& w) {
  auto* in = w.system<engine::InputSystem>();
  return in && in->primary_released();
}

// Null for an empty reference as well as for a hinge without door data, so callers test the result
// before using it.
CarDoorsInfo* door_info(const Player::ObjRef& hinge) {
  return hinge ? hinge->get_component<CarDoorsInfo>() : nullptr;
}

}  // namespace

// ---- Small helpers -------------------------------------------------------------------

engine::Animator* Player::anim() const {
  return Anim.get();
}

// Without a stored reference the scene is searched by tag, and what is found is not kept, so the
// search repeats on the next call. The result can be null.
CarController* Player::car_model() const {
  if (CarController* m = carControllerScript.get()) return m;
  SceneObject* cars = const_cast<Player*>(this)->world().find_with_tag("CarsController");
  return cars ? cars->get_component<CarController>() : nullptr;
}

// Off while a vehicle carries the body, on again when he is back on foot. start_dive turns on the
// controller alone, so the feet stay off until the exit has ended.
void Player::feet_and_controller(bool on) {
  if (engine::CharacterController* c = controller()) c->set_enabled(on);
  for (const ObjRef& foot : FootSteps)
    if (foot) foot->set_active(on);
}

// The parent is compared first, so the entry steps can call this every frame without attaching him
// again.
void Player::become_child_of_car() {
  SceneObject* car = CarObj.get();
  if (car && object().parent() != car) object().set_parent(car);
}

void Player::return_to_parent() {
  if (object().parent() != PlayerParent.get()) object().set_parent(PlayerParent.get());
}

void Player::hide_accept_button() {
  if (SceneObject* b = BtnAccept.get()) b->set_active(false);
}

// ---- 1. Tap, accept, cancel ---------------------------------------------------------------

void Player::SetAcceptEnterCarBtn() {
  // Clearing RequastEnterCar stops the hide timer in car_entry_steps, and the two flags set here
  // send its following frames into EnterCar.
  RequastEnterCar = false;
  GoinToCar = true;
  AcceptEnterCar = true;
  hide_accept_button();
}

// One frame of getting in. With GoinToCar set it runs EnterCar or waits for the accept; without
// it, it times out the accept button and lets a traffic car go. The motorbike and the cancel hold
// are handled after either branch.
void Player::car_entry_steps() {
  engine::World& w = world();
  const float step = dt();
  CarAiBasic* traffic = CarObj ? CarObj->get_component<CarAiBasic>() : nullptr;
  // Once he hangs on the car, a new press no longer starts a cancel.
  const bool child_of_car = CarObj && object().parent() && object().is_child_of(CarObj.get());
  if (GoinToCar) {
    if (AcceptEnterCar) {
      EnterCar();
      if (traffic) traffic->SelectPlayer = true;  // the traffic car holds still
      if (pointer_pressed(w) && !child_of_car) cancelEnterCar = true;
    } else {
      // Slows his walk gradually while he waits: the frame time is the blend, so at 0.02 s a
      // Forward of 1 becomes 0.98, then about 0.96.
      if (engine::Animator* an = anim())
        an->set_float("Forward", engine::lerp(an->get_float("Forward"), 0.0f, step));
      if (pointer_pressed(w) && (!CarObj || !child_of_car)) cancelEnterCar = true;
    }
    // Lifting the finger starts the count over, so only one unbroken hold can cancel.
    if (pointer_released(w)) {
      cancelEnterCar = false;
      whitForCancelEnterCar = 0;
    }
  } else {
    // A traffic car is let go only once the player gives it up, not while the accept button waits.
    if (traffic && !RequastEnterCar) {
      traffic->brakeing = false;
      traffic->SelectPlayer = false;
    }
    whitForCancelEnterCar = 0;
    if (RequastEnterCar) {
      TimerHideBtnAccept += step;
      if (TimerHideBtnAccept > kAcceptShownSeconds) {
        hide_accept_button();
        RequastEnterCar = false;
        TimerHideBtnAccept = 0;
      }
    }
  }
  if (GoinToMotor) EnterMotor();
  // At 0.03 s a frame the hold passes 0.2 s on the seventh frame. EnterCar sets the same flag for
  // an overturned car, which is therefore given up after the same wait without any finger down.
  // Once doorOpen is set, the entry can no longer be cancelled here.
  if (cancelEnterCar && !doorOpen) {
    whitForCancelEnterCar += step;
    if (CarsInfoControllerSc) CarsInfoControllerSc->RemoveFreeDoorsItems();
    if (whitForCancelEnterCar > kCancelHoldSeconds) cancel_entry();
  }
}

// Undoes what the walk and the alignment have set up: animator flags, parent, camera stop, path
// and latches. CarObj is kept, so with GoinToCar cleared the next car_entry_steps still finds the
// traffic car and can release it.
void Player::cancel_entry() {
  if (engine::Animator* an = anim())
    for (const char* b :
         {"RunToCar", "OpenDoorCar", "OpenDoorCar_R", "FastEnterCar_L", "FastEnterCar_R"})
      an->set_bool(b, false);
  return_to_parent();
  if (CameraPlayerScript) CameraPlayerScript->StopCamera = false;
  GetDriverPathsEnter.clear();
  CardoorMainBon = nullptr;
  endLookingDoor = endRay = false;
  hide_accept_button();
  GoinToCar = false;
  cancelEnterCar = false;
  whitForCancelEnterCar = 0;
}

// ---- 2. Walking to the door and getting in -----------------------------------------------

void Player::EnterCar() {
  // Called each frame of an accepted entry and resumes from the flags: it walks until he is within
  // DisDoor, lines him up with the door, then follows the animator's states. After the door has
  // closed, Drivering takes over.
  SceneObject* car = CarObj.get();
  CarsInfoController* info = car ? car->get_component<CarsInfoController>() : nullptr;
  CarsInfoControllerSc = info;
  if (!info) return;
  info->CheakChap();
  // His own rigid body has to go before he is attached to the car. Both references are cleared so
  // that neither is left on the destroyed component.
  if (rb) {
    world().destroy(rb.get());
    rb = body = nullptr;
  }
  if (info->CarChap) {
    GetCarChap = true;
    cancelEnterCar = true;  // an overturned car cannot be entered
    return;
  }
  GetCarChap = false;
  if (CameraPlayerScript) {
    CameraPlayerScript->CarTrans = car;
    CameraPlayerScript->StopCamera = true;
  }
  engine::Animator* an = anim();
  if (an) {
    // Leftovers of the last exit are reset before a new entry: its animator flags would otherwise
    // stay set, and timerExit must start from zero for the next exit's one-second wait.
    an->set_bool("ExitCar_L", false);
    an->set_bool("ExitCar_R", false);
  }
  ExitCarBool_L = ExitCarBool_R = false;
  timerExit = 0;
  EndExitCar = false;
  // With no door to walk to or open, he is put straight into the seat.
  if (info->Doors.empty()) {
    NoEnterDrivering();
    return;
  }
  SceneObject* door = CarDoor.get();
  if (!door) return;
  const float step = dt();

  // endRay latches the arrival. Without it, a door or body moved by the animation beyond DisDoor
  // would send him walking again in the middle of getting in.
  if (engine::distance(object().position(), door->position()) > DisDoor && !endRay) {
    SceneObject* target = door;
    if (!GetDriverPathsEnter.empty()) {
      FindPathEnterCar();
      target = TargetPointDriver.get();
      // No waypoint could be chosen this frame: he runs on the way he faces, and the choice is
      // tried again next frame.
      if (!target) {
        if (an) an->set_bool("RunToCar", true);
        return;
      }
    }
    Vec3 to = target->position() - object().position();
    // The height difference is dropped so that he turns on the level instead of leaning towards
    // the door marker. The length test keeps a zero vector out of look_rotation.
    to.y = 0;
    if (glm::length(to) > 1e-4f)
      object().set_rotation(
          engine::slerp(object().rotation(), engine::look_rotation(to), step * RotateValue));
    if (an) an->set_bool("RunToCar", true);
    return;
  }

  // At the door.
  TargetPointDriver = nullptr;
  GetDriverPathsEnter.clear();
  GetDisFristPoints.clear();
  if (an) an->set_bool("RunToCar", false);
  endRay = true;
  // align_at sets doorOpen after kAlignSeconds at the door, so the flag means that he is lined up;
  // the door itself may still be shut. It can turn true in this call, and the block below then
  // runs in the same frame.
  align_at(*car, *door, step, doorOpen);
  const bool left = door->name() == "Door_FL";
  if (doorOpen) {
    // timer1 is shared: it has just counted the alignment, and Drivering uses it next to time the
    // closing of the door, so it must go back to zero in between.
    timer1 = 0;
    become_child_of_car();
    CarDoorsInfo* hinge = door_info(CardoorMainBon);
    // Whichever door the player takes, a driver at the wheel is pulled out first: the
    // player waits at the open door while he is seated, and never climbs in past him.
    const CarAiBasic* traffic = car->get_component<CarAiBasic>();
    const bool driver_inside = traffic && traffic->Driver;
    // A door that already stands open, with nobody at the wheel, needs no opening animation. With
    // a driver inside the normal one is used, even if the door is open.
    const bool fast = hinge && hinge->OpenDoor && !driver_inside;
    if (an) an->set_bool("WaitEnter", driver_inside);
    if (left) {
      if (CardoorMainBon && an) an->set_bool(fast ? "FastEnterCar_L" : "OpenDoorCar", true);
      feet_and_controller(false);
      lDoor = true;
    } else if (door->name() == "Door_FR") {
      if (CardoorMainBon && an) an->set_bool(fast ? "FastEnterCar_R" : "OpenDoorCar_R", true);
      feet_and_controller(false);
      lDoor = false;
    }
  }
  if (!an) return;
  // The door begins to swing only when the animator has reached the opening state, so hand and
  // door move together. The OpeningDoor test keeps later frames of that state from starting it
  // again.
  const engine::AnimatorStateInfo state = an->current_state(0);
  if (state.is_name(left ? "OpenDoor_T_1" : "OpenDoor_T_R")) {
    info->LdoorOpen = left;
    info->ExitAI(true);  // a traffic driver is pulled out through this door
    if (CarDoorsInfo* hinge = door_info(CardoorMainBon); hinge && !hinge->OpeningDoor)
      hinge->OpeningDoorActive(info->OpenRot);
  }
  if (state.is_name(left ? "CloseDoor_T_1" : "CloseDoor_T_R")) {
    // closeDoor starts the timed closing and seating in Drivering, which also clears GoinToCar and
    // so ends the calls to this method.
    closeDoor = true;
    drivering = true;
    SendToActorsDriver();
    ExitComp = false;
  }
  if (state.is_name("InCar_T")) {
    info->ExitAI(false);
    if (SceneObject* chair = ChairPos.get()) {
      // At 0.02 s a frame this turns him 8 percent of the remaining way towards the seat's
      // rotation.
      object().set_rotation(engine::nlerp(object().rotation(), chair->rotation(), 4 * step));
      if (left) {
        const Vec3 lp = object().local_position();
        // Only height and depth are drawn to the seat; x is left as it is. Entry by the right door
        // gets its easing in Drivering instead.
        const Vec3 seat = chair->local_position();
        object().set_local_position(
            engine::lerp(lp, Vec3(lp.x, seat.y - kSeatDrop, seat.z), 0.3f * step));
      }
    }
    if (CarController* model = car_model()) model->SetsUiDriver();
  }
}

// Seats him without a walk or a door. endingEnterCar keeps a finished entry from running again,
// and since it is also the first thing Drivering tests, no door closing is timed afterwards.
void Player::NoEnterDrivering() {
  if (endingEnterCar) return;
  feet_and_controller(false);
  become_child_of_car();
  if (SceneObject* chair = ChairPos.get())
    object().set_position_and_rotation(chair->position(), chair->rotation());
  if (CarsInfoController* info = CarObj ? CarObj->get_component<CarsInfoController>() : nullptr) {
    CarsInfoControllerSc = info;
    info->InCarSetting();
  }
  // A vehicle without a seat marker has nothing to line up with, so the entry counts as finished
  // at once.
  SceneObject* chair = ChairPos.get();
  if (!chair || engine::approx_equal(glm::normalize(object().position()),
                                     glm::normalize(chair->position()))) {
    endingEnterCar = true;
    GoinToCar = false;
    drivering = true;
    ExitComp = false;
  }
}

// ---- 3. Round the car -------------------------------------------------------------------------

void Player::FindPathEnterCar() {
  // The chosen waypoint stands until something clears it, so he does not waver between two points
  // that are about equally far away.
  if (TargetPointDriver) return;
  const Vec3 me = object().position();
  // The first call fills the empty distance list; later calls overwrite it in place. Entry i of
  // both lists must belong to the same point, as the choice below reads them by one index.
  const bool same = GetDisFristPoints.size() == GetDriverPathsEnter.size();
  for (size_t i = 0; i < GetDriverPathsEnter.size(); ++i) {
    SceneObject* p = GetDriverPathsEnter[i].get();
    const float d = p ? engine::distance(me, p->position()) : 0.0f;
    if (same)
      GetDisFristPoints[i] = d;
    else
      GetDisFristPoints.push_back(d);
  }
  for (size_t i = 0; i < GetDisFristPoints.size(); ++i) {
    const float d = GetDisFristPoints[i];
    // Zero stands for no minimum yet. For distances 6, 4 and 9, the 6 is taken first because it is
    // below 9, then 4 replaces it, and 9 changes nothing.
    if (MiniNum == 0) {
      for (float other : GetDisFristPoints)
        if (d < other) {
          MiniNum = d;
          break;
        }
    } else if (d < MiniNum) {
      MiniNum = d;
    }
  }
  for (size_t i = 0; i < GetDriverPathsEnter.size() && i < GetDisFristPoints.size(); ++i) {
    // The door can itself be one of the points and is then tested by a line of sight first. Hidden
    // by the car, it still competes as an ordinary point and is taken if it is the nearest.
    if (GetDriverPathsEnter[i].get() == CarDoor.get()) {
      RayCheakDoor(static_cast<int>(i));
      if (TargetPointDriver) return;  // the door is in sight: straight to it
      if (!hitCar) continue;
    }
    // Exact comparison works here because MiniNum is a copy of a listed distance, not a value
    // worked out anew.
    if (GetDisFristPoints[i] == MiniNum) {
      SetTargetPointDriver(static_cast<int>(i));
      return;
    }
  }
}

// Casts a line from RayPos, or from 1.6 m above his position, to the door. Meeting the car sets
// hitCar; meeting anything else makes the door the target. If the line meets nothing, both the
// target and hitCar stay as they were.
void Player::RayCheakDoor(int Index) {
  SceneObject* door = CarDoor.get();
  auto* physics = world().system<engine::PhysicsWorld>();
  if (!door || !physics) return;
  const Vec3 from = RayPos ? RayPos->position() : object().position() + Vec3(0, 1.6f, 0);
  auto hit = physics->linecast(from, door->position());
  if (!hit) return;
  if (CarsInfoControllerSc && CarsInfoControllerSc->is_part_of_car(hit->object)) {
    hitCar = true;
  } else {
    hitCar = false;
    SetTargetPointDriver(Index);
  }
}

// The chosen point leaves both lists together, so their indices still match and it cannot be
// chosen twice: taking index 1 of three points leaves the first and the third. An index out of
// range is ignored. Once the path list is empty, EnterCar heads for the door itself.
void Player::SetTargetPointDriver(int GetIndex) {
  if (GetIndex < 0 || GetIndex >= static_cast<int>(GetDriverPathsEnter.size())) return;
  TargetPointDriver = GetDriverPathsEnter[GetIndex];
  GetDriverPathsEnter.erase(GetDriverPathsEnter.begin() + GetIndex);
  if (GetIndex < static_cast<int>(GetDisFristPoints.size()))
    GetDisFristPoints.erase(GetDisFristPoints.begin() + GetIndex);
  // Back to no minimum, as the old one belonged to the point just removed.
  MiniNum = 0;
}

// ---- 4. Seated
// -----------------------------------------------------------------------------------

void Player::Drivering() {
  // The entry is complete, so the seating steps are skipped, and timer1 is left at zero for its
  // next user.
  if (endingEnterCar) {
    timer1 = 0;
    return;
  }
  const float step = dt();
  SceneObject* chair = ChairPos.get();
  const bool right = CarDoor && CarDoor->name() == "Door_FR";
  // From the right door he slides across to the seat, covering 8 percent of the remaining distance
  // in a frame of 0.02 s.
  if (right && chair)
    object().set_local_position(engine::lerp(
        object().local_position(), chair->local_position() - Vec3(0, kSeatDrop, 0), 4 * step));
  become_child_of_car();
  if (closeDoor) {
    // Two moments on one clock: after 0.25 s the door starts to close, and after 0.8 s he is fixed
    // in the seat. SendCloseDoor is called on every frame in between, but it forgets the hinge the
    // first time, so repeats do nothing.
    timer1 += step;
    if (timer1 > 0.25f) SendCloseDoor();
    if (timer1 > 0.8f) {
      if (chair) {
        // The easing only approaches the seat, so the final place is set outright, with a separate
        // offset for each side he came in by.
        object().set_local_position(chair->local_position() +
                                    (right ? Vec3(0.15f, -0.6f, 0) : Vec3(0, -0.5f, 0)));
        object().set_rotation(chair->rotation());
      }
      CarsInfoController* info = CarsInfoControllerSc.get();
      if (info) info->InCarSetting();
      if (CameraPlayerScript) CameraPlayerScript->StopCamera = false;
      // With followers the left front door stays open for them to close.
      if (info && !(lDoor && !ActorFallowing.empty())) info->EndCheakClosedDoor();
      if (Wanted) SetDriverWalking_Ai_Controler_Enter();
      InFall = false;
      if (engine::Animator* an = anim()) an->set_bool("Fall", false);
      // Set last: from the next frame the test at the top returns, so the seating runs once per
      // entry.
      endingEnterCar = true;
    }
  }
  if (engine::Animator* an = anim()) {
    an->set_bool("EnterCar", false);
    an->set_bool("FastEnterCar_L", false);
    an->set_bool("FastEnterCar_R", false);
  }
  // Takes car_entry_steps out of its entry branch: EnterCar is no longer called, and a traffic car
  // is released there.
  GoinToCar = false;
}

// With followers, the right door is left open. The hinge is forgotten in either case, which makes
// further calls harmless; ExitCar's door steps need CardoorMainBon to be set again before they can
// run.
void Player::SendCloseDoor() {
  CarDoorsInfo* hinge = door_info(CardoorMainBon);
  const bool right_with_followers = !lDoor && !ActorFallowing.empty();
  if (hinge && !hinge->ClosingDoor && !right_with_followers) hinge->CloseingDoorActive();
  CardoorMainBon = nullptr;
}

void Player::SendToActorsDriver() {
  // Followers get in with the player; they answer once mission actors exist.
  for (const ObjRef& actor : ActorFallowing)
    call_partner(find_partner(actor.get(), not_built::Actors_AI), "PlayerCarDriver");
}

// Tells followers only while drivering is still set, so it has to be called before that flag is
// cleared, and repeated calls during one exit notify them once.
void Player::SendToActorsExitCar() {
  if (!drivering) return;
  for (const ObjRef& actor : ActorFallowing)
    call_partner(find_partner(actor.get(), not_built::Actors_AI), "PlayerCarExit",
                 WaitForExitSarneshin);
}

// Looks at the first of the other seats only, and leaves the flag false when there is no car, no
// such seat or no seat data. SendToActorsExitCar passes the result on to the followers.
void Player::CheakRChair() {
  WaitForExitSarneshin = false;
  CarsInfoController* info = CarsInfoControllerSc.get();
  if (!info || info->OtherChairPos.empty()) return;
  auto* seat =
      info->OtherChairPos[0] ? info->OtherChairPos[0]->get_component<ChairPosCar_Info>() : nullptr;
  WaitForExitSarneshin = seat && seat->Sarneshin;
}

// ---- 5. Leaving ---------------------------------------------------------------------------------

void Player::ExitCar() {
  // Runs over many frames. The first part starts the exit, by the way the vehicle and its speed
  // call for; the second waits for the animator to be back in Idle&Move and restores the walking
  // state; the last finishes the door and reports completion through ExitComp.
  const float step = dt();
  SceneObject* car = CarObj.get();
  CarsInfoController* info = car ? car->get_component<CarsInfoController>() : nullptr;
  engine::Animator* an = anim();
  auto drop_driving_flags = [&] {
    // SendToActorsExitCar must come before the flags are cleared, because it does nothing once
    // drivering is false.
    GetDriverPathsEnter.clear();
    GetDisFristPoints.clear();
    SendToActorsExitCar();
    drivering = closeDoor = doorOpen = endingEnterCar = endLookingDoor = endRay = false;
  };
  // The entry flags have to be down before an exit flag is raised, or the animator would hold
  // requests for both at once.
  auto clear_entry_bools = [&] {
    if (!an) return;
    an->set_bool("OpenDoorCar", false);
    an->set_bool("OpenDoorCar_R", false);
    an->set_bool("InCarInStart", false);
  };

  if (info && info->Doors.empty() && drivering) {
    // A vehicle without doors: out at once, at its front-left corner.
    clear_entry_bools();
    if (an) an->set_bool("FastExit", true);
    // The first entry path point serves as the spot to stand on. His own height is kept, as the
    // point may lie at another level.
    if (!info->DriverPathsEnter.empty() && info->DriverPathsEnter[0]) {
      Vec3 spot = info->DriverPathsEnter[0]->position();
      spot.y = object().position().y;
      object().set_position(spot);
      object().set_rotation(upright(object().rotation()));
    }
    drop_driving_flags();
  }
  if (CardoorMainBon && info) {
    if (Wanted) SetDriverWalking_Ai_Controler_Exit();
    if (CarDoorsInfo* hinge = door_info(CardoorMainBon); hinge && !hinge->OpeningDoor)
      hinge->OpeningDoorActive(info->OpenRot);
    // Counts the time since the exit began; the finishing block waits until it has passed one
    // second.
    timerExit += step;
    info->CheakChap();
    GetCarChap = info->CarChap;
    // From m/s to km/h: 10 m/s gives 36 and he climbs out, 12 m/s gives 43.2 and he jumps. A car
    // without a rigid body counts as standing still.
    const float speed = info->Rb ? glm::length(info->Rb->velocity()) * 3.6f : 0.0f;
    const bool child = object().is_child_of(car) && &object() != car;
    if (JumpExitCar) {
      // Once jumping, out he goes, however the car slows meanwhile.
      if (an && an->current_state(0).has_tag("JumpExitCar") && child) {
        // Taken off the car, he no longer passes the child test, so the dive starts only once.
        // Until the animator reaches the tagged state he keeps riding along.
        return_to_parent();
        start_dive(*info);
      }
    } else if (speed < kJumpOutSpeed) {
      if (child && CarDoor) {
        clear_entry_bools();
        const Vec3 door = CarDoor->local_position();
        const Vec3 lp = object().local_position();
        const Quat up = upright(object().rotation());
        if (ExitCarBool_L) {
          // In the car's own space, 0.45 m outwards of the door with his height and depth
          // unchanged: a door at x = -0.9 gives -1.35. The right side adds the 0.45 instead.
          const Vec3 spot(door.x - 0.45f, lp.y, lp.z);
          info->LdoorOpen = true;
          // Out of an overturned car he is put beside the door at once; otherwise he is eased
          // there while the exit animation plays.
          if (GetCarChap) {
            if (an) an->set_bool("FastExit", true);
            object().set_local_position(spot);
            object().set_rotation(up);
          } else {
            if (an) an->set_bool("ExitCar_L", true);
            // A frame of 0.02 s covers 5 percent of what is left, so this branch has to run on
            // each frame of the exit until he is detached.
            object().set_local_position(engine::lerp(lp, spot, 2.5f * step));
            object().set_rotation(engine::nlerp(object().rotation(), up, 2 * step));
          }
        } else {
          const Vec3 spot(door.x + 0.45f, lp.y, lp.z);
          info->LdoorOpen = false;
          if (GetCarChap) {
            if (an) an->set_bool("FastExit", true);
            object().set_local_position(spot);
          } else {
            if (an) an->set_bool("ExitCar_R", true);
            object().set_local_position(engine::lerp(lp, spot, 3 * step));
          }
          object().set_rotation(up);
        }
        // Repeated on each of these frames, but the followers hear of it only the first time,
        // while drivering is still set.
        drop_driving_flags();
      }
    } else {
      // Too fast to climb out: jump through the left front door, whatever door was chosen.
      JumpExitCar = true;
      if (CarController* model = car_model()) model->HideUiDriver();
      clear_entry_bools();
      info->LdoorOpen = true;
      CarDoor = info->door_named("Door_FL");
      if (CarDoor && child) {
        const Vec3 door = CarDoor->local_position();
        const Vec3 lp = object().local_position();
        // He is moved outside the door but remains a child of the car, so he travels with it until
        // the jump animation is reached and the dive begins.
        object().set_local_position({door.x - 0.45f, lp.y, lp.z});
        object().set_rotation(upright(object().rotation()));
      }
      drop_driving_flags();
      // Leads to the state tagged JumpExitCar, for which the first branch above waits before it
      // calls start_dive.
      if (an) an->set_bool("JumpExitCar", true);
    }
  }

  // The exit animation has ended: back on foot, once per exit (the car is forgotten here).
  if (an && !EndExitCar && an->current_state(0).is_name("Idle&Move")) {
    // After a jump the dive has already detached him, and he keeps the direction he rolled in.
    if (!JumpExitCar) {
      return_to_parent();
      if (car) {
        const Quat own = object().rotation();
        object().set_rotation(engine::quat_xyzw(0, car->rotation().y, 0, own.w));
      }
    }
    if (body_in_front(car)) WatingActiveCC = true;
    // Something stands in front of the door: step over it, this once.
    if (WatingActiveCC) {
      // Done before feet_and_controller: after a normal exit the controller is still off, so it
      // comes on again three metres up and not inside the obstacle.
      object().translate({0, 3, 0}, engine::Space::World);
      WatingActiveCC = false;
    }
    feet_and_controller(true);
    an->set_bool("FastExit", false);
    an->set_bool("InCarInStart", false);
    an->set_bool("JumpExitCar", false);
    if (car) {
      if (AiControlSc) AiControlSc->ExitOfReportCar(car, false);
      set_partner_field(find_partner(car, not_built::ReportCar), "PlayerInCar", false);
      // SetFastExitCar asks for the car to be removed. By now he has been detached, and the others
      // have been told about the car while it still existed.
      if (SetExitFast) world().destroy(car);
      CarObj = nullptr;
    }
    if (CarController* model = car_model()) model->SetsUiPlayer();
    if (AiControlSc) AiControlSc->SetInfosTargetDriverOrWalking(nullptr, false);
    // A release in this very frame completes the exit here. Otherwise EndExitCar keeps this block
    // from running again and leaves the finish to the one below.
    if (pointer_released(world())) {
      ExitComp = true;
      ExitCarBool_L = ExitCarBool_R = false;
    } else {
      EndExitCar = true;
    }
    SetExitFast = false;
  }

  if (EndExitCar) {
    // After a jump there is no door to close and no second to wait for; the door and its hinge are
    // simply forgotten.
    if (JumpExitCar) {
      ExitComp = true;
      ExitCarBool_L = ExitCarBool_R = false;
      JumpExitCar = false;
      CarDoor = nullptr;
      CardoorMainBon = nullptr;
    } else {
      SendCloseDoor();
      // A quick exit can end before the door's second is up: keep counting it here.
      if (!CardoorMainBon) timerExit += dt();
      // If the animation ended after 0.7 s, the remaining 0.3 s are counted here, since the door
      // steps above stop once the car is forgotten. Only then is the exit reported complete.
      if (timerExit > 1) {
        ExitComp = true;
        ExitCarBool_L = ExitCarBool_R = false;
      }
    }
  }
}

void Player::start_dive(const CarsInfoController& car_left) {
  const SceneObject& car = car_left.object();
  // A car without a rigid body gives no speed of its own. From a car going 12 m/s forwards he
  // starts with 12 m/s forwards, 3 m/s to the left and 1.5 m/s upwards.
  const Vec3 along = car_left.Rb ? car_left.Rb->velocity() : Vec3(0);
  // He leaves by the left front door: out to the car's left.
  DiveVelocity = along - car.right() * kDiveOutSpeed + Vec3(0, kDiveHopSpeed, 0);
  Tumbling = true;
  dive_landed_ = false;
  // dive_step moves him through the controller, which was turned off when he got in, so it has to
  // be on again before the first step.
  if (engine::CharacterController* c = controller()) c->set_enabled(true);
  if (engine::Animator* an = anim()) an->set_bool("Tumble", true);
}

// One frame of the dive: gravity is added, the controller moves him, and what he really covered
// corrects the speed for the next frame. It ends by clearing Tumbling when he has landed and grown
// slow. A zero step is refused because the distance covered is divided by it.
void Player::dive_step(float step) {
  engine::CharacterController* c = controller();
  if (!c || step <= 0) return;
  DiveVelocity += world_gravity() * step;
  // Off a ledge he falls no faster than on foot.
  DiveVelocity.y = std::max(DiveVelocity.y, world_gravity().y);
  const Vec3 before = object().position();
  c->move(DiveVelocity * step);
  // Walls and bodies he rolls into take what speed they stop.
  Vec3 moved = (object().position() - before) / step;
  moved.y = 0;
  Vec3 flat(DiveVelocity.x, 0, DiveVelocity.z);
  // The smaller of the wanted and the achieved speed goes on: rolling at 12 m/s into something
  // that lets him cover only 4 m/s leaves him 4.
  float speed = std::min(glm::length(flat), glm::length(moved));
  if (c->is_grounded()) {
    // A height of 0 takes HealthDesc's drawn damage of 5 to 9 points, or kills at 1 point.
    // dive_landed_ keeps every further grounded frame from hurting him again.
    if (!dive_landed_) HealthDesc(0, 0, false);  // hitting the street hurts like a blow
    dive_landed_ = true;
    DiveVelocity.y = 0;
    // Friction acts only on the ground. From 12 m/s it takes about 1.05 s to come down to the 1.5
    // m/s at which he gets up.
    speed = std::max(0.0f, speed - kTumbleDecel * step);
  }
  flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) * speed : Vec3(0);
  DiveVelocity.x = flat.x;
  DiveVelocity.z = flat.z;
  // He rolls head over heels the way he travels.
  if (speed > 0.5f)
    object().set_rotation(
        engine::slerp(object().rotation(), engine::look_rotation(flat), std::min(1.0f, 10 * step)));
  // Before the first landing he counts as rolling at any speed, so a wall that stops him in the
  // air does not make him stand up there.
  const bool rolling = !dive_landed_ || speed > kGetUpSpeed;
  if (engine::Animator* an = anim()) an->set_bool("Tumble", rolling);
  if (!rolling) {
    Tumbling = false;
    DiveVelocity = Vec3(0);
  }
}

// Sweeps a sphere of a third of the controller's height one metre forwards. The first hit that is
// neither himself nor the car decides: true if it has a rigid body, false if not, without looking
// at later hits.
bool Player::body_in_front(const SceneObject* car_left) {
  engine::CharacterController* c = controller();
  auto* physics = world().system<engine::PhysicsWorld>();
  if (!c || !physics) return false;
  // The player himself and the car he leaves (its open door stands right there) do not count.
  for (const engine::RaycastHit& hit :
       physics->sphere_cast_all(c->world_center(), c->height() / 3, object().forward(), 1)) {
    if (!hit.object || hit.object->is_child_of(&object())) continue;
    if (car_left && hit.object->is_child_of(car_left)) continue;
    return hit.body != nullptr;
  }
  return false;
}

// Starts a quick exit from the given car by setting the flags directly, without notifying
// followers. SetExitFast makes the closing block of ExitCar destroy that car once the animator is
// back in Idle&Move.
void Player::SetFastExitCar(SceneObject* GetCarObj) {
  CarObj = GetCarObj;
  drivering = closeDoor = doorOpen = endingEnterCar = endLookingDoor = endRay = false;
  if (engine::Animator* an = anim()) {
    an->set_bool("OpenDoorCar", false);
    an->set_bool("OpenDoorCar_R", false);
    an->set_bool("InCarInStart", false);
    an->set_bool("FastExit", true);
  }
  SetExitFast = true;
  ExitComp = true;
}

void Player::SetDriverWalking_Ai_Controler_Enter() {
  // The population manager learns the pursuit target: the car's body, driven.
  SceneObject* car = CarObj.get();
  if (AiControlSc)
    AiControlSc->SetInfosTargetDriverOrWalking(
        car ? car->get_component<engine::RigidBody>() : nullptr, true);
}

void Player::SetDriverWalking_Ai_Controler_Exit() {
  if (AiControlSc) AiControlSc->SetInfosTargetDriverOrWalking(nullptr, false);
}

// ---- 6. Motorbike (steps run once a motorbike record exists)
// ----------------------------------------

void Player::EnterMotor() {
  // The motorbike's counterpart of EnterCar, called while GoinToMotor is set. CarDoor holds the
  // mounting point here and ChairPos the saddle, while radyEnterMotor plays the part that doorOpen
  // has for cars.
  SceneObject* bike = MotorTrans.get();
  if (!bike) return;
  if (!getMotorInfoSc) getMotorInfoSc = find_partner(bike, not_built::Motor_controller_Infos);
  if (!getMotorInfoSc) return;
  SceneObject* point = CarDoor.get();
  if (!point) return;
  engine::Animator* an = anim();
  const float step = dt();
  if (engine::distance(object().position(), point->position()) > DisDoor) {
    Vec3 to = point->position() - object().position();
    to.y = 0;
    if (glm::length(to) > 1e-4f)
      object().set_rotation(
          engine::slerp(object().rotation(), engine::look_rotation(to), step * RotateValue));
    if (an) an->set_bool("RunToCar", true);
    return;
  }
  if (an) an->set_bool("RunToCar", false);
  // Read before align_at can set the flag, so mounting starts on the frame after the alignment is
  // complete, not within it.
  const bool was_ready = radyEnterMotor;
  align_at(*bike, *point, step, radyEnterMotor);
  if (was_ready && MotorChape) {
    call_partner(getMotorInfoSc.get(), "ReChap");  // the bike is set upright first
  } else if (was_ready) {
    timer1 = 0;
    call_partner(getMotorInfoSc.get(), "EndParkingMod");
    if (object().parent() != bike) object().set_parent(bike);
    feet_and_controller(false);
    if (rb) {
      world().destroy(rb.get());
      rb = body = nullptr;
    }
    // Any point not named Enter_Point_L mounts from the right.
    if (an) an->set_bool(point->name() == "Enter_Point_L" ? "EnterMotorL" : "EnterMotorR", true);
  }
  if (!an) return;
  const engine::AnimatorStateInfo state = an->current_state(0);
  SceneObject* chair = ChairPos.get();
  if (state.has_tag("EnterMotor") && chair) {
    object().set_rotation(engine::nlerp(object().rotation(), chair->rotation(), 4 * step));
    const Vec3 lp = object().local_position();
    const Vec3 seat = chair->local_position();
    // Height and depth creep towards 0.75 m below the saddle marker, by 0.6 percent of the rest in
    // a frame of 0.02 s; the sideways place is left alone.
    object().set_local_position(engine::lerp(lp, Vec3(lp.x, seat.y - 0.75f, seat.z), 0.3f * step));
    // Clearing Parking makes this a single event, though the state lasts for many frames.
    if (partner_bool(getMotorInfoSc.get(), "Parking", false)) {
      an->set_bool("MotorHendel", true);
      set_partner_field(getMotorInfoSc.get(), "Parking", false);
    }
  }
  if (state.is_name("Enter_Motor_Comp") && chair) {
    const Vec3 seat = chair->local_position();
    // The slow easing will not have arrived by now, so the place in the saddle is set exactly.
    object().set_local_position({seat.x, seat.y - 0.75f, seat.z});
  }
  if (state.is_name("Motor_Driver")) {
    an->set_bool("EnterMotorL", false);
    an->set_bool("EnterMotorR", false);
    an->set_bool("MotorHendel", false);
    // The latches are reset so that the next mount is aligned from the start.
    endLookingDoor = radyEnterMotor = false;
    call_partner(MotorControllerSc.get(), "SetsUiDriver");
    MotorDrivering();
  }
}

// Ends the calls to EnterMotor by clearing GoinToMotor. The bike's record is dropped last, because
// InMotorSetting is still called on it; the next mount looks it up afresh.
void Player::MotorDrivering() {
  GoinToMotor = false;
  call_partner(getMotorInfoSc.get(), "InMotorSetting");
  Motordrivering = true;
  getMotorInfoSc = nullptr;
}

void Player::ExitMotor() {
  // Called again until the animator is back in Idle&Move: earlier frames only hold the ExitMotor
  // flag up and return, and without an animator it goes no further.
  if (!ExitMotorActive) return;
  engine::Animator* an = anim();
  if (an) an->set_bool("ExitMotor", true);
  if (!an || !an->current_state(0).is_name("Idle&Move")) return;
  feet_and_controller(true);
  an->set_bool("ExitMotor", false);
  if (CameraPlayerScript) CameraPlayerScript->CarCam = false;
  object().set_parent(nullptr);
  Motordrivering = false;
  ExitMotorActive = false;
}

// ---- 7. A level that starts at the wheel
// --------------------------------------------------------------

void Player::StartInDrivering() {
  SceneObject* car = CarObj.get();
  CarsInfoController* info = car ? car->get_component<CarsInfoController>() : nullptr;
  CarsInfoControllerSc = info;
  if (!info) return;
  // ExitCar's door steps run only with a hinge set, and no walk to a door has chosen one here, so
  // the first is taken.
  if (!info->DoorsMainBones.empty()) CardoorMainBon = info->DoorsMainBones[0];
  feet_and_controller(false);
  if (CameraPlayerScript) {
    CameraPlayerScript->CarTrans = car;
    CameraPlayerScript->EndFristLearp = true;
  }
  become_child_of_car();
  if (SceneObject* chair = ChairPos.get()) {
    // Local coordinates count from the car, so he must already be its child. He sits 0.4 m below
    // the seat marker.
    object().set_local_position(chair->local_position() - Vec3(0, 0.4f, 0));
    object().set_rotation(chair->rotation());
  }
  if (engine::Animator* an = anim()) an->set_bool("InCarInStart", true);
  // With endingEnterCar set, Drivering returns at once and neither times a door nor moves him from
  // the seat.
  endingEnterCar = drivering = true;
  ExitComp = EndExitCar = false;
  // Called directly, ahead of InCarSetting, so that this order does not depend on when the car's
  // own start comes.
  info->Start();
  info->InCarSetting();
  if (CarController* model = car_model()) model->SetsUiDriver();
}

// ---- 8. Taxi job
// ----------------------------------------------------------------------------------------

void Player::TaxiWorkBtn() {
  // Works only at the wheel of a taxi, both for starting a job and for ending one.
  CarsInfoController* info = CarsInfoControllerSc.get();
  if (drivering && info && info->Taxi) ReqTaxiPassenger();
}

// A switch: a call during a job ends it and asks for no new passenger.
void Player::ReqTaxiPassenger() {
  if (TaxiDrivering) {
    EndTaxiDrivering();
    return;
  }
  if (AiControlSc) AiControlSc->SelectNewPassenger();
  TaxiDrivering = true;
  // Remembered so that TaxiDriveringCont can tell this car from others and measure how far he has
  // walked from it.
  YourTaxi = CarObj;
}

void Player::TaxiDriveringCont() {
  auto* in = world().system<engine::InputSystem>();
  // On the press only: acting every frame the key is held flips the job on and off.
  if (in && in->key_pressed(engine::Key::Y)) TaxiWorkBtn();
  if (!TaxiDrivering) return;
  SceneObject* taxi = YourTaxi.get();
  // Being at the wheel of any other car ends the job. That also holds when the taxi no longer
  // exists, since null differs from the car he drives.
  if (drivering && CarObj.get() != taxi) {
    EndTaxiDrivering();
    return;
  }
  // He may step out for a while: at 49 m from the taxi the job goes on, at 51 m it is over.
  if (!drivering && taxi) {
    DisOfYourTaxi = engine::distance(object().position(), taxi->position());
    if (DisOfYourTaxi > kTaxiLeaveDistance) {
      EndTaxiDrivering();
      return;
    }
  }
  if (Wanted) EndTaxiDrivering();
}

// Can be called with no job running, as each reference is tested before use. The pointer loses its
// target first and is then hidden.
void Player::EndTaxiDrivering() {
  TaxiDrivering = false;
  if (SceneObject* p = YorPassenger.get()) world().destroy(p);
  YorPassenger = nullptr;
  if (GameStateSc) {
    if (engine::Component* look =
            find_partner(GameStateSc->PointerLook.get(), not_built::Pointers_Look))
      set_partner_ref(look, "LookPos", nullptr);
    if (SceneObject* pointer = GameStateSc->PointerLook.get()) pointer->set_active(false);
  }
}

// ---- Fields and methods
// ------------------------------------------------------------------------------------

void Player::list_vehicle_fields(engine::FieldList& f) {
  // The names are plain strings that the compiler does not compare with the members, so renaming a
  // member leaves its listed name unchanged.
  f.add("MotorTrans", MotorTrans);
  f.add("CarDoor", CarDoor);
  f.add("CardoorMainBon", CardoorMainBon);
  f.add("whitForCancelEnterCar", whitForCancelEnterCar);
  f.add("cancelEnterCar", cancelEnterCar);
  f.add("GetPoliceFallowing_DriveringMod", GetPoliceFallowing_DriveringMod);
  f.add("AcceptEnterCar", AcceptEnterCar);
  f.add("RequastEnterCar", RequastEnterCar);
  f.add("TimerHideBtnAccept", TimerHideBtnAccept);
  f.add("RayPos", RayPos);
  f.add("ChairPos", ChairPos);
  f.add("DisDoor", DisDoor);
  f.add("RotateValue", RotateValue);
  f.add("closeDoor", closeDoor);
  f.add("doorOpen", doorOpen);
  f.add("lDoor", lDoor);
  f.add("GetDriverPathsEnter", GetDriverPathsEnter);
  f.add("GetCarChap", GetCarChap);
  f.add("CarsInfoControllerSc", CarsInfoControllerSc);
  f.add("GetDisFristPoints", GetDisFristPoints);
  f.add("TargetPointDriver", TargetPointDriver);
  f.add("MiniNum", MiniNum);
  f.add("hitCar", hitCar);
  f.add("radyEnterMotor", radyEnterMotor);
  f.add("getMotorInfoSc", getMotorInfoSc);
  f.add("MotorChape", MotorChape);
  f.add("timer1", timer1);
  f.add("endingEnterCar", endingEnterCar);
  f.add("EndExitCar", EndExitCar);
  f.add("JumpExitCar", JumpExitCar);
  f.add("WatingActiveCC", WatingActiveCC);
  f.add("DiveVelocity", DiveVelocity);
  f.add("Tumbling", Tumbling);
  f.add("ExitMotorActive", ExitMotorActive);
  f.add("BtnAccept", BtnAccept);
  f.add("TaxiDrivering", TaxiDrivering);
  f.add("YorPassenger", YorPassenger);
  f.add("YourTaxi", YourTaxi);
  f.add("DisOfYourTaxi", DisOfYourTaxi);
}

// The entries capture this player by pointer, so they must not be called after he is destroyed.
void Player::list_vehicle_methods(engine::MethodList& m) {
  m.add("SetAcceptEnterCarBtn", [this] { SetAcceptEnterCarBtn(); });
  m.add("TaxiWorkBtn", [this] { TaxiWorkBtn(); });
  m.add("StartInDrivering", [this] { StartInDrivering(); });
  m.add("NoEnterDrivering", [this] { NoEnterDrivering(); });
  m.add("EndTaxiDrivering", [this] { EndTaxiDrivering(); });
  m.add("SetDriverWalking_Ai_Controler_Enter", [this] { SetDriverWalking_Ai_Controler_Enter(); });
  m.add("SetDriverWalking_Ai_Controler_Exit", [this] { SetDriverWalking_Ai_Controler_Exit(); });
}

void Player::align_at(const engine::SceneObject& vehicle, const engine::SceneObject& spot,
                      float step, bool& aligned) {
  // Shared by car and motorbike; the caller passes its own flag as aligned. The turn towards the
  // vehicle's heading goes on in every call, even after the flag is set.
  const Quat own = object().rotation();
  const Quat heading = vehicle.rotation();
  object().set_rotation(
      engine::slerp(own, engine::quat_xyzw(own.x, heading.y, own.z, heading.w), 5 * step));
  // Until then he is pinned to the spot at his own height. Afterwards the position is left alone,
  // so that the entry animation and the seat easing can move him.
  if (aligned) return;
  const Vec3 p = object().position();
  object().set_position({spot.position().x, p.y, spot.position().z});
  endLookingDoor = true;
  timer1 += step;
  // At 0.02 s a frame this takes about 15 calls. timer1 has to start at zero, or the wait is cut
  // short, which is why the callers reset it once he is lined up.
  if (timer1 >= kAlignSeconds) aligned = true;
}

}  // namespace game
