#pragma once
// A body of water (a trigger volume). Whatever has a rigid body and falls in
// splashes and floats (WaterPhys); a player who falls in, on foot or at the
// wheel, sees the screen fade to black and, `MaxTimeWateForExit` seconds
// later, stands on land at the exit point nearest to him, and the picture
// comes back.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

class CarController;
class GameState;
class Player;
class WaterPhys;

class WaterSetFloater : public engine::Behaviour {
  ENGINE_COMPONENT(WaterSetFloater)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  ObjRef WaterSplash;                          // splash effect template
  std::vector<ObjRef> ExitPointsList;          // where the player is put back: stairs, facing land
  float MaxTimeWateForExit = 0;                // seconds in the water before the rescue
  bool ActiceForPlayer = false;                // run: the player is in this water
  engine::Ref<CarController> CarControllerSc;  // the driving model (tag "CarsController")
  engine::Ref<GameState> GameStateSc;          // tag "GameState"
  ObjRef PlayerObj;                            // the player, from the game state
  engine::Ref<Player> PlayerSc;
  engine::Ref<WaterPhys> WaterPhysSc;              // run: the buoyancy given last
  bool PlayerInCar = false;                        // run: he fell in at the wheel
  engine::Ref<engine::RigidBody> PlayerRb;         // run: the body given to the player on foot
  engine::Ref<engine::Collider> PlayerFloatShape;  // run: the shape of that body
  ObjRef SelectExitPoint;                          // run: where he will be put
  float TimerExit = 0;                             // run: seconds in the water
  bool SetExit = false;                            // run: he has been put back, the picture returns
  std::vector<float> GetDis;                       // run: distances to the exit points
  float MiniNum = 0;                               // run: the smallest of them
  bool PhysicsStepOn = false;                      // run: the rescue runs in the physics step
  bool LeavingCar = false;                         // run: he is getting out of the sinking car
  float LeaveTimer = 0;                            // run: seconds he has been getting out

  void on_first_frame() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_physics_step() override;
  void list_fields(engine::FieldList& f) override;

 private:
  void find_partners();
  void splash(engine::Vec3 at);
  WaterPhys* float_body(engine::SceneObject& o, engine::RigidBody* body, float level,
                        float threshold, float down);
  void body_falls_in(const engine::Collider& c, engine::RigidBody& body);
  void player_falls_in(const engine::Collider& c);
  void rescue_step();
  void choose_exit_point();
  void put_player_on_land();
  void end_rescue();
  bool warned_no_exit_ = false;
};

}  // namespace game
