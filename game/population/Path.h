#pragma once
// One road point of the traffic graph. It hands a random next point to the
// traffic cars that drive into its trigger volume heading for it (a lane
// point also to those driving its way), keeps track of what is inside it, and
// offers itself to the population manager as a place for new or recycled cars
// while a camera sees it and nothing stands on it.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class AiControl;
class CarAiBasic;

class Path : public engine::Behaviour {
  ENGINE_COMPONENT(Path)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  std::vector<ObjRef> NextPath;  // the next points of the road graph (directed edges)
  float Speed = 0;      // m/s: a traffic car passing here takes it as its cruise speed; 0 keeps
  ObjRef AiControlObj;  // the population object (tag "AI_Control"), found at start
  engine::Ref<AiControl> AiControlSc;  // its manager
  bool Empty = true;                   // nothing is inside the trigger volume
  bool EmrgyPoint = false;      // emergency network: never a spawn point, ignored by big vehicles
  bool MiniPath = false;        // turn or curve point: never a spawn point for cars
  bool AllCarsUsed = false;     // big vehicles may also take their next point here
  bool BigPath = false;         // big-vehicle point and big-vehicle spawn candidate
  bool IsVisible = false;       // a camera currently sees the point
  int rndNextPath = 0;          // the last drawn next-point index
  ObjRef getOtherCar_NextPath;  // emergency routing: the vehicle's current next point
  ObjRef getFinalTargetAmbu;    // emergency routing: the ambulance's final target
  ObjRef getFinalTargetPolice;  // emergency routing: the police car's final target
  engine::Ref<engine::Behaviour> getAI_AmbulanseSctipt;  // the ambulance being routed
  engine::Ref<engine::Behaviour> getAI_PoliceCar;        // the police car being routed
  std::vector<ObjRef> ListObjInPath;                     // objects inside the trigger volume
  ObjRef getOther;                                       // the object being added

  // ---- Operations ------------------------------------------------------------------
  // Hands this point's next points to a police car that reached it.
  void CarAIPoliceSetPaths(engine::SceneObject* HitCar, bool ChangePos);
  void compareDisPoints(engine::Behaviour* GetAmb, engine::Behaviour* GetPol,
                        engine::SceneObject* GetFinalTarget);

  // An ordinary lane point: offered to cars, not a turn, big-vehicle or emergency point.
  bool ordinary() const { return !MiniPath && !BigPath && !EmrgyPoint; }
  // The first next point, or null.
  engine::SceneObject* first_next() const;

  void on_create() override;
  void on_first_frame() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_trigger_exit(const engine::TriggerEvent& e) override;
  void list_fields(engine::FieldList& f) override;

 private:
  void find_manager();
  void drop_destroyed();
  void steer_traffic(engine::SceneObject* entering);
};

}  // namespace game
