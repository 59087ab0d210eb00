/*
 * Reports a lamp head's coming into view and leaving it to the pool of its family, which does all
 * the placing of lights.
 */
#include "game/environment/LightPosInfos.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "game/environment/LighingPoolingObj.h"

namespace game {

LighingPoolingObj* LightPosInfos::pool() {
  // Looked up by tag once and then kept; while no pool is found, each later call tries again.
  if (!LighingPoolingObjSc) {
    engine::SceneObject* o =
        world().find_with_tag(BetonTowers ? "LightPooling" : "LightPooling_Metal");
    LighingPoolingObjSc = o ? o->get_component<LighingPoolingObj>() : nullptr;
  }
  return LighingPoolingObjSc.get();
}

void LightPosInfos::on_first_frame() {
  pool();
}

void LightPosInfos::on_became_visible() {
  if (LighingPoolingObj* p = pool()) p->position_seen(*this);
}

void LightPosInfos::on_became_invisible() {
  // This also ends a wait not yet served: the pool drops the head from both its lists and takes
  // back its light, if it has one.
  if (LighingPoolingObj* p = pool()) p->position_unseen(*this);
}

void LightPosInfos::list_fields(engine::FieldList& f) {
  f.add("LighingPoolingObjSc", LighingPoolingObjSc);
  f.add("BetonTowers", BetonTowers);
  f.add("InActive", InActive);
  f.add("GetLightThisPoint", GetLightThisPoint);
}

}  // namespace game
