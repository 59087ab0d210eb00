// Scene files as they come from disk: broken ones are refused with a message
// that names the file and what is wrong, create nothing and never crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "fuzz/FieldKinds.h"

using engine::SceneFileResult;
using engine::SceneObject;
using engine::World;
using fieldkinds::EveryField;
using fieldkinds::Marker;

namespace {

// Runs the scene loader over inline JSON and sample files and tells two outcomes apart. A fault in
// the structure makes the whole load fail, with one error and an empty world; an unknown component
// type or a bad field value only adds a warning, and the rest loads. Two tables drive the
// parameterised tests, and the single tests look at warnings, number ranges, references and field
// values. Each test loads into a World of its own, so counts and name lookups see one scene. The
// path is relative, so the tests must run from the directory that contains tests/.
const std::string kFixtures = "tests/fixtures/scenes/";

class SceneFiles : public testing::Test {
 protected:
  // GoogleTest calls this once for each suite, including the two derived from this fixture, so
  // register_components() must bear repeated calls in one process. It has to run before a load,
  // because scenes name component types as text.
  static void SetUpTestSuite() { fieldkinds::register_components(); }

  // Nothing at all was made: no objects, and none of the names as templates.
  static void expect_nothing_created(const World& world, const SceneFileResult& r,
                                     std::initializer_list<const char*> names) {
    EXPECT_TRUE(r.roots.empty());
    EXPECT_EQ(world.object_count(), 0u);
    // Templates are checked by name only, so the caller must pass every name its scenes use, or a
    // leftover template would go unnoticed.
    for (const char* n : names) {
      EXPECT_EQ(world.find_by_name(n), nullptr) << n;
      EXPECT_EQ(world.find_template(n), nullptr) << n;
    }
  }
};

struct Broken {
  const char* what;
  // A std::string and not a C string, because one case holds a zero byte in the middle.
  std::string text;
  const char* message;  // the part of the error after "<file>: "
};

// GoogleTest finds this overload through the argument's namespace and uses it to show a failing
// case by its short description.
void PrintTo(const Broken& b, std::ostream* os) {
  *os << b.what;
}

// Wraps a leaf in `depth` parents, so the result has depth + 1 levels: nested(1) is one "N" with
// "Leaf" as its child. The closing parts are all alike, so they can be gathered in the same loop
// as the opening ones.
std::string nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"name": "N", "children": [)";
    close += "]}";
  }
  return R"({"objects": [)" + open + R"({"name": "Leaf"})" + close + "]}";
}

