#pragma once
// A capsule collider: a cylinder with half-sphere caps.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
 public:
  Vec3 center() const { return center_; }
  void set_center(Vec3 local);
  float radius() const { return radius_; }
  void set_radius(float metres);
  float height() const { return height_; }
  void set_height(float metres);
  int direction() const { return direction_; }
  void set_direction(int axis);

  ColliderShape shape() const override;
  void list_fields(FieldList& f) override;

 private:
  Vec3 center_{0, 0, 0};  // metres, local middle of the capsule
  float radius_ = 0.5f;   // metres
  float height_ = 2;      // metres end to end, caps included (never less than two radii)
  int direction_ = 1;     // long axis: 0 = x, 1 = y, 2 = z (local)
};

}  // namespace engine
