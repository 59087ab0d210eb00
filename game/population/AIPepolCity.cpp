/*
 * Runs one person of the city: walking from point to point, idling, working, fleeing, riding a
 * taxi, driving or leaving a car, and being parked for reuse. after_frame is the hub: it handles
 * death and parking first, then fleeing and the action named in GetAction, and last gravity and
 * getting out. Triggers and controller hits mostly set state such as Farar, HitWall and NextPath,
 * which the frame code acts on. The walking code turns the object and sets the animator's
 * WalkSpeed, without changing the position itself. Deactive, PepoleActive and on_became_visible
 * move the person between the manager's active and parked slots.
 */
#include "game/population/AIPepolCity.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "game/utilities/LayerMaskField.h"
#include "game/utilities/Partner.h"
#include "game/vehicles/CarDoorsInfo.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/weapons/Pounch_Hit.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kFleeRadius = 10;          // metres: closer threats keep it fleeing
constexpr float kFrightSensorSpeed = 5;    // km/h: slower sensor volumes frighten nobody
constexpr float kFrightBodySpeed = 1;      // m/s: slower vehicles frighten nobody
constexpr float kHitPointReach = 2.2f;     // metres: close enough to inspect the damage
constexpr float kHitPointSlack = 0.4f;     // metres the damage may move off while looked at
constexpr float kTaxiBoardDistance = 20;   // metres: the taxi is near enough to board
constexpr float kDestinationReach = 10;    // metres: the passenger gets out this near
constexpr float kFacingHalfAngle = 90;     // degrees: "in front of it"
constexpr float kShoveHalfAngle = 60;      // degrees: a shove from the front
constexpr const char* kShoveTag = "Tane";  // the tag of the shove moves
constexpr float kWalkerSpeed = 1.2f;       // m/s: a pedestrian's walk
constexpr float kMostPace = 4;             // a run is at most this many walks

// The speed of a vehicle whose collider this is: its traffic AI's, else its body's.
float vehicle_speed(const engine::Collider* c) {
  if (!c) return 0;
  SceneObject* root = c->object().root();
  // An enabled traffic AI answers for its car, with 0 once it has crashed or been stopped;
  // otherwise the rigid body's speed counts. Callers take the result as metres per second.
  if (auto* ai = root->get_component<CarAiBasic>(); ai && ai->enabled())
    return ai->Crashed || ai->stopMove ? 0 : ai->Speed;
  if (engine::RigidBody* b = c->attached_body()) return glm::length(b->velocity());
  return 0;
}

}  // namespace

SceneObject* AIPepolCity::mover_of(const engine::Collider& c) {
  // A collider on a child part leads to the object that carries the rigid body; without a body the
  // root of the hierarchy is taken.
  if (engine::RigidBody* b = c.attached_body()) return &b->object();
  return c.object().root();
}

// Keeps the manager once found. Until then each call searches again, so the result must be tested
// for null.
AiControl* AIPepolCity::manager() {
  if (!aiControlSc) {
    AIControlObj = world().find_with_tag("AI_Control");
    if (AIControlObj) aiControlSc = AIControlObj->get_component<AiControl>();
  }
  return aiControlSc.get();
}

// Fills only the references that are still empty, so it can be called again at start, on waking
// and on taking a seat.
void AIPepolCity::find_partners() {
  if (!Anim) Anim = object().get_component<engine::Animator>();
  if (!crc) crc = object().get_component<engine::CharacterController>();
  if (!SoundSrc) SoundSrc = object().get_component<engine::AudioSource>();
  if (!AnimPepDriver && !AnimPepDriverName.empty())
    AnimPepDriver = engine::find_animator_controller(AnimPepDriverName);
}

void AIPepolCity::set_collider(bool on) {
  // Trigger boxes keep their state. The solid ones go off in Drivering and come back on in
  // ExitCar.
  for (auto* box : object().get_components<engine::BoxCollider>())
    if (!box->is_trigger()) box->set_enabled(on);
}

void AIPepolCity::play_voice(const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                             bool one_shot) {
  engine::AudioSource* src = SoundSrc.get();
  // A sound already playing is not cut off: the new one is dropped, not queued.
  if (!src || clips.empty() || src->is_playing()) return;
  auto clip = clips[static_cast<size_t>(random().range_int(0, static_cast<int>(clips.size())))];
  if (one_shot) src->play_one_shot(clip, 1);
}

// ---- Start-up -------------------------------------------------------------------------------

void AIPepolCity::on_first_frame() {
  engine::World& w = world();
  Visible = false;
  find_partners();
  if (Passenger) GetAction = "Idle";
  GetSpeed = Speed;
  manager();
  PlayerCam = w.main_camera_object();
  Player = w.find_with_tag("Player");
  // The turning rate is half of Speed, so a Speed of 4 gives 2. Multiplied by the frame time, it
  // is the factor turn_toward gets.
  rotatevalue = Speed * 0.5f;
  // Each person draws its own walk and run values, so people do not all move at one pace.
  setSpeedAnimWalk = random().range_float(0.35f, 0.5f);
  setSpeedAnimRun = random().range_float(0.85f, 1.0f);
  // Whoever is not seated counts as already out of a car; on_trigger_enter lets sensor volumes
  // frighten only those with ExitOfCar set.
  if (!CarDrivering) ExitOfCar = true;
  if (!BoneHead)
    if (engine::Animator* a = anim()) BoneHead = a->humanoid_bone(engine::HumanBone::Head);
  // Fists are switched on for the length of a blow only.
  for (const ObjRef& fist : PounchBones)
    if (fist) fist->set_active(false);
  waitForNextVahshatSound = 0;
  start_done_ = true;
}

