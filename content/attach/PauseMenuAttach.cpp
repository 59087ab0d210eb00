/*
 * Joins the pause menu and the money display to the play scene. The GameMenu behaviour goes on the
 * menu object first; the buttons, zoom slider and map area are then bound to that object by method
 * name, so a renamed GameMenu method must be renamed here too. Missing controls are skipped, and
 * without a GameMenu object under the UI root no pause button is bound either.
 */
#include "content/attach/PauseMenuAttach.h"

#include <string>

#include "content/attach/Attach.h"
#include "content/attach/ControlStyle.h"
#include "content/city/CityLayout.h"
#include "content/scenes/PauseMenu.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/frontend/GameMenu.h"
#include "game/frontend/LoadingScene.h"
#include "game/gamestate/MonyCount.h"

namespace content {

using engine::SceneObject;

namespace {

engine::UiText* menu_text_of(SceneObject* o) {
  return o ? o->get_component<engine::UiText>() : nullptr;
}

// Reuses a button component that is already there and replaces its click action. If either object
// is null nothing is bound, which lets callers pass find_child results straight in.
engine::UiButton* menu_bind(SceneObject* button, SceneObject* target, const char* click,
                            engine::MethodArg arg = {}) {
  if (!button || !target) return nullptr;
  auto* b = button->get_component<engine::UiButton>();
  if (!b) b = button->add_component<engine::UiButton>();
  b->on_click = {target, click, arg};
  return b;
}

// Needs a non-null game_state, which the caller checks; a missing HUD just leaves the counter
// without a text.
void attach_money_counter(const PlaySceneParts& p) {
  auto* money = p.game_state->add_component<game::MonyCount>();
  SceneObject* hud = p.ui_root ? p.ui_root->find_child("HUD") : nullptr;
  if (hud) money->TxtMony = menu_text_of(hud->find_child("TxtMony"));
}

// The pause button, at the top left under the health bar, on either control panel.
void attach_pause_menu_button(SceneObject* panel, SceneObject* menu) {
  SceneObject* b = panel ? panel->find_child("BtnPause") : nullptr;
  if (!b) return;
  // The corner is the top left, so the button's anchored position becomes {30, -96}. A button that
  // already has a rectangle keeps its own place and size.
  place_control(b, {0, 1}, {30, 96}, {120, 56});
  style_control(b, "PAUSE");
  menu_bind(b, menu, "PauseGame");
}

void attach_pause_menu(engine::World& world, const PlaySceneParts& p) {
  SceneObject* menu = p.ui_root ? p.ui_root->find_child("GameMenu") : nullptr;
  if (!menu) return;
  auto* gm = menu->add_component<game::GameMenu>();
  SceneObject* panel = menu->find_child("PauseMenuObj");
  gm->PauseMenuObj = panel;
  gm->GameStateObj = p.game_state;
  gm->MiniMapCam = world.find_by_name("MiniMapCam");
  gm->PlayerPointer = world.find_by_name("PlayerPointer");
  gm->PointerHeight = 60;  // over the roofs, so the map always shows it
  // The camera may go a little past the city's edge, never far out over the empty land.
  const CityLayout city;
  gm->maxLeftDrag = -40;
  // The limits reach 40 units beyond the city on each side: an extent of 1000 would allow -40 to
  // 1040 on both axes.
  gm->maxRightDrag = city.extent + 40;
  gm->maxDownDrag = -40;
  gm->maxTopDrag = city.extent + 40;
  if (panel) {
    SceneObject* zoom = panel->find_child("ZoomSlider");
    if (auto* slider = zoom ? zoom->get_component<engine::UiSlider>() : nullptr) {
      gm->ZoomSlider = slider;
      slider->on_change = {menu, "SetMapZoom", {}};
    }
    gm->TxtMsgSave = menu_text_of(panel->find_child("TxtMsgSave"));
    // The slot number travels as the method's argument, counted from 1, while its caption lands at
    // index i - 1. A missing slot is left unbound but still pushes null, so the later captions
    // keep their index.
    for (int i = 1; i <= kSaveSlots; ++i) {
      SceneObject* slot = panel->find_child("BtnSaveProf_" + std::to_string(i));
      menu_bind(slot, menu, "BtnSaveProf", i);
      gm->TxtSaveBtns.push_back(menu_text_of(slot ? slot->find_child("Caption") : nullptr));
    }
    menu_bind(panel->find_child("BtnBackToGame"), menu, "BackToGame");
    menu_bind(panel->find_child("BtnPlayerLoc"), menu, "MoveToPlayerLoc");
    menu_bind(panel->find_child("BtnRestart"), menu, "BtnRestart");
    menu_bind(panel->find_child("BtnMainMenu"), menu, "BtnMainMenu");
    SceneObject* frame = panel->find_child("MapFrame");
    if (SceneObject* area = frame ? frame->find_child("MapArea") : nullptr) {
      gm->MapArea = area;
      // Dragging needs both the start and the end of a touch, so press and release are bound
      // separately instead of a click.
      auto* b = area->add_component<engine::UiButton>();
      b->on_press = {menu, "DragMapDown", {}};
      b->on_release = {menu, "DragMapUp", {}};
    }
  }
  // Added even when there is no loading screen, so LoadingSc is set in either case; just its
  // screen and slider stay null.
  auto* loading = menu->add_component<game::LoadingScene>();
  if (SceneObject* screen = menu->find_child("LoadingScreen")) {
    loading->LoadimgScreen = screen;
    if (SceneObject* bar = screen->find_child("LoadingBar"))
      loading->slider = bar->get_component<engine::UiSlider>();
  }
  gm->LoadingSc = loading;
  // Both the on-foot and the driving panel have their own BtnPause, and both call PauseGame on the
  // same menu object.
  if (p.ui_root) {
    attach_pause_menu_button(p.ui_root->find_child("Canvas_ControllerPlayer"), menu);
    attach_pause_menu_button(p.ui_root->find_child("Driver_UI"), menu);
  }
}

}  // namespace

// Without a game state the money counter is left out, but the pause menu is still attached, with a
// null GameStateObj.
void attach_money_and_pause_menu(engine::World& world, const PlaySceneParts& parts) {
  if (parts.game_state) attach_money_counter(parts);
  attach_pause_menu(world, parts);
}

}  // namespace content
