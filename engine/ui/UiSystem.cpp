/*
 * Turns input events into calls on UI components, and the live canvases into a list of quads. Both
 * jobs share one flattened node list with parents before children: drawing walks it forwards and
 * hit testing backwards, so what is drawn last is hit first. A press captures its target under the
 * pointer's id, and later moves and the release go there without a new hit test. Events that name
 * a control reach the same handlers under negative ids. Whatever may change the UI must set
 * `nodes_dirty_`, or the next walk uses the old list.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/AdjustableControl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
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

constexpr int kNamedPointer = -1;  // presses by name
// Named joysticks count down from here, one id per name, which keeps several sticks held at once
// apart from each other and from named buttons.
constexpr int kFirstNamedJoystickPointer = -100;

// Handlers are found by cast because PointerHandler is a side interface, not a kind of component.
// The result is a separate list, so a handler that adds components during delivery does not
// disturb the loop over it.
std::vector<PointerHandler*> handlers_of(SceneObject* obj) {
  std::vector<PointerHandler*> out;
  if (!obj) return out;
  for (auto& c : obj->components())
    if (c->live())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get())) out.push_back(h);
  return out;
}

template <class T>
T* live_component(const SceneObject* obj) {
  T* c = obj->get_component<T>();
  return c && c->live() ? c : nullptr;
}

bool takes_presses(const SceneObject* obj) {
  // `hit` asks the object for its screen rectangle without checking, so nothing without a
  // RectTransform may pass.
  if (!obj->get_component<RectTransform>()) return false;
  if (auto* img = live_component<UiImage>(obj); img && img->raycast_target) return true;
  if (auto* txt = live_component<UiText>(obj); txt && txt->raycast_target) return true;
  if (live_component<UiMapView>(obj)) return true;
  return !handlers_of(const_cast<SceneObject*>(obj)).empty();
}

enum class Phase { Down, Drag, Up };

void deliver(SceneObject* obj, Phase phase, const PointerEvent& e) {
  for (PointerHandler* h : handlers_of(obj)) {
    if (phase == Phase::Down) h->on_pointer_down(e);
    if (phase == Phase::Drag) h->on_pointer_drag(e);
    if (phase == Phase::Up) h->on_pointer_up(e);
  }
}

// Where a value of -1..1 on each axis falls on an object's rectangle, in screen pixels.
Vec2 point_on_rect(const RectTransform& rt, Vec2 value) {
  // The value (0, 0) falls on the centre and (1, 1) on the top right corner.
  UiRect r = rt.screen_rect();
  // Screen y grows down, the value's y grows up.
  return {r.min.x + (value.x + 1) * 0.5f * r.size().x, r.max.y - (value.y + 1) * 0.5f * r.size().y};
}

// An active object of that name with a pointer handler (a button, a joystick...).
SceneObject* find_control(World& world, const std::string& name) {
  // When names repeat, the first match in the world's object order wins.
  for (SceneObject* o : world.objects())
    if (o->name() == name && o->active_in_hierarchy() && !o->destroying() &&
        o->get_component<RectTransform>() && !handlers_of(o).empty())
      return o;
  return nullptr;
}

Color faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

}  // namespace

UiSystem::UiSystem() : font(Font::default_font()) {}
UiSystem::~UiSystem() = default;

// ---- Which objects, in what order ------------------------------------------------------------

const std::vector<UiSystem::Node>& UiSystem::nodes(World& /*world*/) {
  // The list holds plain pointers to objects, so it must not be reused once objects may have gone;
  // the entry points mark it dirty before they read it.
  if (!nodes_dirty_) return nodes_;
  nodes_.clear();
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases_) {
    if (!c->live()) continue;
    // Looks for a canvas further up, live or not. A canvas nested in a disabled one is therefore
    // not a root and is left out along with it.
    SceneObject* p = c->object().parent();
    while (p && !p->get_component<Canvas>()) p = p->parent();
    if (!p) roots.push_back(c);  // nested canvases are drawn with their parent
  }
  // The sort is stable, so canvases with equal `sort_order` keep the order in which they were
  // added.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  // Walks depth first and passes the group state down by value, so siblings do not affect each
  // other. Alphas multiply, 0.5 inside 0.5 giving 0.25, while one false flag holds for the whole
  // subtree. An inactive object cuts off everything below it. The lambda takes itself as a
  // parameter in order to recurse.
  auto collect = [&](auto& self, SceneObject* o, float alpha, bool inter, bool blocks) -> void {
    if (!o->active_in_hierarchy() || o->destroying()) return;
    if (auto* g = live_component<CanvasGroup>(o)) {
      alpha *= g->alpha;
      inter = inter && g->interactable;
      blocks = blocks && g->blocks_raycasts;
    }
    if (auto* a = live_component<AdjustableControl>(o)) alpha *= a->opacity();
    nodes_.push_back({o, alpha, inter, blocks});
    for (SceneObject* ch : o->children()) self(self, ch, alpha, inter, blocks);
  };
  for (Canvas* c : roots) collect(collect, &c->object(), 1, true, true);
  nodes_dirty_ = false;
  return nodes_;
}