// ---- The frame ------------------------------------------------------------------------------

void AIPepolCity::after_frame() {
  engine::Animator* a = anim();
  // In police mode only the animation requests are cleared; the pedestrian logic below stands
  // aside.
  if (ActivePoliceMod) {
    end_anims(a);
    return;
  }
  if (Health <= 0 || dead) {
    // Anyone but a seated driver leaves its body and this behaviour behind at once.
    const bool leaves = !CarDrivering;
    // Whether it leaves is read before this call, so the answer does not depend on what Dead
    // changes.
    Dead();
    if (leaves) return;
    // A dead driver still has to come out of the seat, so ExitCar goes on frame after frame once a
    // door is set.
    ExitCar();
    end_anims(a);
    return;
  }
  if (!Visible) {
    Deactive();
    // Deactive may have parked or destroyed the person, and the rest of the frame must not run on
    // it then. Within MaxDis of the camera it carries on unseen.
    if (!object().active_self() || object().destroying() || !enabled()) return;
  }
  if (!GoToCar) {
    // Runs before the actions because they read the flags it updates: Idleing and Working, for
    // example, give way to walking when Farar or Vahshat is set.
    fararing();
    ActionWar();
    LookingTargets();
    if (InWorking) {
      Working();
    } else {
      // Without a next point there is nowhere to walk to. WatchHitPoint is spared because it heads
      // for CarDmgPoint instead.
      if (!NextPath && GetAction != "WatchHitPoint" && !CarDrivering) GetAction = "Idle";
      if (GetAction == "Walking" && !TargerAttack) {
        if (Passenger)
          GetAction = "Idle";
        else
          MoveRb();
      } else if (GetAction == "Idle" && !TargerAttack) {
        Idleing();
      } else if (GetAction == "WatchHitPoint" && !TargerAttack) {
        GoToHitPoint();
      }
    }
    // Fleeing, running into a wall and losing FozoliObj each set Endfozoli, which keeps the
    // pursuit from running.
    if (!Endfozoli) fozoli();
  }
  if (Passenger && SitInCar) {
    if (!TaxiDestination) {
      // Asked again on each frame until a destination has been set.
      if (AiControl* m = manager()) m->PassengerDestination(&object());
    } else if (engine::distance(object().position(), TaxiDestination->position()) <
               kDestinationReach) {
      // Near the destination this is reached frame after frame; ExitCarPassenger ignores the
      // repeats once its partner exists.
      ExitCarPassenger(GetTargetTaxi.get(), false, true, nullptr);
    }
  }
  CheakGrounded();
  // Tested a second time, so health lost during the steps above leads to death in this frame and
  // not the next.
  if (Health <= 0) {
    const bool leaves = !CarDrivering;
    Dead();
    if (leaves) return;
  }
  ExitCar();
  if (!GoToCar && !SitInCar && !CarDrivering) CheakListRbHit();
  end_anims(a);
}

// A startle, a shove or a shot reaction asked for goes back to 0 once it plays: left
// standing, it would play again and again.
void AIPepolCity::end_anims(engine::Animator* a) {
  if (!a) return;
  const engine::AnimatorStateInfo now = a->current_state();
  // The request is cleared only once the tagged state is playing. Cleared earlier, it could be
  // gone before the animator has acted on it.
  if (a->get_int("Tars") > 0 && now.has_tag("Tars")) a->set_int("Tars", 0);
  if (now.has_tag(kShoveTag)) {
    a->set_int("Tane_F", 0);
    a->set_int("Tane_B", 0);
  }
  if (GetBulet && now.has_tag("GetBullets")) {
    a->set_int("GetBullet", 0);
    GetBulet = false;
  }
}

void AIPepolCity::turn_toward(Vec3 target, float factor) {
  SceneObject& o = object();
  Vec3 d = target - o.position();
  // Only the heading counts: a target higher or lower must not tilt the body.
  d.y = 0;
  // On top of the target there is no direction to normalise, so the heading stays.
  if (glm::length(d) < 1e-3f) return;
  // The factor is the share of the remaining turn made in this call: at 0.1, a turn of 90 degrees
  // closes by 9, and the next call by a tenth of what is left.
  o.set_rotation(engine::slerp(o.rotation(), engine::look_rotation(glm::normalize(d)), factor));
}

void AIPepolCity::MoveRb() {
  engine::Animator* a = anim();
  if (!a || !a->enabled() || !object().active_in_hierarchy()) return;
  a->set_bool("Idels", false);
  a->set_int("Cherlik", 0);
  const float step = dt();
  // Steering happens on every second frame but uses one frame's time, so changing this test also
  // changes how fast people turn. It is off during flight and pursuit because fararing and fozoli
  // set the heading then.
  if (world().time().frame_count % 2 == 0 && !FozoloActive && !lookinver && !CarDrivering &&
      !SitInCar) {
    if (SceneObject* next = NextPath.get()) {
      turn_toward(next->position(), step * rotatevalue * pace());
      // In flight fararing blends WalkSpeed toward the run value; blending toward the walk here
      // would pull against it.
      if (!Farar && !Vahshat)
        a->set_float("WalkSpeed", engine::lerp(a->get_float("WalkSpeed"), setSpeedAnimWalk, step));
    }
    a->set_int("Tane_F", 0);
    a->set_int("Tane_B", 0);
  }
  // Sends the person back to the point it last reached. HitWall stands until SelectNextPaths
  // clears it, so this repeats on each call until then.
  if (HitWall) NextPath = ThisPath;
}

