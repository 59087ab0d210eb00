#pragma once
// One family of street lamps shares a small pool of light objects at night:
// each lamp head that comes into view asks for a light, and a free one moves
// onto it; a head leaving the view gives its light back. Only lamps on
// screen cost a light, and no light is ever made or destroyed.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class LightPosInfos;

class LighingPoolingObj : public engine::Behaviour {
  ENGINE_COMPONENT(LighingPoolingObj)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using PosRef = engine::Ref<LightPosInfos>;

  bool Night = false;                        // lamps are wanted
  std::vector<ObjRef> LightsObjs;            // the pooled light objects
  std::vector<PosRef> ListActivePos;         // lamp heads in view waiting for a light
  std::vector<PosRef> ListDeactivePos;       // lamp heads holding a light
  std::vector<ObjRef> ListLightObjDeactive;  // free light objects
  int Counterp = 0;                          // lights handed out in the last frame
  PosRef LightPosInfosSc;                    // the head served last

  // Lamps on: the pool starts handing out lights.
  void SetNights();

  // A lamp head came into view / left it.
  void position_seen(LightPosInfos& pos);
  void position_unseen(LightPosInfos& pos);
  // Puts a light back into the free list, out of the way.
  void return_light(engine::SceneObject* light);

  void after_frame() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  void serve_waiting();
  void put_out();
  void fill_free_list();
  void take_from_farthest(engine::Vec3 eye);
  static bool holds(const std::vector<PosRef>& list, const LightPosInfos* p);

  bool filled_ = false;
};

}  // namespace game