void UiSystem::add_canvas(Canvas* c) {
  // A canvas can arrive twice, from its own attach and from the scan in `install_ui`; a second
  // entry would draw its tree twice.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
  nodes_dirty_ = true;
}

void UiSystem::remove_canvas(Canvas* c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
  nodes_dirty_ = true;
}

std::vector<SceneObject*> UiSystem::draw_order(World& world) {
  nodes_dirty_ = true;
  std::vector<SceneObject*> out;
  for (const Node& n : nodes(world)) out.push_back(n.object);
  return out;
}

UiSystem::Hit UiSystem::hit(World& world, Vec2 p) {
  const std::vector<Node>& list = nodes(world);
  // Backwards through the draw order, so the topmost object under the point answers first.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // Objects in a group that does not block are passed over, and the press can reach what lies
    // beneath them.
    if (!it->blocks || !takes_presses(it->object)) continue;
    if (!it->object->get_component<RectTransform>()->screen_rect().contains(p)) continue;
    Hit h;
    h.object = it->object;
    // The object is reported without a handler: the press counts as being over the UI and does not
    // fall through, yet nobody receives it.
    if (!it->interactable) return h;  // swallowed by a locked group
    // The object hit need not handle presses itself. A text label on a button passes the press up
    // to the button. The climb ends at the nearest canvas, whose own handlers still get a chance.
    for (SceneObject* o = it->object; o; o = o->parent()) {
      if (!handlers_of(o).empty()) {
        h.handler = o;
        break;
      }
      if (o->get_component<Canvas>()) break;
    }
    return h;
  }
  return {};
}

SceneObject* UiSystem::hit_test(World& world, Vec2 p) {
  nodes_dirty_ = true;
  return hit(world, p).object;
}

SceneObject* UiSystem::pressed_object(int pointer) const {
  auto it = captures_.find(pointer);
  return it == captures_.end() ? nullptr : it->second.target.get();
}

bool UiSystem::pointer_over_ui(int pointer) const {
  // Written only on a press, so the answer describes the pointer's latest press, even after it was
  // released.
  auto it = over_ui_.find(pointer);
  return it != over_ui_.end() && it->second;
}

// ---- Events -------------------------------------------------------------------------------------

void UiSystem::begin_frame(World& world) {
  // Game code may have moved, hidden or destroyed objects since the last frame.
  nodes_dirty_ = true;
  InputSystem* input = world.system<InputSystem>();
  if (!input) return;
  // Handlers may add events (they do not) or change the UI: copy the list first.
  std::vector<InputEvent> events = input->frame_events();
  for (const InputEvent& e : events) handle(world, e);
}