// Paths in the messages count from 0, so objects[1] is the second object. Several cases put good
// parts before the bad one, such as "Car" before the layer of 32, to show that those are not
// created either. The huge layer is the largest unsigned 64-bit number, which would turn into -1
// if it were cut down to an int. The bytes that are not text need the explicit length 4, or the
// string would end at the zero byte.
const Broken kBroken[] = {
    {"empty file", "", "not valid JSON"},
    {"cut short", R"({"objects": [ {"name": "Car")", "not valid JSON"},
    {"trailing junk", R"({"objects": []} x)", "not valid JSON"},
    {"bytes that are not text", std::string("\xff\xfe\x00{", 4), "not valid JSON"},
    {"a list at the top", R"([{"name": "Car"}])", "expected a JSON object at the top"},
    {"a number at the top", "42", "expected a JSON object at the top"},
    {"no object list", R"({"scene": "City"})", R"(expected an "objects" or "templates" array)"},
    {"objects not a list", R"({"objects": {"name": "Car"}})",
     R"(expected an "objects" or "templates" array)"},
    {"templates not a list", R"({"templates": "Car"})",
     R"(expected an "objects" or "templates" array)"},
    {"scene name a number", R"({"scene": 3, "objects": []})", "scene: expected a string"},
    {"object a number", R"({"objects": [3]})", "objects[0]: expected an object"},
    {"name a number", R"({"objects": [{"name": 7}]})", "objects[0].name: expected a string"},
    {"id a list", R"({"objects": [{"id": []}]})", "objects[0].id: expected a string"},
    {"tag null", R"({"objects": [{"tag": null}]})", "objects[0].tag: expected a string"},
    {"active a text", R"({"objects": [{"active": "yes"}]})",
     "objects[0].active: expected true or false"},
    {"layer too high", R"({"objects": [{"name": "Car"}, {"layer": 32}]})",
     "objects[1].layer: expected an integer 0 to 31"},
    {"layer negative", R"({"objects": [{"layer": -1}]})",
     "objects[0].layer: expected an integer 0 to 31"},
    {"layer a fraction", R"({"objects": [{"layer": 1.5}]})",
     "objects[0].layer: expected an integer 0 to 31"},
    {"layer huge", R"({"objects": [{"layer": 18446744073709551615}]})",
     "objects[0].layer: expected an integer 0 to 31"},
    {"position of two numbers", R"({"objects": [{"position": [1, 2]}]})",
     "objects[0].position: expected an array of 3 numbers"},
    {"rotation with a text", R"({"objects": [{"rotation": [0, "90", 0]}]})",
     "objects[0].rotation: expected an array of 3 numbers"},
    {"scale a number", R"({"objects": [{"scale": 2}]})",
     "objects[0].scale: expected an array of 3 numbers"},
    {"components an object", R"({"objects": [{"components": {}}]})",
     "objects[0].components: expected an array"},
    {"component without a type", R"({"objects": [{"components": [{"fields": {}}]}]})",
     R"(objects[0].components[0]: expected an object with a "type" string)"},
    {"component type a number", R"({"objects": [{"components": [{"type": 1}]}]})",
     R"(objects[0].components[0]: expected an object with a "type" string)"},
    {"fields a list", R"({"objects": [{"components": [{"type": "Marker", "fields": []}]}]})",
     "objects[0].components[0].fields: expected an object"},
    {"enabled a number", R"({"objects": [{"components": [{"type": "Marker", "enabled": 1}]}]})",
     "objects[0].components[0].enabled: expected true or false"},
    {"children an object", R"({"objects": [{"children": {}}]})",
     "objects[0].children: expected an array"},
    {"a broken grandchild",
     R"({"objects": [{"name": "Car", "children": [{"name": "Door"},
         {"name": "Seat", "children": [{"name": "Driver", "tag": 5}]}]}]})",
     "objects[0].children[1].children[0].tag: expected a string"},
    {"a broken template", R"({"templates": [{"name": "Car"}, {"name": "Bus", "layer": "x"}]})",
     "templates[1].layer: expected an integer 0 to 31"},
    {"nested too deep", nested(80), "objects nested deeper than 64"},
    {"two templates of one name",
     R"({"templates": [{"name": "Car", "components": [{"type": "Marker"}]}, {"name": "Car"}]})",
     R"(templates[1].name: a second template named "Car")"},
};

class BrokenSceneText : public SceneFiles, public testing::WithParamInterface<Broken> {};

TEST_P(BrokenSceneText, IsRefusedWithTheFileAndWhatIsWrongAndCreatesNothing) {
  const Broken& b = GetParam();
  World world;
  SceneFileResult r = engine::load_scene_text(world, b.text, "city.json", world.active_scene());
  EXPECT_FALSE(r.ok);
  // rfind() with position 0 can match only at the start, so this is a prefix test. Together with
  // ends_with() it fixes both ends of the message and leaves room for detail in between.
  EXPECT_EQ(r.error.rfind("city.json: ", 0), 0u) << r.error;
  EXPECT_TRUE(r.error.ends_with(b.message)) << r.error;
  // These are all the names used in kBroken; a case with a new name must add it here.
  expect_nothing_created(world, r, {"Car", "Door", "Seat", "Driver", "Bus", "N", "Leaf"});
  world.simulate(0.1f);  // and the game goes on
}

