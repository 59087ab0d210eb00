/*
 * Runs the main menu on top of the stored settings. The first frame reads them, applies them to
 * the renderer, audio and labels, and picks the page to show; after that the button methods write
 * a choice back and refresh what shows it. Each frame the menu pulses the frame colour, follows
 * the volume slider and handles the invitation. Language changes and the sound reset reload the
 * menu scene, so the first-frame setup runs again with the new values. Starting a game only
 * records which slot to use and raises a flag that the next update turns into a scene load.
 */
#include "game/frontend/MainMenuCs.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/frontend/MenuSettingsKeys.h"
#include "game/frontend/MenuTexts.h"
#include "game/frontend/QualityPresets.h"

namespace game {

namespace mkeys = menu_keys;

namespace {
constexpr const char* kPlayScene = "LightAndPlayerSens";
constexpr const char* kMenuScene = "MainMenu";
constexpr float kPulseSeconds = 4;       // the frame's colour goes there and back in this time
constexpr float kInvitationSeconds = 5;  // how long the invitation stays up
}  // namespace

// Null when the world has no settings system, so callers test the result before reading or
// writing.
engine::Settings* MainMenuCs::settings() {
  return world().system<engine::Settings>();
}

// ---- Start ------------------------------------------------------------------------------

void MainMenuCs::on_first_frame() {
  engine::World& w = world();
  // A run left paused from its pause menu must not hold the menu's own clock.
  w.time().time_scale = 1;
  engine::Settings* s = settings();
  // Without settings the rest of the setup is skipped, so pages, labels and sliders stay as the
  // scene placed them.
  if (!s) {
    engine::log::warn("MainMenuCs: no stored settings; the menu cannot keep any choice");
    return;
  }
  auto* render = w.system<engine::RenderSystem>();
  if (render) render->set_quality_level(mkeys::read(*s, mkeys::QualityLevel));
  // Custom quality is stored as a flag next to the level; when it is 1 the separate detail values
  // have to be applied as well.
  if (mkeys::read(*s, mkeys::CustomQuality) == 1) SetCustomInfos();
  if (render) {
    render->set_vsync_count(mkeys::read(*s, mkeys::SetVSyncCount) == 1 ? 1 : 0);
    render->set_keep_screen_on(true);
  }
  // Taken before the first pulse overwrites the image's colour, since pulse_frame() blends from
  // this value every frame.
  if (CadrImg) StartColor = CadrImg->color;
  // Exactly one of the two pages is shown: the language page until a language button has stored
  // langMenuShow, the main page from then on.
  const bool chosen = mkeys::read(*s, mkeys::langMenuShow) != 0;
  if (MinMenu) MinMenu->set_active(chosen);
  if (MenuLang) MenuLang->set_active(!chosen);
  // This test has to come before set_res(), which sets FristSetRes to 1. On a first start the
  // default preset is applied and set_res() picks the resolution; later starts take the stored
  // index and keep the stored quality.
  if (mkeys::read(*s, mkeys::FristSetRes) != 0) {
    countRes = mkeys::read(*s, mkeys::SeveRes);
    RefreshQualityHighlight();
  } else {
    apply_preset(kGoodPreset);
  }
  set_res();
  if (mkeys::read(*s, mkeys::SaveContineu) == 0 && BtnNewGames) BtnNewGames->set_active(false);
  if (SVolume) {
    // Set quietly, then the audio volume is taken from the slider rather than from the settings,
    // so both start from the value that on_frame() compares.
    SVolume->set_value_quietly(mkeys::read(*s, mkeys::MasterVolume));
    if (auto* audio = w.system<engine::AudioSystem>()) audio->set_volume(SVolume->value());
  }
  RefreshVSyncLabel();
  RefreshMusicHighlight();
  ShowLoadProfsInfos();
}

// ---- Every frame ------------------------------------------------------------------------

void MainMenuCs::on_frame() {
  // The flag is cleared before the load is asked for, so one button press leads to one request.
  if (start_requested_) {
    start_requested_ = false;
    world().load_scene(kPlayScene, engine::LoadMode::Single);
  }
  pulse_frame();
  if (SVolume) {
    auto* audio = world().system<engine::AudioSystem>();
    // The slider is polled instead of reporting its changes. Settings are written only when its
    // value differs from the audio volume, not on every frame.
    if (audio && audio->volume() != SVolume->value()) {
      audio->set_volume(SVolume->value());
      if (auto* s = settings()) mkeys::write(*s, mkeys::MasterVolume, SVolume->value());
    }
  }
  invitation();
}

void MainMenuCs::pulse_frame() {
  if (!CadrImg) return;
  // 0 -> 1 -> 0 over kPulseSeconds.
  const float t = std::fmod(static_cast<float>(world().time().unscaled_time), kPulseSeconds);
  const float k =
      t < kPulseSeconds * 0.5f ? t / (kPulseSeconds * 0.5f) : 2 - t / (kPulseSeconds * 0.5f);
  CadrImg->color = engine::lerp(StartColor, EndColorCdrImg, k);
}

// Due when the device is online and the current hour differs from the hour stored at the last
// showing. With 14 stored, nothing shows during hour 14, and the invitation is due again at 15.
// The two replaceable functions are used when set, otherwise the system services answer.
bool MainMenuCs::invitation_due() {
  engine::Settings* s = settings();
  if (!s) return false;
  const bool online =
      NetworkReachable ? NetworkReachable() : engine::SystemServices::network_reachable();
  if (!online) return false;
  const int hour = LocalHour ? LocalHour() : engine::SystemServices::local_hour();
  return mkeys::read(*s, mkeys::TimeshowInv) != hour;
}

void MainMenuCs::invitation() {
  if (!InvatePnl) return;
  if (!invitation_due()) {
    InvatePnl->set_active(false);
    return;
  }
  InvatePnl->set_active(true);
  timerShow += world().time().unscaled_dt;
  // Rounded to the nearest second, so 2.4 shows as 2 and 2.6 as 3.
  if (TxtTimer) TxtTimer->text = std::to_string(static_cast<int>(std::lround(timerShow)));
  if (timerShow > kInvitationSeconds) {
    InvatePnl->set_active(false);
    timerShow = 0;
    const int hour = LocalHour ? LocalHour() : engine::SystemServices::local_hour();
    // Storing the hour is what ends the showing: from the next frame invitation_due() is false
    // until the hour changes.
    if (auto* s = settings()) mkeys::write(*s, mkeys::TimeshowInv, hour);
  }
}

// ---- Quality ----------------------------------------------------------------------------

void MainMenuCs::apply_preset(int index) {
  // An index outside the preset table, or missing settings, changes nothing at all. The custom
  // level-of-detail, anti-aliasing and texture values are not written here, so they are still
  // stored when the player goes back to custom quality.
  engine::Settings* s = settings();
  if (!s || index < 0 || index >= static_cast<int>(kQualityPresets.size())) return;
  const QualityPreset& p = kQualityPresets[static_cast<size_t>(index)];
  if (auto* render = world().system<engine::RenderSystem>()) render->set_quality_level(p.level);
  mkeys::write(*s, mkeys::QualityLevel, p.level);
  // Clears the custom flag, otherwise the next start would run SetCustomInfos() and replace this
  // preset.
  mkeys::write(*s, mkeys::CustomQuality, 0);
  mkeys::write(*s, mkeys::MaxAI, p.max_ai);
  mkeys::write(*s, mkeys::RenderDis, p.render_dis);
  mkeys::write(*s, mkeys::SetVSyncCount, p.vsync);
  // Both refreshes come after the writes above: the vertical-sync one reads its value back from
  // the settings and also passes it to the renderer.
  RefreshQualityHighlight();
  RefreshVSyncLabel();
}

void MainMenuCs::BtnSetQualityLow() {
  apply_preset(0);
}
void MainMenuCs::BtnSetQualityMedium() {
  apply_preset(1);
}
void MainMenuCs::BtnSetQualityGood() {
  apply_preset(2);
}
void MainMenuCs::BtnSetQualityVeryGood() {
  apply_preset(3);
}

// Applies the stored custom details. MenuCustomSetting writes its slider values first and then
// calls this, and the first frame calls it when the custom flag is set.
void MainMenuCs::SetCustomInfos() {
  engine::Settings* s = settings();
  auto* render = world().system<engine::RenderSystem>();
  if (s && render) {
    render->set_quality_level(kCustomQualityLevel);
    render->set_lod_bias(mkeys::read(*s, mkeys::MaxDisLOD));
    render->set_anti_aliasing(mkeys::read(*s, mkeys::SetAntiAnalaysing));
    render->set_texture_mip_skip(mkeys::read(*s, mkeys::SetTextureQuality));
  }
  BtnSetQualityCustom();
}

// Stores both the custom flag and the custom level, so the next start takes the custom path again.
void MainMenuCs::BtnSetQualityCustom() {
  if (auto* s = settings()) {
    mkeys::write(*s, mkeys::CustomQuality, 1);
    mkeys::write(*s, mkeys::QualityLevel, kCustomQualityLevel);
  }
  if (auto* render = world().system<engine::RenderSystem>())
    render->set_quality_level(kCustomQualityLevel);
  RefreshQualityHighlight();
}

void MainMenuCs::RefreshQualityHighlight() {
  // The level comes from the renderer, not the settings; without a renderer the last known GetQ
  // stays. At level 2 the label at index 2 gets ColorSelect and the others ColorUnSelect.
  if (auto* render = world().system<engine::RenderSystem>()) GetQ = render->quality().level;
  for (size_t i = 0; i < TxtBtnsQuality.size(); ++i)
    if (TxtBtnsQuality[i])
      TxtBtnsQuality[i]->color = static_cast<int>(i) == GetQ ? ColorSelect : ColorUnSelect;
}

// ---- Resolution -------------------------------------------------------------------------

int MainMenuCs::resolution_count() const {
  // Counts only the leading usable entries, so every index below the result can be read by
  // set_res(). Entries of sizes 2, 2, 1, 2 give 2, and the default list with its one empty entry
  // gives 0.
  int n = 0;
  for (const Array2DFloat& r : Resolutions) {
    if (r.ResolutionsItems.size() < 2) break;
    ++n;
  }
  return n;
}

// Applies countRes to the screen and its label. The first run ignores the scene's countRes and
// starts with index 1, the second entry; if only one is offered, the range check below falls back
// to index 0.
void MainMenuCs::set_res() {
  engine::Settings* s = settings();
  if (s && mkeys::read(*s, mkeys::FristSetRes) == 0) {
    mkeys::write(*s, mkeys::FristSetRes, 1);
    countRes = 1;
    mkeys::write(*s, mkeys::SeveRes, 1);
  }
  const int n = resolution_count();
  if (n == 0) {
    engine::log::warn("MainMenuCs: no screen resolutions to offer; the screen keeps its size");
    return;
  }
  if (countRes < 0 || countRes >= n) {
    // A stored index beyond the list (a shorter list than when it was chosen): the first entry.
    engine::log::warn("MainMenuCs: resolution " + std::to_string(countRes) + " is not among the " +
                      std::to_string(n) + " offered; using the first");
    countRes = 0;
  }
  engine::log::info(std::to_string(countRes));
  const Array2DFloat& r = Resolutions[static_cast<size_t>(countRes)];
  // The scene data holds floats, while the label and the renderer take whole pixels, so fractions
  // are dropped.
  Xx = static_cast<int>(std::floor(r.ResolutionsItems[0]));
  Yy = static_cast<int>(std::floor(r.ResolutionsItems[1]));
  if (TxtShowRes) TxtShowRes->text = "[ " + std::to_string(Xx) + " * " + std::to_string(Yy) + " ]";
  if (auto* render = world().system<engine::RenderSystem>()) render->set_resolution(Xx, Yy, true);
}

void MainMenuCs::BtnResolution() {
  const int n = resolution_count();
  if (n == 0) return;
  // Steps to the next entry and wraps around: with three entries, 0, 1, 2 is followed by 0.
  countRes = countRes + 1 >= n ? 0 : countRes + 1;
  set_res();
  // Stored after set_res(), so the settings receive the index that was really applied, including
  // one it corrected.
  if (auto* s = settings()) mkeys::write(*s, mkeys::SeveRes, countRes);
}

// ---- Vertical sync and music ------------------------------------------------------------

void MainMenuCs::RefreshVSyncLabel() {
  // Brings the renderer and the label in line with the stored value. The custom panel calls it
  // after its own toggle, so the two labels agree.
  engine::Settings* s = settings();
  if (!s) return;
  const bool on = mkeys::read(*s, mkeys::SetVSyncCount) == 1;
  if (auto* render = world().system<engine::RenderSystem>()) render->set_vsync_count(on ? 1 : 0);
  if (TxtContRend) TxtContRend->text = on_off_text(on, mkeys::english(*s));
}

void MainMenuCs::BtnSetRendCont() {
  engine::Settings* s = settings();
  if (!s) return;
  // The old value is read once, and the store, the renderer and the label are all set from its
  // opposite.
  const bool was_on = mkeys::read(*s, mkeys::SetVSyncCount) != 0;
  mkeys::write(*s, mkeys::SetVSyncCount, was_on ? 0 : 1);
  if (auto* render = world().system<engine::RenderSystem>())
    render->set_vsync_count(was_on ? 0 : 1);
  if (TxtContRend) TxtContRend->text = on_off_text(!was_on, mkeys::english(*s));
}

void MainMenuCs::RefreshMusicHighlight() {
  engine::Settings* s = settings();
  if (!s || SoundsMusicBtn.size() < 2) return;
  // The stored flag means off, so a nonzero value highlights entry 1 and zero highlights entry 0.
  // Fewer than two labels leaves the colours alone.
  const bool off = mkeys::read(*s, mkeys::MusicOff) != 0;
  if (SoundsMusicBtn[1]) SoundsMusicBtn[1]->color = off ? ColorSelect : ColorUnSelect;
  if (SoundsMusicBtn[0]) SoundsMusicBtn[0]->color = off ? ColorUnSelect : ColorSelect;
}

void MainMenuCs::BtnMusics() {
  engine::Settings* s = settings();
  if (!s) return;
  // Flips the stored flag between 0 and 1, counting any nonzero value as off. This method changes
  // only the setting and the highlight.
  mkeys::write(*s, mkeys::MusicOff, mkeys::read(*s, mkeys::MusicOff) != 0 ? 0 : 1);
  RefreshMusicHighlight();
}

void MainMenuCs::BtnSoundRest() {
  if (SVolume) SVolume->set_value(1);
  if (auto* s = settings()) {
    // Written directly instead of waiting for on_frame() to notice the slider, because the menu
    // scene is reloaded right away and reads the volume from the settings.
    mkeys::write(*s, mkeys::MasterVolume, 1.0f);
    mkeys::write(*s, mkeys::MusicOff, 0);
  }
  BtnApplyLoadAgain();
}

// ---- Language ---------------------------------------------------------------------------

void MainMenuCs::BtnLangEN() {
  // The choice must be stored before the reload, as the new scene's first frame reads it. Setting
  // langMenuShow makes that frame open the main page.
  if (auto* s = settings()) {
    mkeys::write(*s, mkeys::language, "EN");
    mkeys::write(*s, mkeys::langMenuShow, 1);
  }
  BtnApplyLoadAgain();
}

// The reload is needed here because LanguageBtns only swaps towards English; the Persian texts
// come back with the scene itself.
void MainMenuCs::BtnLangFA() {
  if (auto* s = settings()) {
    mkeys::write(*s, mkeys::language, "FA");
    mkeys::write(*s, mkeys::langMenuShow, 1);
  }
  BtnApplyLoadAgain();
}

void MainMenuCs::BtnApplyLoadAgain() {
  world().load_scene(kMenuScene, engine::LoadMode::Single);
}

// Leaves langMenuShow as it is, so a player who has chosen before and leaves without choosing
// again still gets the main page at the next start.
void MainMenuCs::BtnShowLanguage() {
  if (MinMenu) MinMenu->set_active(false);
  if (MenuLang) MenuLang->set_active(true);
}

// The panel takes the main page's place while it is open.
void MainMenuCs::BtnOpenCustom() {
  if (!CustomPanel) return;
  CustomPanel->set_active(true);
  if (MinMenu) MinMenu->set_active(false);
}

void MainMenuCs::BtnCloseCustom() {
  if (CustomPanel) CustomPanel->set_active(false);
  if (MinMenu) MinMenu->set_active(true);
}

// ---- Leaving ----------------------------------------------------------------------------

void MainMenuCs::BtnExit() {
  // The platform services handle quitting when present; otherwise the world itself is asked to
  // stop.
  if (auto* services = world().system<engine::SystemServices>())
    services->quit();
  else
    world().request_quit();
}

void MainMenuCs::BtnAbout() {
  auto* services = world().system<engine::SystemServices>();
  if (!services) {
    engine::log::warn("MainMenuCs: cannot open \"" + AboutAddress + "\": no system services");
    return;
  }
  services->open_url(AboutAddress);  // refuses (and logs) anything but http and https
}

// ---- Starting a game run ----------------------------------------------------------------

void MainMenuCs::start_run() {
  if (LoadingScreen) LoadingScreen->set_active(true);
  // Asked for from this frame's update, the load comes after the loading panel has been
  // drawn once; the play scene takes a while to build.
  start_requested_ = true;
}

void MainMenuCs::BtnNewGame() {
  if (auto* s = settings()) {
    // Index 0 stands for no save slot, since slots start at 1. NewGameAgain is what sets this
    // apart from BtnStartGame(), which leaves that setting untouched.
    mkeys::write(*s, mkeys::LoadIndex, 0);
    mkeys::write(*s, mkeys::NewGameAgain, 1);
  }
  start_run();
}

void MainMenuCs::BtnStartGame() {
  if (auto* s = settings()) mkeys::write(*s, mkeys::LoadIndex, 0);
  start_run();
}

void MainMenuCs::LoadGame(int Index) {
  engine::Settings* s = settings();
  if (!s) return;
  if (Index < 1) {
    engine::log::warn("MainMenuCs: LoadGame(" + std::to_string(Index) + "): slots start at 1");
    return;
  }
  // A slot counts as filled when its stored profile name is not empty.
  if (mkeys::read(*s, mkeys::SaveProfName, Index).empty()) {
    // An empty slot holds no game: starting from it would quietly begin a new one.
    engine::log::info("MainMenuCs: slot " + std::to_string(Index) + " is empty");
    return;
  }
  // Written only after all checks, so a refused slot leaves the previous LoadIndex in place.
  mkeys::write(*s, mkeys::LoadIndex, Index);
  start_run();
}

void MainMenuCs::ShowLoadProfsInfos() {
  engine::Settings* s = settings();
  if (!s) return;
  for (size_t i = 0; i < txtLoadProfsBtns.size(); ++i) {
    if (!txtLoadProfsBtns[i]) continue;
    // Labels count from 0 and slots from 1, so label 0 shows slot 1. An empty slot keeps the
    // scene's text. LanguageBtns may run before or after this: it skips a text that has changed,
    // and an English text it has already set is overwritten here.
    std::string label = mkeys::read(*s, mkeys::SaveProfName, static_cast<int>(i) + 1);
    if (!label.empty()) txtLoadProfsBtns[i]->text = label;
  }
}

// ---- Scene data -------------------------------------------------------------------------

void MainMenuCs::list_fields(engine::FieldList& f) {
  f.add("CadrImg", CadrImg);
  f.add("EndColorCdrImg", EndColorCdrImg);
  f.add("MenuLang", MenuLang);
  f.add("MinMenu", MinMenu);
  f.add_custom(
      "Resolutions",
      [this](const nlohmann::json& j) {
        if (!j.is_array()) return false;
        // Parsed into a local list first, so one bad element rejects the whole value and leaves
        // Resolutions as it was: [[1280, 720], [1920, "x"]] changes nothing. Pairs that are too
        // short are accepted here and stop the count in resolution_count().
        std::vector<Array2DFloat> list;
        for (const auto& e : j) {
          if (!e.is_array()) return false;
          Array2DFloat r;
          for (const auto& v : e) {
            if (!v.is_number()) return false;
            r.ResolutionsItems.push_back(v.get<float>());
          }
          list.push_back(r);
        }
        Resolutions = list;
        return true;
      },
      [this] {
        // Writes the same array of number arrays that the reader above accepts.
        nlohmann::json j = nlohmann::json::array();
        for (const auto& r : Resolutions) j.push_back(r.ResolutionsItems);
        return j;
      });
  f.add("TxtShowRes", TxtShowRes);
  f.add("countRes", countRes);
  f.add("TxtBtnsQuality", TxtBtnsQuality);
  f.add("TxtContRend", TxtContRend);
  f.add("ColorSelect", ColorSelect);
  f.add("ColorUnSelect", ColorUnSelect);
  f.add("SoundsMusicBtn", SoundsMusicBtn);
  f.add("SVolume", SVolume);
  f.add("BtnNewGames", BtnNewGames);
  f.add("LoadingScreen", LoadingScreen);
  f.add("CustomPanel", CustomPanel);
  f.add("InvatePnl", InvatePnl);
  f.add("TxtTimer", TxtTimer);
  f.add("txtLoadProfsBtns", txtLoadProfsBtns);
  f.add("AboutAddress", AboutAddress);
}

// These strings are the names the methods are looked up by, so they must stay the same even if a
// C++ method is renamed. LoadGame is the one entry that takes an argument, the slot number.
void MainMenuCs::list_methods(engine::MethodList& m) {
  m.add("BtnLangEN", [this] { BtnLangEN(); });
  m.add("BtnLangFA", [this] { BtnLangFA(); });
  m.add("BtnResolution", [this] { BtnResolution(); });
  m.add("BtnSetQualityLow", [this] { BtnSetQualityLow(); });
  m.add("BtnSetQualityMedium", [this] { BtnSetQualityMedium(); });
  m.add("BtnSetQualityGood", [this] { BtnSetQualityGood(); });
  m.add("BtnSetQualityVeryGood", [this] { BtnSetQualityVeryGood(); });
  m.add("BtnSetRendCont", [this] { BtnSetRendCont(); });
  m.add("BtnMusics", [this] { BtnMusics(); });
  m.add("BtnSoundRest", [this] { BtnSoundRest(); });
  m.add("BtnApplyLoadAgain", [this] { BtnApplyLoadAgain(); });
  m.add("BtnExit", [this] { BtnExit(); });
  m.add("BtnAbout", [this] { BtnAbout(); });
  m.add("BtnNewGame", [this] { BtnNewGame(); });
  m.add("BtnStartGame", [this] { BtnStartGame(); });
  m.add("BtnShowLanguage", [this] { BtnShowLanguage(); });
  m.add("BtnOpenCustom", [this] { BtnOpenCustom(); });
  m.add("BtnCloseCustom", [this] { BtnCloseCustom(); });
  m.add("LoadGame", [this](const engine::MethodArg& a) { LoadGame(engine::arg_int(a)); });
  m.add("SetCustomInfos", [this] { SetCustomInfos(); });
}

}  // namespace game