void UiSystem::handle(World& world, const InputEvent& e) {
  switch (e.type) {
    case InputEventType::PointerDown: {
      Hit h = hit(world, e.position);
      over_ui_[e.pointer] = h.object != nullptr;
      Capture cap;
      cap.press = cap.last = e.position;
      // While editing, a press never reaches a handler. It picks up the nearest AdjustableControl
      // at or above the object hit, or captures nothing.
      if (editing_ && h.object) {
        for (SceneObject* o = h.object; o; o = o->parent())
          if (o->get_component<AdjustableControl>()) {
            cap.target = o;
            cap.moving_control = true;
            break;
          }
      } else if (h.handler) {
        cap.target = h.handler;
      }
      if (cap.target) {
        captures_[e.pointer] = cap;
        if (!cap.moving_control) {
          PointerEvent pe{e.pointer, e.position, e.position, {0, 0}, nullptr};
          deliver(cap.target.get(), Phase::Down, pe);
          // Handlers may have changed the tree, and the next event of the same frame must see the
          // result.
          nodes_dirty_ = true;
        }
      } else {
        // Drops a capture left by an earlier press of this pointer, so that its moves do not go to
        // the old target.
        captures_.erase(e.pointer);
      }
      // Runs whether or not the press landed on the UI.
      if (world_taps && !editing_) tap_world(world, e.position);
      break;
    }
    case InputEventType::PointerMove:
    case InputEventType::PointerUp: {
      auto it = captures_.find(e.pointer);
      // A pointer whose press captured nothing is ignored until its next press.
      if (it == captures_.end()) break;
      Capture& cap = it->second;
      Vec2 delta = e.position - cap.last;
      cap.last = e.position;
      // Null once the target is destroyed; the capture then stays, delivering nothing, until the
      // release removes it.
      SceneObject* target = cap.target.get();
      bool up = e.type == InputEventType::PointerUp;
      if (target && cap.moving_control) {
        auto* rt = target->get_component<RectTransform>();
        auto* control = target->get_component<AdjustableControl>();
        float s = rt ? rt->scale_factor() : 0;
        if (rt && control && s > 0) {
          // Pixels with y down become canvas units with y up: at a scale of 2, a drag of 30 right
          // and 20 down moves the control by (15, -10).
          rt->anchored_position += Vec2(delta.x, -delta.y) / s;
          if (up) control->set_position(rt->anchored_position);  // stored once, on release
        }
      } else if (target) {
        PointerEvent pe{e.pointer, e.position, cap.press, delta, nullptr};
        // A release arrives as Up alone, with its last movement in `delta`; no Drag is sent ahead
        // of it.
        deliver(target, up ? Phase::Up : Phase::Drag, pe);
        nodes_dirty_ = true;
      }
      if (up) captures_.erase(e.pointer);
      break;
    }
    case InputEventType::ButtonPress:
    case InputEventType::ButtonRelease:
      press_by_name(world, e);
      break;
    case InputEventType::Joystick:
      joystick_by_name(world, e);
      break;
    default:
      break;
  }
}

void UiSystem::press_by_name(World& world, const InputEvent& e) {
  bool down = e.type == InputEventType::ButtonPress;
  auto held = named_.find(e.name);
  // A release goes to the object that took the press, even if it has since been hidden or another
  // object now has the name. Without a recorded press the name is looked up as for a press.
  SceneObject* target =
      !down && held != named_.end() ? held->second.target.get() : find_control(world, e.name);
  if (!target) {
    log::warn("ui: no active control named \"" + e.name + "\" to " + (down ? "press" : "release") +
              " (frame " + std::to_string(e.frame) + ")");
    return;
  }
  // The centre stands in for a finger position, so the point lies on the control for both press
  // and release.
  Vec2 at = target->get_component<RectTransform>()->screen_rect().center();
  PointerEvent pe{kNamedPointer, at, at, {0, 0}, nullptr};
  deliver(target, down ? Phase::Down : Phase::Up, pe);
  nodes_dirty_ = true;
  if (down)
    named_[e.name] = Capture{target, at, at, false};
  else if (held != named_.end())
    named_.erase(held);
}

void UiSystem::joystick_by_name(World& world, const InputEvent& e) {
  // The prefix keeps a stick and a button of the same name apart in `named_`.
  std::string key = "joystick:" + e.name;
  auto held = named_.find(key);
  SceneObject* target = held != named_.end() ? held->second.target.get() : nullptr;
  if (!target) target = find_control(world, e.name);
  if (!target) {
    log::warn("ui: no active joystick named \"" + e.name + "\" (frame " + std::to_string(e.frame) +
              ")");
    return;
  }
  // The size is read before the insertion, so the first name gets -100 and the second -101. A
  // known name keeps its id.
  auto [id_it, added] = named_ids_.try_emplace(
      e.name, kFirstNamedJoystickPointer - static_cast<int>(named_ids_.size()));
  int id = id_it->second;
  const RectTransform& rt = *target->get_component<RectTransform>();
  // Joystick events carry a value from -1 to 1 in `position`, not pixels, and exactly zero means
  // letting go.
  bool release = e.position == Vec2(0, 0);
  Vec2 at = point_on_rect(rt, e.position);
  // The first value away from zero is a press, later ones are drags and zero is the release. The
  // values (1, 0), (0, 1), (0, 0) give Down at the middle of the right edge, Drag to the middle of
  // the top edge and Up at the centre.
  if (held == named_.end()) {
    if (release) return;  // not held: nothing to let go
    PointerEvent pe{id, at, at, {0, 0}, nullptr};
    deliver(target, Phase::Down, pe);
    named_[key] = Capture{target, at, at, false};
  } else {
    Capture& cap = held->second;
    // Built before `cap.last` is overwritten, since the delta is measured from the previous point.
    PointerEvent pe{id, at, cap.press, at - cap.last, nullptr};
    cap.last = at;
    deliver(target, release ? Phase::Up : Phase::Drag, pe);
    if (release) named_.erase(held);
  }
  nodes_dirty_ = true;
}

