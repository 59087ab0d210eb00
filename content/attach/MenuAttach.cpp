// The main menu's behaviours and the references between its controls.
#include "content/attach/Attach.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/frontend/FramRateCamControls.h"
#include "game/frontend/MainMenuCs.h"
#include "game/frontend/MenuCustomSetting.h"
#include "game/frontend/MusicOffOn.h"
#include "game/frontend/SetResolutionGame.h"

namespace content {

namespace {

using engine::SceneObject;

// A null root, a missing object and an object without text all give null, so callers store the
// result unchecked.
engine::UiText* text_at(SceneObject* root, const char* path) {
  SceneObject* o = root ? root->find_descendant(path) : nullptr;
  return o ? o->get_component<engine::UiText>() : nullptr;
}

// The button may lie at any depth below root, but its caption must be a direct child named
// "Caption".
engine::UiText* caption_of(SceneObject* root, const char* button) {
  SceneObject* b = root ? root->find_descendant(button) : nullptr;
  SceneObject* c = b ? b->find_child("Caption") : nullptr;
  return c ? c->get_component<engine::UiText>() : nullptr;
}

engine::UiSlider* slider_at(SceneObject* root, const char* name) {
  SceneObject* o = root ? root->find_descendant(name) : nullptr;
  return o ? o->get_component<engine::UiSlider>() : nullptr;
}

}  // namespace

// The menu must not be null, while a missing child merely leaves its reference null. MainMenuCs is
// added first because the custom settings panel below needs a pointer back to it.
void attach_main_menu(engine::World& w, SceneObject* menu) {
  auto* m = menu->add_component<game::MainMenuCs>();
  SceneObject* main = menu->find_child("MinMenu");
  if (SceneObject* frame = menu->find_child("CadrImg"))
    m->CadrImg = frame->get_component<engine::UiImage>();
  m->EndColorCdrImg = {0.25f, 0.55f, 0.95f, 1};
  m->MenuLang = menu->find_child("MenuLang");
  m->MinMenu = main;
  // Entry 1 is what a first start picks: the size the game's screens are laid out for.
  m->Resolutions = {{{960, 540}}, {{1280, 720}}, {{1600, 900}}, {{1920, 1080}}};
  m->TxtShowRes = text_at(main, "TxtShowRes");
  // One entry is pushed for each name even when the caption is missing, so the index stays tied to
  // the button: 0 is low quality, 3 very good and 4 custom.
  for (const char* b : {"BtnSetQualityLow", "BtnSetQualityMedium", "BtnSetQualityGood",
                        "BtnSetQualityVeryGood", "BtnCustom"})
    m->TxtBtnsQuality.push_back(caption_of(main, b));
  m->TxtContRend = text_at(main, "TxtContRend");
  m->ColorSelect = {1, 0.78f, 0.25f, 1};
  m->ColorUnSelect = {0.93f, 0.94f, 0.96f, 1};
  // Index 0 holds the "on" text and index 1 the "off" text.
  m->SoundsMusicBtn = {text_at(main, "TxtMusicOn"), text_at(main, "TxtMusicOff")};
  m->SVolume = slider_at(main, "SVolume");
  m->BtnNewGames = main ? main->find_child("BtnNewGame") : nullptr;
  m->LoadingScreen = menu->find_child("LoadingScreen");
  m->InvatePnl = menu->find_child("InvatePnl");
  // Searched from the menu root rather than from MinMenu, so the timer text may sit in another
  // panel.
  m->TxtTimer = text_at(menu, "TxtTimer");
  // Slot names count from 1 and the list from 0, so LoadGame_3 lands at index 2. A missing slot
  // pushes null to keep the later ones in place.
  for (int i = 1; i <= 4; ++i) {
    SceneObject* slot = main ? main->find_child("LoadGame_" + std::to_string(i)) : nullptr;
    SceneObject* label = slot ? slot->find_child("TxtLoadProf") : nullptr;
    m->txtLoadProfsBtns.push_back(label ? label->get_component<engine::UiText>() : nullptr);
  }

  SceneObject* panel = menu->find_child("MenuCustomSetting");
  m->CustomPanel = panel;
  if (panel) {
    auto* c = panel->add_component<game::MenuCustomSetting>();
    c->MainMenuCsSc = m;
    c->SlidPepolate = slider_at(panel, "SlidPepolate");
    c->SlidDisRend = slider_at(panel, "SlidDisRend");
    c->SlidLOD = slider_at(panel, "SlidLOD");
    c->SlidAntiAn = slider_at(panel, "SlidAntiAn");
    c->SlidTextuers = slider_at(panel, "SlidTextuers");
    // The panel has its own text of this name, apart from the one found under MinMenu.
    c->TxtContRend = text_at(panel, "TxtContRend");
    // The value texts follow the order in which the sliders are assigned above, so index 2 belongs
    // to SlidLOD. A missing text still takes up its index as null.
    for (const char* v : {"TxtValueSlidPepolate", "TxtValueSlidDisRend", "TxtValueSlidLOD",
                          "TxtValueSlidAntiAn", "TxtValueSlidTextuers"})
      c->TxtSlidValues.push_back(text_at(panel, v));
  }
  if (SceneObject* fps = main ? main->find_child("FramRateCamControls") : nullptr)
    fps->add_component<game::FramRateCamControls>()->TxtFpsSet = text_at(fps, "TxtFpsSet");
  menu->add_component<game::SetResolutionGame>();
  // The music object is looked up by name in the world, not under the menu, and without it no
  // MusicOffOn is added.
  if (SceneObject* music = w.find_by_name("MenuMusic")) music->add_component<game::MusicOffOn>();
}

}  // namespace content
