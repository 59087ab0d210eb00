/*
 * Runs a tyre from sound to burst and back. Start records the wheel's sound values once,
 * SetPanchar marks the burst and enables the component, and after_frame lowers the radius until
 * the rim is reached, then disables it. ResetWheel writes the recorded values back. The static
 * helpers serve callers that hold only a wheel or a ray.
 */
#include "game/vehicles/Wheels_Bad.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace game {

void Wheels_Bad::on_first_frame() {
  Start();
  if (!Panchar) set_enabled(false);  // wakes up when it bursts
}

// Called from several entry points, since any of them may come before the first frame. The values
// must be read before after_frame changes the wheel.
void Wheels_Bad::Start() {
  if (started_) return;
  started_ = true;
  if (!ThisWheel) ThisWheel = object().get_component<engine::WheelCollider>();
  engine::WheelCollider* w = ThisWheel.get();
  if (!w) return;
  FristRadius = w->radius;
  FristSideFriction = w->sideways_friction();
  first_drag_ = w->rolling_resistance;
  // A burst tyre keeps the wheel's own curve and differs only in stiffness.
  pop = FristSideFriction;
  pop.stiffness = WheelExtremumSlip;
  // A rim as large as the tyre would end the deflation at once, before grip or drag changed.
  if (PancharRadius == FristRadius) PancharRadius = FristRadius * 0.5f;
}

void Wheels_Bad::SetPanchar() {
  Start();
  if (Panchar) return;  // a tyre bursts once
  // Needed because on_first_frame and ResetWheel leave a sound tyre disabled, and the deflation
  // runs in after_frame.
  set_enabled(true);
  Panchar = true;
  engine::AudioSource* sound = GetAudioSource.get();
  if (sound && sound->is_playing()) return;
  if (sound) sound->play();
  tilt(Offset);
}

void Wheels_Bad::after_frame() {
  engine::WheelCollider* w = ThisWheel.get();
  if (!Panchar || !w) return;
  if (PancharRadius == 0) {
    // No rim set: it lies kRimDrop below the tyre, or at half the tyre where that
    // would leave no wheel at all.
    PancharRadius = w->radius - kRimDrop;
    // A 0.35 m wheel minus 4 is negative, so its rim becomes 0.175 m. Deflation starts on the next
    // frame.
    if (PancharRadius <= 0) PancharRadius = FristRadius * 0.5f;
    return;
  }
  if (w->radius <= PancharRadius) {
    set_enabled(false);  // on its rim
    return;
  }
  // Never goes below the rim. At 0.5 m/s, going from 0.35 to 0.175 m takes about 0.35 s.
  w->radius = std::max(PancharRadius, w->radius - SpeedPanchar * dt());
  w->set_sideways_friction(pop);
  w->rolling_resistance = PancharDrag;
}

// On a sound tyre this touches neither wheel nor mesh.
void Wheels_Bad::ResetWheel() {
  if (Panchar) {
    if (engine::WheelCollider* w = ThisWheel.get()) {
      w->radius = FristRadius;
      w->set_sideways_friction(FristSideFriction);
      w->rolling_resistance = first_drag_;
    }
    tilt(-Offset);
  }
  Panchar = false;
  set_enabled(false);
}

// Turns the mesh relative to its present pose, which is why the repair passes the negated Offset.
void Wheels_Bad::tilt(engine::Vec3 euler) {
  for (const ObjRef* mesh : {&WheelTrans, &WheelTransAI}) {
    engine::SceneObject* m = mesh->get();
    if (!m || m->children().empty()) continue;
    m->children().front()->rotate(euler);
  }
}

void Wheels_Bad::on_trigger_enter(const engine::TriggerEvent& e) {
  if (e.other && e.other->object().compare_tag("Bullet")) SetPanchar();
}

engine::Vec3 Wheels_Bad::middle() const {
  engine::WheelCollider* w = ThisWheel.get();
  if (!w) return object().position();
  engine::Vec3 p;
  engine::Quat q;
  w->world_pose(p, q);
  return p;
}

float Wheels_Bad::start_radius(const engine::WheelCollider& wheel) {
  auto* tyre = wheel.object().get_component<Wheels_Bad>();
  if (!tyre) return wheel.radius;
  // Makes the recorded radius valid even if the tyre has not had its first frame.
  tyre->Start();
  return tyre->FristRadius;
}

engine::WheelFrictionCurve Wheels_Bad::sound_sideways(const engine::WheelCollider& wheel) {
  auto* tyre = wheel.object().get_component<Wheels_Bad>();
  if (!tyre) return wheel.sideways_friction();
  tyre->Start();
  return tyre->FristSideFriction;
}

Wheels_Bad* Wheels_Bad::first_along(engine::PhysicsWorld& physics, engine::Vec3 origin,
                                    engine::Vec3 dir, float max_distance, engine::LayerMask mask,
                                    const engine::SceneObject* skip) {
  for (const engine::RaycastHit& h : physics.raycast_all(origin, dir, max_distance, mask, true)) {
    if (!h.collider || !h.object) continue;
    if (skip && (h.object == skip || h.object->is_child_of(skip))) continue;
    auto* tyre = h.object->get_component<Wheels_Bad>();
    // Only a tyre's trigger counts as a hit on it; a solid collider on the same object ends the
    // search like any other obstacle.
    if (tyre && h.collider->is_trigger()) return tyre;
    if (!h.collider->is_trigger()) return nullptr;  // something solid stands in front
  }
  return nullptr;
}

// The two friction curves are not listed; Start fills them from the wheel.
void Wheels_Bad::list_fields(engine::FieldList& f) {
  f.add("Panchar", Panchar);
  f.add("ThisWheel", ThisWheel);
  f.add("WheelTrans", WheelTrans);
  f.add("FristRadius", FristRadius);
  f.add("PancharRadius", PancharRadius);
  f.add("SpeedPanchar", SpeedPanchar);
  f.add("WheelExtremumSlip", WheelExtremumSlip);
  f.add("GetAudioSource", GetAudioSource);
  f.add("Offset", Offset);
  f.add("WheelTransAI", WheelTransAI);
  f.add("PancharDrag", PancharDrag);
}

void Wheels_Bad::list_methods(engine::MethodList& m) {
  m.add("SetPanchar", [this] { SetPanchar(); });
  m.add("ResetWheel", [this] { ResetWheel(); });
}

}  // namespace game
