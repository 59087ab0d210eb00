#pragma once
// A dozen deformation bones on a car built from the real template, the way
// the car damage expects them: plain children "DmgBone.<i>" over the front,
// the back, both sides and the roof, each with its local +y pointing into the
// body, so a hit pushes a bone along its own y.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace test {

inline engine::Quat y_towards(engine::Vec3 dir) {
  const engine::Vec3 up(0, 1, 0);
  const float c = glm::dot(up, dir);
  if (c < -0.999f) return glm::angleAxis(3.14159265f, engine::Vec3(1, 0, 0));
  if (c > 0.999f) return engine::Quat(1, 0, 0, 0);
  return glm::angleAxis(std::acos(c), glm::normalize(glm::cross(up, dir)));
}

struct DentBones {
  std::vector<engine::SceneObject*> all;
  std::vector<engine::SceneObject*> front, back, sides, roof;

  // `car` is a car root whose own renderer is the body box.
  explicit DentBones(engine::SceneObject* car) {
    const engine::Bounds body = car->get_component<engine::MeshRenderer>()->mesh->bounds();
    const engine::Vec3 c = body.center(), h = body.extents();
    auto add = [&](std::vector<engine::SceneObject*>& group, engine::Vec3 at, engine::Vec3 in) {
      engine::SceneObject* b = car->add_child("DmgBone." + std::to_string(all.size()));
      b->set_local_position(at);
      b->set_local_rotation(y_towards(in));
      group.push_back(b);
      all.push_back(b);
    };
    for (float x : {-0.65f, 0.0f, 0.65f}) add(front, {c.x + x * h.x, c.y, c.z + h.z}, {0, 0, -1});
    for (float x : {-0.65f, 0.0f, 0.65f}) add(back, {c.x + x * h.x, c.y, c.z - h.z}, {0, 0, 1});
    for (float side : {-1.0f, 1.0f})
      for (float z : {0.45f, -0.45f})
        add(sides, {c.x + side * h.x, c.y, c.z + z * h.z}, {-side, 0, 0});
    float roof_y = c.y + h.y, roof_z = c.z;
    if (engine::SceneObject* r = car->find_descendant("Roof")) {
      const engine::Vec3 at = car->inverse_transform_point(r->position());
      roof_y = at.y;
      roof_z = at.z;
    }
    for (float z : {0.35f, -0.35f}) add(roof, {c.x, roof_y, roof_z + z}, {0, -1, 0});
  }

  // Moves each bone `metres` into the body along its own y, as a hit does.
  static void push_in(const std::vector<engine::SceneObject*>& bones, float metres) {
    for (engine::SceneObject* b : bones) b->translate({0, metres, 0});
  }
};

}  // namespace test