// How many times a walker's speed it runs: a runner turns that much faster, on a walker's
// circle; at a walker's rate it would run round a walk point close by and never reach it.
float AIPepolCity::pace() const {
  const engine::CharacterController* c = crc.get();
  // Without a controller there is no speed to measure, and a walker needs no faster turn.
  if (!c || !(Farar || Vahshat)) return 1;
  Vec3 v = c->velocity();
  // The speed of a fall must not count as running.
  v.y = 0;
  // At 3 m/s this gives 3 / 1.2 = 2.5; at 6 m/s the result of 5 is cut to 4, and anything slower
  // than a walk counts as 1.
  return std::clamp(glm::length(v) / kWalkerSpeed, 1.0f, kMostPace);
}

void AIPepolCity::SelectNextPaths() {
  if (dead || ActivePoliceMod) return;
  HitWall = false;
  std::vector<ObjRef> options;
  // Next points that no longer exist are passed over, and with none left the current NextPath is
  // kept.
  for (const ObjRef& r : GetPoints)
    if (r) options.push_back(r);
  if (options.empty()) return;
  // A single option is taken even if it leads back, as it is the only way on. It also stands when
  // every option is the last point.
  SceneObject* chosen = options.front().get();
  if (options.size() > 1) {
    // Never straight back where it came from while another way exists.
    std::vector<SceneObject*> onward;
    for (const ObjRef& r : options)
      if (r.get() != LastPoint.get()) onward.push_back(r.get());
    if (!onward.empty()) {
      rndNextPath = random().range_int(0, static_cast<int>(onward.size()));
      chosen = onward[static_cast<size_t>(rndNextPath)];
    }
  }
  NextPath = chosen;
  // Must come after the choice. Walking from A to B, LastPoint is still A while B's options are
  // compared, so A is left out; only then does B become the last point.
  LastPoint = ThisPath;
}

void AIPepolCity::Idleing() {
  engine::Animator* a = anim();
  if (Passenger) {
    // Set on an earlier frame, once the taxi was near. EnterCar then sets GoToCar, which keeps
    // after_frame from coming here again.
    if (EnterCarPassenger) {
      EnterCar(GetTargetTaxi.get(), false);
      return;
    }
    if (a) {
      a->set_float("WalkSpeed", 0);
      a->set_bool("Idels", true);
    }
    if (SceneObject* taxi = GetTargetTaxi.get()) {
      turn_toward(taxi->position(), dt() * rotatevalue);
      // Within 20 m the boarding is only noted; the next call starts it.
      if (engine::distance(taxi->position(), object().position()) < kTaxiBoardDistance)
        EnterCarPassenger = true;
    }
    return;
  }
  if (Farar || Vahshat || FozoloActive) {
    if (a) {
      a->set_bool("Idels", false);
      a->set_int("Cherlik", 0);
    }
    // From the next frame on, after_frame picks MoveRb instead of this method.
    GetAction = "Walking";
    return;
  }
  if (a) {
    a->set_float("WalkSpeed", 0);
    a->set_bool("Idels", true);
  }
}

void AIPepolCity::Working() {
  engine::Animator* a = anim();
  if (Farar || Vahshat || FozoloActive) {
    if (a) {
      a->set_bool("Working", false);
      a->set_int("Cherlik", 0);
    }
    // Fright ends the job: the person becomes a walker, and Deactive then parks it among the
    // pedestrians and not in Workers.
    InWorking = false;
    GetAction = "Walking";
    return;
  }
  if (a) {
    a->set_float("WalkSpeed", 0);
    a->set_bool("Working", true);
  }
  // Started again only when the source is silent, so the sound repeats without overlapping itself.
  if (engine::AudioSource* src = SoundSrc.get(); src && WorkingSound && !src->is_playing())
    src->play_one_shot(WorkingSound, 1);
}

void AIPepolCity::GoToHitPoint() {
  SceneObject* spot = CarDmgPoint.get();
  engine::Animator* a = anim();
  if (!spot || Farar) return;
  const float step = dt();
  // Once looking, the wreck rocking on its springs does not send it walking again.
  const bool looking = a && a->get_int("Cherlik") > 0;
  // Looking starts within 2.2 m, but walking resumes only beyond 2.6 m; the gap keeps it from
  // switching to and fro at the edge.
  const float reach = kHitPointReach + (looking ? kHitPointSlack : 0.0f);
  if (engine::distance(object().position(), spot->position()) > reach) {
    if (a) {
      a->set_bool("Idels", false);
      a->set_int("Cherlik", 0);
      a->set_float("WalkSpeed", engine::lerp(a->get_float("WalkSpeed"), setSpeedAnimRun, 2 * step));
    }
    turn_toward(spot->position(), step * rotatevalue);
  } else {
    // 0 means not chosen yet, so the draw starts at 1. The choice is then kept, or the animation
    // would change from frame to frame.
    if (rndCherlik == 0) rndCherlik = random().range_int(1, 7);
    if (a) {
      a->set_float("WalkSpeed", 0);
      a->set_int("Cherlik", rndCherlik);
    }
  }
  // LookingTargets runs earlier in the frame, so the head follows this from the next frame.
  TargetLooking = spot;
}

void AIPepolCity::LookingTargets() {
  SceneObject* head = BoneHead.get();
  if (!head) return;
  SceneObject* target = TargetLooking.get();
  if (target) {
    Vec3 to = target->position() - object().position();
    // The angle is measured from the body's forward, not the head's, so a head already turned
    // cannot widen its own limit.
    if (glm::length(to) > 1e-3f && engine::angle(object().forward(), to) < maxAngleLookHead) {
      head->look_at(target->position());
      // The offset must follow look_at, which would otherwise overwrite it.
      head->rotate(HeadBoneOffset);
      return;
    }
  }
  // With no target, or one outside the angle, the head goes back to no rotation of its own
  // relative to its parent.
  head->set_local_rotation(engine::Quat(1, 0, 0, 0));
}

