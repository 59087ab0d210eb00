/*
 * Stages one collision for the demo and pictures its outcome, advancing a little on each call.
 * Until placed_ is set, step() keeps asking place() to move a bin in front of the car; after that
 * it watches the bin for a RigidBody, whose appearance counts as the knock. pictured_ then ends
 * the work, so there is at most one screenshot request per run.
 */
#include "app/DemoProps.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderSystem.h"
#include "game/weapons/ObjectTaggedDamage.h"

namespace app {

void DemoProps::step(engine::World& world, engine::SceneObject& car, float kmh, uint64_t frame,
                     const std::string& shots_dir) {
  // A false from place() leaves placed_ unset, so the search is repeated on the next frame that is
  // fast enough.
  if (!placed_) {
    if (kmh >= kSpeed) placed_ = place(world, car);
    return;
  }
  game::ObjectTaggedDamage* bin = bin_.get();
  if (pictured_ || !bin || !bin->object().get_component<engine::RigidBody>()) return;
  pictured_ = true;
  engine::log::info("demo: the car knocked a bin flying (frame " + std::to_string(frame) + ")");
  auto* render = world.system<engine::RenderSystem>();
  if (!render || !render->gl_available() || shots_dir.empty()) return;
  char name[64];
  std::snprintf(name, sizeof name, "/demo-prop-%05llu.png",
                static_cast<unsigned long long>(frame + kAfter));
  render->request_screenshot(shots_dir + name, frame + kAfter);
}

// The city's nearest bin, into the lane ahead, where the street runs on clear past it.
bool DemoProps::place(engine::World& world, engine::SceneObject& car) {
  auto* physics = world.system<engine::PhysicsWorld>();
  engine::Vec3 ahead = car.forward();
  ahead.y = 0;
  if (!physics || glm::length(ahead) < 1e-3f) return false;
  ahead = glm::normalize(ahead);
  const engine::Vec3 eye = car.position() + engine::Vec3(0, 1, 0) + ahead * 3.0f;
  // The ray starts 3 m ahead of the car and runs 22 + 15 = 37 m, so the way must be clear to 40 m,
  // 18 m past the bin's place.
  if (physics->raycast(eye, ahead, kAhead + 15)) return false;  // a corner or traffic ahead
  game::ObjectTaggedDamage* best = nullptr;
  for (auto* p : world.find_components<game::ObjectTaggedDamage>())
    if (p->object().name().find("TrashBin") != std::string::npos &&
        (!best || engine::distance(p->object().position(), car.position()) <
                      engine::distance(best->object().position(), car.position())))
      best = p;
  // True ends the retries; bin_ stays null and step() returns early from then on.
  if (!best) return true;  // no bin in the city: nothing to knock
  engine::Vec3 at = car.position() + ahead * kAhead;
  at.y = best->object().position().y;
  best->object().set_position(at);
  bin_ = best;
  engine::log::info("demo: a bin stands in the lane ahead");
  return true;
}

}  // namespace app
