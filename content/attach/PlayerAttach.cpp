#include "content/attach/PlayerAttach.h"

#include "content/attach/CombatAttach.h"
#include "content/attach/ControlStyle.h"

#include <memory>
#include <vector>

#include "content/CityLayers.h"
#include "content/city/CityLogicData.h"
#include "content/city/CityStreaming.h"
#include "content/parts/Parts.h"
#include "content/sound/SoundSynth.h"
#include "content/templates/CharacterRigData.h"
#include "content/templates/Controllers.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/frontend/ScreenFade.h"
#include "game/gamestate/ActiveDeactiveScenes.h"
#include "game/gamestate/EnterExit_Scnes.h"
#include "game/gamestate/GameState.h"
#include "game/player/CamDisLayer.h"
#include "game/player/CamShaked.h"
#include "game/player/FootStep.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/HealthTextAction.h"
#include "game/player/Player.h"
#include "game/player/PlayerHelp.h"
#include "game/player/VirtualJoyStick.h"

namespace content {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

const char* const kPlayerController = "Player";

// The other generated footstep sounds, made once and shared by both feet, so
// that steps in a row do not all sound the same.
const std::vector<std::shared_ptr<engine::AudioClip>>& other_footsteps() {
  static const std::vector<std::shared_ptr<engine::AudioClip>> clips = [] {
    std::vector<std::shared_ptr<engine::AudioClip>> v;
    for (const char* name : {"footstep_2", "footstep_3"}) {
      std::vector<float> samples = synth_sound(name);
      if (!samples.empty())
        v.push_back(engine::AudioClip::from_samples(std::move(samples), kSoundRate, 1, name));
    }
    return v;
  }();
  return clips;
}

// The player's animator controller (content/templates/Controllers.cpp): on
// foot, fists and kicks, drawn guns and reloading, cars and motorbikes.
std::shared_ptr<engine::AnimatorController> player_controller() {
  return person_controller(kPlayerController);
}

// A UI rectangle for a control the scene left bare: anchored to a screen
// corner, `at` canvas units in from it, `size` across, pivot in that corner.
engine::RectTransform* ensure_rect(SceneObject* o, Vec2 corner, Vec2 at, Vec2 size) {
  if (auto* r = o->get_component<engine::RectTransform>()) return r;
  auto* r = o->add_component<engine::RectTransform>();
  r->anchor_min = r->anchor_max = r->pivot = corner;
  r->anchored_position = {corner.x == 1 ? -at.x : at.x, corner.y == 1 ? -at.y : at.y};
  r->size_delta = size;
  return r;
}

void ensure_canvas(SceneObject* o) {
  if (!o || o->get_component_in_parent<engine::Canvas>()) return;
  o->add_component<engine::Canvas>();
  if (!o->get_component<engine::RectTransform>()) {
    auto* r = o->add_component<engine::RectTransform>();
    r->anchor_min = {0, 0};
    r->anchor_max = {1, 1};
    r->size_delta = {0, 0};
  }
}

// A button that calls `method` on `target`'s behaviours when clicked (or while held).
void bind_button(SceneObject* button, SceneObject* target, const char* click, Vec2 at,
                 const char* press = nullptr, const char* release = nullptr,
                 const char* caption = nullptr) {
  if (!button || !target) return;
  ensure_rect(button, {1, 0}, at, {110, 110});
  style_control(button, caption);
  make_adjustable(button, "Canvas_ControllerPlayer." + button->name());
  auto* b = button->get_component<engine::UiButton>();
  if (!b) b = button->add_component<engine::UiButton>();
  if (click) b->on_click = {target, click, {}};
  if (press) b->on_press = {target, press, {}};
  if (release) b->on_release = {target, release, {}};
}

engine::UiText* text_on(SceneObject* o) {
  if (!o) return nullptr;
  if (auto* t = o->get_component<engine::UiText>()) return t;
  return nullptr;
}

void attach_game_state(const PlaySceneParts& p) {
  auto* gs = p.game_state->add_component<game::GameState>();
  gs->PlayerObj = p.player;
  SceneObject* hud = p.ui_root ? p.ui_root->find_child("HUD") : nullptr;
  if (hud) {
    gs->TxtMsg = text_on(hud->find_child("TxtMsg"));
    gs->TxtMsgLevels = text_on(hud->find_child("TxtMsgLevels"));
    gs->TxtDG = text_on(hud->find_child("TxtDG"));
    gs->FadeScreenObj = hud->find_child("ScreenFade");
    if (gs->FadeScreenObj) gs->FadeScreenObj->add_component<game::ScreenFade>();
  }
  if (p.ui_root) {
    gs->Driver_UI = p.ui_root->find_child("Driver_UI");
    gs->GameMenuObj = p.ui_root->find_child("GameMenu");
  }
  gs->PointerLook = p.player ? p.player->find_descendant("PointerArrow") : nullptr;
  for (const char* punch : {"punch_1", "punch_2", "punch_3"})
    if (auto clip = parts::sound_clip(punch)) gs->PunchsSounds.push_back(clip);
  gs->ScenesLevel = story_scenes();
  // One set-up template per story position; the story levels fill these in.
  gs->CinematicsLevelsInfos.assign(gs->ScenesLevel.size(), nullptr);
}

void attach_player(engine::World& w, const PlaySceneParts& p) {
  SceneObject* o = p.player;
  if (!o->get_component<engine::Animator>()) o->add_component<engine::Animator>();
  player_controller();
  auto* player = o->add_component<game::Player>();
  player->AnimContSet = kPlayerController;
  player->CameraPlayer = p.camera_rig;
  player->PlayerParent = w.find_by_name("PlayerParent");
  if (SceneObject* hud = p.ui_root ? p.ui_root->find_child("HUD") : nullptr) {
    player->LoadScreen = hud->find_child("LoadScreen");
    player->TxtHealth = text_on(hud->find_child("TxtHealth"));
    if (SceneObject* bar = hud->find_child("Healthbar"))
      player->Healthbar = bar->get_component<engine::UiImage>();
    // The number and the bar pulse red when hit, and without end at low health.
    for (engine::Component* display : {static_cast<engine::Component*>(player->TxtHealth.get()),
                                       static_cast<engine::Component*>(player->Healthbar.get())}) {
      if (!display) continue;
      auto* pulse = display->object().add_component<game::HealthTextAction>();
      pulse->Speed = 2;
      pulse->minSize = 16;
      pulse->LastColor = {1, 0, 0, 1};
      pulse->MaxTimeAction = 1.2f;
    }
    // The play scene opens from black, as every level start does.
    player->FristFade = hud->find_child("ScreenFade");
  }
  if (auto* rig = o->get_component<CharacterRigData>()) {
    for (const auto& foot_ref : rig->FootSteps) {
      SceneObject* foot = foot_ref.get();
      if (!foot) continue;
      player->FootSteps.push_back(foot);
      auto* step = foot->add_component<game::FootStep>();
      step->NotWorkLy = masks::kFootStepNotWorkLayer;
      if (auto* source = foot->get_component<engine::AudioSource>())
        if (source->clip) step->FootStepsS.push_back(source->clip);
      for (const auto& clip : other_footsteps()) step->FootStepsS.push_back(clip);
    }
  }
  auto* help = o->add_component<game::PlayerHelp>();
  help->m_Cam = p.main_camera;

  // The on-foot panel: the joystick at the lower left, the buttons at the lower right.
  SceneObject* panel = p.ui_root ? p.ui_root->find_child("Canvas_ControllerPlayer") : nullptr;
  attach_player_combat(w, p, panel, *player);
  if (!panel) return;
  ensure_canvas(panel);
  if (SceneObject* joy = panel->find_child("MoveJoy")) {
    ensure_rect(joy, {0, 0}, {60, 60}, {300, 300});
    if (!joy->get_component<engine::UiImage>())
      joy->add_component<engine::UiImage>()->color = {1, 1, 1, 0.16f};
    SceneObject* knob = joy->child(0) ? joy->child(0) : joy->add_child("Knob");
    if (!knob->get_component<engine::RectTransform>()) {
      auto* r = knob->add_component<engine::RectTransform>();
      r->anchor_min = r->anchor_max = {0.5f, 0.5f};
      r->size_delta = {110, 110};
    }
    if (!knob->get_component<engine::UiImage>())
      knob->add_component<engine::UiImage>()->color = {1, 1, 1, 0.45f};
    auto* stick = joy->add_component<game::VirtualJoyStick>();
    stick->PlayerHelpSc = help;
    help->MoveJoy = stick;
  }
  bind_button(panel->find_child("BtnSpeed"), o, "BtnSpeed", {300, 60}, nullptr, nullptr, "RUN");
  bind_button(panel->find_child("BtnJump"), o, "BtnJump", {60, 60}, nullptr, nullptr, "JUMP");
  bind_button(panel->find_child("BtnSit"), o, "BtnSit", {180, 60}, nullptr, nullptr, "CROUCH");
  bind_button(panel->find_child("BtnLookBack"), p.camera_rig, nullptr, {60, 420}, "LookBackDown",
              "LookBackUp", "BACK");
}

void attach_camera(const PlaySceneParts& p) {
  auto* cam = p.camera_rig->add_component<game::FreeCameraPlayer>();
  cam->CameraFollowObj = p.player->find_child("CameraFollowObj");
  cam->playerBody = p.player->get_component<engine::CharacterController>();
  cam->LyIngoreClick = masks::ignore_click();
  cam->CollisionLy = masks::camera_collision();
  // The rig's body only reports contacts: physics never moves it.
  if (auto* body = p.camera_rig->get_component<engine::RigidBody>()) {
    body->set_constraints(engine::kFreezeAll);
    body->set_use_gravity(false);
    body->set_continuous(true);
  }
  auto* shake = p.camera_rig->add_component<game::CamShaked>();
  shake->cameraTransform = p.main_camera;
  if (p.main_camera) {
    auto* layers = p.main_camera->add_component<game::CamDisLayer>();
    // A city part's close-up detail is drawn only near: its seams rely on it.
    layers->Distances[layer::CityDetail] = kDetailDrawDistance;
  }
}

// Where each interior's spawn marker stands (the interiors are built far east
// of the city, see build_interior): the city door puts the player there.
Vec3 interior_spawn(const std::string& interior) {
  return interior == "Int_Garage" ? Vec3(5000, 0, -6) : Vec3(5000, 0, 188);
}

}  // namespace

