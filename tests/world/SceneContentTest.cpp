// The shipped scenes build and hold what the game finds in them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "WorldFixture.h"
#include "content/CityLayers.h"
#include "content/city/CityLogic.h"
#include "content/city/CityLogicData.h"
#include "content/city/CityStreaming.h"
#include "content/city/RoadPointData.h"
#include "content/city/WalkPointData.h"
#include "content/scenes/Scenes.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "game/player/CamDisLayer.h"
#include "game/player/ClimbingTags.h"
#include "game/player/TaggerChangeCamPos.h"
#include "game/utilities/WorldBounds.h"

namespace content {
namespace {

using engine::LoadMode;
using engine::SceneObject;

// Loads the shipped scenes into a fresh world and checks what game code later looks up there:
// tags, names, layers, path links, seams, ladders and doors. The fixture loads the light and
// player scene and adds the city on top, so its tests start with both in place. Many of them walk
// w().objects() and pick out objects by the data component they carry, then compare tag, layer and
// links with it. The seam and ladder tests also regenerate the plan from kCitySeed and measure the
// placed objects against it. Tests that need another world build one and register the content
// themselves.
class PlayScene : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so fx.world exists here although fx is declared
  // last. The second load is Additive because the tests look for objects across both scenes.
  PlayScene() {
    fx.world->load_scene_now("LightAndPlayerSens");
    fx.world->load_scene_now("CitySens", LoadMode::Additive);
  }
  engine::World& w() { return *fx.world; }
  // gtest makes a new fixture object for each test, so each one has its own world and an interior
  // loaded by one test is not there for the next.
  ContentWorld fx;
};

TEST(SceneList, every_scene_of_the_game_is_registered_in_build_order) {
  ContentWorld fx;
  // The place in kSceneNames is the expected build index: the first name must give 0, the second
  // 1. Reordering one list without the other fails here.
  int index = 0;
  for (const char* name : kSceneNames)
    EXPECT_EQ(fx.world->scenes().build_index(name), index++) << name;
  for (const char* name : kSceneNames) EXPECT_TRUE(fx.world->load_scene_now(name)) << name;
}

TEST_F(PlayScene, central_objects_are_found_by_their_tags_and_names) {
  for (const char* tag :
       {"GameState", "AI_Control", "CarsController", "MotorsControllers", "Player", "Cam", "Sun",
        "WaterControl", "MainCamera", "LightPooling", "LightPooling_Metal"})
    EXPECT_NE(w().find_with_tag(tag), nullptr) << tag;
  for (const char* name : {"Canvas_ControllerPlayer", "DirectionalLight", "CityLogic",
                           "PlayerParent", "GameMenu", "RepairShop"})
    EXPECT_NE(w().find_by_name(name), nullptr) << name;
  // The objective pointer waits hidden until there is an objective.
  SceneObject* arrow = w().find_with_tag("Player")->find_descendant("PointerArrow");
  // ASSERT stops the test here, because the next line dereferences the pointer; EXPECT would carry
  // on into a null access.
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(arrow->active_self());
  // Panels that start hidden are still there, under the interface root.
  for (const char* panel : {"Driver_UI", "Motor_UI", "RepairMenu", "PnlAddMony"})
    EXPECT_NE(w().find_by_name("UI")->find_child(panel), nullptr) << panel;
  SceneObject* water = w().find_with_tag("WaterControl");
  // The records are compared by child index, so their order under WaterControl counts as well as
  // their names.
  const char* records[5] = {"NimAbr", "Culd", "Suni", "NimAbr1", "CuldRain"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(water->child(i)->name(), records[i]);
  EXPECT_TRUE(w().find_with_tag("MainCamera")->is_child_of(w().find_with_tag("Cam")));
}

TEST_F(PlayScene, first_population_lists_are_long_enough_and_point_at_the_right_kinds) {
  auto* lists = w().find_by_name("CityLogic")->get_component<PopulationLists>();
  ASSERT_NE(lists, nullptr);
  // The first crowd is placed from these lists, so each needs at least kLargestCrowd entries, for
  // roads and for walkers alike.
  EXPECT_GE(lists->FristListPoint.size(), static_cast<size_t>(kLargestCrowd));
  EXPECT_GE(lists->FristListHPoint.size(), static_cast<size_t>(kLargestCrowd));
  EXPECT_GE(lists->FristListBigCarPoint.size(), 4u);
  EXPECT_GE(lists->TaxiStopPoints.size(), 6u);
  EXPECT_EQ(lists->ListPoliceClosePaths.size(), 2u);
  ASSERT_TRUE(lists->FristPepolateDriverPos);
  EXPECT_FLOAT_EQ(lists->FristPepolateDriverPos->position().y, -100);
  for (auto& p : lists->FristListPoint) {
    auto* d = p->get_component<RoadPointData>();
    ASSERT_NE(d, nullptr);
    // One of the three flags is enough to fail: the ordinary starting points must be plain road
    // points, while the big-car list below must have BigPath set.
    EXPECT_FALSE(d->MiniPath || d->BigPath || d->EmrgyPoint) << p->name();
  }
  for (auto& p : lists->FristListBigCarPoint)
    EXPECT_TRUE(p->get_component<RoadPointData>()->BigPath);
  // myEnum2 tells the kinds of walk point apart: 0 for the first pedestrians, 2 for taxi stops,
  // and the next test ties 3 and 4 to job names.
  for (auto& p : lists->FristListHPoint) EXPECT_EQ(p->get_component<WalkPointData>()->myEnum2, 0);
  for (auto& p : lists->TaxiStopPoints) EXPECT_EQ(p->get_component<WalkPointData>()->myEnum2, 2);
}

TEST_F(PlayScene, road_and_walk_points_carry_their_tags_layers_and_edges) {
  int road = 0, walk = 0;
  for (SceneObject* o : w().objects()) {
    if (auto* d = o->get_component<RoadPointData>()) {
      ++road;
      // The tag repeats the BigPath flag, so a search by tag and a read of the component have to
      // give the same answer. Change both together.
      EXPECT_EQ(o->tag(), d->BigPath ? "BigPath" : "Path");
      EXPECT_EQ(o->layer(), layer::PathPoints);
      // No road point may be a dead end, and the next line rejects empty references inside the
      // list, which the size alone would not reveal.
      EXPECT_FALSE(d->NextPath.empty()) << o->name();
      for (auto& n : d->NextPath) EXPECT_TRUE(n) << o->name();
    }
    if (auto* d = o->get_component<WalkPointData>()) {
      ++walk;
      EXPECT_EQ(o->tag(), "H_Path");
      EXPECT_EQ(o->layer(), layer::PathPoints);
      // Kinds 3 and 4 are job points. Their names are the same strings that the worker templates
      // hold in Jobs, so a rename has to be made on both sides.
      if (d->myEnum2 == 3) {
        EXPECT_EQ(d->jobsName, "Laboi");
      }
      if (d->myEnum2 == 4) {
        EXPECT_EQ(d->jobsName, "Jaro");
      }
    }
  }
  // Without these lower bounds the loop would also pass in a city that has no points at all.
  EXPECT_GT(road, 800);
  EXPECT_GT(walk, 450);
}

TEST_F(PlayScene, point_layer_touches_only_players_vehicles_pedestrians_and_actors) {
  const auto& layers = w().layers();
  for (int other = 0; other < 32; ++other) {
    // The whole row of 32 layers is compared, so an extra collision fails just as a missing one
    // does. MapMarker must collide with none of them.
    bool expected = other == layer::Player || other == layer::Vehicles ||
                    other == layer::Pedestrians || other == layer::Actors;
    EXPECT_EQ(layers.collides(layer::PathPoints, other), expected) << other;
    EXPECT_FALSE(layers.collides(layer::MapMarker, other)) << other;
  }
  EXPECT_EQ(layers.name_to_layer("PartsOfCar"), layer::PartsOfCar);
  EXPECT_EQ(layers.name_to_layer("Bot_Pol"), layer::BotPol);
}

TEST_F(PlayScene, signalised_junctions_group_their_heads_north_south_and_east_west) {
  int junctions = 0;
  for (SceneObject* o : w().objects()) {
    auto* d = o->get_component<IntersectionData>();
    if (!d) continue;
    ++junctions;
    // Both groups have exactly two slots, but a slot may be empty, which is why the count below
    // tests each reference first.
    ASSERT_EQ(d->TraficLightsG1.size(), 2u);
    ASSERT_EQ(d->TraficLightsG2.size(), 2u);
    int heads = 0;
    for (auto* g : {&d->TraficLightsG1, &d->TraficLightsG2})
      for (auto& h : *g)
        if (h) {
          ++heads;
          EXPECT_TRUE(h->get_component<TrafficLightData>()->MeshObj);
        }
    // The next check wants both heads of the second group, so three or more means at least one in
    // the first. A T-junction passes with 1 + 2 heads, a full crossing with 2 + 2.
    EXPECT_GE(heads, 3);
    EXPECT_TRUE(d->TraficLightsG2[0] && d->TraficLightsG2[1]) << "east and west are both two-way";
  }
  EXPECT_GE(junctions, 9);
}

TEST_F(PlayScene, city_holds_tagged_walls_lamps_of_both_kinds_doors_seams_and_water) {
  EXPECT_GE(w().find_all_with_tag("Builldings").size(), 50u);
  for (SceneObject* b : w().find_all_with_tag("Builldings"))
    EXPECT_EQ(b->layer(), layer::Buildings);
  // The conditional in the loop yields one of these two counters itself, so the increment lands on
  // the kind of lamp that was found.
  int concrete = 0, metal = 0;
  for (SceneObject* o : w().objects())
    if (auto* l = o->get_component<LampPointData>()) (l->BetonTowers ? concrete : metal)++;
  EXPECT_GT(concrete, 0);
  EXPECT_GT(metal, 0);
  EXPECT_GE(w().find_all_with_tag("DayNightLamp").size(), 20u);
  auto* seam = w().find_by_name("Seam_W")->get_component<SeamData>();
  // The western seam brings in part 1 and drops part 2. The next test relies on the same split,
  // with City_Part_1 standing for the buildings marked west.
  EXPECT_EQ(seam->LoadSceneName, "City_Part_1");
  EXPECT_EQ(seam->UnLoadSceneName, "City_Part_2");
  auto* door = w().find_by_name("Door_Int_Garage")->get_component<SceneDoorData>();
  EXPECT_EQ(door->LoadScens, "Int_Garage");
  // Going into the garage unloads the city, so the exit door of the interior has to name CitySens
  // to bring it back; the interiors test checks that side.
  EXPECT_EQ(door->UnloadScens, "CitySens");
  auto* water = w().find_by_name("WaterSetFloater")->get_component<WaterData>();
  EXPECT_GE(water->ExitPointsList.size(), 2u);
  EXPECT_EQ(w().find_all_with_tag("Finish").size(), 6u);
  for (SceneObject* f : w().find_all_with_tag("Finish")) EXPECT_EQ(f->layer(), layer::MapMarker);
  EXPECT_NE(w().find_by_name("PoliceLotCar"), nullptr);
  EXPECT_GE(w().find_all_with_tag("Car").size(), 6u);
}

TEST_F(PlayScene, seams_load_each_part_before_the_camera_comes_within_drawing_reach_of_its_detail) {
  std::vector<std::pair<SceneObject*, engine::Bounds>> seams;
  for (SceneObject* o : w().objects())
    if (o->get_component<SeamData>()) {
      auto* box = o->get_component<engine::BoxCollider>();
      ASSERT_NE(box, nullptr) << o->name();
      // The world box is made from position, centre and size alone, so it matches the trigger as
      // long as seam objects are neither rotated nor scaled.
      seams.push_back(
          {o, engine::Bounds::from_center_size(o->position() + box->center(), box->size())});
    }
  ASSERT_GE(seams.size(), 2u);
  const CityLayout layout = generate_city_layout(kCitySeed);
  // Metres from a point to the nearest building of a part, on the ground plan.
  auto reach = [&](engine::Vec3 p, bool west) {
    // The start value also serves as the answer for a part without buildings: it counts as out of
    // reach.
    float best = 1e9f;
    for (const Building& b : layout.buildings) {
      if (b.west != west) continue;
      // Distance to the footprint's edge along one axis, zero when the point lies within its span.
      // With p.x 100, base.x 80 and size.x 30 it is 20 - 15 = 5 m.
      float dx = std::max(0.0f, std::abs(p.x - b.base.x) - b.size.x * 0.5f);
      float dz = std::max(0.0f, std::abs(p.z - b.base.z) - b.size.z * 0.5f);
      best = std::min(best, std::hypot(dx, dz));
    }
    return best;
  };
  const auto& bounds = game::world_bounds::kCity;
  // Samples the city every 4 m along x on four lines of z, the two edges among them, so a gap
  // between seams wider than that shows up on these lines.
  for (float x = bounds.min_x; x <= bounds.max_x; x += 4)
    for (float z : {bounds.min_z, -30.0f, 180.0f, bounds.max_z}) {
      const engine::Vec3 p(x, 1, z);
      // Seam boxes may overlap, so the names from all boxes around the point are gathered before
      // judging. The sets drop duplicates, which keeps each count below at 0 or 1.
      std::set<std::string> load, unload;
      for (auto& [o, b] : seams)
        if (b.contains(p)) {
          auto* d = o->get_component<SeamData>();
          if (!d->LoadSceneName.empty()) load.insert(d->LoadSceneName);
          if (!d->UnLoadSceneName.empty()) unload.insert(d->UnLoadSceneName);
        }
      for (bool west : {true, false}) {
        const std::string part = west ? "City_Part_1" : "City_Part_2";
        // Unequal counts mean that exactly one of the two sets names the part. 0 and 0 would leave
        // its state to chance, 1 and 1 would be a contradiction.
        ASSERT_NE(load.count(part), unload.count(part))
            << "at x " << x << ", z " << z << " the seams say nothing (or both) about " << part;
        // The camera trails the player by up to 8 m.
        if (unload.count(part)) {
          EXPECT_GT(reach(p, west), kDetailDrawDistance + 8)
              << part << " is unloaded at x " << x << ", z " << z << " within drawing reach";
        }
      }
    }
  // The main camera draws the detail layer only that far, in every direction.
  auto* cam = w().find_with_tag("MainCamera")->get_component<engine::Camera>();
  EXPECT_TRUE(cam->layer_cull_spherical);
  auto* layers = w().find_with_tag("MainCamera")->get_component<game::CamDisLayer>();
  ASSERT_NE(layers, nullptr);
  // Ties the camera to the constant used for the distances above. If the camera drew detail
  // farther than this, the unloading check would measure against the wrong reach.
  EXPECT_EQ(layers->Distances[layer::CityDetail], kDetailDrawDistance);
  // Somewhere in the city each part is unloaded: the streaming does something.
  EXPECT_GT(reach({bounds.min_x, 0, 180}, false), kDetailDrawDistance + kSeamSlack);
  // The flag picks the part: true measures from the max_x edge to the western buildings, while the
  // line above goes from min_x to the eastern ones.
  EXPECT_GT(reach({bounds.max_x, 0, 180}, true), kDetailDrawDistance + kSeamSlack);
}

TEST_F(PlayScene, ladders_climb_from_a_street_trigger_to_a_roof_and_a_zone_holds_a_fixed_camera) {
  int ladders = 0, zones = 0;
  const CityLayout layout = generate_city_layout(kCitySeed);
  for (SceneObject* o : w().objects()) {
    auto* m = o->get_component<CityMarkerData>();
    if (!m) continue;
    if (m->kind == "Ladder") {
      ++ladders;
      // The foot holds the link to its top in Other, and the checks that follow read through it,
      // so an empty link ends the test here.
      ASSERT_TRUE(m->Other) << o->name();
      EXPECT_EQ(m->value, "StartClimbT");
      EXPECT_EQ(m->Other->get_component<CityMarkerData>()->value, "EndClimbings");
      EXPECT_NEAR(o->position().y, 0, 0.01f) << "the foot stands on the street";
      EXPECT_GT(m->Other->position().y, 5) << "the top is on a roof";
      // The top marker stands on the roof, not in the building, so the probe goes half a metre
      // down: a top at y 12 is tested at 11.5.
      EXPECT_TRUE(layout.inside_building(m->Other->position() - engine::Vec3(0, 0.5f, 0)))
          << o->name() << ": the top stands on the building it climbs";
      EXPECT_FALSE(layout.inside_building(o->position(), 0.2f)) << o->name();
      auto* trigger = o->get_component<engine::BoxCollider>();
      ASSERT_NE(trigger, nullptr);
      EXPECT_TRUE(trigger->is_trigger());
    }
    if (m->kind == "CameraZone") {
      ++zones;
      ASSERT_TRUE(m->Other);
      EXPECT_FALSE(m->Other->active_self()) << "the fixed camera waits until the player is inside";
      EXPECT_NE(m->Other->get_component<engine::Camera>(), nullptr);
      EXPECT_TRUE(o->get_component<engine::BoxCollider>()->is_trigger());
    }
  }
  EXPECT_GE(ladders, 2);
  EXPECT_GE(zones, 1);
}

TEST_F(PlayScene, interiors_send_the_player_back_to_a_marker_in_the_city) {
  for (const char* interior : {"Int_Garage", "L03_Warehouse"}) {
    ASSERT_TRUE(w().load_scene_now(interior, LoadMode::Additive));
    SceneObject* root = w().find_by_name(interior);
    ASSERT_NE(root, nullptr);
    // Interiors stand far out along x, which keeps them apart from the city while both are loaded,
    // as they are here.
    EXPECT_GT(root->position().x, 4000);
    auto* exit = root->find_child("ExitDoor")->get_component<SceneDoorData>();
    EXPECT_EQ(exit->LoadScens, "CitySens");
    // PlayerPosition is the name of an object, not a coordinate. It can be looked up here because
    // the city stays loaded beside the interior.
    EXPECT_NE(w().find_by_name(exit->PlayerPosition), nullptr) << exit->PlayerPosition;
    EXPECT_NE(root->find_child(std::string("Spawn_") + interior), nullptr);
  }
}

TEST(CityDeterminism, the_same_seed_builds_the_same_city) {
  auto hash = [](uint64_t seed) {
    // Each run builds its own world with the same argument, so the content seed is the one thing
    // that differs between the three results.
    engine::World w(3);
    register_content(w, seed);
    w.load_scene_now("LightAndPlayerSens");
    for (const char* s : {"CitySens", "City_Part_1", "City_Part_2"})
      w.load_scene_now(s, LoadMode::Additive);
    return std::make_pair(w.state_hash(), w.object_count());
  };
  auto a = hash(kCitySeed), b = hash(kCitySeed), c = hash(kCitySeed + 1);
  EXPECT_EQ(a, b);
  // Only the hashes must differ; another seed may well give the same number of objects.
  EXPECT_NE(a.first, c.first);
}

TEST_F(PlayScene, the_city_graph_survives_a_trip_through_a_scene_file) {
  register_content_components();
  SceneObject* logic = w().find_by_name("CityLogic");
  SceneObject* roads = logic->find_child("RoadPoints");
  nlohmann::json file = engine::save_objects({logic}, "CityLogic");
  // The copy goes into a second world, so its links must have been resolved again on loading
  // instead of still leading to the originals.
  engine::World other(1);
  register_content(other);
  // Gives the new world an active scene, which the load call below needs as the place to put the
  // objects.
  other.load_scene_now("MainMenu");
  auto result =
      engine::load_scene_text(other, file.dump(), "road-graph.json", other.active_scene());
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(result.roots.size(), 1u);
  SceneObject* copy = result.roots[0]->find_child("RoadPoints");
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->child_count(), roads->child_count());
  // Takes every 37th point as a sample: 0, 37, 74 and so on. Equal child counts, asserted above,
  // make the same index valid on both sides.
  for (int i = 0; i < roads->child_count(); i += 37) {
    auto* a = roads->child(i)->get_component<RoadPointData>();
    auto* b = copy->child(i)->get_component<RoadPointData>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->NextPath.size(), b->NextPath.size());
    for (size_t k = 0; k < a->NextPath.size(); ++k) {
      ASSERT_TRUE(b->NextPath[k]);
      // The two points live in different worlds, so their pointers can never be equal; names are
      // compared, and the next line checks that the link stays inside the copy.
      EXPECT_EQ(a->NextPath[k]->name(), b->NextPath[k]->name());
      EXPECT_TRUE(b->NextPath[k]->is_child_of(copy)) << "points into the loaded copy";
    }
    EXPECT_EQ(a->MiniPath, b->MiniPath);
  }
}

}  // namespace
}  // namespace content

