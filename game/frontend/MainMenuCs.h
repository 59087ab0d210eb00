#pragma once
// The main menu of the scene "MainMenu": the language page on the very first
// start, then the main page with New Game / Continue / the save slots, the
// quality presets and the custom panel, the screen resolution, vertical sync,
// music and volume, Exit and About, and once a clock hour an invitation.
// Everything it chooses is kept in the stored settings (MenuSettingsKeys.h).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Settings;
class UiImage;
class UiSlider;
class UiText;
}  // namespace engine

namespace game {

// One offered screen resolution: width at index 0, height at index 1, in pixels.
struct Array2DFloat {
  std::vector<float> ResolutionsItems;
};

class MainMenuCs : public engine::Behaviour {
  ENGINE_COMPONENT(MainMenuCs)
 public:
  engine::Ref<engine::UiImage> CadrImg;                     // the frame whose colour pulses
  engine::Color StartColor{1, 1, 1, 1};                     // CadrImg's colour at start
  engine::Color EndColorCdrImg{1, 1, 1, 1};                 // the other end of the pulse
  engine::Ref<engine::SceneObject> MenuLang;                // the language page
  engine::Ref<engine::SceneObject> MinMenu;                 // the main page
  std::vector<Array2DFloat> Resolutions{Array2DFloat{}};    // the offered screen resolutions
  engine::Ref<engine::UiText> TxtShowRes;                   // shows the chosen resolution
  int countRes = 2;                                         // index of the chosen resolution
  int Xx = 0, Yy = 0;                                       // chosen width and height, pixels
  std::vector<engine::Ref<engine::UiText>> TxtBtnsQuality;  // quality button labels, by level 0-4
  engine::Ref<engine::UiText> TxtContRend;                  // label of the vertical-sync toggle
  engine::Color ColorSelect{1, 0.8f, 0.2f, 1};              // highlight of the chosen button
  engine::Color ColorUnSelect{1, 1, 1, 1};                  // the other buttons
  int GetQ = 0;                                             // current quality level
  std::vector<engine::Ref<engine::UiText>> SoundsMusicBtn;  // [0] music on, [1] music off labels
  engine::Ref<engine::UiSlider> SVolume;                    // master volume, 0-1
  engine::Ref<engine::SceneObject> BtnNewGames;             // the New Game button
  engine::Ref<engine::SceneObject> LoadingScreen;           // shown while a game run starts
  engine::Ref<engine::SceneObject> CustomPanel;             // the custom quality panel
  engine::Ref<engine::SceneObject> InvatePnl;               // the invitation panel
  engine::Ref<engine::UiText> TxtTimer;                     // seconds the invitation has been shown
  float timerShow = 0;                                      // that time
  std::vector<engine::Ref<engine::UiText>> txtLoadProfsBtns;  // slot button labels, slot i+1 at i
  std::string AboutAddress = "https://boulevard-game.example/social";  // the About page
  // Whether the device can reach the network (the invitation needs it); replaceable for tests.
  std::function<bool()> NetworkReachable;
  // The local hour, 0-23; replaceable for tests.
  std::function<int()> LocalHour;

  void BtnLangEN();
  void BtnLangFA();
  void BtnResolution();
  void BtnSetQualityLow();
  void BtnSetQualityMedium();
  void BtnSetQualityGood();
  void BtnSetQualityVeryGood();
  void BtnSetQualityCustom();
  void BtnSetRendCont();
  void BtnMusics();
  void BtnSoundRest();
  void BtnApplyLoadAgain();
  void BtnExit();
  void BtnAbout();
  void BtnNewGame();
  void BtnStartGame();
  void LoadGame(int Index);
  // Shows the language page again, to change the language.
  void BtnShowLanguage();
  // Opens and closes the custom quality panel.
  void BtnOpenCustom();
  void BtnCloseCustom();
  void SetCustomInfos();
  void ShowLoadProfsInfos();
  void RefreshQualityHighlight();
  void RefreshVSyncLabel();
  void RefreshMusicHighlight();
  // Number of offered resolutions that are usable (two numbers each).
  int resolution_count() const;

  void on_first_frame() override;
  void on_frame() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  engine::Settings* settings();
  void apply_preset(int index);
  void set_res();
  void start_run();
  void pulse_frame();
  void invitation();
  bool invitation_due();

  bool start_requested_ = false;  // a game run starts with the next update
};

}  // namespace game
