#pragma once
// A box collider.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  Vec3 center() const { return center_; }
  void set_center(Vec3 local);
  Vec3 size() const { return size_; }
  void set_size(Vec3 size);

  ColliderShape shape() const override;
  void list_fields(FieldList& f) override;

 private:
  Vec3 center_{0, 0, 0};  // metres, local middle of the box
  Vec3 size_{1, 1, 1};    // metres, edge lengths before the object's scale
};

}  // namespace engine
