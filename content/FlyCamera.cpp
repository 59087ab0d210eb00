#include "content/FlyCamera.h"

#include <algorithm>

#include "content/parts/Parts.h"
#include "engine/core/SceneObject.h"

#include "engine/input/InputSystem.h"

namespace content {

void FlyCamera::on_frame() {
  engine::SceneObject& o = object();
  if (!aimed_) {
    engine::Vec3 e = o.euler();
    yaw_ = e.y;
    pitch_ = e.x > 180 ? e.x - 360 : e.x;
    aimed_ = true;
  }
  auto* input = world().system<engine::InputSystem>();
  if (!input) return;
  using engine::Key;
  if (input->primary_held()) {
    yaw_ += input->axis("Mouse X") * turn_rate;
    pitch_ = std::clamp(pitch_ - input->axis("Mouse Y") * turn_rate, -89.0f, 89.0f);
  }
  o.set_euler({pitch_, yaw_, 0});
  engine::Vec3 move(input->axis("Horizontal"), 0, input->axis("Vertical"));
  if (input->key_held(Key::E)) move.y += 1;
  if (input->key_held(Key::Q)) move.y -= 1;
  float s = speed * (input->key_held(Key::Shift) ? fast_factor : 1);
  engine::Vec3 p = o.position() + o.transform_direction({move.x, 0, move.z}) * (s * dt()) +
                   engine::Vec3(0, move.y * s * dt(), 0);
  p.y = std::max(p.y, min_height);
  o.set_position(p);
}

engine::SceneObject* add_fly_camera(engine::World& world, engine::Vec3 position,
                                    engine::Vec3 look_at) {
  engine::SceneObject* cam = world.create_object("FlyCamera");
  cam->set_tag("MainCamera");
  cam->set_position(position);
  cam->look_at(look_at);
  parts::camera(cam, 60, 0.3f, 1000);
  cam->add_component<FlyCamera>();
  return cam;
}

}  // namespace content