namespace content {
namespace {

TEST_F(PlayScene, LaddersAndFixedCameraZonesCarryTheirBehaviours) {
  int feet = 0, heads = 0, tops = 0, zones = 0;
  for (SceneObject* o : w().objects()) {
    auto* m = o->get_component<CityMarkerData>();
    if (!m) continue;
    if (m->kind == "Ladder" || m->kind == "LadderHead" || m->kind == "LadderTop") {
      auto* tags = o->get_component<game::ClimbingTags>();
      ASSERT_NE(tags, nullptr) << o->name();
      // Foot and head both start a climb and the top ends it, so of the two flags each object has
      // exactly one set.
      EXPECT_EQ(tags->StartClimbT, m->kind != "LadderTop") << o->name();
      EXPECT_EQ(tags->EndClimbings, m->kind == "LadderTop") << o->name();
      feet += m->kind == "Ladder";
      heads += m->kind == "LadderHead";
      tops += m->kind == "LadderTop";
    } else if (m->kind == "CameraZone") {
      auto* swap = o->get_component<game::TaggerChangeCamPos>();
      ASSERT_NE(swap, nullptr) << o->name();
      EXPECT_TRUE(swap->CameraActive) << "the zone knows its own camera";
      ++zones;
    }
  }
  EXPECT_GT(feet, 0);
  // This compares totals only. That a given foot leads to its own top is checked through Other in
  // the earlier ladder test.
  EXPECT_EQ(feet, tops) << "every ladder has a foot and a top";
  EXPECT_EQ(feet, heads) << "every ladder has a head to step onto it from the roof";
  EXPECT_GT(zones, 0);
}

}  // namespace
}  // namespace content
