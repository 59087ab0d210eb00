/*
 * Finds the sun by tag, waits for a change between day and night to settle, then walks the lights
 * of both pools. By day an active light is a fault; at night it must lie where the head that
 * claims it lies. Episodes makes a lasting fault count when it starts, not at each look.
 */
#include "app/watch/LampRules.h"

#include "engine/core/World.h"
#include "game/environment/LighingPoolingObj.h"
#include "game/environment/LightPosInfos.h"
#include "game/environment/SunRotate_Cs.h"

namespace app {

namespace {

// The lamp head a light stands on, or null.
const game::LightPosInfos* holder(const game::LighingPoolingObj& pool,
                                  const engine::SceneObject* light) {
  // A linear search through the heads; empty entries are skipped.
  for (const auto& head : pool.ListDeactivePos)
    if (head && head->GetLightThisPoint.get() == light) return head.get();
  return nullptr;
}

}  // namespace

void PooledLampsRule::check(WatchFrame& frame) {
  engine::SceneObject* sun_obj = frame.world.find_with_tag("Sun");
  const auto* sun = sun_obj ? sun_obj->get_component<game::SunRotate_Cs>() : nullptr;
  if (!sun || !sun->StartTime) return;
  const int phase = sun->Day ? 1 : 0;
  // The stored phase starts at -1, so the first look also counts as a change and begins the wait.
  if (phase != phase_) {
    phase_ = phase;
    phase_frame_ = frame.frame;
  }
  // A change noticed at frame 300 keeps the rule quiet until frame 360, time for the lamps to be
  // switched.
  if (frame.frame < phase_frame_ + kSettleFrames) return;
  for (const char* tag : {"LightPooling", "LightPooling_Metal"}) {
    engine::SceneObject* o = frame.world.find_with_tag(tag);
    const auto* pool = o ? o->get_component<game::LighingPoolingObj>() : nullptr;
    if (!pool) continue;
    for (const auto& light : pool->LightsObjs) {
      if (!light || !light->active_in_hierarchy()) continue;
      if (sun->Day) {
        if (at_fault_.begins(light.get()))
          violation(frame, light->name(),
                    "a pooled lamp light is on by day at " + format_position(light->position()));
        continue;
      }
      const game::LightPosInfos* head = holder(*pool, light.get());
      // A centimetre of slack absorbs rounding in the positions.
      if (head && engine::distance(head->object().position(), light->position()) < 0.01f) continue;
      if (at_fault_.begins(light.get()))
        violation(frame, light->name(),
                  "a pooled lamp light is on at " + format_position(light->position()) +
                      (head ? ", away from its lamp" : ", on no lamp"));
    }
  }
  at_fault_.end_pass();
}

}  // namespace app
