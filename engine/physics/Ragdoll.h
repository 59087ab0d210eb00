#pragma once
// The bone bodies of an articulated figure, switched together between
// kinematic (following the animation) and dynamic (falling limp).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class RigidBody;

class Ragdoll : public Component {
  ENGINE_COMPONENT(Ragdoll)
 public:
  // Bones, when not listed, are every body below this object (not its own).
  std::vector<Ref<RigidBody>> bones;

  // true: bones fall under gravity and collide; false: bones are kinematic.
  void set_dynamic(bool dynamic);
  bool is_dynamic() const { return dynamic_; }
  // The bones in use (listed, or found below the object).
  std::vector<RigidBody*> bone_bodies() const;

  void list_fields(FieldList& f) override;

 protected:
  void on_attach() override;

 private:
  bool dynamic_ = false;  // the bones' starting state
};

}  // namespace engine
