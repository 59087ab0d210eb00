/*
 * Layers the player's stored layout over the one the control was made with. The original position
 * and size are captured once, before anything overwrites them; attaching then loads the stored
 * values, each setter updates the control and writes its setting, and reset returns to the
 * captured values. Opacity is only held and stored here, not applied to the RectTransform.
 */
#include "engine/ui/AdjustableControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

Settings* settings_of(World& world) {
  return world.system<Settings>();
}

}  // namespace

const std::string& AdjustableControl::stored_key() const {
  // Rebuilt on each call, so a changed key or object name takes effect at once. The returned
  // reference is to a shared member that the next call rewrites.
  resolved_key_ = "TouchLayout." + (key.empty() ? object().name() : key);
  return resolved_key_;
}

void AdjustableControl::list_fields(FieldList& f) {
  f.add("key", key);
}

void AdjustableControl::capture_defaults() {
  // A second capture would take an already adjusted layout for the default, and reset could no
  // longer undo it.
  if (captured_) return;
  if (auto* rt = object().get_component<RectTransform>()) {
    default_position_ = rt->anchored_position;
    default_size_ = rt->size_delta;
  }
  captured_ = true;
}

void AdjustableControl::on_attach() {
  capture_defaults();
  Settings* s = settings_of(world());
  auto* rt = object().get_component<RectTransform>();
  if (!s || !rt) return;
  const std::string& k = stored_key();
  // Both halves must be stored, otherwise the made position stays; one stored axis is not mixed
  // with a default one.
  if (s->has(k + ".x") && s->has(k + ".y"))
    rt->anchored_position = {s->get_float(k + ".x"), s->get_float(k + ".y")};
  scale_ = std::clamp(s->get_float(k + ".scale", 1), 0.25f, 4.0f);
  opacity_ = std::clamp(s->get_float(k + ".alpha", 1), 0.05f, 1.0f);
  apply();
}

void AdjustableControl::apply() {
  // Scales the captured size, not the current one, so repeated calls do not compound: 200 wide at
  // 1.5 gives 300 every time.
  if (auto* rt = object().get_component<RectTransform>()) rt->size_delta = default_size_ * scale_;
}

Vec2 AdjustableControl::position() const {
  auto* rt = object().get_component<RectTransform>();
  return rt ? rt->anchored_position : Vec2(0, 0);
}

void AdjustableControl::set_position(Vec2 p) {
  capture_defaults();
  if (auto* rt = object().get_component<RectTransform>()) rt->anchored_position = p;
  if (Settings* s = settings_of(world())) {
    s->set_float(stored_key() + ".x", p.x);
    s->set_float(stored_key() + ".y", p.y);
  }
}

void AdjustableControl::set_scale(float scale) {
  capture_defaults();
  scale_ = std::clamp(scale, 0.25f, 4.0f);
  apply();
  if (Settings* s = settings_of(world())) s->set_float(stored_key() + ".scale", scale_);
}

void AdjustableControl::set_opacity(float opacity) {
  opacity_ = std::clamp(opacity, 0.05f, 1.0f);
  if (Settings* s = settings_of(world())) s->set_float(stored_key() + ".alpha", opacity_);
}

void AdjustableControl::reset() {
  capture_defaults();
  scale_ = opacity_ = 1;
  if (auto* rt = object().get_component<RectTransform>()) {
    rt->anchored_position = default_position_;
    rt->size_delta = default_size_;
  }
  // Removing the entries, rather than storing the defaults, lets a later change to the made layout
  // show through.
  if (Settings* s = settings_of(world()))
    for (const char* part : {".x", ".y", ".scale", ".alpha"}) s->remove(stored_key() + part);
}

}  // namespace engine
