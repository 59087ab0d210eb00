/*
 * Drives a game run from its start to its failure. on_first_frame settles the story position,
 * looks up the partner scripts, creates the set-up object and requests the level's scene;
 * after_frame then polls everything else. The story advances in FineCine, which raises
 * CinematicsLevelsCount, changes the scene and starts a short timer that ends in ControlStory.
 * Doors come in through EnterExitScenesControl. A lost mission goes through PlayerDeadAndDasgir,
 * whose DeadDasgir flag makes the loop reload the play scene.
 */
#include "game/gamestate/GameState.h"

#include <algorithm>
#include <array>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/media/Timeline.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Settings.h"
#include "engine/ui/UiText.h"
#include "game/environment/DayNightLights_Cs.h"
#include "game/environment/LighingPoolingObj.h"
#include "game/environment/SunRotate_Cs.h"
#include "game/frontend/GameMenu.h"
#include "game/frontend/ScreenFade.h"
#include "game/gamestate/MonyCount.h"
#include "game/gamestate/SaveSlots.h"
#include "game/gamestate/SettingsKeys.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/Player.h"
#include "game/population/AiControl.h"
#include "game/utilities/Partner.h"
#include "game/vehicles/CarController.h"

namespace game {
namespace {

using engine::SceneObject;

// Captions, stored in visual order with presentation forms and shown as stored.
const char* const kCaptionDead = "\u0647\u0632\uFEAE\uFEE3\uFE8E\uFBFF\uFE91 \u0627\uFEAA\uFEA7";
const char* const kCaptionArrested = " \u06CC\u062F\uFE8E\uFE98\uFED3\u0627 \uFEAE\uFBFF\uFB94";
const char* const kCaptionMissionFailed =
    "\u0645\uFE8E\uFEE4\uFE97\uFE8E\uFEE7 \uFE96\uFBFE\u0631\uFEEE\uFEE3\uFE8E\uFEE3";

constexpr float kPlainMessageSeconds = 5;   // the plain line stays this long
constexpr float kLevelMessageSeconds = 10;  // the level line stays this long
constexpr float kListEntrySeconds = 5;      // each entry of a message list but the last
constexpr float kListLastSeconds = 2.5f;    // the last entry of a message list
constexpr float kRestartSeconds = 8;        // from failure to the reload
constexpr float kStoryChangeSeconds = 2;    // from a level's end to the next set-up object
constexpr float kFailFadeSpeed = 0.12f;     // alpha per second of the failure fade
constexpr float kArrivalSpeed = 2;          // m/s: a car arriving slower than this is at rest
constexpr float kArrivalRadius = 20;        // metres around EndItemLocation
constexpr float kFriendDoorOffset = 5;      // metres along z from the player after a door
constexpr float kDeveloperMoney = 80;       // while T is held (a developer key), a roll at a time

void set_text(engine::UiText* ui_text, const std::string& text) {
  if (ui_text) ui_text->text = text;
}

void destroy_if_alive(engine::World& world, const GameState::ObjRef& r) {
  if (r) world.destroy(r.get());
}

engine::RigidBody* body_of(SceneObject* o) {
  return o ? o->get_component<engine::RigidBody>() : nullptr;
}

}  // namespace

// The whole name must match. An empty name is not a city part, so callers treat it as an interior.
bool is_city_scene_part(std::string_view scene_name) {
  static constexpr std::array<std::string_view, 3> kParts = {"CitySens", "City_Part_1",
                                                             "City_Part_2"};
  return std::find(kParts.begin(), kParts.end(), scene_name) != kParts.end();
}

// ---- Start of a game run --------------------------------------------------------------

void GameState::on_first_frame() {
  // A run starts at normal speed, however the last one was left (paused, a slow jump).
  world().time().time_scale = 1;
  // This comes first because ControlStory and scene_of_level below both index their lists by the
  // story position it sets.
  start_of_run();
  find_partners();
  for (int i = 0; i < world().loaded_scene_count(); ++i)
    if (is_city_scene_part(world().loaded_scene(i).name)) InteriorScene = false;
  if (PlayerSc) LoadScreen = PlayerSc->LoadScreen;
  if (LoadScreen) LoadScreen->set_active(false);
  ControlStory();
  const std::string& scene = scene_of_level();
  if (!scene.empty()) SceneControl(scene);
}

void GameState::start_of_run() {
  // In this mode the story position already in the field is kept and the stored settings are not
  // read.
  if (DevMod) return;
  engine::Settings* settings = world().system<engine::Settings>();
  if (!settings) {
    engine::log::warn("GameState: no stored settings; the run starts at story position " +
                      std::to_string(CinematicsLevelsCount));
    return;
  }
  const RunStart start = read_run_start(settings, static_cast<int>(ScenesLevel.size()));
  // The money counter takes its money first: a new game's request is cleared below.
  if (MonyCount* money = object().get_component<MonyCount>()) money->start_run(start);
  warn_slot_problem(start.problem);
  if (start.new_game) {
    // The request is cleared once it is taken, otherwise the next start would begin a new game
    // again.
    CinematicsLevelsCount = 0;
    set(settings, keys::NewGameAgain, 0);
    start_new_continue_record(settings);
    return;
  }
  IndexLastSave = start.slot;
  CinematicsLevelsCount = start.story_position;
}

void GameState::find_partners() {
  engine::World& w = world();
  engine::SceneObject* ai = w.find_with_tag("AI_Control");
  aiControlSc = ai ? ai->get_component<AiControl>() : nullptr;
  SceneObject* sun = w.find_with_tag("Sun");
  sunRotate_Cs_Sc = sun ? sun->get_component<SunRotate_Cs>() : nullptr;
  // A pool that is already assigned is kept; the tag is searched only for an empty one.
  for (auto [tag, pool] : {std::pair{"LightPooling", &LighingPoolingObj_Beton},
                           std::pair{"LightPooling_Metal", &LighingPoolingObj_Metal}}) {
    SceneObject* o = *pool ? nullptr : w.find_with_tag(tag);
    if (o) *pool = o->get_component<LighingPoolingObj>();
  }
  engine::SceneObject* cars = w.find_with_tag("CarsController");
  CarControllerSc = cars ? cars->get_component<CarController>() : nullptr;
  SceneObject* player = w.find_with_tag("Player");
  PlayerSc = player ? player->get_component<Player>() : nullptr;
  PlayerCamObj = w.find_with_tag("Cam");
  Player_UI = w.find_by_name("Canvas_ControllerPlayer");
}

const std::string& GameState::scene_of_level() const {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  static const std::string kNone;
  // With 5 scenes, positions 0 to 4 are valid; position 5, after the last level, gives the empty
  // name.
  if (CinematicsLevelsCount < 0 || CinematicsLevelsCount >= static_cast<int>(ScenesLevel.size()))
    return kNone;
  return ScenesLevel[CinematicsLevelsCount];
}

void GameState::ControlStory() {
  if (CinematicsLevelsCount < 0 ||
      CinematicsLevelsCount >= static_cast<int>(CinematicsLevelsInfos.size())) {
    engine::log::warn("GameState: no level set-up entry for story position " +
                      std::to_string(CinematicsLevelsCount));
    return;
  }
  SceneObject* tpl = CinematicsLevelsInfos[CinematicsLevelsCount].get();
  // An empty entry is allowed: such a position has no set-up object and gives no warning.
  if (!tpl) return;
  ThisLevelInfos = world().instantiate(*tpl, object().position(), object().rotation());
}

// ---- Scene streaming --------------------------------------------------------------------

void GameState::load_additive(const std::string& name) {
  world().load_scene(name, engine::LoadMode::Additive);
}

void GameState::SceneControl(const std::string& thisSceneName) {
  if (thisSceneName == lastScneName) return;
  // Judged by the scene of the story position, not by the argument. A position with no scene gives
  // "" and so counts as interior.
  InteriorScene = !is_city_scene_part(scene_of_level());
  // Only an interior is unloaded here. A city part stays loaded, and lastScneName keeps its name
  // until another scene replaces it.
  if (!lastScneName.empty() && !is_city_scene_part(lastScneName)) {
    world().unload_scene_async(lastScneName);
    lastScneName.clear();
  }
  if (thisSceneName.empty()) return;
  // With the counter at 0, a scene that is already loaded raises it to 1, which is reset to 0 and
  // ends the call without a load. A scene not yet loaded passes straight on to load_additive.
  if (world().is_scene_loaded(thisSceneName)) {
    ++curentThisScene;
    if (curentThisScene != 0) {
      curentThisScene = 0;
      return;
    }
  } else if (curentThisScene != 0) {
    curentThisScene = 0;
    return;
  }
  load_additive(thisSceneName);
  lastScneName = thisSceneName;
  if (LoadScreen) LoadScreen->set_active(false);
  if (DayNightLights_Cs_sc) DayNightLights_Cs_sc->LightsReset();
}

// Takes the player through a door. Going from the city into an interior loads the interior and
// leaves the city loaded; coming back unloads the interior and usually finds the city still there,
// so the second half ends early.
void GameState::EnterExitScenesControl(const std::string& UnloadScene, const std::string& LoadScene,
                                       SceneObject* PosExitEnter) {
  set_player_waiting_falling();
  nameSceneLoad = LoadScene;
  if (!is_city_scene_part(UnloadScene)) {
    world().unload_scene_async(UnloadScene);
    // Objects can vanish along with the scene. While this is set, Protcols does not count a
    // missing important object as a failed mission.
    WiteDisActorLose = true;
    place_player(PosExitEnter);
    FrindsExitEnterLocs();
  }
  InteriorScene = !is_city_scene_part(LoadScene);
  if (world().is_scene_loaded(LoadScene)) {
    // The interior is already being unloaded. Forgetting the name keeps a later SceneControl from
    // unloading it again or taking it for the current scene.
    lastScneName.clear();
    return;
  }
  WiteDisActorLose = true;
  load_additive(LoadScene);
  place_player(PosExitEnter);
  lastScneName = LoadScene;
  FrindsExitEnterLocs();
  if (DayNightLights_Cs_sc) DayNightLights_Cs_sc->LightsReset();
}

void GameState::place_player(SceneObject* at) {
  if (!at || !PlayerObj) return;
  PlayerObj->set_position_and_rotation(at->position(), at->rotation());
}

void GameState::set_player_waiting_falling() {
  if (PlayerSc) PlayerSc->WaitingFalling = true;
}

void GameState::FrindsExitEnterLocs() {
  // Destroyed actors are dropped first, so the loop below can use each reference without a test.
  std::erase_if(Actors, [](const ObjRef& a) { return !a; });
  if (!PlayerObj) return;
  for (const ObjRef& actor : Actors) {
    engine::Component* ai = find_partner(actor.get(), not_built::Actors_AI);
    if (!partner_bool(ai, "fallowingPlayer", false)) continue;
    // The offset runs along the world's z axis whichever way the player faces, and each follower
    // gets the same spot.
    actor->set_position(PlayerObj->position() + engine::Vec3(0, 0, kFriendDoorOffset));
    // Once a follower has been brought along, the watch on important objects resumes.
    WiteDisActorLose = false;
  }
}

// Hides the loading screen once the scene named by the last door is among the loaded ones.
// LoadScreen is used without a test, so the caller has to make sure that it is set.
void GameState::ChakeLoading() {
  countSencIsload = 0;
  for (int i = 0; i < world().loaded_scene_count(); ++i)
    if (world().loaded_scene(i).name == nameSceneLoad) ++countSencIsload;
  if (countSencIsload > 0) LoadScreen->set_active(false);
}

void GameState::ResetLevel() {
  // The loop asks every frame once the timer has run out; one reload is enough.
  if (reset_op_ && !reset_op_->done) return;
  reset_op_ = world().load_scene("LightAndPlayerSens", engine::LoadMode::Single);
}

// ---- Cinematics and the story -------------------------------------------------------------

void GameState::FineCine() {
  // A full cinematic ends on a black screen and advances the story. A small one leaves the picture
  // and the story position alone and only hands control back.
  if (!RunSmallCine)
    if (ScreenFade* fade = screen_fade()) fade->SetOut();
  set_player_waiting_falling();
  if (GetRunPlayableDirector) {
    SceneObject& timeline_obj = GetRunPlayableDirector->object();
    if (RunSmallCine) {
      call_partner(find_partner(&timeline_obj, not_built::LevelSceneManager), "FineItemCineReset");
      if (PlayerObj) PlayerObj->set_active(true);
      // Undoes freeze_arrival_car: the car model runs again, and its body answers to forces once
      // more.
      if (PlayerSc && PlayerSc->drivering) {
        if (CarControllerSc) {
          CarControllerSc->set_enabled(true);
          CarControllerSc->Braking = false;
        }
        if (engine::RigidBody* body = body_of(PlayerCarDriver.get())) body->set_kinematic(false);
      }
      RunSmallCine = false;
      return;
    }
    // The list is emptied before the timeline goes, so that objects lost with it are not taken by
    // Protcols for a failed mission.
    ImportantObjectsList.clear();
    world().destroy(&timeline_obj);
    GetRunPlayableDirector.reset();
  }
  if (RunSmallCine) return;
  // A finished video arrives here too, without a timeline, so the list is cleared on this path as
  // well.
  ImportantObjectsList.clear();
  // The position must be raised before scene_of_level is asked: ending level 3 loads the scene of
  // level 4.
  ++CinematicsLevelsCount;
  SceneControl(scene_of_level());
  destroy_if_alive(world(), GetThisLevelObjs);
  GetThisLevelObjs.reset();
  if (RunCinVideo) world().destroy(&RunCinVideo->object());
  // The next set-up object is not created here; after_frame calls ControlStory two seconds later.
  StartTimerChangeStory = true;
}

void GameState::EndItemShowCin() {
  if (!EndItemCinActive) return;
  // For an arrival by car the player has to be driving, slower than 2 m/s and within 20 m: 1.5 m/s
  // at 12 m passes, 5 m/s at 12 m does not. A failed test returns with FineItemByCar still set, so
  // the next frame tries again.
  if (FineItemByCar) {
    SceneObject* car = PlayerCarDriver.get();
    engine::RigidBody* body = body_of(car);
    if (!car || !body || !PlayerSc || !PlayerSc->drivering) return;
    if (glm::length(body->velocity()) >= kArrivalSpeed) return;
    if (engine::distance(car->position(), EndItemLocation) >= kArrivalRadius) return;
    EndItemCinActive->set_active(true);
    freeze_arrival_car();
  } else {
    EndItemCinActive->set_active(true);
  }
  FineItemByCar = false;
}

void GameState::freeze_arrival_car() {
  if (CarController* model = CarControllerSc.get()) {
    model->Braking = true;
    model->set_enabled(false);
    model->Braking = false;
  }
  // Forces do not move a kinematic body, so the car holds its place until FineCine releases it
  // after a small cinematic.
  if (engine::RigidBody* body = body_of(PlayerCarDriver.get())) body->set_kinematic(true);
}

// ---- Objectives ------------------------------------------------------------------------------

void GameState::ActivePointerLook(SceneObject* GetPos) {
  set_pointer_visible(true);
  aim_pointer_at(GetPos);
  // The target is remembered because Protcols may aim the pointer at a required car and later has
  // to turn it back.
  saveGetPos = GetPos;
}

void GameState::DeactivePointer() {
  set_pointer_visible(false);
  saveGetPos.reset();
}

void GameState::set_pointer_visible(bool visible) {
  if (PointerLook) PointerLook->set_active(visible);
}

void GameState::aim_pointer_at(SceneObject* target) {
  engine::Component* look = find_partner(PointerLook.get(), not_built::Pointers_Look);
  // Without a target the pointer keeps the one it had.
  if (!look || !target) return;
  set_partner_ref(look, "LookPos", target);
}

bool GameState::player_drives(const SceneObject* car) const {
  // The null test matters: with no car asked for and none driven, the two pointers would otherwise
  // be equal.
  return car && PlayerCarDriver.get() == car;
}

void GameState::TimerToNextPos() {
  // Zero or less means that the objective has no time limit. With 60, TimerPointLose grows until
  // it reaches 60, and from then on each call reports failure.
  if (TimeToNextPos <= 0) return;
  if (TimeToNextPos > TimerPointLose)
    TimerPointLose += dt();
  else
    PlayerDeadAndDasgir(false, false, true);
}

void GameState::Protcols() {
  // The pointer leads to the required car until the player drives it, then to the objective. If he
  // is wanted on a job that forbids it, the aim is left as it is, since the block below hides the
  // pointer.
  if (JustDriveThis) {
    if (!player_drives(JustDriveThis.get()))
      aim_pointer_at(JustDriveThis.get());
    else if (!NotWantedWork || !PlayerWanted)
      aim_pointer_at(saveGetPos.get());
  }
  if (NotWantedWork) {
    // While the player is wanted, the objective is hidden and cannot be reached. The exception is
    // a required car he is not driving yet, which the pointer goes on showing.
    if (PlayerWanted) {
      if (JustDriveThis) {
        if (player_drives(JustDriveThis.get())) {
          set_pointer_visible(false);
          if (saveGetPos) saveGetPos->set_active(false);
        } else {
          set_pointer_visible(true);
        }
      } else {
        set_pointer_visible(false);
        if (saveGetPos) saveGetPos->set_active(false);
      }
    } else if (!InteriorScene) {
      set_pointer_visible(true);
      if (saveGetPos) saveGetPos->set_active(true);
    }
  }
  // The flag is cleared after the call, so an empty enemy list moves the objective on once, not
  // every frame.
  if (EndEnemyNextPos && ActorsEnemys.empty()) {
    call_partner(find_partner(GetThisLevelObjs.get(), not_built::LevelSceneManager),
                 "ChangedNextPos");
    EndEnemyNextPos = false;
  }
  // A reference that has gone empty means that the object was destroyed, which fails the mission
  // unless a scene change is excusing losses.
  for (const ObjRef& important : ImportantObjectsList)
    if (!important && !WiteDisActorLose) PlayerDeadAndDasgir(false, false, true);
}

void GameState::RemoveFrinds() {
  // The flag is a one-time request: it is cleared once the friends are gone.
  if (!SetRemoveFrinds) return;
  for (const ObjRef& actor : Actors) destroy_if_alive(world(), actor);
  Actors.clear();
  SetRemoveFrinds = false;
}

void GameState::RemoveCarsInLevel() {
  for (const ObjRef& car : CarsInLevel) destroy_if_alive(world(), car);
  CarsInLevel.clear();
}

void GameState::CallGunUpEnemys(SceneObject* GetTarget) {
  for (const ObjRef& enemy : ActorsEnemys) {
    engine::Component* ai = find_partner(enemy.get(), not_built::Actors_AI);
    // Only enemies already following this target draw their weapons; the others keep their attack
    // mode.
    if (!ai || partner_object(ai, "TargetFallowing") != GetTarget) continue;
    set_partner_field(ai, "AttackMod", "ByWeapon");
    call_partner(ai, "ActiveWeaponAttack");
  }
}

// ---- City lights --------------------------------------------------------------------------------

void GameState::CityLightControl() {
  // after_frame clears this flag whenever NowTime differs from lastTime, so the work is done once
  // per change of time.
  if (EndChakeCityLights) return;
  SceneObject* switcher_obj =
      sunRotate_Cs_Sc ? sunRotate_Cs_Sc->ContolsDayNightLights.get() : nullptr;
  DayNightLights_Cs_sc = switcher_obj ? switcher_obj->get_component<DayNightLights_Cs>() : nullptr;
  if (!DayNightLights_Cs_sc) return;
  const bool day = sunRotate_Cs_Sc->Day;
  for (LighingPoolingObj* pool : {LighingPoolingObj_Beton.get(), LighingPoolingObj_Metal.get()}) {
    if (!pool) continue;
    if (day)
      pool->Night = false;
    else
      pool->SetNights();
  }
  // The lights may not be registered yet. Until they are, lastTime stays behind NowTime and the
  // loop calls again each frame outdoors.
  if (!DayNightLights_Cs_sc->Lights.empty()) {
    EndChakeCityLights = true;
    lastTime = NowTime;
  }
}

// ---- Failure -----------------------------------------------------------------------------------

void GameState::PlayerDeadAndDasgir(bool Dead, bool Dasgir, bool SetGameOver) {
  // This may be called on many frames in a row. That does no harm to the restart, since
  // timerFailRes is not reset here and the fade continues from the panel's present alpha.
  DeadDasgir = true;
  if (Dead) caption_ = kCaptionDead;
  if (Dasgir) caption_ = kCaptionArrested;
  // The tests run in order and the last true one wins, so a failed mission overrides the other
  // captions.
  if (SetGameOver) caption_ = kCaptionMissionFailed;
  set_text(TxtDG.get(), caption_);
  if (CameraPlayerScript) CameraPlayerScript->PlayrFail = true;
  // From a clear screen the alpha reaches 8 x 0.12 = 0.96 by the time the reload is due, so the
  // picture is almost black by then.
  FadeOutScreen(kFailFadeSpeed);
  if (Player_UI) Player_UI->set_active(false);
  if (Driver_UI) Driver_UI->set_active(false);
}

void GameState::FadeOutScreen(float FadeOutSpeed) {
  if (!FadeScreenObj) return;
  FadeScreenObj->set_active(true);
  if (ScreenFade* fade = screen_fade()) {
    // The speed is set on each request because ScreenFade keeps the last one given, which may
    // belong to a different fade.
    fade->SpeedFade = FadeOutSpeed;
    fade->SetFadeOut();
  }
}

void GameState::FadeInScreen(float FadeInSpeed) {
  if (!FadeScreenObj) return;
  FadeScreenObj->set_active(true);
  if (ScreenFade* fade = screen_fade()) {
    fade->SpeedFade = FadeInSpeed;
    fade->SetFadeIn();
  }
}

ScreenFade* GameState::screen_fade() const {
  return FadeScreenObj ? FadeScreenObj->get_component<ScreenFade>() : nullptr;
}

// ---- Messages --------------------------------------------------------------------------------

void GameState::set_plain_line(std::string text) {
  // The text is kept here as well as in the label, because run_messages decides by this copy
  // whether a line is showing.
  plain_line_ = std::move(text);
  set_text(TxtMsg.get(), plain_line_);
}

void GameState::set_level_line(std::string text) {
  level_line_ = std::move(text);
  set_text(TxtMsgLevels.get(), level_line_);
}

void GameState::ShowMsgs(const std::string& GetMsg, bool LevelMsg, bool SetListMsg) {
  // A list request ignores the other two arguments and starts at the first entry; an empty list
  // changes nothing.
  if (SetListMsg) {
    if (ListMsgs.empty()) return;
    set_level_line(ListMsgs[0]);
    countMsgShow = 0;
    GetListMsgBol = true;
    return;
  }
  if (LevelMsg)
    set_level_line(GetMsg);
  else
    set_plain_line(GetMsg);
  GetMsgBol = true;
}

void GameState::run_messages() {
  const float step = dt();
  if (GetMsgBol) {
    // Both lines run the one timer, so with both showing it counts twice as fast.
    if (!plain_line_.empty()) {
      // With both lines up, the plain one goes after about 2.5 seconds, and the reset then gives
      // the level line its full 10.
      timerShowMsg += step;
      if (timerShowMsg > kPlainMessageSeconds) {
        set_plain_line("");
        timerShowMsg = 0;
      }
    }
    if (!level_line_.empty()) {
      timerShowMsg += step;
      if (timerShowMsg > kLevelMessageSeconds) {
        set_level_line("");
        timerShowMsg = 0;
      }
    }
  }
  if (GetListMsgBol && !ListMsgs.empty()) {
    // Three entries show for 5, 5 and 2.5 seconds; a list of one shows for 2.5. The bound also
    // keeps the index valid after the increment below.
    if (countMsgShow < static_cast<int>(ListMsgs.size()) - 1) {
      // The single-message timer is held off, or it could clear the level line in the middle of
      // the list.
      GetMsgBol = false;
      timerShowListMsg += step;
      if (!level_line_.empty() && timerShowListMsg > kListEntrySeconds) {
        ++countMsgShow;
        set_level_line(ListMsgs[countMsgShow]);
        timerShowListMsg = 0;
      }
    } else {
      timerShowListMsg += step;
      if (timerShowListMsg > kListLastSeconds) {
        set_level_line("");
        timerShowListMsg = 0;
        GetMsgBol = true;
        // Emptying the list is what ends the run: GetListMsgBol stays true, but the outer test
        // then fails.
        ListMsgs.clear();
      }
    }
  }
}

// ---- The loop --------------------------------------------------------------------------------

void GameState::after_frame() {
  auto* input = world().system<engine::InputSystem>();
  if (input && input->key_held(engine::Key::T)) {
    engine::log::info("add");
    if (MonyCount* money = object().get_component<MonyCount>()) money->AddMony(kDeveloperMoney);
  }
  // A negative position skips the level logic; messages, the pause key and the failure timer still
  // run.
  if (CinematicsLevelsCount >= 0) {
    if (LoadScreen) ChakeLoading();
    if (!InteriorScene) {
      if (NowTime != lastTime) {
        EndChakeCityLights = false;
        CityLightControl();
      }
      if (aiControlSc && !aiControlSc->object().active_self())
        aiControlSc->object().set_active(true);
    }
    // This has to come before Protcols, which may hide the pointer again for a wanted player.
    if (saveGetPos) set_pointer_visible(!InteriorScene);
    if (GetRunPlayableDirector && !GetRunPlayableDirector->is_playing()) FineCine();
    if (!EndVideo && RunCinVideo) {
      Framecunter = RunCinVideo->frame();
      // Frames count from 0, so a video of 250 frames is at its end on frame 249. EndVideo is set
      // before the call, so the story advances once per video.
      if (AllFrameVideo == Framecunter + 1) {
        EndVideo = true;
        Framecunter = 0;
        FineCine();
      }
    }
    EndItemShowCin();
    TimerToNextPos();
    Protcols();
  }
  RemoveFrinds();
  if (input && input->key_held(engine::Key::Escape))
    if (GameMenu* menu = GameMenuObj ? GameMenuObj->get_component<GameMenu>() : nullptr)
      menu->PauseGame();
  if (StartTimerChangeStory) {
    timerChangeStory += dt();
    // FineCine has already raised the story position, so this creates the set-up object of the new
    // level. The timer goes back to 0 for the next change.
    if (timerChangeStory >= kStoryChangeSeconds) {
      ControlStory();
      StartTimerChangeStory = false;
      timerChangeStory = 0;
    }
  }
  run_messages();
  if (DeadDasgir) {
    timerFailRes += dt();
    // Past 8 seconds this is called every frame; ResetLevel ignores the repeats while its load is
    // running.
    if (timerFailRes > kRestartSeconds) ResetLevel();
  }
}

// ---- Fields and bound methods ------------------------------------------------------------

void GameState::list_fields(engine::FieldList& f) {
  // PlayerSc, CarControllerSc and aiControlSc are not listed; find_partners looks them up at the
  // start of each run.
  f.add("DevMod", DevMod);
  f.add("PlayerWanted", PlayerWanted);
  f.add("ThisLevelInfos", ThisLevelInfos);
  f.add("PlayerObj", PlayerObj);
  f.add("PlayerCarDriver", PlayerCarDriver);
  f.add("InteriorScene", InteriorScene);
  f.add("LoadScreen", LoadScreen);
  f.add("PlayerCamObj", PlayerCamObj);
  f.add("Player_UI", Player_UI);
  f.add("Driver_UI", Driver_UI);
  f.add("CinematicsLevelsCount", CinematicsLevelsCount);
  f.add("CinematicsLevelsInfos", CinematicsLevelsInfos);
  f.add("ScenesLevel", ScenesLevel);
  f.add("GetRunPlayableDirector", GetRunPlayableDirector);
  f.add("GetThisLevelObjs", GetThisLevelObjs);
  f.add("PointerLook", PointerLook);
  f.add("JustDriveThis", JustDriveThis);
  f.add("GameMenuObj", GameMenuObj);
  f.add("Actors", Actors);
  f.add("ActorsEnemys", ActorsEnemys);
  f.add("CarsInLevel", CarsInLevel);
  f.add("DayLut", DayLut);
  f.add("NightLut", NightLut);
  f.add("CanCustomSave", CanCustomSave);
  f.add("IndexLastSave", IndexLastSave);
  f.add("FadeScreenObj", FadeScreenObj);
  f.add("RunCinVideo", RunCinVideo);
  f.add("AllFrameVideo", AllFrameVideo);
  f.add("EndVideo", EndVideo);
  f.add("nameSceneLoad", nameSceneLoad);
  f.add("DayNightLights_Cs_sc", DayNightLights_Cs_sc);
  f.add("LighingPoolingObj_Beton", LighingPoolingObj_Beton);
  f.add("LighingPoolingObj_Metal", LighingPoolingObj_Metal);
  f.add("lastTime", lastTime);
  f.add("NowTime", NowTime);
  f.add("lastScneName", lastScneName);
  f.add("EndItemCinActive", EndItemCinActive);
  f.add("EndItemLocation", EndItemLocation);
  f.add("RunSmallCine", RunSmallCine);
  f.add("FineItemByCar", FineItemByCar);
  f.add("saveGetPos", saveGetPos);
  f.add("TimeToNextPos", TimeToNextPos);
  f.add("TimerPointLose", TimerPointLose);
  f.add("NotWantedWork", NotWantedWork);
  f.add("EndEnemyNextPos", EndEnemyNextPos);
  f.add("ImportantObjectsList", ImportantObjectsList);
  f.add("GetDestroyLastItem", GetDestroyLastItem);
  f.add("SetRemoveFrinds", SetRemoveFrinds);
  f.add("TxtMsg", TxtMsg);
  f.add("TxtMsgLevels", TxtMsgLevels);
  f.add("GetMsgBol", GetMsgBol);
  f.add("ListMsgs", ListMsgs);
  f.add("DeadDasgir", DeadDasgir);
  f.add("TxtDG", TxtDG);
  f.add("WiteDisActorLose", WiteDisActorLose);
}

void GameState::list_methods(engine::MethodList& m) {
  m.add("ResetLevel", [this] { ResetLevel(); });
  m.add("FineCine", [this] { FineCine(); });
  m.add("DeactivePointer", [this] { DeactivePointer(); });
  m.add("RemoveCarsInLevel", [this] { RemoveCarsInLevel(); });
  // Both fades take their speed, in alpha per second, from the argument of the call.
  m.add("FadeOutScreen",
        [this](const engine::MethodArg& a) { FadeOutScreen(engine::arg_float(a)); });
  m.add("FadeInScreen", [this](const engine::MethodArg& a) { FadeInScreen(engine::arg_float(a)); });
}

}  // namespace game
