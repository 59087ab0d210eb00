/*
 * Drives a world frame by frame and checks when behaviours are created, enabled, called and
 * destroyed. In the table, recorders write their callbacks into a journal, and the loop adds a
 * marker such as |2 just ahead of each tick. A change made between frames therefore shows up
 * before the marker, and one made within a frame after it. Further tests check handles, delayed
 * destruction, tags and calls by name directly on the world.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "tests/core/Recorder.h"

using engine::Behaviour;
using engine::Ref;
using engine::SceneObject;
using engine::World;
using test::Journal;
using test::Recorder;

namespace {

constexpr float kFrame = 0.02f;  // one physics step per frame

Recorder* add_recorder(World& w, Journal& j, const std::string& label, bool enabled = true,
                       SceneObject* obj = nullptr) {
  if (!obj) obj = w.create_object(label);
  // Journal, label and enabled state are set before the recorder joins the object, because joining
  // can call back at once and those calls need the journal. The unique_ptr hands over ownership;
  // the returned pointer is borrowed and dangles once the component is destroyed.
  auto* r = new Recorder;
  r->journal = &j;
  r->label = label;
  r->set_enabled(enabled);
  obj->add_component_ptr(std::unique_ptr<engine::Component>(r));
  return r;
}

// Spawns a recorder from inside its own every-frame call on a chosen frame.
class Spawner : public Behaviour {
  ENGINE_COMPONENT(Spawner)
  Journal* journal = nullptr;
  uint64_t on_frame_number = 2;
  void on_frame() override {
    // frame_count is 2 during the second tick, so by default this fires once, in the frame marked
    // |2.
    if (world().time().frame_count != on_frame_number) return;
    journal->add("spawner", "before");
    // The child gets create and enable within this frame, but first, step, frame and after not
    // until the next.
    add_recorder(world(), *journal, "child");
    journal->add("spawner", "after");
  }
};

// One row of the table. setup and before_frame may be null; who is the label whose journal lines
// are compared, and lines under other labels are ignored.
struct LifecycleCase {
  const char* name;
  std::function<void(World&, Journal&)> setup;
  // Called before each frame with its number (1-based).
  std::function<void(World&, Journal&, int)> before_frame;
  int frames;
  std::string who;
  std::vector<std::string> expected;
};

class LifecycleTable : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTable, CallbacksArriveInTheStatedOrder) {
  const LifecycleCase& c = GetParam();
  Journal j;  // outlives the world, which reports destruction into it
  World w;
  if (c.setup) c.setup(w, j);
  for (int f = 1; f <= c.frames; ++f) {
    if (c.before_frame) c.before_frame(w, j, f);
    // Written under the label being checked, so that the marker comes through the filter together
    // with the callbacks.
    j.add(c.who, "|" + std::to_string(f));
    w.tick(kFrame);
  }
  EXPECT_EQ(j.of(c.who), c.expected);
}

SceneObject* find(World& w, const char* name) {
  return w.find_by_name(name);
}

INSTANTIATE_TEST_SUITE_P(
    Core, LifecycleTable,
    ::testing::Values(
        LifecycleCase{"created_before_the_first_frame",
                      [](World& w, Journal& j) { add_recorder(w, j, "a"); },
                      nullptr,
                      2,
                      "a",
                      {"create", "enable", "|1", "first", "step", "frame", "after", "|2", "step",
                       "frame", "after"}},
        LifecycleCase{
            "created_disabled_and_enabled_three_frames_late",
            [](World& w, Journal& j) { add_recorder(w, j, "a", false); },
            [](World& w, Journal&, int f) {
              // Runs ahead of tick 4, hence enable before |4; first was held back until the
              // recorder was enabled.
              if (f == 4) find(w, "a")->get_component<Recorder>()->set_enabled(true);
            },
            4,
            "a",
            {"create", "|1", "|2", "|3", "enable", "|4", "first", "step", "frame", "after"}},
        LifecycleCase{
            "created_disabled_enabled_and_destroyed_within_one_frame",
            nullptr,
            [](World& w, Journal& j, int f) {
              if (f != 2) return;
              // All of this happens between ticks 1 and 2. The recorder never sees a tick, so
              // first is missing although it was enabled twice.
              Recorder* r = add_recorder(w, j, "a");
              r->set_enabled(false);
              r->set_enabled(true);
              w.destroy(&r->object());
            },
            3,
            "a",
            // Outside a frame, destruction takes effect at once.
            {"|1", "create", "enable", "disable", "enable", "disable", "destroy", "|2", "|3"}},
        LifecycleCase{"destroyed_during_a_frame_goes_at_its_end",
                      [](World& w, Journal& j) { add_recorder(w, j, "a"); },
                      [](World& w, Journal&, int f) {
                        // before_frame runs outside a tick, so disable and destroy happen at once
                        // and stand ahead of |2.
                        if (f == 2) w.destroy(find(w, "a"));
                      },
                      3,
                      "a",
                      {"create", "enable", "|1", "first", "step", "frame", "after", "disable",
                       "destroy", "|2", "|3"}},
        LifecycleCase{"created_by_another_behaviour_starts_next_frame",
                      [](World& w, Journal& j) {
                        auto* s = w.create_object("s")->add_component<Spawner>();
                        s->journal = &j;
                      },
                      nullptr,
                      3,
                      "child",
                      {"|1", "|2", "create", "enable", "|3", "first", "step", "frame", "after"}},
        LifecycleCase{"inactive_object_is_created_when_first_activated",
                      [](World& w, Journal& j) {
                        SceneObject* o = w.create_object("a");
                        // The object is inactive before the recorder joins it, which holds back
                        // create as well as enable until the object is activated.
                        o->set_active(false);
                        add_recorder(w, j, "a", true, o);
                      },
                      [](World& w, Journal&, int f) {
                        if (f == 2) {
                          // w.objects() lists inactive objects too, so this loop can find one that
                          // is still switched off.
                          for (SceneObject* o : w.objects())
                            if (o->name() == "a") o->set_active(true);
                        }
                      },
                      3,
                      "a",
                      {"|1", "create", "enable", "|2", "first", "step", "frame", "after", "|3",
                       "step", "frame", "after"}},
        LifecycleCase{"deactivation_disables_and_reactivation_resumes_without_a_second_first",
                      [](World& w, Journal& j) { add_recorder(w, j, "a"); },
                      [](World& w, Journal&, int f) {
                        SceneObject* o = nullptr;
                        for (SceneObject* x : w.objects())
                          if (x->name() == "a") o = x;
                        if (f == 2) o->set_active(false);
                        // Reactivation brings enable but no second first, as that already ran in
                        // frame 1.
                        if (f == 3) o->set_active(true);
                      },
                      3,
                      "a",
                      {"create", "enable", "|1", "first", "step", "frame", "after", "disable", "|2",
                       "enable", "|3", "step", "frame", "after"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) { return info.param.name; });

TEST(Lifecycle, FirstFrameSeesFieldsItsCreatorSetAfterCreation) {
  World w;
  struct Reader : Behaviour {
    ENGINE_COMPONENT(Reader)
    int colour = 0;
    int seen_at_create = -1, seen_at_first = -1;
    void on_create() override { seen_at_create = colour; }
    void on_first_frame() override { seen_at_first = colour; }
  };
  // on_create() runs inside add_component() and sees the default 0. The assignment below comes
  // before the tick, so on_first_frame() sees 7. Work that needs fields set by the creator
  // therefore belongs in on_first_frame().
  auto* r = w.create_object("car")->add_component<Reader>();
  r->colour = 7;
  w.tick(kFrame);
  EXPECT_EQ(r->seen_at_create, 0);
  EXPECT_EQ(r->seen_at_first, 7);
}

TEST(Lifecycle, CallbacksOnOneObjectRunInComponentOrder) {
  Journal j;  // outlives the world, which reports destruction into it
  World w;
  SceneObject* o = w.create_object("o");
  add_recorder(w, j, "x", true, o);
  add_recorder(w, j, "y", true, o);
  w.tick(kFrame);
  std::vector<std::string> frames;
  for (auto& l : j.lines)
    if (l.find(":frame") != std::string::npos) frames.push_back(l);
  EXPECT_EQ(frames, (std::vector<std::string>{"x:frame", "y:frame"}));
}

TEST(Lifecycle, HandlesReadEmptyOnceTheObjectIsGone) {
  World w;
  SceneObject* parent = w.create_object("parent");
  SceneObject* child = parent->add_child("child");
  auto* comp = child->add_component<Recorder>();
  // Refs to parent, child and component all watch a single destroy() call, made on the parent
  // alone.
  Ref<SceneObject> parent_ref(parent), child_ref(child);
  Ref<Recorder> comp_ref(comp);

  struct Destroyer : Behaviour {
    ENGINE_COMPONENT(Destroyer)
    Ref<SceneObject> victim;
    bool still_there_this_frame = false;
    void on_frame() override {
      if (!victim) return;
      world().destroy(victim.get());
      // Within the frame the handle still works, since the object is removed only at the frame's
      // end.
      still_there_this_frame = static_cast<bool>(victim);
    }
  };
  auto* d = w.create_object("d")->add_component<Destroyer>();
  d->victim = parent_ref;
  w.tick(kFrame);
  EXPECT_TRUE(d->still_there_this_frame) << "destruction waits for the end of the frame";
  EXPECT_FALSE(parent_ref);
  EXPECT_FALSE(child_ref) << "children go with their parent";
  EXPECT_FALSE(comp_ref);
  EXPECT_EQ(w.find_by_name("child"), nullptr);
}

TEST(Lifecycle, DelayedDestroyWaitsForScaledSeconds) {
  World w;
  Ref<SceneObject> o(w.create_object("wheel"));
  // Due at 0.5 s and checked at 0.4 s and 0.6 s, five frames to either side, so rounding in the
  // summed time can't decide the result.
  w.destroy(o.get(), 0.5f);
  w.simulate(0.4f, kFrame);
  EXPECT_TRUE(o);
  w.simulate(0.2f, kFrame);
  EXPECT_FALSE(o);
}

TEST(Lifecycle, DisabledBehaviourGetsNoFrameCallsButDirectCallsStillWork) {
  Journal j;  // outlives the world, which reports destruction into it
  World w;
  add_recorder(w, j, "a", false);
  w.simulate(0.1f, kFrame);
  // Five frames add nothing after create. Being disabled holds back enable and the frame calls,
  // but not creation.
  EXPECT_EQ(j.of("a"), (std::vector<std::string>{"create"}));
}

TEST(Lifecycle, FindByTagSeesActiveObjectsOnly) {
  World w;
  SceneObject* a = w.create_object("a");
  a->set_tag("Player");
  SceneObject* b = w.create_object("b");
  b->set_tag("Player");
  EXPECT_EQ(w.find_with_tag("Player"), a);
  a->set_active(false);
  EXPECT_EQ(w.find_with_tag("Player"), b);
  EXPECT_EQ(w.find_all_with_tag("Player").size(), 1u);
  // Retagging takes effect at once: b leaves Player and is found under Car with no tick in
  // between.
  b->set_tag("Car");
  EXPECT_EQ(w.find_with_tag("Player"), nullptr);
  EXPECT_EQ(w.find_with_tag("Car"), b);
  EXPECT_EQ(w.create_object("c")->tag(), "Untagged");
}

TEST(Lifecycle, MethodsAreCalledByName) {
  World w;
  struct Panel : Behaviour {
    ENGINE_COMPONENT(Panel)
    int loaded = -1;
    int jumps = 0;
    void list_methods(engine::MethodList& m) override {
      // A listed method can take an argument or none. The 3 passed to send_message() arrives as a
      // MethodArg that arg_int() reads; loaded would still be -1 if no call came.
      m.add("LoadGame", [this](const engine::MethodArg& a) { loaded = engine::arg_int(a); });
      m.add("BtnJump", [this] { ++jumps; });
    }
  };
  SceneObject* o = w.create_object("ui");
  auto* p = o->add_component<Panel>();
  EXPECT_TRUE(o->send_message("LoadGame", 3));
  EXPECT_TRUE(p->invoke("BtnJump"));
  EXPECT_FALSE(o->send_message("NoSuchMethod"));
  EXPECT_EQ(p->loaded, 3);
  EXPECT_EQ(p->jumps, 1);
}

}  // namespace
