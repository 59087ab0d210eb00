/*
 * Counts frame time, then hides the object and switches itself off; a car part is also hung back
 * under its bone, or destroyed if that bone is gone.
 */
#include "game/utilities/TimerDeactiveObjCs.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace game {

void TimerDeactiveObjCs::DeactiveCarDmgObjs(float GetTime, engine::SceneObject* GetBone) {
  // Time already counted still applies: after 4 seconds, a GetTime of 10 leaves 6.
  TimeDeactive = GetTime;
  BoneDmgObj = GetBone;
  forCarDmgObjs = true;
}

void TimerDeactiveObjCs::after_frame() {
  Timer += dt();
  if (Timer < TimeDeactive) return;
  engine::SceneObject& o = object();
  o.set_active(false);
  if (forCarDmgObjs) {
    if (engine::SceneObject* bone = BoneDmgObj.get()) {
      o.set_parent(bone);
      o.set_position(bone->position());
    } else {
      world().destroy(&o);  // the car it came from is gone
    }
  }
  set_enabled(false);
}

void TimerDeactiveObjCs::list_fields(engine::FieldList& f) {
  f.add("TimeDeactive", TimeDeactive);
  f.add("Timer", Timer);
  f.add("forCarDmgObjs", forCarDmgObjs);
  f.add("BoneDmgObj", BoneDmgObj);
}

}  // namespace game
