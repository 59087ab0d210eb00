// The city streams its two parts in and out as the player crosses it, each
// part loaded at most once, and what the camera can see is there to be seen.
#include <algorithm>

#include "content/CityLayers.h"
#include "content/city/CityLayout.h"
#include "content/city/CityStreaming.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/BoardingRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

class StreamingScenario : public BoardingRun {
 protected:
  int copies(const char* scene) const {
    int n = 0;
    for (int i = 0; i < world.loaded_scene_count(); ++i) n += world.loaded_scene(i).name == scene;
    return n;
  }
  // Metres from the main camera to the nearest building of a part, on the ground plan.
  float camera_reach(bool west) const {
    const Vec3 eye = world.main_camera_object()->position();
    float best = 1e9f;
    for (const content::Building& b : layout.buildings) {
      if (b.west != west) continue;
      const float dx = std::max(0.0f, std::abs(eye.x - b.base.x) - b.size.x * 0.5f);
      const float dz = std::max(0.0f, std::abs(eye.z - b.base.z) - b.size.z * 0.5f);
      best = std::min(best, std::hypot(dx, dz));
    }
    return best;
  }
  // After every frame: no part twice, and a part is there wherever its detail would be drawn.
  void check_parts(const std::string& where) {
    for (bool west : {true, false}) {
      const char* part = west ? "City_Part_1" : "City_Part_2";
      ASSERT_LE(copies(part), 1) << part << " " << where;
      if (camera_reach(west) <= content::kDetailDrawDistance) {
        ASSERT_EQ(copies(part), 1) << part << " is missing within drawing reach " << where;
      }
    }
  }
  // Carries `who` (the player, or the car he drives) along z = `z` from x0 to x1 at
  // `step` metres a frame, checking the parts every frame.
  void carry(SceneObject* who, float z, float x0, float x1, float step) {
    const float dir = x1 > x0 ? 1.0f : -1.0f;
    who->set_rotation(engine::quat_from_euler({0, dir > 0 ? 90.0f : 270.0f, 0}));
    for (float x = x0; dir * (x1 - x) > 0; x += dir * step) {
      who->set_position({x, who->position().y, z});
      world.tick(options.frame_seconds);
      check_parts("at x " + std::to_string(static_cast<int>(x)));
      if (HasFatalFailure()) return;
    }
  }

  const content::CityLayout layout = content::generate_city_layout(content::kCitySeed);
};

TEST_F(StreamingScenario, StartingAndCrossingTheCityLoadsEachPartOnceWithoutAWarning) {
  engine::LogCapture log;
  start_in_city();
  // The player starts between the parts' reaches: both are in, once each,
  // whatever the parked cars standing in the seams do.
  EXPECT_EQ(copies("CitySens"), 1);
  EXPECT_EQ(copies("City_Part_1"), 1);
  EXPECT_EQ(copies("City_Part_2"), 1);
  ASSERT_NO_FATAL_FAILURE(check_parts("at the start"));
  // East along a street at 60 m/s to the far side, where only the east is near, and back.
  ASSERT_NO_FATAL_FAILURE(carry(player_obj, 244, player_obj->position().x, 505, 1));
  simulate(0.5f);
  EXPECT_EQ(copies("City_Part_1"), 0) << "the west is far behind";
  EXPECT_EQ(copies("City_Part_2"), 1);
  ASSERT_NO_FATAL_FAILURE(carry(player_obj, 244, 505, -30, 1));
  simulate(0.5f);
  EXPECT_EQ(copies("City_Part_1"), 1);
  EXPECT_EQ(copies("City_Part_2"), 0) << "the east is far behind";
  EXPECT_EQ(log.count("scene"), 0) << "no scene asked for twice, none unloaded that was not there";
}

