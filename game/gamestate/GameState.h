#pragma once
// The behaviour that holds a game run together: it restores the story
// position from the stored settings, streams the city parts and the level and
// interior scenes, spawns each level's set-up object, keeps the objective
// rules, shows messages, and turns death, arrest or a failed mission into a
// caption, a fade and a reload of "LightAndPlayerSens" 8 seconds later.
//
// It lives on the object tagged "GameState" and runs after every frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
class AudioClip;
class Timeline;
class UiText;
class VideoPlayer;
}  // namespace engine

namespace game {

class AiControl;
class CarController;
class Player;
class FreeCameraPlayer;
class ScreenFade;
class SunRotate_Cs;
class DayNightLights_Cs;
class LighingPoolingObj;

// The fixed set of city scene parts; a scene is a city part exactly when its name is one of these.
bool is_city_scene_part(std::string_view scene_name);

class GameState : public engine::Behaviour {
  ENGINE_COMPONENT(GameState)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;
  using ClipList = std::vector<std::shared_ptr<engine::AudioClip>>;

  // ---- Fields, in the order the game declares them ----------------------------
  bool DevMod = false;  // developer mode: the story position is taken as set, settings untouched
  bool PlayerWanted = false;  // the player has a wanted level (written by the police dispatch)
  ObjRef ThisLevelInfos;      // instance of the current level's set-up object
  ObjRef PlayerObj;           // the player character's root object
  ObjRef PlayerCarDriver;     // the car the player drives, or none (written by the car model)
  bool InteriorScene = true;  // the player is not in the open city
  ObjRef LoadScreen;          // the loading-screen panel, taken from the player
  engine::Ref<AiControl> aiControlSc;          // population controller (tag "AI_Control")
  engine::Ref<SunRotate_Cs> sunRotate_Cs_Sc;   // sun and clock (tag "Sun")
  engine::Ref<CarController> CarControllerSc;  // car driving model (tag "CarsController")
  engine::Ref<Player> PlayerSc;                // the player (tag "Player")
  ClipList PunchsSounds;                       // punch clips copied by the melee hit volumes
  ObjRef PlayerCamObj;                         // the camera rig (tag "Cam")
  ObjRef Player_UI;                            // on-foot panel "Canvas_ControllerPlayer"
  ObjRef Driver_UI;                            // driving panel
  int CinematicsLevelsCount = 0;               // story position: index into the two tables
  ObjList CinematicsLevelsInfos;  // per story position, the level's set-up template (may be empty)
  std::vector<std::string>
      ScenesLevel;  // per story position, the scene the level needs ("" for none)
  engine::Ref<engine::Timeline> GetRunPlayableDirector;  // the running cinematic timeline
  ObjRef GetThisLevelObjs;       // the level's main set-up object (destroyed when the level ends)
  ObjRef PointerLook;            // the objective pointer (carries Pointers_Look)
  ObjRef JustDriveThis;          // the car the level wants the player to drive
  ObjRef GameMenuObj;            // the in-game menu object (carries GameMenu)
  ObjList Actors;                // friendly mission actors
  ObjList ActorsEnemys;          // hostile mission actors
  ObjList CarsInLevel;           // cars the level spawned
  std::string DayLut, NightLut;  // colour-grading lookup textures for day and night
  bool CanCustomSave = false;    // the current level allows saving into a slot
  float timerFailRes = 0;        // seconds since death, arrest or failure
  int IndexLastSave = 0;         // the save slot this run was loaded from (0: continue record)
  float timerShowMsg = 0;        // seconds; shared display timer of the two message lines
  float timerShowListMsg = 0;    // seconds; display timer of a message-list entry
  ObjRef FadeScreenObj;          // the full-screen fade panel (carries ScreenFade)
  int countMsgShow = 0;          // index of the message-list entry on screen
  engine::Ref<engine::VideoPlayer> RunCinVideo;  // the cinematic video that plays
  int Framecunter = 0;                           // the video's current frame
  int AllFrameVideo = 0;                         // the video's frame count, given by the level
  bool EndVideo = false;                         // the video has reached its end
  float timerChangeStory = 0;       // seconds before the next level's set-up object is spawned
  std::string nameSceneLoad;        // the scene the loading screen waits for
  int countSencIsload = 0;          // scratch count of loaded scenes with a given name
  bool EndChakeCityLights = false;  // the city lights are set for the current time of day
  engine::Ref<DayNightLights_Cs> DayNightLights_Cs_sc;  // street-light switcher
  engine::Ref<LighingPoolingObj> LighingPoolingObj_Beton, LighingPoolingObj_Metal;  // lamp sets
  std::string lastTime, NowTime;          // last applied and wanted time of day: "Day" or "Night"
  std::string lastScneName;               // the non-city scene loaded for the level or interior
  int curentThisScene = 0;                // guard counter of SceneControl
  ObjRef EndItemCinActive;                // hidden object that shows a short cinematic on arrival
  engine::Vec3 EndItemLocation{0, 0, 0};  // where that arrival is measured
  bool RunSmallCine = false;              // the running cinematic is a short one
  bool FineItemByCar = false;             // the arrival must be made by car and at rest
  bool StartTimerChangeStory = false;     // the 2-second delay before the next level runs
  ObjRef saveGetPos;                      // the current objective of the pointer
  float TimeToNextPos = 0;       // seconds allowed to reach the next checkpoint (0: no limit)
  float TimerPointLose = 0;      // seconds since the last checkpoint
  bool NotWantedWork = false;    // the objective is suspended while the player is wanted
  bool EndEnemyNextPos = false;  // move on once every hostile actor is gone
  ObjList ImportantObjectsList;  // objects whose loss fails the mission
  ObjList GetDestroyLastItem;    // objects a checkpoint hands over for removal
  bool SetRemoveFrinds = false;  // remove every friendly actor
  engine::Ref<engine::UiText> TxtMsg, TxtMsgLevels;  // plain and level message lines (UI texts)
  bool GetMsgBol = false;                            // the message lines are being timed
  std::vector<std::string> ListMsgs;  // messages shown one after another on the level line
  bool GetListMsgBol = false;         // a message list is being shown
  bool DeadDasgir = false;            // dead, arrested or failed: the restart timer runs
  engine::Ref<engine::UiText> TxtDG;  // the death / arrest / failure caption (UI text)
  engine::Ref<FreeCameraPlayer> CameraPlayerScript;  // the follow camera, set by the player
  bool WiteDisActorLose = false;  // a lost important object does not fail the mission

