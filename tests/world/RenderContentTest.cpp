// What the shipped world looks like to the renderer: markers that report
// visibility, what the play camera sees, shared looks, lights and effects.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "WorldFixture.h"
#include "content/CityLayers.h"
#include "content/city/CityLogic.h"
#include "content/city/CityLogicData.h"
#include "content/city/RoadPointData.h"
#include "content/city/WalkPointData.h"
#include "content/templates/CarRigData.h"
#include "content/templates/CharacterRigData.h"
#include "content/templates/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace content {
namespace {

using engine::LoadMode;
using engine::SceneObject;
using engine::Vec3;

// The game's behaviours that react to being seen; each must sit on an object
// with a renderer of its own.
const std::set<std::string> kSeenBehaviours = {"Path",
                                               "AIHPath",
                                               "AIDeriverPoints",
                                               "IntersectionControler",
                                               "CarAiBasic",
                                               "CarDamagedBones",
                                               "AI_PoliceCar",
                                               "AIPepolCity",
                                               "AI_PoliceHuman",
                                               "ObjectTaggedDamage",
                                               "LightPosInfos",
                                               "Lights_On_OFF",
                                               "Tablo_Lights_Move",
                                               "LightDistanceDisable",
                                               "ProjectorRenderDeactive"};

// Why an object must report visibility, or empty when it need not.
std::string reports_visibility(const SceneObject& o) {
  // The first match wins, and its text doubles as the key under which the Markers test counts the
  // object. An object that is both a road point and something else is counted as a road point
  // only.
  if (o.get_component<RoadPointData>()) return "road point";
  if (o.get_component<WalkPointData>()) return "walk point";
  if (o.get_component<IntersectionData>()) return "junction";
  if (o.get_component<LampPointData>()) return "lamp";
  if (o.name() == "DriverSeatPoint") return "seat point";
  // A motorbike leaves here with an empty answer, so its other components are not looked at. The
  // player leaves the same way on the next line.
  if (auto* car = o.get_component<CarRigData>()) return car->Role == "Motorbike" ? "" : "car";
  if (auto* p = o.get_component<CharacterRigData>()) return p->Kind == "Player" ? "" : "person";
  // Markers of other kinds fall through to the behaviour list instead of returning.
  if (auto* m = o.get_component<CityMarkerData>())
    if (m->kind == "Prop" || m->kind == "Sign") return m->kind;
  // Compares type names as text, so renaming a behaviour class without changing kSeenBehaviours
  // would quietly drop its objects from the check.
  for (const auto& c : o.components())
    if (kSeenBehaviours.count(c->type_name())) return c->type_name();
  return "";
}

// The last three scenes are loaded additively, so they join the first instead of replacing it, and
// all four are present at once.
void load_whole_city(engine::World& w) {
  w.load_scene_now("LightAndPlayerSens");
  for (const char* s : {"CitySens", "City_Part_1", "City_Part_2"})
    w.load_scene_now(s, LoadMode::Additive);
}

TEST(Markers, every_object_that_reacts_to_being_seen_has_a_renderer_of_its_own) {
  ContentWorld fx;
  load_whole_city(*fx.world);
  // Adds one of each car and person to what the scenes hold. They can all stand on one spot
  // because this test never advances the world.
  for (const auto& names : {car_template_names(), person_template_names()})
    for (const std::string& n : names)
      fx.world->instantiate(*fx.world->find_template(n), {1000, 0, 1000}, engine::Quat(1, 0, 0, 0));
  std::map<std::string, int> checked;
  for (SceneObject* o : fx.world->objects()) {
    std::string why = reports_visibility(*o);
    if (why.empty()) continue;
    // A missing key starts at 0. A kind that is never met therefore reads as 0 in the counts below
    // and fails there.
    ++checked[why];
    auto* r = o->get_component<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr) << o->name() << " (" << why << ") has no renderer";
    ASSERT_TRUE(r->mesh) << o->name();
    // The renderer's box lies round the object, so it is seen where the object is.
    engine::Bounds b = r->bounds();
    // Grows the box by 1 cm on each side, which gives a flat mesh some thickness.
    b.encapsulate(b.min - Vec3(0.01f));
    b.encapsulate(b.max + Vec3(0.01f));
    // sqr_distance is in square metres, so the root brings it back to metres: a result of 4 means
    // 2 m and passes, while 9 means exactly 3 m and fails.
    EXPECT_LT(std::sqrt(b.sqr_distance(o->position())), 3.0f) << o->name();
  }
  // Without these minimums the loop would pass in an empty city. They are floors, so the city can
  // grow without touching them.
  EXPECT_GT(checked["road point"], 800);
  EXPECT_GT(checked["walk point"], 450);
  EXPECT_GE(checked["junction"], 9);
  EXPECT_GT(checked["lamp"], 50);
  EXPECT_GT(checked["seat point"], 5);
  EXPECT_GT(checked["car"], 10);
  EXPECT_GT(checked["person"], 10);
  EXPECT_GT(checked["Prop"], 10);
  EXPECT_GT(checked["Sign"], 3);
}