void AIPepolCity::fozoli() {
  // Police and attackers only pause here; losing FozoliObj ends the pursuit by setting Endfozoli.
  if (Police || !FozoliObj || TargerAttack) {
    if (!FozoliObj) {
      FozoloActive = false;
      Endfozoli = true;
    }
    return;
  }
  engine::Animator* a = anim();
  const float step = dt();
  const float d = engine::distance(object().position(), FozoliObj->position());
  if (d < FozoliDis) {
    FozoloActive = true;
    turn_toward(FozoliObj->position(), step * rotatevalue);
    if (a)
      a->set_float("WalkSpeed", engine::lerp(a->get_float("WalkSpeed"), setSpeedAnimRun, 2 * step));
  } else {
    // Out of range, only the active flag drops. Endfozoli stays false, so the pursuit resumes when
    // the object is near again.
    FozoloActive = false;
    Endfozoli = false;
  }
  // Must follow the blend above: inside FozoliDisEnd the 0 replaces the run value, and the person
  // stands still while turning to face the object.
  if (d < FozoliDisEnd && a) a->set_float("WalkSpeed", 0);
}

void AIPepolCity::fararing() {
  if (ActivePoliceMod) return;
  engine::Animator* a = anim();
  const float step = dt();
  // A wall suspends the flight even while Farar is set: neither branch runs then, and MoveRb sends
  // the person back to ThisPath.
  if ((Farar || Vahshat) && !HitWall) {
    FozoloActive = false;
    if (a) a->set_int("Tars", 0);
    // It can never get away from itself, so a threat that is its own object ends the flight.
    if (TargetFararObj.get() == &object()) {
      Farar = false;
      Vahshat = false;
      return;
    }
    // With no known threat it runs from the player.
    if (!TargetFararObj) TargetFararObj = Player;
    if (SceneObject* t = TargetFararObj.get()) {
      if (engine::distance(object().position(), t->position()) < kFleeRadius) {
        // Keeps MoveRb from steering toward the next point while the heading is set here.
        lookinver = true;
        Vec3 e = object().euler();
        // lerp_angle goes the short way round: from 350 to 10 degrees it turns by 20, not back by
        // 340.
        e.y = engine::lerp_angle(e.y, flight_heading(*t), step * 4);
        object().set_euler(Vec3(0, e.y, 0));
      } else {
        lookinver = false;
        // Distance ends Farar only; Vahshat stands, and while it does this branch goes on.
        Farar = false;
      }
    }
    Endfozoli = true;
    if (a) {
      a->set_int("Cherlik", 0);
      a->set_float("WalkSpeed", engine::lerp(a->get_float("WalkSpeed"), setSpeedAnimRun, step * 4));
    }
    if (Vahshat && !SoundVahshat.empty()) {
      tiemerVahshatSound += step;
      // Each sound draws a new wait of 3 to 9 seconds. on_first_frame sets the wait to 0, so the
      // first one comes almost at once.
      if (tiemerVahshatSound > waitForNextVahshatSound && SoundSrc && !SoundSrc->is_playing()) {
        play_voice(SoundVahshat, true);
        waitForNextVahshatSound = random().range_float(3, 9);
        tiemerVahshatSound = 0;
      }
    }
    if (Farar) play_voice(SoundFarar, true);
  } else if (!Farar) {
    // With Farar false, Vahshat can still be set here only if a wall has stopped the run.
    if (Vahshat) {
      CanselAttack();
      return;
    }
    if (a && a->enabled() && object().active_in_hierarchy())
      a->set_float("WalkSpeed", engine::lerp(a->get_float("WalkSpeed"), setSpeedAnimWalk, step));
  }
  if (Vahshat) CanselAttack();
}

// Which way it runs from a threat close by: along a vehicle's heading, out of its path
// ahead; straight away from someone on foot, who turns as he pleases (taking his heading,
// it would run past him, or round him as he turns to follow it).
float AIPepolCity::flight_heading(SceneObject& threat) const {
  Vec3 away = object().position() - threat.position();
  away.y = 0;
  // On the very same spot there is no direction away, so the threat's own heading is used even for
  // someone on foot.
  if (!on_foot(threat) || glm::length(away) < 1e-3f) return threat.euler().y;
  return engine::euler_from_quat(engine::look_rotation(away)).y;
}

bool AIPepolCity::on_foot(const SceneObject& o) {
  // Only tags decide, so a person with a tag not listed here is fled from along its heading, as a
  // vehicle is.
  for (const char* tag : {"Player", "Pepol_AI", "AI_HPolice", "Actor_AI"})
    if (o.compare_tag(tag)) return true;
  return false;
}

bool AIPepolCity::running_from_someone() const {
  const SceneObject* threat = TargetFararObj.get();
  return Farar && threat && on_foot(*threat);
}

void AIPepolCity::CheakGrounded() {
  engine::CharacterController* c = crc.get();
  // With the controller off, as for a seated driver, there is no fall to work out.
  if (!c || !c->enabled()) return;
  if (c->is_grounded()) {
    moveVector = Vec3(0);  // landed: the fall starts over next time
    return;
  }
  Vec3 g(0, -9.81f, 0);
  if (auto* physics = world().system<engine::PhysicsWorld>()) g = physics->gravity();
  // moveVector is a speed, so the frame time enters twice: here for the speed and below for the
  // distance. After half a second at 9.81 it is about 4.9 m/s downward.
  moveVector += g * dt();
  c->move(moveVector * dt());
}

// ---- Parking and waking --------------------------------------------------------------------

