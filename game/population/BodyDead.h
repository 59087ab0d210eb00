#pragma once
// A pedestrian's limp body: at death its bone bodies take over from the
// animation and it falls where it stands, to lie in the street until it is
// removed.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"

namespace game {

// Seconds a dead body lies in the street before it is removed.
inline constexpr float kBodyLasts = 20;

class BodyDead : public engine::Behaviour {
  ENGINE_COMPONENT(BodyDead)
 public:
  std::vector<engine::Ref<engine::RigidBody>> Bons;  // the bone bodies, each with a box collider

  // Switches the figure to its bone bodies: they fall limp, carrying on with the
  // motion the body had.
  void ActivePhysBody();

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
};

}  // namespace game