TEST_F(StreamingScenario, TheCarThePlayerDrivesStreamsTheCityAndAParkedCarDoesNot) {
  start_in_city();
  game::CarsInfoController* car = nullptr;
  for (auto* info : world.find_components<game::CarsInfoController>())
    if (engine::distance(info->object().position(), {485, 0, 100}) < 8) car = info;
  ASSERT_NE(car, nullptr);
  // With the player far in the west, a parked car carried into the east's reach asks for nothing.
  engine::LogCapture log;
  SceneObject& c = car->object();
  const Vec3 parked_at = c.position();
  ASSERT_NO_FATAL_FAILURE(carry(player_obj, 244, player_obj->position().x, -30, 2));
  simulate(0.5f);
  ASSERT_EQ(copies("City_Part_2"), 0);
  carry(&c, 100, 485, 200, 2);
  simulate(0.5f);
  EXPECT_EQ(copies("City_Part_2"), 0) << "a parked car streams nothing";
  c.set_position(parked_at);
  simulate(0.5f);
  // The player walks over to take it, which brings the east in, and is carried
  // west in it: the car he drives takes the east out again.
  ASSERT_TRUE(board(c));
  ASSERT_EQ(copies("City_Part_2"), 1);
  ASSERT_NO_FATAL_FAILURE(carry(&c, 100, c.position().x, -30, 1));
  simulate(0.5f);
  EXPECT_EQ(copies("City_Part_2"), 0);
  EXPECT_EQ(copies("City_Part_1"), 1);
  EXPECT_EQ(log.count("scene"), 0);
}

TEST_F(StreamingScenario, FromTheWestLookingEastEveryBuildingInViewIsDrawnWithItsWindowsAndSigns) {
  start_in_city();
  player_obj->set_position_and_rotation({30, 0, 236}, engine::quat_from_euler({0, 90, 0}));
  simulate(3);
  ASSERT_EQ(copies("City_Part_2"), 0) << "the east's detail is out of reach from here";
  auto* cam = world.main_camera_object()->get_component<engine::Camera>();
  const engine::Frustum view = cam->frustum();
  std::vector<engine::Bounds> drawn;
  for (auto* r : world.find_components<engine::MeshRenderer>())
    if (r->is_visible() && r->object().layer() == content::layer::Buildings)
      drawn.push_back(r->bounds());
  auto drawn_at = [&](const engine::Bounds& want) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const engine::Bounds& b) {
      return glm::length(b.center() - want.center()) < 1 && glm::length(b.size() - want.size()) < 1;
    });
  };
  const Vec3 eye = world.main_camera_object()->position();
  int east_in_view = 0;
  for (const content::Building& b : layout.buildings) {
    const engine::Bounds box =
        engine::Bounds::from_center_size(b.base + Vec3(0, b.size.y * 0.5f, 0), b.size);
    if (!view.intersects(box) || glm::length(box.center() - eye) > cam->far_clip - 20) continue;
    east_in_view += !b.west;
    EXPECT_TRUE(drawn_at(box)) << "the building at " << b.base.x << ", " << b.base.z
                               << " is in view but not drawn";
  }
  EXPECT_GT(east_in_view, 10) << "the view reaches far into the east";
  // No window or sign hangs where no building is drawn.
  auto on_a_drawn_building = [&](Vec3 p) {
    for (const content::Building& b : layout.buildings) {
      const engine::Bounds box = engine::Bounds::from_center_size(
          b.base + Vec3(0, b.size.y * 0.5f, 0), b.size + Vec3(1.5f));
      if (box.contains(p))
        return drawn_at(
            engine::Bounds::from_center_size(b.base + Vec3(0, b.size.y * 0.5f, 0), b.size));
    }
    return false;
  };
  int lights = 0;
  for (auto* r : world.find_components<engine::MeshRenderer>()) {
    const SceneObject& o = r->object();
    const bool window = o.compare_tag("DayNightLamp");
    const bool sign = o.parent() && o.parent()->name() == "Signs";
    if (!r->is_visible() || (!window && !sign)) continue;
    ++lights;
    EXPECT_TRUE(on_a_drawn_building(o.position())) << o.name() << " floats in an empty lot";
  }
  EXPECT_GT(lights, 3);
}

}  // namespace
}  // namespace scenario
