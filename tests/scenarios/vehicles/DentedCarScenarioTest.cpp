// A parked car in the city with its body bent round its deformation bones and
// its front pushed in: the player takes it and drives off, and the dent goes
// with the car, which the play camera keeps seeing whole.
#include "content/templates/CarSkin.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skin.h"
#include "tests/scenarios/vehicles/CarRun.h"
#include "tests/world/DentBones.h"

namespace scenario {
namespace {

using engine::MeshRenderer;
using engine::Vec3;

class DentedCarScenario : public CarRun {};

// Every bent vertex of the body, in world space.
std::vector<Vec3> bent_body(const MeshRenderer& body) {
  std::vector<Vec3> out;
  for (int v = 0; v < body.mesh->vertex_count(); ++v)
    out.push_back(body.object().transform_point(
        engine::Skin::skinned_position(*body.mesh, v, body.skin()->palette())));
  return out;
}

TEST_F(DentedCarScenario, TheDentedFrontGoesWithTheCarTheCameraSeesWhole) {
  start_in_city();
  game::CarsInfoController* info = parked_car_near(player_obj->position());
  ASSERT_NE(info, nullptr);
  engine::SceneObject& car = info->object();
  test::DentBones bones(&car);
  ASSERT_GT(content::skin_car_body(&car, bones.all), 0);
  test::DentBones::push_in(bones.front, 0.25f);
  auto* body = car.get_component<MeshRenderer>();
  body->bounds();
  ASSERT_FALSE(body->skin()->at_rest());
  const auto dent = body->skin()->palette();

  take(*info);
  const Vec3 parked_at = car.position();
  script("+1 press BtnGas\n+181 release BtnGas");
  simulate(3.5f);
  EXPECT_TRUE(player->drivering);
  EXPECT_GT(engine::distance(car.position(), parked_at), 5.0f) << "three seconds of gas";
  EXPECT_EQ(body->skin()->palette(), dent) << "the dent rides with the car, unchanged";
  EXPECT_TRUE(body->is_visible()) << "the play camera sees the car it follows";
  const engine::Bounds box = body->bounds();
  for (const Vec3& p : bent_body(*body))
    EXPECT_TRUE(engine::Bounds({box.min - Vec3(1e-3f), box.max + Vec3(1e-3f)}).contains(p))
        << "the visibility box holds the bent body";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

}  // namespace
}  // namespace scenario
