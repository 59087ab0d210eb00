/*
 * Gathers keyboard, mouse, touch, controller, scripted and queued input into one stream of
 * InputEvents and keeps the state the game asks about. Each frame, begin_frame clears the last
 * frame's edges, then passes live SDL events, due script events and queued events, in that order,
 * through handle. There, events that would change nothing are dropped; the others update the key,
 * pointer, joystick and wheel state and go to the recording and the frame's list. Because the
 * sources share this path, a recording holds what the game acted on, whatever it came from.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Letters and digits are mapped by offset, which needs the Key values to run without gaps as SDL's
// codes do: SDLK_c is 2 past SDLK_a and gives the key 2 past Key::A. Key::None means the key is
// not tracked, and poll_sdl drops it.
Key key_from_sdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // the phone's back button
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return Key::Shift;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    default:
      return Key::None;
  }
}

// Count stands for a button with no match; poll_sdl tests for it before using the result as an
// index.
PadButton pad_from_sdl(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    default:
      return PadButton::Count;
  }
}

// Window coordinates to the game's screen pixels (they differ when the window is scaled).
Vec2 to_screen(const World& world, Uint32 window_id, float x, float y) {
  int w = 0, h = 0;
  if (SDL_Window* win = SDL_GetWindowFromID(window_id)) SDL_GetWindowSize(win, &w, &h);
  // Without a usable window size the point passes through unscaled, which also avoids dividing by
  // zero.
  if (w <= 0 || h <= 0) return {x, y};
  // In a window 800 wide that shows a screen 1600 wide, x 100 becomes 200.
  return {x * world.screen().width / w, y * world.screen().height / h};
}

// Rescales what lies beyond the zone, so the value grows from 0 at its edge instead of jumping:
// with a zone of 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 and 1 still gives 1. The zone
// must be below 1 to keep the divisor positive.
float dead_zone(float v, float zone) {
  if (std::abs(v) <= zone) return 0;
  return std::clamp((v - std::copysign(zone, v)) / (1 - zone), -1.0f, 1.0f);
}

}  // namespace

InputSystem::InputSystem(InputOptions options) : options_(std::move(options)) {
  if (options_.use_sdl) {
    sdl_ready_ = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
    if (!sdl_ready_) log::error(std::string("input: SDL events unavailable: ") + SDL_GetError());
  }
  if (!options_.script_path.empty()) {
    // A script that could not be read leaves an empty event list, so the game starts without a
    // replay instead of failing.
    InputScriptResult r = load_input_script(options_.script_path);
    if (!r.ok) log::error("input script " + options_.script_path + ": not read, no input replayed");
    for (const std::string& e : r.errors) log::warn("input script " + e);
    set_script(std::move(r.script));
  }
  if (!options_.record_path.empty()) start_recording(options_.record_path);
}

InputSystem::~InputSystem() {
  stop_recording();
  // The controller is closed while its subsystem is still running; the quit below pairs with the
  // successful init in the constructor.
  if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
  if (sdl_ready_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// ---- The frame ------------------------------------------------------------------------

void InputSystem::begin_frame(World& world) {
  // Set before anything is handled, because handle stamps this number on events and the script is
  // compared with it.
  frame_ = world.time().frame_count;
  // Has to come before new input, or it would wipe the presses just set.
  clear_edges();
  if (sdl_ready_) poll_sdl(world);

  size_t skipped = 0;
  // The events are in frame order, so the loop can stop at the first later one. At frame 10, with
  // events left for 8, 10 and 12, the first is counted as skipped, the second is applied and the
  // third waits.
  while (script_next_ < script_.events.size() && script_.events[script_next_].frame <= frame_) {
    const InputEvent& e = script_.events[script_next_++];
    if (e.frame == frame_)
      handle(world, e);
    else
      ++skipped;
  }
  if (skipped)
    log::warn("input script: " + std::to_string(skipped) +
              " events for frames already run were skipped");

  std::vector<InputEvent> queued;
  // Handling walks a list of its own, so an event queued meanwhile lands in the emptied queued_
  // and waits for the next frame.
  queued.swap(queued_);
  for (InputEvent& e : queued) handle(world, std::move(e));
  if (record_ && !frame_events_.empty()) record_->flush();
}

void InputSystem::before_quit(World&) {
  if (record_) record_->flush();
}

// Resets what lasts a single frame; held keys, held pointers and joystick positions carry over. A
// released pointer stays listed until this call, so its last position and release edge can be read
// during the frame it was lifted in.
void InputSystem::clear_edges() {
  wheel_ = 0;
  pressed_.reset();
  released_.reset();
  primary_released_ = false;
  std::erase_if(pointers_, [](const Pointer& p) { return !p.held; });
  for (Pointer& p : pointers_) {
    p.pressed = p.released = false;
    p.delta = {0, 0};
  }
  frame_events_.clear();
}

// A case that returns drops the event, which is then neither recorded nor listed; a case that
// breaks keeps it. The event is taken by value because its frame, and sometimes its type, is
// changed first.
void InputSystem::handle(World& world, InputEvent e) {
  e.frame = frame_;
  size_t k = static_cast<size_t>(e.key);
  switch (e.type) {
    case InputEventType::KeyDown:
      if (e.key == Key::None || held_[k]) return;
      held_[k] = pressed_[k] = true;
      break;
    case InputEventType::KeyUp:
      if (e.key == Key::None || !held_[k]) return;
      // pressed_ is left alone, so a tap within one frame shows as both pressed and released while
      // not held.
      held_[k] = false;
      released_[k] = true;
      break;
    case InputEventType::PointerDown:
      if (const Pointer* p = pointer(e.pointer); p && p->held) {
        e.type = InputEventType::PointerMove;  // already down: a second press is a move
        pointer_move(e.pointer, e.position);
      } else {
        pointer_down(e.pointer, e.position);
      }
      break;
    case InputEventType::PointerMove:
      if (const Pointer* p = pointer(e.pointer); !p || !p->held) return;
      pointer_move(e.pointer, e.position);
      break;
    case InputEventType::PointerUp:
      if (const Pointer* p = pointer(e.pointer); !p || !p->held) return;
      pointer_up(e.pointer, e.position);
      break;
    case InputEventType::Joystick:
      // Stays in force across frames until the next event for the same name; a 0 0 event lets the
      // stick go.
      joysticks_[e.name] = e.position;
      break;
    case InputEventType::Wheel:
      // Several turns in one frame add up, while the position is that of the last.
      wheel_ += e.amount;
      wheel_position_ = e.position;
      break;
    case InputEventType::ButtonPress:
    case InputEventType::ButtonRelease:
      break;  // the UI presses the named button
    case InputEventType::Quit:
      world.request_quit();
      break;
  }
  if (record_) *record_ << format_input_event(e) << '\n';
  // The move comes last because it can empty the name, which the recording line above still has to
  // write.
  frame_events_.push_back(std::move(e));
}

// ---- Keys and axes ----------------------------------------------------------------------

bool InputSystem::key_held(Key key) const {
  // The range test keeps None and anything from Count up away from the array index; the two
  // methods below do the same.
  return key != Key::None && key < Key::Count && held_[static_cast<size_t>(key)];
}
bool InputSystem::key_pressed(Key key) const {
  return key != Key::None && key < Key::Count && pressed_[static_cast<size_t>(key)];
}
bool InputSystem::key_released(Key key) const {
  return key != Key::None && key < Key::Count && released_[static_cast<size_t>(key)];
}

// Opposite keys cancel out, and two keys for the same direction count once. With A held and the
// stick at 0.5, "Horizontal" is -1 + 0.5 = -0.5; with D held it is 1.5, clamped to 1. An unknown
// name reads 0.
float InputSystem::axis(std::string_view name) const {
  auto keys = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
    return float(key_held(pos1) || key_held(pos2)) - float(key_held(neg1) || key_held(neg2));
  };
  if (name == "Horizontal")
    return std::clamp(keys(Key::A, Key::Left, Key::D, Key::Right) + pad_sent_.x, -1.0f, 1.0f);
  if (name == "Vertical")
    return std::clamp(keys(Key::S, Key::Down, Key::W, Key::Up) + pad_sent_.y, -1.0f, 1.0f);
  if (name == "Mouse X") return primary_delta().x * pointer_axis_scale;
  if (name == "Mouse Y") return -primary_delta().y * pointer_axis_scale;  // screen y grows down
  return 0;
}

// ---- Pointers ------------------------------------------------------------------------------

const Pointer* InputSystem::pointer(int id) const {
  for (const Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

Pointer* InputSystem::find_pointer(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

const Pointer* InputSystem::primary() const {
  // Null when no listed pointer has the primary id, as in the frame after its release.
  return pointer(primary_id_);
}

bool InputSystem::primary_held() const {
  // Looks at every pointer, so it stays true while one of several fingers is still down.
  return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.held; });
}

bool InputSystem::primary_pressed() const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](const Pointer& p) { return p.pressed; });
}

bool InputSystem::primary_released() const {
  // Follows the primary pointer alone: lifting another finger does not set it.
  return primary_released_;
}

Vec2 InputSystem::primary_delta() const {
  const Pointer* p = primary();
  return p ? p->delta : Vec2(0, 0);
}

// handle calls this only for an id that is not held: either a new one or one released earlier in
// the same frame.
void InputSystem::pointer_down(int id, Vec2 at) {
  Pointer* p = find_pointer(id);
  if (!p) {
    pointers_.push_back({});
    // Taken after push_back, which may move the elements to new memory.
    p = &pointers_.back();
  }
  // A pointer released earlier this frame and pressed again keeps both edges.
  bool released_before = p->released;
  *p = Pointer{};
  p->id = id;
  p->position = p->press_position = at;
  p->held = p->pressed = true;
  p->released = released_before;
  // The rising number lets refresh_primary tell which press is the newest.
  p->press_order = ++press_counter_;
  refresh_primary();
}

// handle has already checked that the pointer is listed and held, so the result is not tested here
// or in pointer_up. The delta adds up over the frame: moves from x 10 to 14 to 20 leave 10.
void InputSystem::pointer_move(int id, Vec2 at) {
  Pointer* p = find_pointer(id);
  p->delta += at - p->position;
  p->position = at;
  refresh_primary();
}

void InputSystem::pointer_up(int id, Vec2 at) {
  Pointer* p = find_pointer(id);
  p->delta += at - p->position;
  p->position = at;
  p->held = false;
  p->released = true;
  // Decided before refresh_primary, which may pass the primary role to another held finger.
  if (id == primary_id_) primary_released_ = true;
  refresh_primary();
}

// The newest press still held leads: with finger 1 down and then finger 2, the second is primary,
// and lifting it hands the role back to the first.
void InputSystem::refresh_primary() {
  const Pointer* best = nullptr;
  for (const Pointer& p : pointers_)
    if (p.held && (!best || p.press_order > best->press_order)) best = &p;
  if (best) primary_id_ = best->id;  // with none held, the last primary stays readable
  // Kept apart from the list, so the position outlives the pointer's removal.
  if (const Pointer* p = primary()) primary_position_ = p->position;
}

// ---- Named controls ---------------------------------------------------------------------------

Vec2 InputSystem::joystick(std::string_view name) const {
  auto it = joysticks_.find(name);
  return it == joysticks_.end() ? Vec2(0, 0) : it->second;
}

void InputSystem::map_pad_button(PadButton button, std::string ui_name) {
  // An empty name unmaps the button, since poll_sdl skips buttons without one.
  if (button < PadButton::Count) pad_buttons_[static_cast<size_t>(button)] = std::move(ui_name);
}

void InputSystem::queue(InputEvent event) {
  // Waits for the next begin_frame, which handles it after that frame's live and scripted events.
  queued_.push_back(std::move(event));
}

// Needs events sorted by frame, as the parser leaves them. Events up to and including the current
// frame are passed over without a warning.
void InputSystem::set_script(InputScript script) {
  script_ = std::move(script);
  script_next_ = 0;
  while (script_next_ < script_.events.size() && script_.events[script_next_].frame <= frame_)
    ++script_next_;
}

bool InputSystem::start_recording(const std::string& path) {
  // Closes an earlier recording first, so its file is complete before another is opened, even
  // under the same path. If opening then fails, no recording is running.
  stop_recording();
  auto out = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
  if (!*out) {
    log::error("input: cannot write the recording " + path);
    return false;
  }
  *out << "# input recorded by the game: <frame> <event> <arguments>\n";
  record_ = std::move(out);
  record_path_ = path;
  return true;
}

void InputSystem::stop_recording() {
  if (!record_) return;
  // Pushes buffered lines out first, so that a write error shows in the stream state tested next.
  record_->flush();
  if (!*record_) log::error("input: the recording " + record_path_ + " could not be written");
  record_.reset();
}

// ---- SDL ---------------------------------------------------------------------------------------

int InputSystem::finger_id(int64_t sdl_finger, bool create) {
  auto it = fingers_.find(sdl_finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = 1;
  auto taken = [&](int candidate) {
    if (pointer(candidate)) return true;
    for (auto& [f, used] : fingers_)
      if (used == candidate) return true;
    return false;
  };
  while (taken(id)) ++id;
  fingers_[sdl_finger] = id;
  return id;
}

void InputSystem::pad_axis(int axis, float value) {
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) pad_stick_.x = value;
  if (axis == SDL_CONTROLLER_AXIS_LEFTY) pad_stick_.y = -value;  // SDL's y grows down
}

void InputSystem::poll_sdl(World& world) {
  auto emit = [&](InputEventType type) {
    InputEvent e;
    e.type = type;
    return e;
  };
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        handle(world, emit(InputEventType::Quit));
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_TERMINATING:
        world.notify_pause();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // The system's auto-repeat of a held key is not a new press.
        if (ev.key.repeat) break;
        InputEvent e =
            emit(ev.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp);
        e.key = key_from_sdl(ev.key.keysym.sym);
        if (e.key != Key::None) handle(world, e);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Touches arrive as finger events; their mouse copies are dropped.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        InputEvent e = emit(ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown
                                                           : InputEventType::PointerUp);
        e.pointer = 0;
        e.position = to_screen(world, ev.button.windowID, float(ev.button.x), float(ev.button.y));
        handle(world, e);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        InputEvent e = emit(InputEventType::PointerMove);
        e.pointer = 0;
        e.position = to_screen(world, ev.motion.windowID, float(ev.motion.x), float(ev.motion.y));
        handle(world, e);  // ignored unless the button is down
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
        InputEvent e = emit(InputEventType::Wheel);
        int mx = 0, my = 0;
        // The wheel's y counts clicks and is not a place, so the mouse position is asked for
        // separately.
        SDL_GetMouseState(&mx, &my);
        e.position = to_screen(world, ev.wheel.windowID, float(mx), float(my));
        const float turned = float(ev.wheel.y);
        // SDL marks reversed scrolling as flipped; negating it keeps positive values meaning away
        // from the player.
        e.amount = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -turned : turned;
        handle(world, e);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        InputEvent e = emit(ev.type == SDL_FINGERDOWN ? InputEventType::PointerDown
                            : ev.type == SDL_FINGERUP ? InputEventType::PointerUp
                                                      : InputEventType::PointerMove);
        // Only a touch going down may claim an id; a move or lift of an unknown finger is dropped
        // on the next line.
        e.pointer = finger_id(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
        if (e.pointer < 0) break;
        // SDL gives touch positions as fractions from 0 to 1, so they are scaled by the screen
        // size directly: 0.5 on a screen 1600 wide is 800.
        e.position = {ev.tfinger.x * world.screen().width, ev.tfinger.y * world.screen().height};
        if (ev.type == SDL_FINGERUP) fingers_.erase(ev.tfinger.fingerId);
        handle(world, e);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // The first controller opened is kept and later ones are ignored while it is connected.
        // Here SDL's which is a device index, but on removal it is an instance id, hence the
        // lookup there.
        if (!pad_) {
          pad_ = SDL_GameControllerOpen(ev.cdevice.which);
          if (pad_)
            log::info(std::string("input: controller ") +
                      SDL_GameControllerName(static_cast<SDL_GameController*>(pad_)));
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                        static_cast<SDL_GameController*>(pad_))) == ev.cdevice.which) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
          pad_ = nullptr;
          // Centring the stick makes the code after the loop send a 0 0 event if it was pushed, so
          // the on-screen joystick does not stay stuck.
          pad_stick_ = {0, 0};
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        // SDL's lowest value, -32768, comes out just below -1; the clamp in dead_zone takes care
        // of that.
        pad_axis(ev.caxis.axis, ev.caxis.value / 32767.0f);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        PadButton b = pad_from_sdl(ev.cbutton.button);
        if (b == PadButton::Count || pad_buttons_[static_cast<size_t>(b)].empty()) break;
        InputEvent e = emit(ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEventType::ButtonPress
                                                                : InputEventType::ButtonRelease);
        e.name = pad_buttons_[static_cast<size_t>(b)];
        handle(world, e);
        break;
      }
      default:
        break;
    }
  }
  // The stick moves the on-screen joystick once per frame, after its dead zone.
  Vec2 stick(dead_zone(pad_stick_.x, pad_dead_zone), dead_zone(pad_stick_.y, pad_dead_zone));
  // A diagonal of (1, 1) is about 1.41 long and is shortened to about (0.71, 0.71); shorter pushes
  // keep their length.
  if (glm::length(stick) > 1) stick = glm::normalize(stick);
  // Sent on a change alone, so a resting stick neither fills the recording nor overrides a
  // joystick moved by other input.
  if (stick != pad_sent_) {
    // Stored even with no on-screen joystick named, because axis reads it too.
    pad_sent_ = stick;
    if (!pad_joystick_.empty()) {
      InputEvent e = emit(InputEventType::Joystick);
      e.name = pad_joystick_;
      e.position = stick;
      handle(world, e);
    }
  }
}

InputSystem* install_input(World& world, const InputOptions& options) {
  // The world owns the system; the pointer returned is for use and must not be deleted.
  return world.add_system(std::make_unique<InputSystem>(options));
}

}  // namespace engine
