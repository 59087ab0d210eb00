/*
 * Swings a door hinge between its rest rotation and an opening target, a little each frame.
 * OpeningDoorActive and CloseingDoorActive only set flags and enable the component; after_frame
 * then runs the matching step until the hinge angle passes a limit, and the step disables the
 * component again. OpenDoor stays true through the whole closing swing. The rest rotation has to
 * be taken before the hinge first moves, since both swings and ResetDoors rely on it.
 */
#include "game/vehicles/CarDoorsInfo.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace game {

namespace {

// Degrees from rest on one Euler axis, measured the short way round, so a
// right-hand door (whose angles read just under 360) closes like a left one.
float from_rest(float euler_deg) {
  // Expects an angle from 0 to 360: 359.7 and 0.3 both give 0.3, which closing_step counts as
  // shut.
  return std::min(euler_deg, 360.0f - euler_deg);
}

float component(const engine::Vec4& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float component(const engine::Vec3& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

}  // namespace

void CarDoorsInfo::on_first_frame() {
  // OpeningDoorActive may have run before the first frame. Taking the rest rotation again here
  // could record a door that is already partly open.
  if (!rest_taken_) {
    fristRotDoor = object().local_rotation();
    rest_taken_ = true;
  }
  LdoorOpen = object().name() == "Door_FL_Bone";
  if (!thisAudioSource) thisAudioSource = object().get_component<engine::AudioSource>();
  // A swing requested before the first frame must stay enabled, or it would stop before it began.
  if (!OpeningDoor && !ClosingDoor) set_enabled(false);
}

void CarDoorsInfo::OpeningDoorActive(engine::Vec4 GetOpenRot) {
  // Also refuses while the door is closing, because OpenDoor is cleared only when the closing
  // swing ends.
  if (OpenDoor) return;
  if (!rest_taken_) {
    fristRotDoor = object().local_rotation();
    rest_taken_ = true;
  }
  LdoorOpen = object().name() == "Door_FL_Bone";
  set_enabled(true);
  if (!thisAudioSource) thisAudioSource = object().get_component<engine::AudioSource>();
  if (engine::AudioSource* s = thisAudioSource.get(); s && !s->is_playing()) {
    if (SoundOpenDoor) s->clip = SoundOpenDoor;
    s->play();
  }
  // The first value given is kept; later calls with another value do not replace it.
  if (OpenRot == engine::Vec4(0, 0, 0, 0)) OpenRot = GetOpenRot;
  ClosingDoor = false;
  OpeningDoor = true;
}

void CarDoorsInfo::CloseingDoorActive() {
  set_enabled(true);
  // Set even if the door was only partly open, so that it cannot be opened again until it has
  // shut.
  OpenDoor = true;
  OpeningDoor = false;
  ClosingDoor = true;
}

void CarDoorsInfo::ResetDoors() {
  if (rest_taken_) object().set_local_rotation(fristRotDoor);
  OpenDoor = false;
  OpeningDoor = false;
  ClosingDoor = false;
  set_enabled(false);
}

void CarDoorsInfo::closeDoorSound() {
  engine::AudioSource* s = thisAudioSource.get();
  if (!s) return;
  // Cuts off an opening sound that is still playing; with no closing clip, the source's current
  // clip is played instead.
  s->stop();
  if (SoundCloseDoor) s->clip = SoundCloseDoor;
  s->play();
}

void CarDoorsInfo::after_frame() {
  if (OpeningDoor)
    opening_step();
  else if (ClosingDoor)
    closing_step();
}

void CarDoorsInfo::opening_step() {
  // Zero components of the opening value keep the hinge's rest components.
  engine::Vec4 target = OpenRot;
  if (target.x == 0) target.x = fristRotDoor.x;
  if (target.y == 0) target.y = fristRotDoor.y;
  if (target.z == 0) target.z = fristRotDoor.z;
  const float sign = LdoorOpen ? 1.0f : -1.0f;
  // The target stays unnormalised: its size sets how hard the swing pulls.
  engine::Quat raw(target.w, sign * target.x, sign * target.y, sign * target.z);
  // With a frame of 0.02 s the factor is 0.0006, so a y of 60 adds 0.036 before normalising, where
  // a unit target could add at most 0.0006.
  object().set_local_rotation(engine::nlerp(object().local_rotation(), raw, dt() * kOpenRate));

  const engine::Vec3 e = object().local_euler();
  bool open = false;
  for (int axis = 0; axis < 3; ++axis) {
    const float c = component(OpenRot, axis);
    if (c <= 0) continue;
    const float angle = component(e, axis);
    // For a value of 60, the left front door is open past 55 degrees. Other hinges read downward
    // from 360 and are open below 302, which is 58 degrees from rest. One axis is enough, and at
    // least one component must be above zero for the swing to end.
    if (LdoorOpen ? angle > c - 5 : angle < 362 - c) open = true;
  }
  if (open) {
    OpenDoor = true;
    OpeningDoor = false;
    set_enabled(false);
  }
}

void CarDoorsInfo::closing_step() {
  const engine::Quat rest(fristRotDoor.w, 0, fristRotDoor.y, fristRotDoor.z);
  // Covers a share of the remaining way, 0.16 at a frame of 0.02 s, so the door slows as it nears
  // rest.
  object().set_local_rotation(engine::nlerp(object().local_rotation(), rest, dt() * kCloseRate));
  const engine::Vec3 e = object().local_euler();
  bool closed = false;
  for (int axis = 0; axis < 3; ++axis) {
    if (component(OpenRot, axis) <= 0) continue;
    // The easing only approaches rest, so half a degree on one opening axis counts as shut; the
    // hinge is not snapped the rest of the way.
    if (from_rest(component(e, axis)) < 0.5f) closed = true;
  }
  if (closed) {
    OpenDoor = false;
    closeDoorSound();
    ClosingDoor = false;
    set_enabled(false);
  }
}

void CarDoorsInfo::list_fields(engine::FieldList& f) {
  f.add("OpenDoor", OpenDoor);
  f.add("CloseDoor", CloseDoor);
  f.add("fristRotDoor", fristRotDoor);
  f.add("LdoorOpen", LdoorOpen);
  f.add("thisAudioSource", thisAudioSource);
  f.add("OpeningDoor", OpeningDoor);
  f.add("ClosingDoor", ClosingDoor);
  f.add("OpenRot", OpenRot);
}

}  // namespace game
