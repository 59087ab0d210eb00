/*
 * Lowers one shared alpha on physics steps and copies the colour to its renderers until it runs
 * out, then destroys or hides the object. The starting colour comes from the first renderer's
 * material, if there is one.
 */
#include "game/utilities/FadeDeactive.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace game {

void FadeDeactive::on_first_frame() {
  engine::MeshRenderer* first = rend.empty() ? nullptr : rend.front().get();
  if (first && first->material()) fadeColor = first->material()->color;
}

void FadeDeactive::on_physics_step() {
  // One colour for all: each renderer takes its own bite of the alpha, so several fade faster.
  for (auto& r : rend) {
    engine::MeshRenderer* renderer = r.get();
    if (!renderer) continue;
    // With SpeedFade 1 and a 0.02 s step, three renderers take 0.06 per step, so the fade lasts
    // about 17 steps instead of 50.
    fadeColor.a -= SpeedFade * dt();
    std::shared_ptr<engine::Material> m = renderer->material();
    if (!m) continue;
    m->color = fadeColor;
    if (m->color.a > 0) continue;
    if (ifDestroy) {
      if (!object().destroying()) world().destroy(&object());
    } else {
      object().set_active(false);
    }
    return;
  }
}

void FadeDeactive::list_fields(engine::FieldList& f) {
  f.add("rend", rend);
  f.add("SpeedFade", SpeedFade);
  f.add("ifDestroy", ifDestroy);
  f.add("fadeColor", fadeColor);
}

}  // namespace game
