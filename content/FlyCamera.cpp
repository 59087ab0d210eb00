/*
 * Flies a camera from pointer and key input, and prepares a city loaded on its own so there is
 * something to look at. Creating the camera first fills in the missing districts, floor and sun,
 * then places and aims it; each frame after that turns the view before moving, so movement follows
 * the new heading.
 */
#include "content/FlyCamera.h"

#include <algorithm>

#include "content/city/CityLogicData.h"
#include "content/parts/Parts.h"
#include "engine/core/SceneObject.h"

#include "engine/input/InputSystem.h"

namespace content {

void FlyCamera::on_frame() {
  engine::SceneObject& o = object();
  // The first frame adopts the angles the object was given, such as by look_at. Later frames
  // overwrite the rotation from yaw_ and pitch_, so turning the object from outside has no lasting
  // effect.
  if (!aimed_) {
    engine::Vec3 e = o.euler();
    yaw_ = e.y;
    // Brings the angle into a signed range for the clamp below: 350 becomes -10.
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
  // Forward and sideways motion follows the view, pitch included, while Q and E move along the
  // world's vertical. With the default fields, Shift gives 20 * 4 = 80 metres per second.
  engine::Vec3 p = o.position() + o.transform_direction({move.x, 0, move.z}) * (s * dt()) +
                   engine::Vec3(0, move.y * s * dt(), 0);
  p.y = std::max(p.y, min_height);
  o.set_position(p);
}

namespace {

// A look round the city without the play scene: the districts' buildings and the sun.
void complete_city_for_viewing(engine::World& world) {
  if (!world.is_scene_loaded("CitySens") || world.is_scene_loaded("LightAndPlayerSens")) return;
  for (const char* part : {"City_Part_1", "City_Part_2"})
    if (!world.is_scene_loaded(part)) world.load_scene_now(part, engine::LoadMode::Additive);
  // With no player to follow, the streaming seams would only unload what is on show.
  for (engine::SceneObject* o : world.objects())
    if (o->get_component<SeamData>()) o->set_active(false);
  // The street's collision lives with the play scene: a plain floor keeps parked cars up.
  engine::SceneObject* floor = world.create_object("ViewerGround");
  // Half of the 20 metre thickness lies above the centre at -10, which puts the top at street
  // level, y = 0.
  floor->set_position({240, -10, 240});
  parts::box_collider(floor, {2000, 20, 2000});
  if (!world.find_with_tag("Sun")) {
    engine::SceneObject* sun = world.create_object("ViewerSun");
    sun->set_tag("Sun");
    sun->set_euler({35, 35, 0});
    parts::directional_light(sun, {1, 0.96f, 0.88f}, 1);
  }
  parts::apply_daylight_look(world);
}

}  // namespace

engine::SceneObject* add_fly_camera(engine::World& world, FlyView view) {
  if (view == FlyView::Street) return add_fly_camera(world, {367.5f, 1.7f, 318}, {359, 1.2f, 0});
  // Picks the overload below through its default position and target, so this does not call
  // itself.
  return add_fly_camera(world);
}

engine::SceneObject* add_fly_camera(engine::World& world, engine::Vec3 position,
                                    engine::Vec3 look_at) {
  complete_city_for_viewing(world);
  engine::SceneObject* cam = world.create_object("FlyCamera");
  cam->set_tag("MainCamera");
  cam->set_position(position);
  cam->look_at(look_at);
  parts::camera(cam, 60, 0.3f, 1000);
  cam->add_component<FlyCamera>();
  return cam;
}

}  // namespace content