// Loads the play scene and runs one frame, so that street_camera can copy settings that are
// already in place. A test that adds a camera must tick once more before it reads visibility.
class StreetView : public ::testing::Test {
 protected:
  StreetView() : fx(true) {
    w().load_scene_now("LightAndPlayerSens");
    w().load_scene_now("CitySens", LoadMode::Additive);
    w().tick(1.0f / 60);  // the play camera takes its settings on its first frame
  }
  engine::World& w() { return *fx.world; }

  // A camera with the play camera's settings, standing at eye height at `at`
  // looking along `heading` degrees; the play camera itself stops counting.
  engine::Camera* street_camera(Vec3 at, float heading) {
    auto* play = w().find_with_tag("MainCamera")->get_component<engine::Camera>();
    SceneObject* o = w().create_object("StreetCamera");
    o->set_position(at + Vec3(0, 1.7f, 0));
    o->set_euler({0, heading, 0});
    auto* cam = o->add_component<engine::Camera>();
    cam->field_of_view = play->field_of_view;
    cam->near_clip = play->near_clip;
    cam->far_clip = play->far_clip;
    cam->culling_mask = play->culling_mask;
    // These per-layer distances are what should hide far road and walk points. Without this copy
    // the test would measure some other reach than the play camera's.
    cam->layer_cull_distances = play->layer_cull_distances;
    // Otherwise a point seen only by the play camera would count as visible, and the checks for
    // hidden points would fail.
    play->counts_for_visibility = false;
    return cam;
  }
  ContentWorld fx;
};

// The crowd lives within the play camera's sight of its layers: points in view are seen
// out to that reach and not beyond it.
TEST_F(StreetView,
       a_street_level_camera_sees_every_road_and_walk_point_in_view_out_to_the_crowds_reach) {
  const Vec3 at = w().find_with_tag("Player")->position();
  engine::Camera* cam = street_camera(at, 0);
  // Visibility is worked out during a frame, so the new camera needs one before is_visible() can
  // speak for it.
  w().tick(1.0f / 60);
  const engine::Frustum view = cam->frustum();
  const Vec3 eye = cam->object().position();
  const float reach = kPopulationSight;
  int in_view = 0, behind = 0, beyond = 0;
  for (SceneObject* o : w().objects()) {
    if (!o->get_component<RoadPointData>() && !o->get_component<WalkPointData>()) continue;
    auto* r = o->get_component<engine::MeshRenderer>();
    const float d = glm::length(o->position() - eye);
    // Distance along the view direction, which is never more than the straight distance `d`. Using
    // `ahead` for points too far and `d` for points near enough keeps both checks right whether
    // the reach is measured by depth or by radius.
    const float ahead = glm::dot(o->position() - eye, cam->object().forward());
    if (ahead > reach + 2) {
      ++beyond;
      EXPECT_FALSE(r->is_visible()) << o->name() << " at " << d << " m, beyond the crowd's reach";
      continue;
    }
    // Leaves a band of 2 m on either side of the reach unjudged. If the reach were 100 m, a point
    // 97 m away would be checked, one at 99 m skipped, and one 103 m ahead would have to be
    // hidden.
    if (d > reach - 2) continue;
    if (view.intersects(r->bounds())) {
      ++in_view;
      EXPECT_TRUE(r->is_visible()) << o->name() << " at " << d << " m";
    } else if (ahead < -5) {
      ++behind;
      EXPECT_FALSE(r->is_visible()) << o->name() << " is behind the camera";
    }
  }
  // Each group must be well filled, or its checks would prove nothing.
  EXPECT_GT(in_view, 40);
  EXPECT_GT(behind, 40);
  EXPECT_GT(beyond, 40);
}

