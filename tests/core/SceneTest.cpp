/*
 * Checks how a world queues, performs and refuses scene loads and unloads, and how JSON scene
 * descriptions turn into objects and back. The load tests register small builders, ask for
 * operations and then tick the world, because queued operations take effect during a tick;
 * load_scene_now serves where a scene has to exist at once. References taken before a tick show
 * afterwards whether their objects survived. The file tests hand text straight to the loader and
 * inspect the roots, error and warnings it returns, or register a file by name so that it loads
 * through the same call as a builder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "tests/core/Recorder.h"

using namespace engine;
using test::Journal;
using test::Recorder;

namespace {

// Registering stores the builders without creating objects; they run when a scene of that name is
// loaded. Play has one object tagged "Player", which later tests look up to see whether that scene
// is still there.
void register_scenes(World& w) {
  w.scenes().add_builder(
      "Menu", [](World& world, Scene&) { world.create_object("MenuCanvas")->set_tag("Menu"); });
  w.scenes().add_builder("City", [](World& world, Scene&) {
    SceneObject* c = world.create_object("Block");
    // SceneLoadOnce counts objects by this exact string, so the two spellings have to stay the
    // same.
    c->set_tag("Builldings");
    c->add_child("Wall");
  });
  w.scenes().add_builder(
      "Play", [](World& world, Scene&) { world.create_object("Player")->set_tag("Player"); });
}

TEST(Scenes, SingleLoadReplacesEverythingButKeptObjects) {
  World w;
  register_scenes(w);
  ASSERT_TRUE(w.load_scene_now("Menu"));
  SceneObject* keeper = w.create_object("DayNight");
  w.keep_across_loads(keeper);
  // A Ref tests false once its object is destroyed, whereas a raw pointer would dangle. The two
  // refs therefore tell the kept object from the replaced one after the load.
  Ref<SceneObject> keep_ref(keeper);
  Ref<SceneObject> menu(w.find_with_tag("Menu"));

  SceneOp op = w.load_scene("Play", LoadMode::Single);
  EXPECT_FALSE(op->done) << "a load completes on a later frame, not inside the call";
  EXPECT_TRUE(menu);
  w.tick(1 / 60.0f);
  EXPECT_TRUE(op->done);
  EXPECT_FALSE(menu);
  EXPECT_TRUE(keep_ref);
  EXPECT_NE(w.find_with_tag("Player"), nullptr);
  EXPECT_EQ(w.loaded_scene_count(), 1);
  EXPECT_EQ(w.active_scene()->name, "Play");
  // The kept object's former scene is gone by now, so it has been moved into the scene that
  // replaced it.
  EXPECT_EQ(keep_ref->scene(), w.active_scene());
}

TEST(Scenes, AdditiveAsyncLoadReportsProgressThenAppearsAndUnloads) {
  World w;
  register_scenes(w);
  w.load_scene_now("Play");
  SceneOp op = w.load_scene_async("City", LoadMode::Additive);
  std::vector<float> progress;
  int frames = 0;
  // The limit of 20 frames ends the loop if the load never completes; the assertion after it then
  // reports the failure instead of the test hanging.
  while (!op->done && frames < 20) {
    // The scene must not count as loaded while the operation is still running, even though
    // progress is already being reported.
    EXPECT_FALSE(w.is_scene_loaded("City"));
    w.tick(1 / 60.0f);
    progress.push_back(op->progress);
    ++frames;
  }
  ASSERT_TRUE(op->done);
  EXPECT_GT(frames, 1) << "progress is seen over several frames";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The last sample belongs to the frame that finished the load, so the one before it is the
  // highest value seen while loading was still under way.
  EXPECT_LE(progress[progress.size() - 2], 0.9f);
  EXPECT_TRUE(w.is_scene_loaded("City"));
  EXPECT_EQ(w.loaded_scene_count(), 2);
  EXPECT_EQ(w.active_scene()->name, "Play") << "additive loads do not change the active scene";
  // Wall is a child of the scene's root object, so this ref also shows that an unload destroys
  // whole trees and not just roots.
  Ref<SceneObject> wall(w.find_by_name("Wall"));
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->scene()->name, "City");

  // Objects made now belong to the active scene.
  EXPECT_EQ(w.create_object("Spawned")->scene()->name, "Play");

  SceneOp un = w.unload_scene_async("City");
  w.tick(1 / 60.0f);
  w.tick(1 / 60.0f);
  EXPECT_TRUE(un->done);
  EXPECT_FALSE(wall);
  EXPECT_FALSE(w.is_scene_loaded("City"));
  // Unloading City must leave the objects of the other scene alone.
  EXPECT_NE(w.find_with_tag("Player"), nullptr);
}

// However the loads and unloads are asked for, "City" ends up built at most once.
struct LoadOnceCase {
  // Also serves as the generated test's name suffix, so it has to be unique and made of characters
  // that are valid in an identifier.
  const char* name;
  // Issues the requests under test. It may tick the world itself to place a request in the middle
  // of a load.
  std::function<void(World&)> ask;
  int copies;   // scenes named "City" once everything has run
  int refused;  // warnings about a second copy
};

class SceneLoadOnce : public ::testing::TestWithParam<LoadOnceCase> {};

TEST_P(SceneLoadOnce, ASceneNameIsLoadedAtMostOnceWhoeverAsks) {
  World w;
  register_scenes(w);
  w.load_scene_now("Play");
  // Capturing starts after the setup load, so the counts below cover what the case itself causes.
  LogCapture log;
  GetParam().ask(w);
  // Asynchronous loads need several frames, so the world runs well past the last request before
  // anything is counted.
  for (int i = 0; i < 8; ++i) w.tick(1 / 60.0f);
  int copies = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (int i = 0; i < w.loaded_scene_count(); ++i) copies += w.loaded_scene(i).name == "City";
  EXPECT_EQ(copies, GetParam().copies);
  // One City build makes one object with this tag, so equal counts tie the list of scenes to the
  // objects that really exist.
  EXPECT_EQ(w.find_all_with_tag("Builldings").size(), static_cast<size_t>(copies));
  EXPECT_EQ(log.count("a second copy is refused"), GetParam().refused);
  EXPECT_EQ(log.count("scene unload"), 0) << "nothing was unloaded that was not there";
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SceneLoadOnce,
    ::testing::Values(LoadOnceCase{"TwiceInOneFrame",
                                   [](World& w) {
                                     w.load_scene("City", LoadMode::Additive);
                                     // The first request is still queued here, so the refusal has
                                     // to look at pending operations as well as at loaded scenes.
                                     w.load_scene("City", LoadMode::Additive);
                                   },
                                   1, 1},
                      LoadOnceCase{"AgainWhileLoadingAsynchronously",
                                   [](World& w) {
                                     w.load_scene_async("City", LoadMode::Additive);
                                     w.tick(1 / 60.0f);
                                     // A refused request comes back already marked as failed; no
                                     // tick is needed to learn of it.
                                     EXPECT_TRUE(w.load_scene("City", LoadMode::Additive)->failed);
                                   },
                                   1, 1},
                      LoadOnceCase{"AgainOnceLoaded",
                                   [](World& w) {
                                     w.load_scene_now("City", LoadMode::Additive);
                                     // The immediate form reports refusal through its return value
                                     // and the queued form below is refused too, which gives the
                                     // two expected warnings.
                                     EXPECT_FALSE(w.load_scene_now("City", LoadMode::Additive));
                                     w.load_scene_async("City", LoadMode::Additive);
                                   },
                                   1, 2},
                      LoadOnceCase{"AgainAfterAnUnloadWasAskedFor",
                                   [](World& w) {
                                     w.load_scene_now("City", LoadMode::Additive);
                                     w.unload_scene_async("City");
                                     // City is still loaded at this point, but the unload queued
                                     // before this request will have removed it by the time the
                                     // load runs. The request is therefore accepted without a
                                     // warning, leaving one copy.
                                     w.load_scene("City", LoadMode::Additive);
                                   },
                                   1, 0},
                      LoadOnceCase{"UnloadedAndNotAskedAgain",
                                   [](World& w) {
                                     w.load_scene_now("City", LoadMode::Additive);
                                     w.unload_scene_async("City");
                                   },
                                   0, 0},
                      LoadOnceCase{"AfterASingleLoadReplacedIt",
                                   [](World& w) {
                                     w.load_scene_now("City", LoadMode::Additive);
                                     // The queued single load will remove City, so the additive
                                     // request after it is judged against a world without City and
                                     // is accepted.
                                     w.load_scene("Play", LoadMode::Single);
                                     w.load_scene("City", LoadMode::Additive);
                                   },
                                   1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// No tick happens in this test: the answers come from the requests applied in order to what is
// loaded now. City goes from false to true with the queued load and back to false with the queued
// unload, although it was never built.
TEST(Scenes, WillBeLoadedFollowsTheOperationsAskedFor) {
  World w;
  register_scenes(w);
  w.load_scene_now("Play");
  EXPECT_FALSE(w.will_scene_be_loaded("City"));
  w.load_scene_async("City", LoadMode::Additive);
  EXPECT_FALSE(w.is_scene_loaded("City"));
  EXPECT_TRUE(w.will_scene_be_loaded("City"));
  w.unload_scene_async("City");
  EXPECT_FALSE(w.will_scene_be_loaded("City"));
  EXPECT_TRUE(w.will_scene_be_loaded("Play"));
  w.load_scene("Menu", LoadMode::Single);
  EXPECT_FALSE(w.will_scene_be_loaded("Play")) << "a single load replaces it";
}

TEST(Scenes, UnknownSceneFailsWithAMessageAndKeepsTheWorld) {
  World w;
  register_scenes(w);
  w.load_scene_now("Play");
  LogCapture log;
  // An unknown name still yields an operation that can be polled. After the tick it is both done
  // and failed, so code waiting on done does not wait forever.
  SceneOp op = w.load_scene("Nowhere");
  w.tick(1 / 60.0f);
  EXPECT_TRUE(op->done);
  EXPECT_TRUE(op->failed);
  EXPECT_TRUE(log.contains("Nowhere"));
  EXPECT_NE(w.find_with_tag("Player"), nullptr);
}

TEST(SceneFiles, ObjectsComponentsAndReferencesLoadFromJson) {
  // The loader finds component classes by their type name, so the class has to be registered
  // first. The registry is shared between worlds, which is why w2 below needs no registration of
  // its own.
  ComponentRegistry::instance().add<Recorder>();
  World w;
  // The text mixes what has to load with what has to be tolerated: a reference by id to another
  // root, an inactive object, a disabled component, and an unknown component type that costs a
  // warning but not the whole load.
  const char* text = R"({
    "scene": "Street",
    "objects": [
      { "name": "Lamp", "id": "lamp", "tag": "Lamp", "layer": 9, "position": [1, 2, 3],
        "rotation": [0, 90, 0],
        "children": [ { "name": "Bulb", "position": [0, 1, 0] } ] },
      { "name": "Post", "active": false,
        "components": [ { "type": "Recorder", "enabled": false,
                          "fields": { "label": "post", "speed": 4, "target": {"ref": "lamp"} } },
                        { "type": "NoSuchThing" } ] }
    ] })";
  SceneFileResult r = load_scene_text(w, text, "street.json", nullptr);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.roots.size(), 2u);
  SceneObject* lamp = r.roots[0];
  EXPECT_EQ(lamp->tag(), "Lamp");
  EXPECT_EQ(lamp->layer(), 9);
  SceneObject* bulb = lamp->find_child("Bulb");
  ASSERT_NE(bulb, nullptr);
  // The child's position is local: the lamp's height 2 plus the bulb's offset 1 gives 3 in world
  // space. The lamp's turn about the vertical axis does not change that.
  EXPECT_NEAR(bulb->position().y, 3, 1e-5f);
  SceneObject* post = r.roots[1];
  EXPECT_FALSE(post->active_self());
  auto* rec = post->get_component<Recorder>();
  ASSERT_NE(rec, nullptr);
  EXPECT_FALSE(rec->enabled());
  EXPECT_EQ(rec->label, "post");
  EXPECT_EQ(rec->speed, 4);
  EXPECT_EQ(rec->target.get(), lamp);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("NoSuchThing"), std::string::npos);

  // Saved and read again, the same objects come back.
  nlohmann::json saved = save_objects(r.roots, "Street");
  // A second world makes sure that the reference is resolved among the newly loaded objects and
  // not to the lamp of the first world.
  World w2;
  SceneFileResult r2 = load_scene_text(w2, saved.dump(), "saved.json", nullptr);
  ASSERT_TRUE(r2.ok) << r2.error;
  auto* rec2 = r2.roots[1]->get_component<Recorder>();
  ASSERT_NE(rec2, nullptr);
  EXPECT_EQ(rec2->target.get(), r2.roots[0]);
  // The saved yaw of 90 degrees turns forward from +z to +x, so this shows that the rotation
  // survived the round trip.
  EXPECT_NEAR(r2.roots[0]->forward().x, 1, 1e-4f);
}

TEST(SceneFiles, BrokenFilesCreateNothingAndSayWhereTheFaultIs) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each case pairs a faulty text with a part of the expected error. The message carries the path
  // to the fault, so in the last case a component without a type, two levels deep, is reported by
  // its full index path.
  for (Case c : {Case{"{", "not valid JSON"}, Case{"[]", "JSON object at the top"},
                 Case{R"({"objects": 3})", "\"objects\" or \"templates\" array"},
                 Case{R"({"objects": [ {"name": 5} ]})", "objects[0].name"},
                 Case{R"({"objects": [ {"position": [1, 2]} ]})", "objects[0].position"},
                 Case{R"({"objects": [ {"layer": 40} ]})", "objects[0].layer"},
                 Case{R"({"objects": [ {"children": [ {"components": [ {"fields": {}} ]} ]} ]})",
                      "objects[0].children[0].components[0]"}}) {
    World w;
    SceneFileResult r = load_scene_text(w, c.text, "bad.json", nullptr);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_NE(r.error.find("bad.json"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    // A failed load must leave no half-built objects behind, even when the fault sits in a nested
    // child.
    EXPECT_EQ(w.object_count(), 0u) << c.text;
  }
}

TEST(SceneFiles, ASceneFileRegisteredByNameLoadsLikeABuilder) {
  std::string path = ::testing::TempDir() + "/harbour.json";
  {
    // The stream lives in its own block so that it is flushed and closed before the world reads
    // the file.
    std::ofstream f(path);
    f << R"({"scene": "Harbour", "objects": [ {"name": "Pier", "tag": "Water"} ]})";
  }
  World w;
  w.scenes().add_file("Harbour", path);
  ASSERT_TRUE(w.load_scene_now("Harbour"));
  EXPECT_NE(w.find_with_tag("Water"), nullptr);
  std::remove(path.c_str());
}

}  // namespace

namespace {

enum class Weather { Sun, Rain, Fog };

struct Sky : engine::Behaviour {
  ENGINE_COMPONENT(Sky)
  Weather weather = Weather::Sun;
  void list_fields(engine::FieldList& f) override {
    // The table gives the names used in files. Both directions go through it: reading looks up the
    // value for a name, and saving writes the name for a value.
    f.add_enum("weather", weather,
               {{"sun", Weather::Sun}, {"rain", Weather::Rain}, {"fog", Weather::Fog}});
  }
};

// Object A has a known name and B an unknown one. B still loads with its initial value Sun and
// adds the single warning, so one bad name does not reject the file.
TEST(SceneFiles, EnumFieldsReadAndWriteByName) {
  engine::ComponentRegistry::instance().add<Sky>();
  engine::World w;
  auto ok = engine::load_scene_text(
      w,
      R"({"objects": [ {"name": "A", "components": [ {"type": "Sky", "fields": {"weather": "fog"}} ]},
                          {"name": "B", "components": [ {"type": "Sky", "fields": {"weather": "snow"}} ]} ]})",
      "sky.json", nullptr);
  ASSERT_TRUE(ok.ok);
  EXPECT_EQ(ok.roots[0]->get_component<Sky>()->weather, Weather::Fog);
  EXPECT_EQ(ok.roots[1]->get_component<Sky>()->weather, Weather::Sun)
      << "an unknown name keeps the value";
  ASSERT_EQ(ok.warnings.size(), 1u);
  nlohmann::json saved = engine::save_objects(ok.roots, "S");
  EXPECT_EQ(saved["objects"][0]["components"][0]["fields"]["weather"], "fog");
}

}  // namespace
