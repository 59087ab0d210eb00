#pragma once
// One walk point of the pedestrian graph. It hands its next points to every
// pedestrian that reaches it, sets the pedestrian walking or idling by its
// kind, marks itself occupied while someone stands in it, and offers itself
// to the population manager while a camera sees it. A work place asks the
// manager for a street worker when it comes into view empty.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class AiControl;
class AIPepolCity;

// The kinds of walk point.
enum class myEnum { Walking = 0, Idle = 1, taxi = 2, Laboi = 3, Jaro = 4 };

class AIHPath : public engine::Behaviour {
  ENGINE_COMPONENT(AIHPath)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  myEnum myEnum2 = myEnum::Walking;            // the point's kind
  std::vector<ObjRef> NextPaths;               // next walk points; empty = a dead end
  ObjRef AIControlObj;                         // the population object
  bool Empty = true;                           // nothing inside the trigger volume
  bool MiniPath = false;                       // never a spawn point
  bool InstAlon = false;                       // only marks occupancy: gives no directions
  bool PathActors = false;                     // a mission actor's route: no occupancy, no spawning
  bool NotherFunc = false;                     // a work place (kinds Laboi and Jaro)
  std::string jobsName;                        // "Laboi" or "Jaro" at work places
  engine::Ref<AIPepolCity> AIPepolCityScript;  // the pedestrian being directed
  engine::Ref<engine::Behaviour> AI_PoliceHumanSc;  // the officer being directed
  std::vector<ObjRef> ListObjInPath;                // objects inside the trigger volume
  ObjRef getOther;                                  // the object being added

  // Hands the next points to a police officer, who chooses among them.
  void AIHPoliceSetPaths(engine::Behaviour* getAI_PoliceHuman);

  void on_first_frame() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_trigger_exit(const engine::TriggerEvent& e) override;
  void list_fields(engine::FieldList& f) override;

  AiControl* manager();

 private:
  void drop_destroyed();
  engine::Ref<AiControl> manager_;
};

}  // namespace game
