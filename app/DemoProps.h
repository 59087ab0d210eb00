#pragma once
// The demo's knock at the street furniture: on a straight of the drive round
// the block, one of the city's bins stands in the car's lane ahead, the car
// at town speed knocks it flying, and a picture is taken of it lying there.
// Only the bin is put there; the driving stays the pilot's.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {
class ObjectTaggedDamage;
}

namespace app {

class DemoProps {
 public:
  static constexpr float kAhead = 22;     // metres ahead of the car the bin stands
  static constexpr float kSpeed = 28;     // km/h the car must be doing on a straight first
  static constexpr uint64_t kAfter = 40;  // frames after the knock the picture is taken

  // This frame of the drive, for the car the player drives at `kmh`.
  void step(engine::World& world, engine::SceneObject& car, float kmh, uint64_t frame,
            const std::string& shots_dir);

 private:
  bool place(engine::World& world, engine::SceneObject& car);
  engine::Ref<game::ObjectTaggedDamage> bin_;
  bool placed_ = false;
  bool pictured_ = false;
};

}  // namespace app
