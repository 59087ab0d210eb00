#pragma once
// Where a seated figure's head is in its car: its top against the underside of
// the car's roof, and its middle against the cabin's floor plan.
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace scenario {

struct HeadRoom {
  float head_top = 0;       // metres, world: the top of the head (hair and cap included)
  float roof_bottom = 0;    // metres, world: the underside of the roof
  bool over_cabin = false;  // the head's middle lies inside the cabin's floor plan
  float room() const { return roof_bottom - head_top; }
};

inline engine::Bounds renderer_bounds(const engine::SceneObject* o) {
  auto* r = o ? o->get_component<engine::MeshRenderer>() : nullptr;
  return r ? r->bounds() : engine::Bounds{};
}

// `car` stands upright; its "Cabin" and "Roof" carry box meshes; the figure has a "Head" bone.
inline HeadRoom head_room(const engine::SceneObject& figure, const engine::SceneObject& car) {
  HeadRoom h;
  const engine::Bounds head = renderer_bounds(figure.find_descendant("Head"));
  h.head_top = head.max.y;
  h.roof_bottom = renderer_bounds(car.find_descendant("Roof")).min.y;
  const engine::SceneObject* cabin = car.find_descendant("Cabin");
  auto* r = cabin ? cabin->get_component<engine::MeshRenderer>() : nullptr;
  if (r && r->mesh) {
    const engine::Bounds box = r->mesh->bounds();  // the cabin's own space
    const engine::Vec3 mid = cabin->inverse_transform_point(head.center());
    h.over_cabin = mid.x > box.min.x && mid.x < box.max.x && mid.z > box.min.z && mid.z < box.max.z;
  }
  return h;
}

}  // namespace scenario