const std::vector<std::string>& story_scenes() {
  // Position 0 is the intro; the city streams in behind it so that a first
  // run shows the streets, and the next level finds it already loaded.
  // Position 3 is the warehouse level; the last entry is one past the final
  // level (the story never reads beyond it).
  static const std::vector<std::string> kScenes = {
      "CitySens", "CitySens", "CitySens", "L03_Warehouse", "CitySens",
      "CitySens", "CitySens", "CitySens", "CitySens",      "CitySens"};
  return kScenes;
}

void attach_game_state_player_and_camera(engine::World& w, const PlaySceneParts& p) {
  if (!p.game_state || !p.player || !p.camera_rig) {
    engine::log::warn("play scene: no game-state object, player or camera rig to attach to");
    return;
  }
  attach_game_state(p);
  attach_player(w, p);
  attach_camera(p);
}

void attach_city_doors_and_seams(engine::World& w, const CityPartObjects& city) {
  for (SceneObject* door_obj : city.doors) {
    auto* data = door_obj ? door_obj->get_component<SceneDoorData>() : nullptr;
    if (!data) continue;
    auto* door = door_obj->add_component<game::EnterExit_Scnes>();
    door->LoadScens = data->LoadScens;
    door->UnloadScens = data->UnloadScens;
    door->UnworkInLevelCinematics = data->UnworkInLevelCinematics;
    // The way in: a marker in the city at the interior's spawn point.
    SceneObject* marker = w.create_object("DoorSpawn_" + data->LoadScens, city.root);
    marker->set_position(interior_spawn(data->LoadScens));
    marker->set_rotation(door_obj->rotation());
    door->PlayerPosition = marker;
  }
  for (SceneObject* seam_obj : city.seams) {
    auto* data = seam_obj ? seam_obj->get_component<SeamData>() : nullptr;
    if (!data) continue;
    auto* seam = seam_obj->add_component<game::ActiveDeactiveScenes>();
    seam->LoadSceneName = data->LoadSceneName;
    seam->UnLoadSceneName = data->UnLoadSceneName;
  }
}

void attach_interior_exit(engine::World& w, const std::string& scene, SceneObject* root) {
  SceneObject* exit = root ? root->find_child("ExitDoor") : nullptr;
  auto* data = exit ? exit->get_component<SceneDoorData>() : nullptr;
  if (!data) return;
  auto* door = exit->add_component<game::EnterExit_Scnes>();
  door->LoadScens = data->LoadScens;
  door->UnloadScens = data->UnloadScens;
  door->UnworkInLevelCinematics = data->UnworkInLevelCinematics;
  // The way out: the marker outside the city door (the city is loaded while inside).
  door->PlayerPosition = w.find_by_name(data->PlayerPosition);
  if (!door->PlayerPosition)
    engine::log::warn("interior " + scene + ": no marker \"" + data->PlayerPosition +
                      "\" for the exit door");
}

}  // namespace content
