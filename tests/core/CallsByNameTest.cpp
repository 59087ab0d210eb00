// Calls by method name that find nobody are never silent: each behaviour type
// and method is logged once as a "call by name" warning, and every such call
// counts into the run report's "calls_by_name_unresolved".
#include "engine/core/CallsByName.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

using engine::Behaviour;
using engine::LogCapture;
using engine::SceneObject;
using engine::World;

struct Door : Behaviour {
  ENGINE_COMPONENT(Door)
  int opened = 0;
  void list_methods(engine::MethodList& m) override {
    m.add("Open", [this] { ++opened; });
  }
};

struct Lamp : Behaviour {
  ENGINE_COMPONENT(Lamp)
};

// The fallback of -1 tells a metric that was never set apart from a count of zero.
double unresolved(World& w) {
  return w.metrics().get("calls_by_name_unresolved", -1);
}

TEST(CallsByName, EveryRunReportsTheCountFromTheStart) {
  World w;
  EXPECT_TRUE(w.metrics().has("calls_by_name_unresolved"));
  EXPECT_EQ(unresolved(w), 0);
}

TEST(CallsByName, AMissingMethodOnABehaviourWarnsOnceAndCountsEveryCall) {
  World w;
  SceneObject* o = w.create_object("Garage");
  auto* door = o->add_component<Door>();
  LogCapture log;
  EXPECT_TRUE(door->invoke("Open"));
  EXPECT_FALSE(door->invoke("Close"));
  EXPECT_FALSE(door->invoke("Close"));
  EXPECT_FALSE(door->invoke("Lock"));
  EXPECT_EQ(door->opened, 1);
  // Each miss counts, Close twice and Lock once, while the log gets one line per method.
  EXPECT_EQ(unresolved(w), 3);
  EXPECT_EQ(w.calls_by_name().unresolved_count(), 3);
  EXPECT_EQ(log.count("warning: call by name: Door has no method Close"), 1);
  EXPECT_EQ(log.count("warning: call by name: Door has no method Lock"), 1);
  EXPECT_TRUE(log.contains("on 'Garage'"));
}

TEST(CallsByName, AMessageNobodyOnTheObjectAnswersNamesItsBehaviours) {
  World w;
  SceneObject* o = w.create_object("Street");
  o->add_component<Door>();
  o->add_component<Lamp>();
  LogCapture log;
  // Door answers and Lamp doesn't; one answer is enough for the message to succeed.
  EXPECT_TRUE(o->send_message("Open"));
  EXPECT_FALSE(o->send_message("SwitchOn", {}, "timeline on 'Intro'"));
  EXPECT_FALSE(o->send_message("SwitchOn"));
  // Counted per call, not per behaviour: two messages that neither Door nor Lamp answers make 2,
  // not 4.
  EXPECT_EQ(unresolved(w), 2);
  // Only the first miss is logged, so the line carries the context given with that call; the
  // second call passes none.
  EXPECT_EQ(log.count("call by name:"), 1);
  EXPECT_TRUE(log.contains("'Street' (Door, Lamp) has no method SwitchOn (timeline on 'Intro')"));
}

// Both calls return false, just as a counted miss does. The difference lies in the function used:
// broadcast() and try_invoke() leave the count and the log alone, where send_message() and
// invoke() do not.
TEST(CallsByName, AnnouncementsAndProbesAreNotCounted) {
  World w;
  SceneObject* o = w.create_object("Walker");
  auto* door = o->add_component<Door>();
  LogCapture log;
  EXPECT_FALSE(o->broadcast("Footstep"));   // an animation event nobody listens to
  EXPECT_FALSE(door->try_invoke("Close"));  // one behaviour of several asked in turn
  EXPECT_EQ(unresolved(w), 0);
  EXPECT_EQ(log.count("call by name:"), 0);
}

TEST(CallsByName, ExpectedMissesAreLoggedOnceAtInfoLevelAndCountedApart) {
  World w;
  LogCapture log;
  w.calls_by_name().expected("ScreenFade", "SetFadeIn", "not built yet");
  // The repeat raises the expected count to 2 but adds no second log line, and neither call
  // touches the unresolved count.
  w.calls_by_name().expected("ScreenFade", "SetFadeIn", "not built yet");
  EXPECT_EQ(unresolved(w), 0);
  EXPECT_EQ(w.metrics().get("calls_by_name_expected"), 2);
  EXPECT_EQ(log.count("by name, as expected: ScreenFade.SetFadeIn: not built yet"), 1);
  EXPECT_EQ(log.count("warning:"), 0);
}

}  // namespace
