#include "game/frontend/GameMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/frontend/LoadingScene.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/MonyCount.h"
#include "game/gamestate/SaveSlots.h"
#include "game/gamestate/SettingsKeys.h"

namespace game {
namespace {

// Stored in visual order with presentation forms and shown as stored.
const char* const kSaveRefusedFa =
    " \u062F\u0631\u0627\uFEAA\uFEE7 \u062F\uFEEE\uFE9F\u0648 \u06CC\u0632\uFE8E\uFEB3 "
    "\u0647\uFEAE\uFBFF\uFEA7\u0630 \u0646\uFE8E\uFB91\uFEE3\u0627 \uFEEA\uFEE0\uFEA3\uFEAE\uFEE3 "
    "\uFEE6\uFBFE\u0627 \uFEE6\uFBFF\uFE91 \u0631\u062F ";
const char* const kSavedFa = " \uFEAA\uFEB7 \u0647\uFEAE\uFBFF\uFEA7\u0630 ";
const char* const kSaveRefusedEn = "Saving is not possible in the middle of this stage";
const char* const kSavedEn = "Saved";

constexpr float kSlowRate = 2;       // the time scale falls by this times the frame time
constexpr float kStopScale = 0.1f;   // at or below this the game stops and the menu shows
constexpr float kEdgeJump = 100;     // metres the map jumps back from past its edge
constexpr float kWheelStep = 0.85f;  // the map's size after one wheel click away
constexpr const char* kMainMenu = "MainMenu";

// One axis of the map camera: moves with the pointer inside the range, and from outside it
// jumps back toward the range's middle.
float drag_axis(float v, float move, float lo, float hi) {
  if (v > lo && v < hi) return v + move;
  const float mid = (lo + hi) * 0.5f;
  return v >= hi ? std::max(v - kEdgeJump, mid) : std::min(v + kEdgeJump, mid);
}

}  // namespace

// ---- Start ------------------------------------------------------------------------------

void GameMenu::on_first_frame() {
  find_partners();
  for (const auto& label : TxtSaveBtns) own_labels_.push_back(label ? label->text : "");
  show_menu(false);
  set_enabled(false);  // runs only while pausing or dragging
}

void GameMenu::find_partners() {
  engine::World& w = world();
  if (!playerTrans) playerTrans = w.find_with_tag("Player");
  if (!GameStateObj) GameStateObj = w.find_with_tag("GameState");
  if (GameStateObj && !GameStateSc) GameStateSc = GameStateObj->get_component<GameState>();
  if (MiniMapCam && !MapCam) MapCam = MiniMapCam->get_component<engine::Camera>();
}

MonyCount* GameMenu::money() const {
  return GameStateObj ? GameStateObj->get_component<MonyCount>() : nullptr;
}

bool GameMenu::english() const {
  return get(world().system<engine::Settings>(), keys::language) == "EN";
}

void GameMenu::show_menu(bool shown) {
  shown_ = shown;
  if (PauseMenuObj) PauseMenuObj->set_active(shown);
  // The map camera draws only while the map is on the screen.
  if (MiniMapCam) MiniMapCam->set_active(shown);
  if (PlayerPointer) PlayerPointer->set_active(shown);
}

// ---- Pausing ----------------------------------------------------------------------------

void GameMenu::PauseGame() {
  if (Pause || leaving_) return;  // once leaving, the next scene must start at full speed
  find_partners();
  ShowOldSaves();
  // Pausing clears the line, unless a slot needs the player to know it is damaged.
  set_save_message(slot_problem_.empty() ? "" : slot_problem_ + "; saving into it replaces it");
  set_enabled(true);
  Pause = true;
}

void GameMenu::after_frame() {
  engine::Time& time = world().time();
  if (Pause) {
    if (time.time_scale > kStopScale) {
      time.time_scale = std::max(0.0f, time.time_scale - kSlowRate * dt());
    } else if (!dragMap && !shown_) {
      time.time_scale = 0;
      show_menu(true);
      PlayerLocPos();
    }
    place_player_pointer();
    if (ZoomSlider) SetMapZoom(ZoomSlider->value());
  }
  if (dragMap) {
    pinch_step();
    if (pinch_distance_ <= 0) drag_step();
  }
  // While the menu shows, the update stays on for the mouse wheel over the map.
  if (shown_)
    wheel_step();
  else if (!Pause && !dragMap)
    set_enabled(false);
}

void GameMenu::wheel_step() {
  auto* input = world().system<engine::InputSystem>();
  auto* ui = world().system<engine::UiSystem>();
  if (!input || !ui || !ZoomSlider || !MapArea || input->wheel() == 0) return;
  engine::SceneObject* under = ui->hit_test(world(), input->wheel_position());
  if (!under || (under != MapArea.get() && !under->is_child_of(MapArea.get()))) return;
  // Each click away from the player shows the map a step closer.
  ZoomSlider->set_value(ZoomSlider->value() * std::pow(kWheelStep, input->wheel()));
  SetMapZoom(ZoomSlider->value());
}

void GameMenu::place_player_pointer() {
  if (!PlayerPointer || !playerTrans) return;
  const engine::Vec3 f = playerTrans->forward();
  const float heading = std::atan2(f.x, f.z) * 57.29578f;
  PlayerPointer->set_position_and_rotation(
      playerTrans->position() + engine::Vec3(0, PointerHeight, 0),
      engine::quat_from_euler({0, heading, 0}));
}

void GameMenu::PlayerLocPos() {
  if (!MiniMapCam || !playerTrans) return;
  const engine::Vec3 p = playerTrans->position();
  MiniMapCam->set_position({p.x, MiniMapCam->position().y, p.z});
}

void GameMenu::MoveToPlayerLoc() {
  PlayerLocPos();
}

void GameMenu::BackToGame() {
  if (ZoomSlider) ZoomSlider->set_value(ZoomSlider->min_value);
  Pause = false;
  dragMap = false;
  world().time().time_scale = 1;
  show_menu(false);
  set_enabled(false);
}

// ---- The map ----------------------------------------------------------------------------

void GameMenu::DragMapDown() {
  set_enabled(true);
  dragMap = true;
  pinch_distance_ = 0;
}

void GameMenu::DragMapUp() {
  dragMap = false;
  pinch_distance_ = 0;
  if (!shown_) set_enabled(false);
}

void GameMenu::drag_step() {
  auto* input = world().system<engine::InputSystem>();
  if (!MiniMapCam || !input) return;
  engine::Vec3 p = MiniMapCam->position();
  p.x = drag_axis(p.x, input->axis("Mouse X") * -DragSpeed, maxLeftDrag, maxRightDrag);
  p.z = drag_axis(p.z, input->axis("Mouse Y") * -DragSpeed, maxDownDrag, maxTopDrag);
  MiniMapCam->set_position(p);
}

void GameMenu::pinch_step() {
  auto* input = world().system<engine::InputSystem>();
  if (!input || !ZoomSlider) return;
  std::vector<engine::Vec2> held;
  for (const engine::Pointer& p : input->pointers())
    if (p.held) held.push_back(p.position);
  if (held.size() < 2) {
    pinch_distance_ = 0;
    return;
  }
  const float d = glm::length(held[0] - held[1]);
  // Fingers apart zoom in (a smaller view), together zoom out.
  if (pinch_distance_ > 0 && d > 0) {
    ZoomSlider->set_value(ZoomSlider->value() * pinch_distance_ / d);
    SetMapZoom(ZoomSlider->value());
  }
  pinch_distance_ = d;
}

void GameMenu::SetMapZoom(float size) {
  if (!MapCam || !std::isfinite(size) || !(size > 0)) return;
  MapCam->orthographic_size = size;
  // The marker keeps its size on the screen as the map zooms out.
  const float closest = ZoomSlider && ZoomSlider->min_value > 0 ? ZoomSlider->min_value : size;
  if (PlayerPointer) PlayerPointer->set_local_scale(engine::Vec3(size / closest));
}

// ---- Leaving ------------------------------------------------------------------------------

void GameMenu::leave_for_another_scene() {
  // The next scene runs at normal speed, and nothing here slows it down again meanwhile.
  Pause = false;
  dragMap = false;
  leaving_ = true;
  set_enabled(false);
  world().time().time_scale = 1;
}

void GameMenu::BtnMainMenu() {
  if (!world().scenes().has(kMainMenu)) {
    engine::log::error(std::string("GameMenu: there is no scene \"") + kMainMenu +
                       "\" to go back to; the game stays paused here");
    return;
  }
  leave_for_another_scene();
  if (LoadingSc)
    LoadingSc->LoadScene(kMainMenu);
  else
    world().load_scene(kMainMenu, engine::LoadMode::Single);
}

void GameMenu::BtnRestart() {
  if (!GameStateSc) {
    find_partners();
    return;  // the next press restarts
  }
  leave_for_another_scene();
  GameStateSc->ResetLevel();
}

// ---- Save slots -----------------------------------------------------------------------------

void GameMenu::set_save_message(const std::string& text) {
  save_message_ = text;
  if (TxtMsgSave) TxtMsgSave->text = text;
}

void GameMenu::BtnSaveProf(int Index) {
  find_partners();
  if (!GameStateSc || !GameStateSc->CanCustomSave) {
    set_save_message(english() ? kSaveRefusedEn : kSaveRefusedFa);
    return;
  }
  if (Index < 1) {
    engine::log::warn("GameMenu: there is no save slot " + std::to_string(Index));
    return;
  }
  SaveSlot slot;
  slot.number = Index;
  slot.label = slot_label_now();
  slot.story_position = GameStateSc->CinematicsLevelsCount;
  // A payment still rolling on the counter is saved as it will end.
  if (MonyCount* m = money()) slot.money = m->settled_money();
  write_save_slot(world().system<engine::Settings>(), slot);
  set_save_message(english() ? kSavedEn : kSavedFa);
  ShowOldSaves();
}

void GameMenu::ShowOldSaves() {
  const engine::Settings* s = world().system<engine::Settings>();
  const int positions = GameStateSc ? static_cast<int>(GameStateSc->ScenesLevel.size()) : 0;
  std::string& problem = slot_problem_;
  problem.clear();
  for (size_t i = 0; i < TxtSaveBtns.size(); ++i) {
    engine::UiText* label = TxtSaveBtns[i].get();
    if (!label) continue;
    const SlotRead read = read_save_slot(s, static_cast<int>(i) + 1, positions);
    if (!read.ok()) {
      label->text = read.slot.label + " (damaged)";
      if (problem.empty()) problem = read.problem;
    } else if (!read.slot.empty()) {
      label->text = read.slot.label;
    } else if (i < own_labels_.size()) {
      label->text = own_labels_[i];
    }
  }
  warn_slot_problem(problem);
}

// ---- Fields and bound methods ---------------------------------------------------------------

void GameMenu::list_fields(engine::FieldList& f) {
  f.add("PauseMenuObj", PauseMenuObj);
  f.add("GameStateObj", GameStateObj);
  f.add("MiniMapCam", MiniMapCam);
  f.add("PlayerPointer", PlayerPointer);
  f.add("ZoomSlider", ZoomSlider);
  f.add("maxLeftDrag", maxLeftDrag);
  f.add("maxRightDrag", maxRightDrag);
  f.add("maxTopDrag", maxTopDrag);
  f.add("maxDownDrag", maxDownDrag);
  f.add("MapCam", MapCam);
  f.add("Pause", Pause);
  f.add("dragMap", dragMap);
  f.add("TxtMsgSave", TxtMsgSave);
  f.add("TxtSaveBtns", TxtSaveBtns);
  f.add("LoadingSc", LoadingSc);
  f.add("DragSpeed", DragSpeed);
  f.add("PointerHeight", PointerHeight);
  f.add("MapArea", MapArea);
}

void GameMenu::list_methods(engine::MethodList& m) {
  m.add("PauseGame", [this] { PauseGame(); });
  m.add("BackToGame", [this] { BackToGame(); });
  m.add("DragMapDown", [this] { DragMapDown(); });
  m.add("DragMapUp", [this] { DragMapUp(); });
  m.add("MoveToPlayerLoc", [this] { MoveToPlayerLoc(); });
  m.add("BtnMainMenu", [this] { BtnMainMenu(); });
  m.add("BtnRestart", [this] { BtnRestart(); });
  m.add("BtnSaveProf", [this](const engine::MethodArg& a) { BtnSaveProf(engine::arg_int(a)); });
  m.add("ShowOldSaves", [this] { ShowOldSaves(); });
  m.add("SetMapZoom", [this](const engine::MethodArg& a) { SetMapZoom(engine::arg_float(a)); });
}

}  // namespace game
