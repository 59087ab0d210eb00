#pragma once
// Swings one door hinge of a car open and shut. Added to a hinge when a
// character first chooses that door; characters start the swing when their
// opening animation starts and when they pull the door shut.
//
// OpenRot is the car's door-opening value read two ways: as a raw rotation
// (x, y, z, w) it is the swing target, mirrored for any hinge but the left
// front one; each of x, y, z above zero is also the angle in degrees at which
// the door counts as open.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class CarDoorsInfo : public engine::Behaviour {
  ENGINE_COMPONENT(CarDoorsInfo)
 public:
  bool OpenDoor = false;                  // the door stands open
  bool CloseDoor = false;                 // kept for the car record; not read
  engine::Quat fristRotDoor{1, 0, 0, 0};  // the hinge's local rotation at rest
  bool LdoorOpen = false;                 // this is the left front hinge ("Door_FL_Bone")
  engine::Ref<engine::AudioSource> thisAudioSource;   // the hinge's sound source
  std::shared_ptr<engine::AudioClip> SoundOpenDoor;   // played as the door opens
  std::shared_ptr<engine::AudioClip> SoundCloseDoor;  // played as the door shuts
  bool OpeningDoor = false;                           // swinging open
  bool ClosingDoor = false;                           // swinging shut
  engine::Vec4 OpenRot{0, 0, 0, 0};                   // the opening value (x, y, z, w), see above

  void OpeningDoorActive(engine::Vec4 GetOpenRot);
  void CloseingDoorActive();
  void ResetDoors();
  void closeDoorSound();

  // Per-frame factors of the swing: opening pulls toward the raw target, closing toward rest.
  static constexpr float kOpenRate = 0.03f;
  static constexpr float kCloseRate = 8;

  void list_fields(engine::FieldList& f) override;
  void on_first_frame() override;
  void after_frame() override;

 private:
  void opening_step();
  void closing_step();
  bool rest_taken_ = false;
};

}  // namespace game