INSTANTIATE_TEST_SUITE_P(SceneFiles, BrokenSceneText, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<Broken>& info) {
                           std::string name;
                           // GoogleTest allows only letters, digits and underscores here, so
                           // "layer too high" becomes "layer_too_high". The results must stay
                           // unique. The cast is needed because isalnum() is undefined for
                           // negative char values.
                           for (const char* p = info.param.what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// ---- The sample files (also the fuzzer's starting corpus) ---------------------------------

struct Sample {
  const char* file;
  const char* error;  // nullptr: the file loads
  // The exact number expected, checked for refused files as well, where it is 0.
  int warnings;
};

// The 4 warnings of skipped_parts.json are spelled out in
// SkippedPartsAreEachNamedWhileTheRestLoads, so a change to that file touches both places.
const Sample kSamples[] = {
    {"valid_street.json", nullptr, 0},
    {"valid_templates.json", nullptr, 0},
    {"valid_empty.json", nullptr, 0},
    {"skipped_parts.json", nullptr, 4},
    {"broken_truncated.json", "not valid JSON", 0},
    {"broken_layer.json", "objects[1].layer: expected an integer 0 to 31", 0},
    {"broken_position.json", "objects[0].position: expected an array of 3 numbers", 0},
    {"broken_child.json", "objects[0].children[1].children[0].tag: expected a string", 0},
    {"broken_top.json", "expected a JSON object at the top", 0},
    {"broken_components.json",
     R"(templates[0].components[0]: expected an object with a "type" string)", 0},
    // Found by the fuzzer: the second template replaced the first while its fields were read.
    {"broken_duplicate_template.json", R"(templates[1].name: a second template named "GameObject")",
     0},
};

void PrintTo(const Sample& s, std::ostream* os) {
  *os << s.file;
}

class SampleSceneFile : public SceneFiles, public testing::WithParamInterface<Sample> {};

// Unlike the inline cases, the error must match in full: the path as it was passed in, a colon and
// the message. The names checked for leftovers are a fixed list, so a new broken sample with other
// names must extend it.
TEST_P(SampleSceneFile, LoadsOrIsRefusedByName) {
  const Sample& s = GetParam();
  World world;
  const std::string path = kFixtures + s.file;
  SceneFileResult r = engine::load_scene_file(world, path, world.active_scene());
  if (s.error) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, path + ": " + s.error);
    expect_nothing_created(world, r,
                           {"Good", "Bad", "Half", "Flat", "Root", "Bench", "GameObject"});
  } else {
    EXPECT_TRUE(r.ok) << r.error;
  }
  EXPECT_EQ(static_cast<int>(r.warnings.size()), s.warnings);
  for (const auto& w : r.warnings) EXPECT_EQ(w.rfind(path + ": ", 0), 0u) << w;
}