TEST_F(StreetView, the_play_scene_has_a_sun_a_sky_and_daylight_fog) {
  SceneObject* sun = w().find_with_tag("Sun");
  ASSERT_NE(sun, nullptr);
  auto* light = sun->get_component<engine::Light>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->type, engine::LightType::Directional);
  EXPECT_GT(light->intensity, 0);
  // `forward` has length 1, so -0.2 means the light falls at least about 11.5 degrees below the
  // horizontal.
  EXPECT_LT(sun->forward().y, -0.2f) << "the sun shines down onto the streets";
  const auto& look = w().system<engine::RenderSystem>()->settings();
  ASSERT_TRUE(look.sky_material);
  EXPECT_TRUE(look.sky_material->has_color("_Tint"));
  EXPECT_TRUE(look.fog);
  // Fog thin enough that the far end of a 500 m street still shows.
  float d = look.fog_density * 500;
  // The fog hides 1 - exp(-d * d) of what lies behind it. A density of 0.002 gives d = 1 and hides
  // about 63 percent; the limit of 90 percent is reached at d = 1.52, a density of about 0.003.
  EXPECT_LT(1 - std::exp(-d * d), 0.9f);
}

TEST(Cameras, only_the_play_camera_sees_the_point_layer) {
  ContentWorld fx;
  load_whole_city(*fx.world);
  fx.world->load_scene_now("MainMenu", LoadMode::Additive);
  int others = 0;
  for (SceneObject* o : fx.world->objects()) {
    auto* cam = o->get_component<engine::Camera>();
    if (!cam) continue;
    // The tag alone is not enough. A camera tagged MainCamera that does not sit under the object
    // tagged Cam is counted with the others and must not see the point layer.
    if (o->tag() == "MainCamera" && o->is_child_of(fx.world->find_with_tag("Cam"))) {
      EXPECT_TRUE(cam->culling_mask.contains(layer::PathPoints));
      EXPECT_GE(cam->far_clip, 350);
      continue;
    }
    ++others;
    EXPECT_FALSE(cam->culling_mask.contains(layer::PathPoints)) << o->name();
  }
  EXPECT_GE(others, 3) << "menu, map and repair-shop cameras";
}

TEST(SharedLooks, repeated_street_furniture_draws_from_a_few_meshes_and_materials) {
  ContentWorld fx;
  fx.world->load_scene_now("CitySens");
  std::set<std::pair<const void*, const void*>> lamp_looks;
  int lamps = 0;
  for (SceneObject* o : fx.world->objects()) {
    if (!o->get_component<LampPointData>()) continue;
    ++lamps;
    auto* r = o->get_component<engine::MeshRenderer>();
    // Pairs of addresses, so two equal but separate meshes count as two looks. shared_material()
    // is used because material() can give a renderer a copy of its own, as the next test shows,
    // and would spoil the count.
    lamp_looks.insert({r->mesh.get(), r->shared_material().get()});
  }
  EXPECT_GT(lamps, 50);
  EXPECT_EQ(lamp_looks.size(), 1u) << "every lamp head is one mesh in one material";
}

