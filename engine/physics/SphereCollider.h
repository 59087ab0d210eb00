#pragma once
// A sphere collider.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  Vec3 center() const { return center_; }
  void set_center(Vec3 local);
  float radius() const { return radius_; }
  void set_radius(float metres);

  ColliderShape shape() const override;
  void list_fields(FieldList& f) override;

 private:
  Vec3 center_{0, 0, 0};  // metres, local middle of the sphere
  float radius_ = 0.5f;   // metres before the object's largest scale
};

}  // namespace engine
