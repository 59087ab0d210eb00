// The solid world matches the drawn one: every piece of drawn ground can be
// stood on where it is drawn, and everything the city places lies inside the
// world's bounds.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "content/CityLayers.h"
#include "content/city/CityLogicData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/utilities/WorldBounds.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;

class CityWorld : public ::testing::Test {
 protected:
  CityWorld() : fx(true) {
    fx.world->load_scene_now("LightAndPlayerSens");
    for (const char* s : {"CitySens", "City_Part_1", "City_Part_2", "Int_Garage", "L03_Warehouse"})
      fx.world->load_scene_now(s, engine::LoadMode::Additive);
    fx.simulate(0.1f);
  }
  engine::World& w() { return *fx.world; }
  ContentWorld fx;
};

TEST_F(CityWorld, every_piece_of_drawn_ground_is_solid_where_it_is_drawn) {
  auto* physics = w().system<engine::PhysicsWorld>();
  ASSERT_NE(physics, nullptr);
  const engine::LayerMask ground = masks::of({layer::Ground});
  int pieces = 0;
  for (auto* r : w().find_components<engine::MeshRenderer>()) {
    if (r->object().layer() != layer::Ground) continue;
    ++pieces;
    const engine::Bounds b = r->bounds();
    const float inset = 0.3f;
    for (float fx = 0; fx <= 1; fx += 0.25f)
      for (float fz = 0; fz <= 1; fz += 0.25f) {
        const Vec3 top(b.min.x + inset + (b.size().x - 2 * inset) * fx, b.max.y,
                       b.min.z + inset + (b.size().z - 2 * inset) * fz);
        auto hit = physics->raycast(top + Vec3(0, 2, 0), {0, -1, 0}, 30, ground);
        ASSERT_TRUE(hit) << r->object().name() << " is drawn over nothing at " << top.x << ", "
                         << top.z;
        ASSERT_GE(hit->point.y, top.y - 0.05f)
            << r->object().name() << " is drawn above the solid ground at " << top.x << ", "
            << top.z;
      }
  }
  EXPECT_GT(pieces, 50);
}

TEST_F(CityWorld, everything_placed_in_the_city_lies_inside_the_world) {
  auto placed = [](const SceneObject* o) {
    // Something that can be seen or touched; the drivers' hidden store below the world is neither.
    if (!o->get_component<engine::MeshRenderer>() && !o->get_component<engine::Collider>())
      return false;
    // The ground, the land to the horizon and the volumes round the world reach beyond it.
    for (const SceneObject* a = o; a; a = a->parent())
      if (a->name() == "Land" || a->name() == "GroundTiles" || a->name() == "WorldEdge" ||
          a->get_component<SeamData>())
        return false;
    return true;
  };
  int checked = 0;
  for (const SceneObject* o : w().objects()) {
    if (!placed(o) || !o->active_in_hierarchy()) continue;
    ++checked;
    EXPECT_TRUE(game::world_bounds::inside(o->position()))
        << o->name() << " at " << o->position().x << ", " << o->position().y << ", "
        << o->position().z;
  }
  EXPECT_GT(checked, 500);
}

}  // namespace
}  // namespace content