void UiSystem::tap_world(World& world, Vec2 p) {
  SceneObject* cam_obj = world.main_camera_object();
  Camera* cam = cam_obj ? cam_obj->get_component<Camera>() : nullptr;
  PhysicsWorld* physics = world.system<PhysicsWorld>();
  if (!cam || !physics) return;
  Ray ray = cam->screen_point_to_ray(p);
  auto hit = physics->raycast(ray.origin, ray.direction, cam->far_clip,
                              Layers::default_query_mask(), false);
  if (!hit || !hit->object) return;
  // Disabled behaviours are tapped too; the list is copied in case one adds components.
  std::vector<Behaviour*> targets = hit->object->get_components<Behaviour>();
  // Goes empty if one `on_tap` destroys the object. It is tested before `b` in the loop, because
  // the behaviours go with their object.
  Ref<SceneObject> obj(hit->object);
  for (Behaviour* b : targets)
    if (obj && b->attached()) b->on_tap();
}

// ---- Drawing ------------------------------------------------------------------------------------

void UiSystem::render(World& world) {
  // The quads are rebuilt from nothing at each call and then passed on in order, as later ones lie
  // over earlier ones. They are collected even when there is no render system.
  overlay_.clear();
  nodes_dirty_ = true;
  draw(world);
  if (RenderSystem* rs = world.system<RenderSystem>())
    for (const Overlay2D::Quad& q : overlay_.quads())
      rs->overlay().add_quad(q.min_px, q.max_px, q.uv_min, q.uv_max, q.color, q.texture);
}

namespace {

void draw_text(Overlay2D& out, Font& font, const UiText& t, const UiRect& r, float scale,
               float alpha) {
  // Glyphs are rasterised at their final pixel size rather than stretched: a font size of 14 at a
  // scale of 1.5 uses 21 pixel glyphs.
  int px = static_cast<int>(std::lround(t.font_size * scale));
  if (px <= 0 || t.text.empty()) return;
  std::u32string all = utf8_to_code_points(t.text);
  std::vector<std::u32string_view> lines;
  std::u32string_view rest(all);
  // The lines are views into `all`, which has to outlive them. A trailing newline leaves an empty
  // last line that still counts towards the block's height.
  for (size_t nl; (nl = rest.find(U'\n')) != std::u32string_view::npos;) {
    lines.push_back(rest.substr(0, nl));
    rest = rest.substr(nl + 1);
  }
  lines.push_back(rest);

  int align = static_cast<int>(t.alignment);
  // The alignment counts row by row, three to a row: 5 gives column 2 and row 1, right and middle.
  int column = align % 3, row = align / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float line_h = font.line_height(px);
  float block_h = line_h * lines.size();
  float top = row == 0 ? r.min.y : row == 1 ? r.center().y - block_h / 2 : r.max.y - block_h;
  Color color = faded(t.color, alpha);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u32string_view line = lines[i];
    float width = font.measure(line, px);
    float x = column == 0 ? r.min.x : column == 1 ? r.center().x - width / 2 : r.max.x - width;
    // Starting on whole pixels keeps the glyph bitmaps lined up with the screen's pixels; the
    // advances that follow are not rounded.
    float pen = std::round(x);
    float baseline = std::round(top + i * line_h + font.ascent(px));
    for (size_t k = 0; k < line.size(); ++k) {
      const Font::Glyph& g = font.glyph(line[k], px);
      // Spaces have no bitmap but still move the pen.
      if (g.size.x > 0) {
        Vec2 min(pen + g.offset.x, baseline + g.offset.y);
        out.add_quad(min, min + g.size, g.uv_min, g.uv_max, color, font.atlas());
      }
      pen += g.advance;
      // Kerning belongs to a pair, so none is added after the last glyph.
      if (k + 1 < line.size()) pen += font.kerning(line[k], line[k + 1], px);
    }
  }
}

void draw_image(Overlay2D& out, const UiImage& img, UiRect r, float alpha, float tint) {
  Vec2 uv_min(0, 0), uv_max(1, 1);
  float fill = std::clamp(img.fill_amount, 0.0f, 1.0f);
  // The texture coordinates are cut along with the rectangle, so the picture is cropped and not
  // squeezed. A fill of 0.25 on a 200 pixel wide image shows 50 pixels and the left quarter of the
  // picture.
  if (img.fill_method == FillMethod::Horizontal) {
    r.max.x = r.min.x + r.size().x * fill;
    uv_max.x = fill;
  } else if (img.fill_method == FillMethod::Vertical) {
    r.min.y = r.max.y - r.size().y * fill;  // fills from the bottom up
    uv_min.y = 1 - fill;
  }
  if (r.size().x <= 0 || r.size().y <= 0) return;
  Color c = faded(img.color, alpha);
  // The tint darkens the colour and leaves the alpha alone, so a held button does not turn more
  // transparent.
  c.r *= tint;
  c.g *= tint;
  c.b *= tint;
  out.add_quad(r.min, r.max, uv_min, uv_max, c, img.sprite);
}

}  // namespace