void AIPepolCity::reset_animation() {
  if (engine::Animator* a = anim()) {
    a->set_float("RedyAttack", 0);
    a->set_int("Tars", 0);
    a->set_bool("Idels", false);
    a->set_int("Cherlik", 0);
    // Switched off after the parameters have been cleared, so the person wakes walking and not in
    // its last pose; PepoleActive switches the animator on again.
    a->set_enabled(false);
  }
  GetAction = "Walking";
}

void AIPepolCity::Deactive() {
  // Without a camera there is no distance to measure, so parking waits for a later frame.
  if (!PlayerCam) {
    PlayerCam = world().main_camera_object();
    return;
  }
  if (engine::distance(PlayerCam->position(), object().position()) <= MaxDis) return;
  AiControl* m = manager();
  if (InWorking) {
    // The test keeps a worker from being listed twice.
    if (m && !AiControl::holds(m->Workers, &object())) m->Workers.push_back(&object());
    reset_animation();
    Vahshat = false;
    TargerAttack.reset();
    lookinver = false;
    Farar = false;
    InWorking = false;
    if (WorkingTools) WorkingTools->set_active(false);
    object().set_active(false);
    return;
  }
  // Reuse is limited: each parking adds 1 to curentActive. With a MaxStepActive of 3 and a start
  // at 0, the person is parked three times and destroyed the fourth.
  if (curentActive >= MaxStepActive) {
    DestroyThisDeactive = true;
  } else if (!CarDrivering && !UseForDrivers && !DestroyThisDeactive) {
    if (m) {
      // Takes a parked slot and gives up the active one; PepoleActive and on_became_visible do the
      // reverse.
      AiControl::take_slot(m->PepolDeactives, &object());
      AiControl::clear_slot(m->Pepolactives, &object());
    }
    if (!Passenger) {
      Health = 100;
      reset_animation();
      Vahshat = false;
      TargerAttack.reset();
      lookinver = false;
      Farar = false;
      curentActive += 1;
      object().set_layer(17);
      if (engine::CharacterController* c = crc.get()) c->set_enabled(false);
    }
  }
  if (DestroyThisDeactive) {
    world().destroy(&object());
    return;
  }
  if (UseForDrivers) {
    // ExitCar sets LastCarDrivingObj, so a pooled driver who has left a car is destroyed here,
    // while one still seated keeps his driving state for the next use.
    if (LastCarDrivingObj) {
      world().destroy(&object());
      return;
    }
    CarDrivering = true;
    if (engine::CharacterController* c = crc.get()) c->set_enabled(false);
    if (engine::Animator* a = anim()) {
      a->set_bool("Idels", false);
      a->set_int("Cherlik", 0);
      a->set_bool("Drivering", true);
    }
    Vahshat = false;
    Farar = false;
    ExitOfCar = false;
  }
  // A passenger is neither reset nor switched off, so a taxi ride goes on out of sight.
  if (Passenger) return;
  // Parked off its feet, it wakes standing.
  if (HitCar || RR) EndHitCarEffect();
  HitCar = false;
  SetLayerAgain = false;
  // Touches noted before parking must not count when the person wakes somewhere else.
  ListHitOtherRb.clear();
  in_hit_volume_.clear();
  object().set_active(false);
  // AIDeriverPoints::after_frame takes the disabled behaviour as the sign that a driver can go
  // back to the pool, so this must stay.
  set_enabled(false);
}

void AIPepolCity::PepoleActive() {
  if (ActivePoliceMod) return;
  find_partners();
  set_enabled(true);
  // A driver gets neither controller nor slot here; only the behaviour and the object are switched
  // on.
  if (!CarDrivering) {
    if (engine::CharacterController* c = crc.get()) c->set_enabled(true);
    if (engine::Animator* a = anim()) a->set_enabled(true);
    Visible = true;
    if (InWorking) {
      if (WorkingTools) WorkingTools->set_active(true);
    } else if (!UseForDrivers) {
      if (AiControl* m = manager()) AiControl::take_slot(m->Pepolactives, &object());
    }
  }
  object().set_active(true);
}

void AIPepolCity::on_became_visible() {
  if (ActivePoliceMod) return;
  set_enabled(true);
  Visible = true;
  if (dead || UseForDrivers) return;
  PepoleActive();
  // PepoleActive has just taken an active slot, so the parked one is cleared, or the manager would
  // hold the person in both. Workers use neither.
  if (!InWorking)
    if (AiControl* m = manager()) AiControl::clear_slot(m->PepolDeactives, &object());
}

void AIPepolCity::on_became_invisible() {
  // Only lowers the flag; after_frame then calls Deactive, which parks the person once the camera
  // is farther away than MaxDis.
  Visible = false;
}

// ---- Vehicles and touches ---------------------------------------------------------------------

void AIPepolCity::frightened_by(SceneObject* vehicle) {
  // 0 means no startle, so a draw of 0 sends the person back without the animation.
  if (engine::Animator* a = anim()) a->set_int("Tars", random().range_int(0, 7));
  // Back to the point it came from or, if there is none yet, to the one it last reached.
  SceneObject* back = LastPoint ? LastPoint.get() : ThisPath.get();
  if (back) NextPath = back;
  GetTarget = vehicle;
}

