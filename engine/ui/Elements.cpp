// The UI controls: texts, images, buttons, sliders, toggles, the joystick and the map view.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiMapView.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"

namespace engine {
namespace {

std::string who(const char* kind, const Component& c) {
  // Returns a temporary; callers pass its c_str() straight into invoke, where it lives until that
  // call has returned.
  return std::string(kind) + " " + c.object().name();
}

// The pointer is over the object's own rectangle.
bool over(const Component& c, Vec2 screen_pt) {
  // An object without a RectTransform counts as not hit, so a release there cannot click or
  // toggle.
  auto* rt = c.object().get_component<RectTransform>();
  return rt && rt->screen_rect().contains(screen_pt);
}

}  // namespace

// ---- Text and image ---------------------------------------------------------------------------

void UiText::list_fields(FieldList& f) {
  f.add("text", text);
  f.add("font_size", font_size);
  f.add("color", color);
  f.add_custom(
      "alignment",
      [this](const nlohmann::json& j) {
        // Integers outside 0..8 and other JSON types are refused before the cast, leaving the
        // current alignment as it was.
        if (!j.is_number_integer() || j.get<int>() < 0 || j.get<int>() > 8) return false;
        alignment = static_cast<TextAlign>(j.get<int>());
        return true;
      },
      [this] { return nlohmann::json(static_cast<int>(alignment)); });
  f.add("raycast_target", raycast_target);
}

void UiImage::list_fields(FieldList& f) {
  f.add("color", color);
  f.add("sprite", sprite_path);
  f.add_custom(
      "fill_method",
      [this](const nlohmann::json& j) {
        if (!j.is_number_integer() || j.get<int>() < 0 || j.get<int>() > 2) return false;
        fill_method = static_cast<FillMethod>(j.get<int>());
        return true;
      },
      [this] { return nlohmann::json(static_cast<int>(fill_method)); });
  f.add("fill_amount", fill_amount);
  f.add("raycast_target", raycast_target);
}

void UiImage::on_attach() {
  // A sprite already set from code wins over the path; the file is read only when there is none.
  if (!sprite && !sprite_path.empty()) sprite = Texture::from_file(sprite_path);
}

// ---- Button
// --------------------------------------------------------------------------------------

void UiButton::on_pointer_down(const PointerEvent&) {
  if (!interactable) return;
  // Counts presses rather than keeping a flag, so two fingers on one button give two on_press and
  // two on_release calls.
  ++held_;
  on_press.invoke(who("button", *this).c_str());
}

void UiButton::on_pointer_up(const PointerEvent& e) {
  // Ignores a release whose press was refused or was cleared when the button stopped being live.
  if (held_ == 0) return;
  --held_;
  on_release.invoke(who("button", *this).c_str());
  // A click needs the release inside the rectangle and the button still interactable. on_release
  // above fires regardless, so whatever on_press started gets its end even if the button was
  // locked meanwhile.
  if (interactable && over(*this, e.position)) on_click.invoke(who("button", *this).c_str());
}

void UiButton::on_live_changed(bool live) {
  // Forgets presses without calling on_release; a pointer-up that arrives later is then ignored.
  if (!live) held_ = 0;
}

void UiButton::list_fields(FieldList& f) {
  f.add("interactable", interactable);
  on_press.list_fields(f, "on_press");
  on_release.list_fields(f, "on_release");
  on_click.list_fields(f, "on_click");
  f.add("pressed_tint", pressed_tint);
}

// ---- Slider
// -----------------------------------------------------------------------------------------

float UiSlider::constrain(float v) const {
  // The limits may be given in reverse, and std::clamp requires its low bound not to exceed the
  // high one.
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  return whole_numbers ? static_cast<float>(round_half_even(v)) : v;
}

void UiSlider::set_value(float v) {
  float before = value();
  value_ = constrain(v);
  // Compares constrained values, so pushing past a limit already reached stays silent. value_ is
  // stored first, letting handlers read the new value.
  if (value_ != before) on_change.invoke(who("slider", *this).c_str(), value_);
}

void UiSlider::set_value_quietly(float v) {
  value_ = constrain(v);
}

float UiSlider::value() const {
  // Constrains again on reading, because the limits or the raw field may have changed since value_
  // was stored.
  return constrain(value_);
}

float UiSlider::normalized_value() const {
  float range = max_value - min_value;
  // Works for reversed limits too: min 10, max 0 and value 7 give -3 / -10 = 0.3. Equal limits
  // give 0 instead of a division by zero.
  return range == 0 ? 0 : (value() - min_value) / range;
}

void UiSlider::set_from_pointer(Vec2 screen_pt) {
  auto* rt = object().get_component<RectTransform>();
  Vec2 c;
  if (!interactable || !rt || !rt->screen_to_canvas_point(screen_pt, c)) return;
  UiRect r = rt->canvas_rect();
  if (r.size().x <= 0) return;
  // The clamp lets a drag run past either end. On a track from x 100 to 300, a pointer at 150
  // gives t = 0.25, so limits 0 and 8 yield 2.
  float t = std::clamp((c.x - r.min.x) / r.size().x, 0.0f, 1.0f);
  set_value(min_value + t * (max_value - min_value));
}

void UiSlider::on_pointer_down(const PointerEvent& e) {
  set_from_pointer(e.position);
}

void UiSlider::on_pointer_drag(const PointerEvent& e) {
  set_from_pointer(e.position);
}

void UiSlider::list_fields(FieldList& f) {
  f.add("value", value_);
  f.add("min_value", min_value);
  f.add("max_value", max_value);
  f.add("handle_width", handle_width);
  f.add("handle_color", handle_color);
  f.add("whole_numbers", whole_numbers);
  f.add("interactable", interactable);
  on_change.list_fields(f, "on_change");
  f.add("track_color", track_color);
  f.add("fill_color", fill_color);
}

// ---- Toggle
// ------------------------------------------------------------------------------------------

void UiToggle::set_on(bool on) {
  // Setting the current state does nothing, so a handler that sets the same state again does not
  // loop.
  if (on == on_) return;
  on_ = on;
  on_change.invoke(who("toggle", *this).c_str(), on_);
}

void UiToggle::on_pointer_down(const PointerEvent&) {
  pressed_ = interactable;
}

void UiToggle::on_pointer_up(const PointerEvent& e) {
  // Toggles on release, and only if the press began while interactable; sliding off before letting
  // go cancels it.
  if (pressed_ && interactable && over(*this, e.position)) set_on(!on_);
  pressed_ = false;
}

void UiToggle::list_fields(FieldList& f) {
  f.add("is_on", on_);
  f.add("interactable", interactable);
  on_change.list_fields(f, "on_change");
  f.add("box_color", box_color);
  f.add("check_color", check_color);
}

// ---- Joystick
// ---------------------------------------------------------------------------------------

bool UiJoystick::value_at(Vec2 screen_pt, Vec2& out) const {
  auto* rt = object().get_component<RectTransform>();
  Vec2 c;
  if (!rt || !rt->screen_to_canvas_point(screen_pt, c)) return false;
  UiRect r = rt->canvas_rect();
  if (r.size().x <= 0 || r.size().y <= 0) return false;
  // Maps the rectangle to -1..1 on each axis: with min 100 and size 200, a point at 250 gives 2 *
  // 150 / 200 - 1 = 0.5. Points outside exceed that range; follow limits the length.
  out = 2.0f * (c - r.min) / r.size() - 1.0f;
  return true;
}

Vec2 UiJoystick::screen_point_for(Vec2 v) const {
  auto* rt = object().get_component<RectTransform>();
  if (!rt) return {0, 0};
  UiRect r = rt->canvas_rect();
  // The inverse of value_at: 0.5 becomes 100 + 1.5 * 0.5 * 200 = 250 for the same rectangle.
  Vec2 c = r.min + (v + 1.0f) * 0.5f * r.size();
  float s = rt->scale_factor();
  // Canvas y and screen y run in opposite directions, hence the subtraction from the screen
  // height.
  return {c.x * s, object().world().screen().height - c.y * s};
}

void UiJoystick::follow(Vec2 screen_pt) {
  Vec2 v;
  if (!value_at(screen_pt, v)) return;
  // Limits the stick to a circle: the corner (1, 1) becomes about (0.71, 0.71), so diagonals are
  // no stronger than straight pushes. Shorter vectors keep their length.
  if (glm::length(v) > 1) v = glm::normalize(v);
  value_ = v;
  place_knob();
}

void UiJoystick::place_knob() {
  // The knob is the first child by position, so child order matters; without children the joystick
  // still works, just with nothing to move.
  if (object().child_count() == 0) return;
  auto* knob = object().child(0)->get_component<RectTransform>();
  auto* rt = object().get_component<RectTransform>();
  if (knob && rt) knob->anchored_position = value_ * rt->size() * knob_travel;
}

void UiJoystick::on_pointer_down(const PointerEvent& e) {
  if (held()) return;  // one finger steers
  pointer_ = e.pointer;
  follow(e.position);
}

void UiJoystick::on_pointer_drag(const PointerEvent& e) {
  // Drags from fingers other than the one that took the stick are ignored, as are their releases
  // below.
  if (e.pointer == pointer_) follow(e.position);
}

void UiJoystick::on_pointer_up(const PointerEvent& e) {
  if (e.pointer != pointer_) return;
  pointer_ = kNone;
  value_ = {0, 0};
  place_knob();
}

void UiJoystick::on_live_changed(bool live) {
  if (live || !held()) return;
  // The finger's release may not reach a control that is no longer live, so the hold and the value
  // are cleared here; otherwise the stick would stay pushed.
  pointer_ = kNone;
  value_ = {0, 0};
}

void UiJoystick::list_fields(FieldList& f) {
  f.add("knob_travel", knob_travel);
}

// ---- Map view
// -------------------------------------------------------------------------------------------

void UiMapView::zoom(float factor) {
  Camera* cam = camera.get();
  // Written as a negation so that NaN is refused along with zero and negative factors.
  if (!cam || !(factor > 0)) return;
  // A factor below 1 shows less ground: size 100 times 0.5 gives 50, then the limits apply.
  cam->orthographic_size = std::clamp(cam->orthographic_size * factor, min_size, max_size);
}

void UiMapView::pan(Vec2 d) {
  Camera* cam = camera.get();
  auto* rt = object().get_component<RectTransform>();
  if (!cam || !rt) return;
  float view_h = rt->screen_rect().size().y;
  if (view_h <= 0) return;
  // orthographic_size is half the visible height: size 100 in a view 400 pixels high gives 0.5
  // metres per pixel.
  float metres_per_pixel = 2 * cam->orthographic_size / view_h;
  SceneObject& o = cam->object();
  // The content follows the finger, so the camera goes the other way.
  Vec3 move = (-o.right() * d.x + o.up() * d.y) * metres_per_pixel;
  // Drops the vertical part, so panning keeps the camera's height even when its axes are tilted.
  move.y = 0;
  Vec3 p = o.position() + move;
  p.x = std::clamp(p.x, min_xz.x, max_xz.x);
  // The limits are 2D vectors, so their y holds the world z bound.
  p.z = std::clamp(p.z, min_xz.y, max_xz.y);
  o.set_position(p);
}

bool UiMapView::screen_point_to_ray(Vec2 p, Ray& out) const {
  Camera* cam = camera.get();
  auto* rt = object().get_component<RectTransform>();
  if (!cam || !rt) return false;
  UiRect r = rt->screen_rect();
  if (!r.contains(p) || r.size().x <= 0 || r.size().y <= 0) return false;
  // The view and the camera's target may differ in size, so the point travels as a fraction. At
  // (150, 100) in a 200 by 100 view starting at (100, 50), it is (0.25, 0.5), which is pixel (128,
  // 256) of a 512 by 512 target.
  Vec2 f = (p - r.min) / r.size();
  Vec4 target = cam->pixel_rect();
  out = cam->screen_point_to_ray(Vec2(target.x, target.y) + f * Vec2(target.z, target.w));
  return true;
}

void UiMapView::on_pointer_drag(const PointerEvent& e) {
  if (draggable) pan(e.delta);
}

void UiMapView::list_fields(FieldList& f) {
  f.add("camera", camera);
  f.add("draggable", draggable);
  f.add("min_size", min_size);
  f.add("max_size", max_size);
  f.add("min_xz", min_xz);
  f.add("max_xz", max_xz);
  f.add("color", color);
}

}  // namespace engine
