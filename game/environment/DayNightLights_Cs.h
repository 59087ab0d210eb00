#pragma once
// Switches a set of tagged lamp objects of the city (shop windows, lamp pools)
// on for the night and off for the day, on request.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class GameState;
class SunRotate_Cs;

class DayNightLights_Cs : public engine::Behaviour {
  ENGINE_COMPONENT(DayNightLights_Cs)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  int SetLayer = -1;                     // culling mask given to each lamp's light (layer bits)
  std::vector<ObjRef> Lights;            // the collected lamp objects
  std::string TagName = "DayNightLamp";  // tag of the lamp objects
  int countDayLight = -1, countNightLight = 0;
  ObjRef SunRotateObj;                                   // the object named "DirectionalLight"
  engine::Ref<GameState> GameStateSc;                    // tag "GameState"
  bool SetNewOnLights = false, SetNewOFFLights = false;  // requests: lamps on, lamps off
  bool frist = true;  // the lamps' lights still want their culling mask

  void Night();  // lamps on
  void Day();    // lamps off
  void LightsReset();

  void on_first_frame() override;
  void on_frame() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  void collect();
  bool city_loaded() const;
  SunRotate_Cs* sun() const;
};

}  // namespace game