// The order of the blocks is the stacking order within one object: image, map, slider, toggle,
// then text on top. An object may carry several of them.
void UiSystem::draw(World& world) {
  for (const Node& n : nodes(world)) {
    SceneObject* o = n.object;
    auto* rt = o->get_component<RectTransform>();
    // Skipping one node is enough, since its children are listed separately with the zero alpha
    // already multiplied in.
    if (!rt || n.alpha <= 0) continue;
    UiRect r = rt->screen_rect();
    if (auto* img = live_component<UiImage>(o)) {
      auto* button = live_component<UiButton>(o);
      draw_image(overlay_, *img, r, n.alpha, button && button->held() ? button->pressed_tint : 1);
    }
    if (auto* map = live_component<UiMapView>(o); map && map->camera) {
      overlay_.add_quad(r.min, r.max, {0, 0}, {1, 1}, faded(map->color, n.alpha),
                        map->camera->render_target);
    }
    if (auto* s = live_component<UiSlider>(o)) {
      // The handle width is in canvas units while `r` is in pixels.
      const float knob = s->handle_width * rt->scale_factor();
      UiRect track = r;
      if (knob > 0) {  // a bar a third of the height, through the middle
        // A control 30 pixels high gets a track from 10 to 20.
        const float third = r.size().y / 3;
        track.min.y += third;
        track.max.y -= third;
      }
      overlay_.add_quad(track.min, track.max, {0, 0}, {1, 1}, faded(s->track_color, n.alpha),
                        nullptr);
      const float at = r.min.x + r.size().x * s->normalized_value();
      if (at > r.min.x)
        overlay_.add_quad(track.min, {at, track.max.y}, {0, 0}, {1, 1},
                          faded(s->fill_color, n.alpha), nullptr);
      if (knob > 0) {
        // The knob is centred on the value but kept inside the ends: on a 200 pixel slider with a
        // 20 pixel knob, its left edge goes from 0 to 180, not from -10 to 190.
        const float left = std::clamp(at - knob * 0.5f, r.min.x, r.max.x - knob);
        overlay_.add_quad({left, r.min.y}, {left + knob, r.max.y}, {0, 0}, {1, 1},
                          faded(s->handle_color, n.alpha), nullptr);
      }
    }
    if (auto* t = live_component<UiToggle>(o)) {
      // The box is a square as high as the control, at its left end. The mark is inset by a
      // quarter on each side, so a 40 pixel box holds a 20 pixel mark.
      float side = r.size().y;
      Vec2 box_max(r.min.x + side, r.max.y);
      overlay_.add_quad(r.min, box_max, {0, 0}, {1, 1}, faded(t->box_color, n.alpha), nullptr);
      if (t->is_on())
        overlay_.add_quad(r.min + side * 0.25f, box_max - side * 0.25f, {0, 0}, {1, 1},
                          faded(t->check_color, n.alpha), nullptr);
    }
    if (auto* text = live_component<UiText>(o); text && font)
      draw_text(overlay_, *font, *text, r, rt->scale_factor(), n.alpha);
  }
}

// Can be called again: an existing system is returned unchanged, and only a new one scans the
// world for canvases.
UiSystem* install_ui(World& world) {
  register_ui_components();
  if (auto* existing = world.system<UiSystem>()) return existing;
  auto* ui = world.add_system(std::make_unique<UiSystem>());
  // Canvases made before the facility existed join it now.
  for (SceneObject* o : world.objects())
    for (const auto& c : o->components())
      if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->attached())
        ui->add_canvas(canvas);
  return ui;
}

// A new UI component type has to be added to this list to be known to the registry.
void register_ui_components() {
  ComponentRegistry& r = ComponentRegistry::instance();
  r.add<Canvas>();
  r.add<CanvasGroup>();
  r.add<RectTransform>();
  r.add<UiText>();
  r.add<UiImage>();
  r.add<UiButton>();
  r.add<UiSlider>();
  r.add<UiToggle>();
  r.add<UiJoystick>();
  r.add<UiMapView>();
  r.add<AdjustableControl>();
}

}  // namespace engine