TEST(SharedLooks, two_cars_of_a_model_share_their_body_mesh_and_paint_until_repainted) {
  ContentWorld fx;
  fx.world->load_scene_now("MainMenu");
  SceneObject* t = fx.world->find_template("Car_Sedan");
  SceneObject* a = fx.world->instantiate(*t, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
  SceneObject* b = fx.world->instantiate(*t, {5, 0, 0}, engine::Quat(1, 0, 0, 0));
  auto* ra = a->get_component<engine::MeshRenderer>();
  auto* rb = b->get_component<engine::MeshRenderer>();
  EXPECT_EQ(ra->mesh, rb->mesh);
  EXPECT_EQ(ra->shared_material(), rb->shared_material());
  // Asking for material() gives this renderer its own copy before the colour is written. The
  // sharing has to be checked above this line, since afterwards the two cars differ for good.
  ra->material()->color = {0, 0, 1, 1};
  EXPECT_NE(ra->shared_material(), rb->shared_material());
  EXPECT_NE(rb->shared_material()->color.b, 1.0f) << "the other car keeps its paint";
}

TEST(CarLights, every_car_has_its_lamps_switched_off_and_beacons_only_on_emergency_cars) {
  ContentWorld fx;
  fx.world->load_scene_now("MainMenu");
  for (const std::string& name : car_template_names()) {
    if (name == "Motorbike") continue;
    SceneObject* car =
        fx.world->instantiate(*fx.world->find_template(name), {0, 0, 0}, engine::Quat(1, 0, 0, 0));
    auto* rig = car->get_component<CarRigData>();
    // Brake and reverse lamps are single and the others come in lists; all go into one list so
    // they meet the same checks. A null entry stops the test before it is used.
    std::vector<SceneObject*> lamps = {rig->BrakeLight.get(), rig->ReverseLight.get()};
    for (auto& l : rig->FrontLights) lamps.push_back(l.get());
    for (auto& l : rig->BackLights) lamps.push_back(l.get());
    for (SceneObject* lamp : lamps) {
      ASSERT_NE(lamp, nullptr) << name;
      auto* light = lamp->get_component<engine::Light>();
      ASSERT_NE(light, nullptr) << name << " " << lamp->name();
      EXPECT_FALSE(light->enabled()) << name << " " << lamp->name() << " starts off";
      EXPECT_GT(light->intensity, 0) << "switching it on lights it";
      EXPECT_NE(lamp->get_component<engine::MeshRenderer>(), nullptr) << "a lens to see";
    }
    // The loop above has already shown that these lamps and their lights exist, so they are used
    // here without a check.
    for (auto& f : rig->FrontLights)
      EXPECT_EQ(f->get_component<engine::Light>()->type, engine::LightType::Spot);
    // Cars without an alarm light skip this; one that has it must carry exactly two lights.
    if (rig->AlarmLight) {
      auto lights = rig->AlarmLight->get_components_in_children<engine::Light>(true);
      EXPECT_EQ(lights.size(), 2u) << name;
    }
    fx.world->destroy(car);
  }
}

// `loops` is used twice: it must match the particle system's own setting, and it says whether
// particles are still there at the end.
struct EffectCase {
  const char* name;
  bool loops;
  bool plays_at_once;  // starts as soon as it appears
};

class Effects : public ::testing::TestWithParam<EffectCase> {};

TEST_P(Effects, effect_plays_as_its_kind_requires) {
  const EffectCase& c = GetParam();
  ContentWorld fx(true);
  fx.world->load_scene_now("MainMenu");
  SceneObject* e =
      fx.world->instantiate(*fx.world->find_template(c.name), {0, 5, 0}, engine::Quat(1, 0, 0, 0));
  // Held by a handle: a one-shot effect may remove itself once it is over.
  engine::Ref<engine::ParticleSystem> p = e->get_component<engine::ParticleSystem>();
  ASSERT_TRUE(p) << c.name;
  EXPECT_EQ(p->looping, c.loops);
  fx.simulate(0.25f);
  // Compares both ways, so an effect that should wait but starts by itself fails as well.
  EXPECT_EQ(p->particle_count() > 0, c.plays_at_once) << c.name;
  if (!c.plays_at_once) {
    p->play();
    fx.simulate(0.1f);
    EXPECT_GT(p->particle_count(), 0) << c.name << " plays when asked";
  }
  fx.simulate(4);
  // The handle is tested first, because a one-shot effect that removed itself leaves it empty.
  // Being gone and having no particles both count as died out, while a looping effect must still
  // exist and show some after these 4 seconds.
  EXPECT_EQ(p && p->particle_count() > 0, c.loops) << c.name << ": one-shot effects die out";
}

// Fx_Explosion and Skid_Smoke are the two that wait for play(). Smoke, fire and rain loop, and the
// rest burst once on appearing.
INSTANTIATE_TEST_SUITE_P(
    AllEffects, Effects,
    ::testing::Values(EffectCase{"Fx_Spark", false, true}, EffectCase{"Fx_Blood", false, true},
                      EffectCase{"Fx_Smoke", true, true}, EffectCase{"Fx_Fire", true, true},
                      EffectCase{"Fx_Explosion", false, false},
                      EffectCase{"Skid_Smoke", false, false},
                      EffectCase{"Crash_Spark", false, true},
                      EffectCase{"Water_Splash", false, true}, EffectCase{"Fx_Rain", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace content