void AIPepolCity::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other) return;
  SceneObject& other = e.other->object();
  // The body volume feeds the vehicle-hit list and feels a car driving into it; the
  // rest is felt through the capsule.
  const bool body_volume = from_hit_volume(e);
  if (body_volume) hit_volume_enter(*e.other);
  if (ExitOfCar && !ActivePoliceMod && !body_volume) {
    if (other.compare_tag("SensorColl")) {
      const float kmh = vehicle_speed(e.other) * 3.6f;
      // At 1.5 m/s the volume moves at 5.4 km/h and frightens; at 1.3 m/s it makes 4.68 and does
      // not.
      if (kmh > kFrightSensorSpeed) {
        GetTarget = &other;
        targetSpeed = kmh;
        Vec3 to = other.position() - object().position();
        to.y = 0;
        // Only a threat in the front half startles. From behind, the flight starts without the
        // animation.
        if (glm::length(to) > 1e-3f && engine::angle(object().forward(), to) < kFacingHalfAngle)
          if (engine::Animator* a = anim()) a->set_int("Tars", random().range_int(0, 7));
        Farar = true;
        TargetFararObj = &other;
        SceneObject* back = LastPoint ? LastPoint.get() : ThisPath.get();
        if (back) NextPath = back;
        if (!GetDoorPos) Endfozoli = true;
        TargetLooking = &other;
      }
    } else if (!Vahshat && !running_from_someone()) {
      // Startled aside by a vehicle, it is over at the next thing it comes into. Running
      // from someone on foot, the volumes it passes through (the path's walk and road
      // points, people's body volumes, the fist that sent it running) are nothing run
      // into: that flight ends beyond his reach or at a wall.
      Farar = false;
      lookinver = false;
    }
  }
  // Stands outside the test above, so the body volume feels it too. Trigger colliders are left
  // out: only the solid vehicle counts here.
  if ((other.compare_tag("Car") || other.compare_tag("Motor") || other.compare_tag("CarAI")) &&
      vehicle_speed(e.other) > kFrightBodySpeed && !e.other->is_trigger()) {
    frightened_by(mover_of(*e.other));
    Farar = true;
  }
}

void AIPepolCity::on_trigger_exit(const engine::TriggerEvent& e) {
  // Only the body volume keeps a list, so other exits need nothing.
  if (e.other && from_hit_volume(e)) hit_volume_exit(*e.other);
}

void AIPepolCity::on_controller_hit(const engine::ControllerHit& hit) {
  if (!hit.object) return;
  SceneObject& other = *hit.object;
  if (other.compare_tag("Builldings") && !ActivePoliceMod) {
    // Stops the flight in fararing and makes MoveRb turn back to ThisPath.
    HitWall = true;
    lookinver = false;
    FozoloActive = false;
    Endfozoli = true;
  }
  // On the way to a car, walls are still noted above, but shoves and startles are left out.
  if (GoToCar) return;
  engine::Animator* a = anim();
  const bool person = other.compare_tag("Player") || other.compare_tag("Pepol_AI") ||
                      other.compare_tag("AI_HPolice");
  // Pressed against someone, it is shoved once at a time, not at every touch.
  const bool shoved = in_state_tagged(a, kShoveTag);
  if (person && !TargerAttack && a && !shoved) {
    // 0 means no shove, so some touches pass without one.
    const int shove = random().range_int(0, 4);
    Vec3 to = other.position() - object().position();
    // Someone at 45 degrees from forward gives a shove from the front, someone at 90 degrees one
    // from behind.
    if (engine::angle(object().forward(), to) < kShoveHalfAngle)
      a->set_int("Tane_F", shove);
    else
      a->set_int("Tane_B", shove);
  }
  const bool vehicle =
      other.compare_tag("Car") || other.compare_tag("Motor") || other.compare_tag("CarAI");
  // Whatever has no rigid body counts as standing still.
  const float v = hit.body ? glm::length(hit.body->velocity()) : 0;
  if ((vehicle || hit.body) && a) {
    // Brushing past a car standing still startles nobody.
    if (v > kFrightBodySpeed) a->set_int("Tars", random().range_int(0, 7));
  }
  // A car standing across the way (on a crossing, say) sends a walker back to the point it came
  // from, as a wall does: pressing on against it, it would keep the car braking for good.
  if (vehicle && v <= kFrightBodySpeed && ExitOfCar && !Farar && !Vahshat && !TargerAttack &&
      ThisPath)
    NextPath = ThisPath;
}

// ---- Car drivers ----------------------------------------------------------------------------

void AIPepolCity::Drivering() {
  find_partners();
  if (engine::Animator* a = anim()) {
    // Compared first, so a repeated call does not set the same controller again.
    if (AnimPepDriver && a->controller() != AnimPepDriver) a->set_controller(AnimPepDriver);
    a->set_bool("Drivering", true);
  }
  CarDrivering = true;
  ExitOfCar = false;
  // Capsule and solid boxes go off together, as they would press against the car around the seat.
  // ExitCar switches both on again.
  if (engine::CharacterController* c = crc.get()) c->set_enabled(false);
  set_collider(false);
}

void AIPepolCity::seat_again() {
  Drivering();
  if (engine::Animator* a = anim()) {
    a->set_bool("Idels", false);
    a->set_int("Cherlik", 0);
  }
  Vahshat = false;
  Farar = false;
  TargerAttack.reset();
  FozoliObj.reset();
  // A door left over from the last exit would start ExitCar again as soon as CarDrivingObj is set.
  GetDoorPos.reset();
  LastCarDrivingObj.reset();  // a driver again, not one who left a car
}

void AIPepolCity::OpenDoorCar() {
  SceneObject* hinge = GetCarDoorMainBone.get();
  SceneObject* car = CarDrivingObj.get();
  if (!hinge || !car) return;
  if (auto* info = car->get_component<CarsInfoController>()) {
    // The door's info is added on first need and then fetched again below, so a hinge that still
    // has none is left shut.
    if (!hinge->get_component<CarDoorsInfo>()) info->AddCarDoorInfo_Actors(hinge);
    // The hinge has no "OpenDoor" method to call: swing it open as the player does.
    if (auto* door = hinge->get_component<CarDoorsInfo>()) door->OpeningDoorActive(info->OpenRot);
  }
  // Cleared after the first try, because ExitCar calls this on every frame and the door is to be
  // opened once.
  GetCarDoorMainBone.reset();
}

