// The figures seated in the city's cars fit inside them: every kind of
// traffic driver the driver pool holds, seated by the population at the
// driver's seat of every car model, keeps his whole head under the roof and
// inside the cabin.
#include <map>
#include <string>
#include <vector>

#include "content/templates/Templates.h"
#include "game/population/AIDeriverPoints.h"
#include "game/population/AiControl.h"
#include "tests/scenarios/PlayRun.h"
#include "tests/scenarios/vehicles/HeadRoom.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

class SeatedFigures : public PlayRun {
 protected:
  void SetUp() override {
    start_in_city();
    SceneObject* o = world.find_with_tag("AI_Control");
    pool = o ? o->get_component<game::AiControl>() : nullptr;
    ASSERT_NE(pool, nullptr);
  }

  // One idle pooled driver of each kind the pool makes: the pool is filled well past its
  // size, as a busy city would over time, and one of each template is kept.
  std::vector<SceneObject*> one_driver_of_each_kind() {
    const int cap = pool->MaxCar;
    pool->MaxCar = cap + 40;
    pool->PopulationDrivers();
    pool->MaxCar = cap;
    std::map<std::string, SceneObject*> kinds;
    for (const auto& r : pool->CarDriversDeactive)
      if (r && !r->destroying()) kinds.emplace(r->name(), r.get());
    std::vector<SceneObject*> out;
    for (auto& [name, d] : kinds) out.push_back(d);
    return out;
  }

  // A car of the template in front of the camera (a seat out of view sends its driver
  // back to the pool), standing across the view, its own driving switched off.
  SceneObject* car_in_view(const std::string& name) {
    SceneObject* tpl = world.find_template(name);
    if (!tpl) return nullptr;
    SceneObject* cam = world.main_camera_object();
    Vec3 ahead = cam->forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    Vec3 at = cam->position() + ahead * 12.0f;
    at.y = player_obj->position().y;
    SceneObject* car =
        world.instantiate(*tpl, at, engine::look_rotation(Vec3(ahead.z, 0, -ahead.x)));
    for (const char* ai : {"CarAiBasic", "AI_PoliceCar", "AI_Ambulanse"})
      if (engine::Component* c = car->find_component_by_type(ai)) world.destroy(c);
    return car;
  }

  // The population seats `driver` at the seat point (the only driver in the pool just then),
  // once the one it may have seated there on sight is back in the pool.
  void seat(SceneObject* driver, SceneObject* seat_point) {
    auto* point = seat_point->get_component<game::AIDeriverPoints>();
    if (SceneObject* before = point->Driver.get()) {
      pool->DeactiveDrivers(before);
      point->Driver.reset();
    }
    std::vector<engine::Ref<SceneObject>> idle;
    idle.swap(pool->CarDriversDeactive);
    pool->CarDriversDeactive.push_back(driver);
    pool->SetDrivers(seat_point);
    for (auto& r : idle)
      if (r.get() != driver) pool->CarDriversDeactive.push_back(r);
  }

  game::AiControl* pool = nullptr;
};

TEST_F(SeatedFigures, EveryKindOfTrafficDriverSitsWithHisHeadUnderTheRoofOfEveryModel) {
  const std::vector<SceneObject*> drivers = one_driver_of_each_kind();
  ASSERT_GE(drivers.size(), 4u) << "the citizens and the workers";
  int seated = 0;
  for (const std::string& name : content::car_template_names()) {
    SceneObject* car = car_in_view(name);
    ASSERT_NE(car, nullptr) << name;
    SceneObject* seat_point = car->find_descendant("DriverSeatPoint");
    if (!seat_point) {  // parked cars and the motorbike take no pooled driver
      world.destroy(car);
      continue;
    }
    auto* point = seat_point->get_component<game::AIDeriverPoints>();
    ASSERT_NE(point, nullptr) << name;
    simulate(0.2f);
    for (SceneObject* driver : drivers) {
      SCOPED_TRACE(name + ", driven by " + driver->name());
      seat(driver, seat_point);
      ASSERT_EQ(point->Driver.get(), driver);
      simulate(0.4f);  // the driving pose taken
      ASSERT_TRUE(driver->active_in_hierarchy() && driver->is_child_of(car));
      const HeadRoom h = head_room(*driver, *car);
      EXPECT_GT(h.room(), 0.03f) << "head top " << h.head_top << ", roof " << h.roof_bottom;
      EXPECT_TRUE(h.over_cabin) << "the head inside the cabin";
      ++seated;
      pool->DeactiveDrivers(driver);
      point->Driver.reset();
    }
    world.destroy(car);
    simulate(0.1f);
  }
  EXPECT_GE(seated, 9 * 4) << "every model with a driver's seat point, every kind of driver";
}

}  // namespace
}  // namespace scenario