  // ---- Operations -----------------------------------------------------------------
  void ResetLevel();
  void EnterExitScenesControl(const std::string& UnloadScene, const std::string& LoadScene,
                              engine::SceneObject* PosExitEnter);
  void EndItemShowCin();
  void FineCine();
  void ActivePointerLook(engine::SceneObject* GetPos);
  void DeactivePointer();
  void Protcols();
  void RemoveFrinds();
  void RemoveCarsInLevel();
  void CallGunUpEnemys(engine::SceneObject* GetTarget);
  void ShowMsgs(const std::string& GetMsg, bool LevelMsg, bool SetListMsg);
  void PlayerDeadAndDasgir(bool Dead, bool Dasgir, bool SetGameOver);
  void FadeOutScreen(float FadeOutSpeed);
  void FadeInScreen(float FadeInSpeed);
  void SceneControl(const std::string& thisSceneName);
  void ControlStory();
  void TimerToNextPos();
  void CityLightControl();
  void ChakeLoading();
  void FrindsExitEnterLocs();

  // What the two message lines show now (also pushed to TxtMsg / TxtMsgLevels when set).
  const std::string& plain_line() const { return plain_line_; }
  const std::string& level_line() const { return level_line_; }
  // The caption of the last failure ("" before any).
  const std::string& caption() const { return caption_; }

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void after_frame() override;

 private:
  void start_of_run();
  void find_partners();
  void run_messages();
  void set_plain_line(std::string text);
  void set_level_line(std::string text);
  void set_pointer_visible(bool visible);
  void aim_pointer_at(engine::SceneObject* target);
  bool player_drives(const engine::SceneObject* car) const;
  void place_player(engine::SceneObject* at);
  void set_player_waiting_falling();
  void freeze_arrival_car();
  ScreenFade* screen_fade() const;  // the fade on FadeScreenObj, if any
  const std::string& scene_of_level() const;
  void load_additive(const std::string& name);

  std::string plain_line_, level_line_, caption_;
  engine::SceneOp reset_op_;  // the reload asked for after a failure
};

}  // namespace game