void AIPepolCity::ExitCar() {
  // Does nothing until both a door and a car are set, then works over many frames: slide toward
  // the door, wait for the exit animation to end, drop to the ground and, on a later frame, come
  // free of the car.
  SceneObject* door = GetDoorPos.get();
  SceneObject* car = CarDrivingObj.get();
  if (!door || !car) return;
  engine::Animator* a = anim();
  auto* info = car->get_component<CarsInfoController>();
  const bool overturned = info && info->CarChap;
  const float step = dt();
  Vec3 lp = object().local_position();
  if (!overturned && door->name() == "Door_FL") {
    if (a) a->set_bool(ExitTheft ? "Exit_Theft_L" : "ExitCarL", true);
    // The factor is the share of the remaining way: with frames of 0.02 s and a rate of 2, each
    // covers 4 percent of it. With ExitTheft the rate of 0.05 hardly moves the person.
    lp.x = engine::lerp(lp.x, door->local_position().x, step * (ExitTheft ? 0.05f : 2.0f));
    object().set_local_position(lp);
    lDoor = true;
  }
  if (door->name() == "Door_FR") {
    if (ExitTheft) {
      // Pulled out of the far door: dragged across the passenger seat to it.
      if (a) a->set_bool("Exit_Theft_R", true);
      lp.x = engine::lerp(lp.x, door->local_position().x, step * 0.9f);
      object().set_local_position(lp);
    } else {
      if (a) a->set_bool("ExitCarR", true);
      lp.x = engine::lerp(lp.x, door->local_position().x + 1.45f, step * 0.9f);
      object().set_local_position(lp);
    }
    lDoor = false;
  }
  if (info) info->RemoveFreeDoorsItems();
  if (a) a->set_bool("Drivering", false);
  if (!ExitTheft) OpenDoorCar();
  // The walking state marks the end of the exit animation. Without an animator there is nothing to
  // wait for, so the exit finishes at once.
  const bool back_on_foot = !a || a->current_state().is_name("Blend_Tree_Move");
  if (!back_on_foot) return;
  set_collider(true);
  // The first pass only sets the person on the ground; the return leaves the separation from the
  // car to the next frame.
  if (!ActiveCollsExit) {
    // Out of the seat and down on the street beside the car: dropped from above, an open
    // door would catch it and hold it up in the air.
    Vec3 p = object().position();
    if (AiControl* m = manager()) p.y = m->ground_height(p);
    object().set_position(p);
    ActiveCollsExit = true;
    return;
  }
  // Comes after the slide, whose local positions are measured from the parent.
  object().set_parent(nullptr);
  if (engine::CharacterController* c = crc.get()) c->set_enabled(true);
  LastCarDrivingObj = car;
  CarDrivingObj.reset();
  CarDrivering = false;
  if (a) {
    a->set_bool("ExitCarL", false);
    a->set_bool("ExitCarR", false);
    a->set_bool("Exit_Theft_L", false);
    a->set_bool("Exit_Theft_R", false);
  }
  // Without a door ExitCar stops at its first test, and clearing ActiveCollsExit makes the next
  // exit begin with the drop to the ground again.
  GetDoorPos.reset();
  GetCarDoorMainBone.reset();
  ActiveCollsExit = false;
  // Also read by AIDeriverPoints, which then no longer reports a police driver as seated.
  ExitOfCar = true;
}

// ---- Taxi passengers ----------------------------------------------------------------------------

void AIPepolCity::EnterCar(SceneObject* GetCarObj, bool PikupThisActorItem) {
  if (engine::Animator* a = anim()) {
    a->set_bool("Idels", false);
    a->set_int("Tane_F", 0);
    a->set_int("Tane_B", 0);
    a->set_int("Cherlik", 0);
  }
  // Set even when no partner is added below. From then on after_frame skips walking, fleeing and
  // the other actions.
  GoToCar = true;
  // One partner at a time: a second request while it exists changes nothing.
  if (H_AI_EnterCarsSc || !GetCarObj) return;
  engine::Behaviour* b = add_partner(object(), not_built::H_AI_EnterCars);
  if (!b) return;
  H_AI_EnterCarsSc = b;
  // The partner is known only by name, so these strings must match the fields it lists.
  set_partner_ref(b, "CarObj", GetCarObj);
  set_partner_field(b, "PikupThisActorItem", PikupThisActorItem);
}

void AIPepolCity::ExitCarPassenger(SceneObject* GetCarObj, bool DontCloseDoor,
                                   bool ExitCarThisActorItem, SceneObject* ExitLocation) {
  // Needs a passenger already seated, and one exit at a time.
  if (H_AI_ExitCarsSc || !SitInCar) return;
  engine::Behaviour* b = add_partner(object(), not_built::H_AI_ExitCars);
  if (!b) return;
  H_AI_ExitCarsSc = b;
  set_partner_ref(b, "CarObj", GetCarObj);
  set_partner_ref(b, "ChairPos", CarChairPosObj.get());
  set_partner_field(b, "DontCloseDoor", DontCloseDoor);
  set_partner_field(b, "ExitCarThisActorItem", ExitCarThisActorItem);
  // Without a location the partner's field is left as it is.
  if (ExitLocation) set_partner_ref(b, "ExitLocation", ExitLocation);
}

// ---- Fields and methods ------------------------------------------------------------------------