INSTANTIATE_TEST_SUITE_P(SceneFiles, SampleSceneFile, testing::ValuesIn(kSamples),
                         [](const testing::TestParamInfo<Sample>& info) {
                           // Cuts at the first dot, which a test name may not contain:
                           // "valid_street.json" gives "valid_street".
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// Guards one direction: a .json file on disk that the table lacks. The other direction is covered
// by SampleSceneFile, where a listed file that is missing fails to load with the wrong error.
// Subdirectories are not searched.
TEST_F(SceneFiles, EverySampleFileIsListedInTheTable) {
  std::set<std::string> listed;
  for (const Sample& s : kSamples) listed.insert(s.file);
  for (const auto& e : std::filesystem::directory_iterator(kFixtures)) {
    if (e.path().extension() == ".json") {
      EXPECT_TRUE(listed.count(e.path().filename().string())) << e.path();
    }
  }
}

TEST_F(SceneFiles, AMissingFileIsNamedAndCreatesNothing) {
  World world;
  SceneFileResult r =
      engine::load_scene_file(world, kFixtures + "no_such_scene.json", world.active_scene());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kFixtures + "no_such_scene.json: cannot be opened");
  EXPECT_EQ(world.object_count(), 0u);
}

TEST_F(SceneFiles, SkippedPartsAreEachNamedWhileTheRestLoads) {
  World world;
  const std::string path = kFixtures + "skipped_parts.json";
  SceneFileResult r = engine::load_scene_file(world, path, world.active_scene());
  ASSERT_TRUE(r.ok) << r.error;
  const std::string expected[] = {
      path + ": objects[0].components[0]: unknown component type \"NoSuchThing\" (skipped)",
      path + ": objects[0].components[1].fields.count: value of the wrong type",
      path + ": objects[0].components[1].fields.nonsense: no such field on EveryField",
      path +
          ": objects[0].components[1].fields.target: value of the wrong type or an unknown "
          "reference",
  };
  // Each expected text names a different place, so equal counts plus a match for each one leave no
  // room for an extra warning. The order of the warnings is left open, and so is any text after
  // the expected part.
  ASSERT_EQ(r.warnings.size(), std::size(expected));
  for (const auto& e : expected) {
    bool found = false;
    for (const auto& w : r.warnings) found = found || w.rfind(e, 0) == 0;
    EXPECT_TRUE(found) << e;
  }
  SceneObject* kiosk = world.find_by_name("Kiosk");
  ASSERT_NE(kiosk, nullptr);
  EveryField* f = kiosk->get_component<EveryField>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->count, 0) << "a wrong value keeps the field as it was";
  EXPECT_EQ(f->speed, 2.0f) << "the good fields beside it are read";
  EXPECT_FALSE(f->target);
}

// The limits are those of a 32-bit int: -2147483649 is one below the lowest value. Cut to 32 bits,
// 10000000000 would quietly become 1410065408, so the test wants a warning and an untouched field.
// The load itself still succeeds.
TEST_F(SceneFiles, NumbersOutOfRangeForWholeNumberFieldsAreRefusedAndKeepTheField) {
  struct Case {
    const char* fields;
    const char* field;
  };
  const Case cases[] = {
      {R"({"count": 10000000000})", "count"}, {R"({"count": -2147483649})", "count"},
      {R"({"count": 1e300})", "count"},       {R"({"ids": [1, 10000000000]})", "ids"},
      {R"({"ids": [-2147483649]})", "ids"},   {R"({"ids": [18446744073709551615]})", "ids"},
  };
  for (const Case& c : cases) {
    // The cases share the same assertions, so the trace tells which JSON failed.
    SCOPED_TRACE(c.fields);
    World world;
    std::string text = R"({"objects": [{"name": "Bus", "components": [{"type": "EveryField",
        "fields": )" + std::string(c.fields) +
                       "}]}]}";
    SceneFileResult r = engine::load_scene_text(world, text, "bus.json", world.active_scene());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].rfind(std::string("bus.json: objects[0].components[0].fields.") +
                                      c.field + ": value of the wrong type",
                                  0),
              0u)
        << r.warnings[0];
    EveryField* f = world.find_by_name("Bus")->get_component<EveryField>();
    EXPECT_EQ(f->count, 0);
    // One bad number refuses the whole list: [1, 10000000000] leaves it empty and does not keep
    // the 1.
    EXPECT_TRUE(f->ids.empty());
  }
}

