/*
 * Builds a ready world for UI tests and drives it one frame at a time. Events are queued on the
 * input system and a tick then delivers them, so their effects can be read once frame returns.
 * Probes attached to objects write what they receive into a journal owned by the test. UiWorld can
 * be used by itself, for instance to build several worlds in one test, while UiFixture gives each
 * test a fresh one.
 */
#pragma once
// A small world with input and UI on a 1280 x 720 screen and one canvas made
// for that size; helpers build UI objects and feed pointer events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace test {

// Writes down the pointer events its object gets.
class PointerProbe : public engine::Behaviour, public engine::PointerHandler {
  ENGINE_COMPONENT(PointerProbe)
  std::vector<std::string>* journal = nullptr;
  std::string label;
  void on_pointer_down(const engine::PointerEvent& e) override { note("down", e); }
  void on_pointer_drag(const engine::PointerEvent& e) override { note("drag", e); }
  void on_pointer_up(const engine::PointerEvent& e) override { note("up", e); }
  void note(const char* what, const engine::PointerEvent& e) {
    // Gives entries such as "Front down 1". A probe with no journal stays silent.
    if (journal) journal->push_back(label + " " + what + " " + std::to_string(e.pointer));
  }
};

struct UiWorld {
  // Members are initialised in the order declared: the world must come first, as the systems are
  // installed in it and make_canvas creates objects in it.
  engine::World world;
  engine::InputSystem* input = engine::install_input(world, {});
  engine::UiSystem* ui = engine::install_ui(world);
  engine::SceneObject* canvas_object = make_canvas("Canvas");

  engine::SceneObject* make_canvas(const std::string& name, int sort_order = 0) {
    engine::SceneObject* o = world.create_object(name);
    auto* c = o->add_component<engine::Canvas>();
    c->reference_resolution = {1280, 720};
    c->sort_order = sort_order;
    o->add_component<engine::RectTransform>();
    return o;
  }

  // A UI object with a rectangle: anchors at `anchor`, pivot, position and size in canvas units.
  engine::SceneObject* make_rect(engine::SceneObject* parent, const std::string& name,
                                 engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position,
                                 engine::Vec2 size) {
    engine::SceneObject* o = world.create_object(name, parent);
    auto* rt = o->add_component<engine::RectTransform>();
    // With both anchors at one point, size_delta is the full size. A caller that wants a stretched
    // rectangle moves anchor_max afterwards, and size_delta then adds to the stretched span.
    rt->anchor_min = rt->anchor_max = anchor;
    rt->pivot = pivot;
    rt->anchored_position = position;
    rt->size_delta = size;
    return o;
  }

  void frame(std::vector<engine::InputEvent> events = {}) {
    // All events given go into the same tick, in the order listed.
    for (auto& e : events) input->queue(e);
    world.tick(1.0f / 60);
  }

  static engine::InputEvent pointer(engine::InputEventType t, int id, engine::Vec2 at) {
    engine::InputEvent e;
    e.type = t;
    e.pointer = id;
    e.position = at;
    return e;
  }
  // Carries a control's name instead of a pointer id; the position field holds the value.
  static engine::InputEvent named(engine::InputEventType t, const std::string& name,
                                  engine::Vec2 value = {0, 0}) {
    engine::InputEvent e;
    e.type = t;
    e.name = name;
    e.position = value;
    return e;
  }
  // Press and release go into separate frames, so a tap advances the world by two ticks.
  void tap(engine::Vec2 at, int id = 1) {
    frame({pointer(engine::InputEventType::PointerDown, id, at)});
    frame({pointer(engine::InputEventType::PointerUp, id, at)});
  }
};

class UiFixture : public ::testing::Test, public UiWorld {};

}  // namespace test