void AIPepolCity::list_fields(engine::FieldList& f) {
  // The strings are the keys by which fields are found, odd spellings included, so renaming a
  // member must not change its string.
  f.add("Health", Health);
  f.add("Jobs", Jobs);
  f.add("Police", Police);
  f.add("ActivePoliceMod", ActivePoliceMod);
  f.add("UseForDrivers", UseForDrivers);
  f.add("CarDrivering", CarDrivering);
  f.add("Passenger", Passenger);
  f.add("GetTargetTaxi", GetTargetTaxi);
  f.add("CarDrivingObj", CarDrivingObj);
  f.add("NextPath", NextPath);
  f.add("LastPoint", LastPoint);
  f.add("ThisPath", ThisPath);
  f.add("Anim", Anim);
  // Listed as a name; find_partners looks up the controller it stands for.
  f.add("AnimPepDriver", AnimPepDriverName);
  f.add("Speed", Speed);
  f.add("PlayerCam", PlayerCam);
  f.add("Player", Player);
  f.add("AIControlObj", AIControlObj);
  f.add("DeadObj", DeadObj);
  f.add("DeadPos", DeadPos);
  f.add("BoneHead", BoneHead);
  f.add("BonePelvis", BonePelvis);
  f.add("TargetLooking", TargetLooking);
  f.add("SoundSrc", SoundSrc);
  f.add("MaxDis", MaxDis);
  f.add("setSpeedAnimWalk", setSpeedAnimWalk);
  f.add("setSpeedAnimRun", setSpeedAnimRun);
  f.add("Farar", Farar);
  f.add("Visible", Visible);
  f.add("crc", crc);
  f.add("GetPoints", GetPoints);
  f.add("GetAction", GetAction);
  f.add("DestroyThisDeactive", DestroyThisDeactive);
  f.add("GetSpeed", GetSpeed);
  f.add("InWorking", InWorking);
  f.add("rotatevalue", rotatevalue);
  f.add("HitWall", HitWall);
  f.add("EnterCarPassenger", EnterCarPassenger);
  f.add("WorkingTools", WorkingTools);
  f.add("GetDoorPos", GetDoorPos);
  f.add("ExitOfCar", ExitOfCar);
  f.add("GetCarDoorMainBone", GetCarDoorMainBone);
  f.add("lDoor", lDoor);
  f.add("LastCarDrivingObj", LastCarDrivingObj);
  f.add("ExitTheft", ExitTheft);
  f.add("CarDmgPoint", CarDmgPoint);
  f.add("rndCherlik", rndCherlik);
  f.add("MaxStepActive", MaxStepActive);
  f.add("curentActive", curentActive);
  f.add("GetTarget", GetTarget);
  f.add("targetSpeed", targetSpeed);
  f.add("ActiveCollsExit", ActiveCollsExit);
  f.add("TargerAttack", TargerAttack);
  f.add("Vahshat", Vahshat);
  f.add("FozoliObj", FozoliObj);
  f.add("FozoloActive", FozoloActive);
  f.add("Endfozoli", Endfozoli);
  f.add("FozoliDis", FozoliDis);
  f.add("FozoliDisEnd", FozoliDisEnd);
  f.add("TargetFararObj", TargetFararObj);
  f.add("lookinver", lookinver);
  f.add("waitForNextVahshatSound", waitForNextVahshatSound);
  f.add("tiemerVahshatSound", tiemerVahshatSound);
  f.add("moveVector", moveVector);
  f.add("maxAngleLookHead", maxAngleLookHead);
  f.add("HeadBoneOffset", HeadBoneOffset);
  f.add("rndNextPath", rndNextPath);
  f.add("GoToCar", GoToCar);
  f.add("H_AI_EnterCarsSc", H_AI_EnterCarsSc);
  f.add("H_AI_ExitCarsSc", H_AI_ExitCarsSc);
  f.add("CarChairPosObj", CarChairPosObj);
  f.add("SitInCar", SitInCar);
  f.add("TaxiDestination", TaxiDestination);
  f.add("dead", dead);
  f.add("timerAttack", timerAttack);
  f.add("RndTimeAttack", RndTimeAttack);
  f.add("GetPounchLevel", GetPounchLevel);
  f.add("rndActionAttack", rndActionAttack);
  f.add("GetBulet", GetBulet);
  f.add("GetShooterObj", GetShooterObj);
  f.add("GetDeadObj", GetDeadObj);
  f.add("RR", RR);
  f.add("CarHit", CarHit);
  f.add("excount", excount);
  f.add("raypos", raypos);
  f.add("RayLength", RayLength);
  add_layer_mask_field(f, "LyHit", LyHit);
  f.add("GetHitOther", GetHitOther);
  f.add("ListHitOtherRb", ListHitOtherRb);
  f.add("SetLayerAgain", SetLayerAgain);
  f.add("HitCar", HitCar);
  f.add("SpeedHitCar", SpeedHitCar);
  f.add("timerStand", timerStand);
  f.add("CP", CP);
  f.add("Zareb", Zareb);
  f.add("MaxMinTimeAttack", MaxMinTimeAttack);
  f.add("PounchBones", PounchBones);
  f.add("PunchLevel", PunchLevel);
}

void AIPepolCity::list_methods(engine::MethodList& m) {
  // Callers find these methods by string, so the spelling must stay. The lambdas hold this, so the
  // list must not be used after the person is gone.
  m.add("Drivering", [this] { Drivering(); });
  m.add("OpenDoorCar", [this] { OpenDoorCar(); });
  m.add("Deactive", [this] { Deactive(); });
  m.add("PepoleActive", [this] { PepoleActive(); });
  m.add("SelectNextPaths", [this] { SelectNextPaths(); });
  m.add("CanselAttack", [this] { CanselAttack(); });
}

}  // namespace game