// A reference to a component holds a component of the field's type or nothing:
// named with another type it is refused with the place; without a type it takes
// the object's first component of the field's type, whatever stands before it.
TEST_F(SceneFiles, AComponentReferenceHoldsOnlyTheTypeItsFieldExpects) {
  World world;
  // Post carries an EveryField before its Marker, so a lookup that simply took the first component
  // would pick the wrong type. Bus asks without a type and through a list; Van names the wrong
  // type on a single field.
  const std::string text = R"({"objects": [
      {"name": "Post", "id": "post", "components": [{"type": "EveryField"}, {"type": "Marker"}]},
      {"name": "Bus", "components": [{"type": "EveryField", "fields": {
          "marker": {"ref": "post"},
          "markers": [{"ref": "post", "component": "EveryField"}, {"ref": "post"}]}}]},
      {"name": "Van", "components": [{"type": "EveryField", "fields": {
          "marker": {"ref": "post", "component": "EveryField"}}}]}]})";
  SceneFileResult r = engine::load_scene_text(world, text, "depot.json", world.active_scene());
  ASSERT_TRUE(r.ok) << r.error;
  Marker* post = world.find_by_name("Post")->get_component<Marker>();
  EveryField* bus = world.find_by_name("Bus")->get_component<EveryField>();
  EveryField* van = world.find_by_name("Van")->get_component<EveryField>();
  EXPECT_EQ(bus->marker.get(), post) << "the Marker, not the EveryField before it";
  // A mismatched entry stays in the list as an empty reference, so the entries after it keep their
  // index. It adds no warning here; the single one checked below belongs to Van.
  ASSERT_EQ(bus->markers.size(), 2u);
  EXPECT_FALSE(bus->markers[0]) << "an EveryField is no Marker";
  EXPECT_EQ(bus->markers[1].get(), post);
  EXPECT_FALSE(van->marker);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].rfind("depot.json: objects[2].components[0].fields.marker: value of the "
                                "wrong type or an unknown reference",
                                0),
            0u)
      << r.warnings[0];
}

TEST_F(SceneFiles, EveryKindOfFieldIsReadFromTheSampleStreet) {
  World world;
  SceneFileResult r =
      engine::load_scene_file(world, kFixtures + "valid_street.json", world.active_scene());
  ASSERT_TRUE(r.ok) << r.error;
  SceneObject* lamp = world.find_by_name("Lamp");
  SceneObject* car = world.find_by_name("Car");
  ASSERT_TRUE(lamp && car);
  EXPECT_EQ(lamp->layer(), 9);
  EXPECT_EQ(lamp->tag(), "Lamp");
  EveryField* f = car->get_component<EveryField>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->flag);
  EXPECT_EQ(f->count, 42);
  EXPECT_EQ(f->speed, 13.5f);
  EXPECT_EQ(f->weight, 1200.25);
  // Arabic-script letters show that text outside ASCII comes through unchanged.
  EXPECT_EQ(f->label, "\u0645\u0627\u0634\u06cc\u0646");
  EXPECT_EQ(f->size, engine::Vec2(1.8f, 4.2f));
  EXPECT_EQ(f->offset, engine::Vec3(0, 1, -2));
  EXPECT_EQ(f->plane, engine::Vec4(0, 1, 0, 0.5f));
  EXPECT_EQ(f->tint, engine::Color(1, 0.5f, 0.25f, 1));
  // The rotation passes through a quaternion and back to degrees, so it is compared with a
  // tolerance, unlike the plain numbers above.
  EXPECT_NEAR(engine::euler_from_quat(f->turn).y, 90.0f, 1e-3f);
  // 2147483647 is the largest 32-bit int and must still be accepted, the counterpart of the
  // numbers refused above.
  EXPECT_EQ(f->ids, (std::vector<int>{3, -1, 2147483647}));
  EXPECT_EQ(f->weights, (std::vector<float>{0.25f, 0.75f}));
  EXPECT_EQ(f->names, (std::vector<std::string>{"FL", "FR", "RL", "RR"}));
  EXPECT_EQ(f->points, (std::vector<engine::Vec3>{{0, 0, 1}, {2, 0, 3}}));
  EXPECT_EQ(f->target.get(), lamp);
  EXPECT_EQ(f->marker.get(), lamp->get_component<Marker>());
  // The empty middle entry counts towards the three and keeps its place between two filled ones.
  ASSERT_EQ(f->targets.size(), 3u);
  EXPECT_EQ(f->targets[0].get(), lamp);
  EXPECT_FALSE(f->targets[1]);
  EXPECT_EQ(f->targets[2].get(), car->children().front()) << "the inactive door, by its path";
  ASSERT_EQ(f->markers.size(), 1u);
  EXPECT_EQ(f->markers[0].get(), lamp->get_component<Marker>());
  EXPECT_EQ(f->mode, EveryField::Mode::Drive);
}

}  // namespace
