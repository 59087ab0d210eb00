#pragma once
// A physical bullet (an object tagged "Bullet" that a scene places): pushed
// off forward once, it flies until it touches something or its time is over.
// Touching metal leaves the metal hit effect; any touch ends it.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class RigidBody;
}

namespace game {

class Bullets : public engine::Behaviour {
  ENGINE_COMPONENT(Bullets)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  float Speed = 0;                     // not read
  int FrameCountValue = 4;             // not read
  float MaxTimeDestroy = 3;            // seconds it flies at most
  float timerDestroy = 0;              // seconds so far
  engine::Ref<engine::RigidBody> Rb;   // its body
  ObjRef HitObjInstNormal;             // not read
  ObjRef HitObjInstMetal;              // effect left where it hits metal
  ObjRef HitObjInstBody;               // not read
  std::vector<std::string> MetalTags;  // tags of what counts as metal

  // Newtons of the push off, for one physics step.
  static constexpr float kLaunchForce = 2000;

  void list_fields(engine::FieldList& f) override;
  void on_first_frame() override;
  void after_frame() override;
  void on_contact_begin(const engine::Contact& c) override;
};

}  // namespace game
