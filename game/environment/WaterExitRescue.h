#pragma once
// Until the water floats what falls in, nobody may be stuck in it: when the
// player (on foot, or in the car he drives) has been below the surface of
// this body of water for `MaxTimeWateForExit` seconds, he is put back on land
// at the exit point nearest to him. It sits on the water's volume, whose box
// marks where the water is.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class WaterExitRescue : public engine::Behaviour {
  ENGINE_COMPONENT(WaterExitRescue)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  std::vector<ObjRef> ExitPointsList;  // where the player is put back: stairs, facing land
  float SurfaceY = -10;                // metres: the height of the water's surface
  float MaxTimeWateForExit = 3;        // seconds below the surface before the rescue
  ObjRef PlayerObj;                    // the player (tag "Player"), found at start
  float TimerExit = 0;                 // seconds the player has been below the surface

  void on_first_frame() override;
  void on_frame() override;
  void list_fields(engine::FieldList& f) override;

 private:
  bool under_water(engine::Vec3 p) const;
  const engine::SceneObject* nearest_exit(engine::Vec3 p) const;
};

}  // namespace game
