#pragma once
// A car's tyre: on each wheel collider. A shot (or a physical bullet entering
// the wheel's trigger) bursts it: it pops, the wheel mesh tilts, and the tyre
// goes down to its rim over a moment, losing sideways grip and dragging as it
// rolls, so the car pulls to that side. The repair shop puts it right again.
//
// The driving model leaves a burst tyre's grip alone: it never restores the
// friction of a wheel whose radius is not its start radius (start_radius()).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
class AudioSource;
class PhysicsWorld;
struct LayerMask;
}  // namespace engine

namespace game {

class Wheels_Bad : public engine::Behaviour {
  ENGINE_COMPONENT(Wheels_Bad)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  bool Panchar = false;                             // burst ("panchar": a flat tyre)
  engine::Ref<engine::WheelCollider> ThisWheel;     // the wheel this tyre is on
  ObjRef WheelTrans;                                // the wheel mesh; its first child is tilted
  float FristRadius = 0;                            // metres, the wheel's radius at start
  float PancharRadius = 0;                          // metres, the radius of the rim
  float SpeedPanchar = 0.5f;                        // metres per second the tyre goes down
  float WheelExtremumSlip = 0.3f;                   // sideways stiffness of a burst tyre
  engine::WheelFrictionCurve pop;                   // sideways friction of a burst tyre
  engine::Ref<engine::AudioSource> GetAudioSource;  // the burst
  engine::WheelFrictionCurve FristSideFriction;     // sideways friction at start
  engine::Vec3 Offset{0, 0, 0};                     // degrees: the mesh's tilt when burst
  // Also tilted: the wheel's mesh while the car drives itself (traffic, parked).
  ObjRef WheelTransAI;
  // Rolling resistance of the tyre on its rim: the drag that pulls the car aside.
  float PancharDrag = 0.3f;

  // Metres the rim lies below the tyre when no rim radius is set.
  static constexpr float kRimDrop = 4;

  // Bursts a sound tyre; a burst one stays as it is.
  void SetPanchar();
  // The repair: a burst tyre gets its radius, grip and upright mesh back.
  void ResetWheel();

  // The radius the driving model counts as the wheel's own: the tyre's start
  // radius when the wheel has a tyre, else its radius now.
  static float start_radius(const engine::WheelCollider& wheel);
  // The sideways friction of the wheel on a sound tyre.
  static engine::WheelFrictionCurve sound_sideways(const engine::WheelCollider& wheel);
  // The tyre a ray meets first, when it meets a tyre before anything solid
  // (colliders of `mask`; other triggers, and `skip` with all it holds, are
  // looked through); else null.
  static Wheels_Bad* first_along(engine::PhysicsWorld& physics, engine::Vec3 origin,
                                 engine::Vec3 dir, float max_distance, engine::LayerMask mask,
                                 const engine::SceneObject* skip = nullptr);
  // Where the wheel's middle is now, for aiming.
  engine::Vec3 middle() const;

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void after_frame() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;

 private:
  void Start();
  void tilt(engine::Vec3 euler);

  bool started_ = false;
  float first_drag_ = 0;  // the wheel's rolling resistance at start
};

}  // namespace game
