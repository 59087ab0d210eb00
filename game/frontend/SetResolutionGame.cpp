/*
 * Switches the renderer between a fixed size and the size the screen had on the first frame.
 * on_first_frame has to run before either switch: after SetRel the original size could no longer
 * be read from the screen, and before it XRel and YRel are still 0. SetRel also gives the main
 * camera its aspect, if there is one.
 */
#include "game/frontend/SetResolutionGame.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace game {

void SetResolutionGame::on_first_frame() {
  XRel = world().screen().width;
  YRel = world().screen().height;
}

void SetResolutionGame::SetRel() {
  if (auto* render = world().system<engine::RenderSystem>()) render->set_resolution(Xx, Yy, true);
  if (engine::SceneObject* o = world().main_camera_object())
    if (auto* cam = o->get_component<engine::Camera>()) cam->aspect = CameraAspect;
}

void SetResolutionGame::ReserResolution() {
  if (auto* render = world().system<engine::RenderSystem>())
    render->set_resolution(XRel, YRel, true);
}

void SetResolutionGame::list_fields(engine::FieldList& f) {
  f.add("Xx", Xx);
  f.add("Yy", Yy);
  f.add("CameraAspect", CameraAspect);
}

void SetResolutionGame::list_methods(engine::MethodList& m) {
  m.add("SetRel", [this] { SetRel(); });
  m.add("ReserResolution", [this] { ReserResolution(); });
}

}  // namespace game
