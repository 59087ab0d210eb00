/*
 * Switches a projector on and off with the visibility of its object.
 */
#include "game/environment/ProjectorRenderDeactive.h"

#include "engine/core/Fields.h"
#include "engine/render/Projector.h"

namespace game {

engine::Projector* ProjectorRenderDeactive::projector() {
  if (!Prj) Prj = object().get_component<engine::Projector>();
  return Prj.get();
}

// Off from the start, so nothing is projected until the object is first reported visible.
void ProjectorRenderDeactive::on_create() {
  if (engine::Projector* p = projector()) p->set_enabled(false);
}

void ProjectorRenderDeactive::on_became_visible() {
  if (engine::Projector* p = projector()) p->set_enabled(true);
}

void ProjectorRenderDeactive::on_became_invisible() {
  if (engine::Projector* p = projector()) p->set_enabled(false);
}

void ProjectorRenderDeactive::list_fields(engine::FieldList& f) {
  f.add("Prj", Prj);
}

}  // namespace game
