#pragma once
// The demo's crash, once the drive round the block is over and the car
// stands: the driver turns for the nearer side of the street and drives into
// whatever stands there (a lamp post, a building's wall), backs off and hits
// it again, through the driving panel's buttons. The car's front dents, a
// lamp or the windscreen breaks, the bumper may fall. A picture is taken as
// it backs off the second time, with the camera looking at its front.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class InputSystem;
class SceneObject;
class World;
}  // namespace engine

namespace app {

class DemoDamage {
 public:
  static constexpr uint64_t kLongest = 900;  // frames the crash may take at most

  // Where its picture goes; set before the crash starts, empty for none.
  void set_picture(std::string path) { picture_ = std::move(path); }
  bool picture_taken() const { return picture_frame_ != 0; }

  // This frame's part of the crash with the car the player sits in; false once it is over.
  bool step(engine::World& world, engine::InputSystem& input, engine::SceneObject& car,
            uint64_t frame);

 private:
  enum class Phase { Aim, Ram, Back, Done };
  bool find_target(engine::World& world, engine::SceneObject& car);
  void steer(engine::InputSystem& input, engine::SceneObject& car);
  void hold(engine::InputSystem& input, const char* button, bool down, bool& state);
  void let_go(engine::InputSystem& input);

  Phase phase_ = Phase::Aim;
  uint64_t start_ = 0, phase_start_ = 0;
  engine::Vec3 target_{0, 0, 0};
  float top_kmh_ = 0;
  int rams_ = 0;
  uint64_t back_for_ = 0;  // frames the reverse after this run lasts
  bool gas_ = false, brake_ = false, left_ = false, right_ = false;
  std::string picture_;
  uint64_t picture_frame_ = 0;
};

// Cars whose body health is below 100 in the world now.
int cars_damaged(engine::World& world);

}  // namespace app
