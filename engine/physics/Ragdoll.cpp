/*
 * Gathers a figure's bone bodies afresh on each switch and flips their kinematic flag, with the
 * stored choice applied again on attach.
 */
#include "engine/physics/Ragdoll.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"

namespace engine {

std::vector<RigidBody*> Ragdoll::bone_bodies() const {
  std::vector<RigidBody*> out;
  for (const auto& r : bones)
    if (RigidBody* b = r.get()) out.push_back(b);
  // A listed set wins even when its references are all null, so the result can be empty without a
  // search.
  if (!bones.empty()) return out;
  for (RigidBody* b : object().get_components_in_children<RigidBody>(true))
    if (&b->object() != &object()) out.push_back(b);
  return out;
}

void Ragdoll::set_dynamic(bool dynamic) {
  dynamic_ = dynamic;
  for (RigidBody* b : bone_bodies()) {
    b->set_kinematic(!dynamic);
    if (dynamic) b->wake_up();
  }
}

void Ragdoll::on_attach() {
  set_dynamic(dynamic_);
}

void Ragdoll::list_fields(FieldList& f) {
  f.add("bones", bones);
  f.add("dynamic", dynamic_);
}

}  // namespace engine
