// A car from the real template, hit on the front: its front deformation bones
// pushed in as a hit pushes them, drawn in daylight and compared with its
// reference picture (see GoldenCheck.h).
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/parts/Parts.h"
#include "content/templates/CarRigData.h"
#include "engine/render/Light.h"
#include "tests/golden/GoldenCheck.h"

namespace {

using namespace engine;

// Daylight, a sun low on the left front and a grey street under the car.
void street(test::RenderWorld& w) {
  content::parts::apply_daylight_look(w.world);
  w.light(LightType::Directional, {0, 10, 0}, {40, 150, 0}, {1, 0.95f, 0.85f}, 1.0f);
  SceneObject* ground = w.world.create_object("Ground");
  auto* gr = ground->add_component<MeshRenderer>();
  gr->mesh = Mesh::plane({60, 60});
  gr->set_shared_material(Material::create("Asphalt"));
  gr->shared_material()->color = {0.32f, 0.32f, 0.34f, 1};
}

// The parked sedan as the game builds it, skinned to its own deformation bones; the front
// three of them (the first three the template lists) handed back.
SceneObject* sedan(test::RenderWorld& w, std::vector<SceneObject*>* front) {
  content::register_content(w.world);
  SceneObject* tpl = w.world.find_template("Car_Sedan_Parked");
  SceneObject* car = w.world.instantiate(*tpl, {0, 0, 0}, Quat(1, 0, 0, 0));
  const auto* rig = car->get_component<content::CarRigData>();
  for (size_t i = 0; rig && i < 3 && i < rig->Bones.size(); ++i)
    front->push_back(rig->Bones[i].get());
  return car;
}

// Moves a bone in its own axes, as the damage does: its units are centimetres.
void dent(SceneObject* bone, Vec3 in_own_axes) {
  bone->set_local_position(bone->local_position() + bone->local_rotation() * in_own_axes);
}

void camera_on_the_front_left(test::RenderWorld& w) {
  Camera* cam = w.camera({-3.3f, 1.9f, 4.9f});
  cam->object().look_at({0.2f, 0.6f, 0.8f});
  cam->object().set_tag("MainCamera");
  cam->field_of_view = 45;
}

TEST(GoldenScene, ACarDentedOnItsFront) {
  golden::check_golden("car_front_dent", [](test::RenderWorld& w) {
    street(w);
    std::vector<SceneObject*> front;
    sedan(w, &front);
    // A hit left of the middle: each bone in by the hit's power, with the
    // sideways scatter a hit draws (the bone's own x and z).
    ASSERT_EQ(front.size(), 3u);
    // Two hits' worth: 10 cm in at most per hit, with the scatter each draws.
    dent(front[0], {3, 20, -4});
    dent(front[1], {-2, 15, 5});
    dent(front[2], {1, 6, 2});
    camera_on_the_front_left(w);
  });
}

}  // namespace
