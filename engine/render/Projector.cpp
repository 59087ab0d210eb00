/*
 * Tells the world's RenderSystem, if there is one, when a projector starts or stops being live,
 * and lists its numeric fields.
 */
#include "engine/render/Projector.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Projector::on_live_changed(bool live) {
  if (RenderSystem* rs = world().system<RenderSystem>()) rs->projector_live(this, live);
}

void Projector::list_fields(FieldList& f) {
  f.add("size", size);
  f.add("distance", distance);
}

}  // namespace engine
