/*
 * Keeps a probe in the RenderSystem's list while it is live, doing nothing without such a system,
 * and lists its fields.
 */
#include "engine/render/ReflectionProbe.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ReflectionProbe::on_live_changed(bool live) {
  if (RenderSystem* rs = world().system<RenderSystem>()) rs->probe_live(this, live);
}

void ReflectionProbe::list_fields(FieldList& f) {
  f.add("size", size);
  f.add("color", color);
  f.add("intensity", intensity);
}

}  // namespace engine
