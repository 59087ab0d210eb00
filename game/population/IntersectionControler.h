#pragma once
// A signalised junction. While a camera sees it, it runs a fixed 45-second
// cycle of its two groups of light heads: group 2 green for the first 25 s
// (yellow from 18 s), then group 1 green until 45 s (yellow from 38 s), the
// other group red. Out of view the cycle stands still; out of view and
// farther than MaxDis from the player's camera, or out of view for a whole
// cycle, it lets every waiting car go and sleeps until it is seen again;
// asleep, its heads let every car by.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class GameState;
class TrafficLights;

class IntersectionControler : public engine::Behaviour {
  ENGINE_COMPONENT(IntersectionControler)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  // Seconds of the cycle: group 2 turns yellow, group 1 turns green, group 1 turns yellow, over.
  static constexpr float kYellow2 = 18, kSwitch = 25, kYellow1 = 38, kCycle = 45;
  // Seconds an unseen junction near the player keeps its cars waiting: a player who stands
  // by with the camera turned away must not stop the traffic for good.
  static constexpr float kLongestPause = kCycle;

  // ---- Fields, in the order the game declares them ----------------------------
  ObjList TraficLightsG1 = ObjList(2);  // light heads of group 1
  ObjList TraficLightsG2 = ObjList(2);  // light heads of group 2
  ObjRef Player;                        // distance reference: the player's camera
  float MaxDis = 100;                   // metres: unseen beyond this, cars go and it sleeps
  float Timer = 0;                      // seconds into the cycle
  bool Visible = false;                 // a camera sees the junction
  engine::Ref<GameState> GameStateSc;   // the game state (tag "GameState")
  ObjRef GameStateObj;                  // its object

  // Every head lets its held cars go.
  void Reset();
  // Wakes every head.
  void ActiveOjs();

  void on_first_frame() override;
  void after_frame() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  // Applies the cycle at Timer to the heads.
  void run_cycle();
  void sleep();
  static void green(const ObjList& group, bool yellow);
  static void red(const ObjList& group);
  float unseen_for_ = 0;  // seconds out of view since last seen
};

}  // namespace game
