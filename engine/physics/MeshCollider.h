#pragma once
// A collider made of triangles. A convex one (the hull of the vertices) may
// move with a body; a non-convex one is static ground and scenery only.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
  ENGINE_COMPONENT(MeshCollider)
 public:
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  // Local vertices and three indices per triangle.
  void set_mesh(std::vector<Vec3> vertices, std::vector<int> indices);
  bool convex() const { return convex_; }
  void set_convex(bool convex);

  ColliderShape shape() const override;
  void list_fields(FieldList& f) override;

 private:
  std::vector<Vec3> vertices_;  // metres, local
  std::vector<int> indices_;    // three per triangle, into vertices_
  bool convex_ = false;         // use the convex hull (needed on a moving body)
};

}  // namespace engine
