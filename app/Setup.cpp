/*
 * Builds the world for a run in stages: facilities, component types and scenes, the optional
 * watch, the saved story start, and then, once a scene is loaded, its weather, clock, camera and
 * screenshot request. The stages share only the world and the options, so their order carries the
 * dependencies: the settings facility must be installed before the story start is written to it,
 * and tagged objects must exist before the last stage looks them up. Facilities sit behind build
 * switches, and a build without one skips its step, in some cases with a warning.
 */
#include "app/Setup.h"

#include <cstdlib>

#include "app/TestScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#if APP_HAS_ENGINE_PLATFORM
#include "engine/platform/Settings.h"
#include "engine/platform/SystemServices.h"
#endif
#if APP_HAS_ENGINE_INPUT
#include "engine/input/InputSystem.h"
#endif
#if APP_HAS_ENGINE_UI
#include "engine/ui/UiSystem.h"
#endif
#if APP_HAS_ENGINE_PHYSICS
#include "engine/physics/PhysicsWorld.h"
#endif
#if APP_HAS_ENGINE_ANIM
#include "engine/anim/AnimationSystem.h"
#endif
#if APP_HAS_ENGINE_MEDIA
#include "engine/media/MediaSystem.h"
#endif
#if APP_HAS_ENGINE_AUDIO
#include "engine/audio/AudioSystem.h"
#endif
#if APP_HAS_ENGINE_RENDER
#include "engine/render/RenderSystem.h"
#endif
#if APP_HAS_GAME
#include "game/environment/waterRandomSetInfos_Cs.h"
#include "game/gamestate/SettingsKeys.h"
#include "game/utilities/GameComponents.h"
#endif
#if APP_HAS_CONTENT
#include "app/watch/WorldWatch.h"
#include "content/Content.h"
#include "content/FlyCamera.h"
#include "game/environment/DayNighSysemMap.h"
#include "game/environment/SunRotate_Cs.h"
#endif

namespace app {

void install_facilities(engine::World& world, const Options& o) {
  // Only an unset variable gives null here, so a display variable that is set but empty still
  // counts as a display.
  bool has_display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  // The demo counts as wanting pictures even when no screenshot file is named.
  bool offscreen_shots = !o.screenshot_file.empty() || o.demo;
  world.screen().width = o.width;
  world.screen().height = o.height;
  world.screen().headless = o.headless;
#if APP_HAS_ENGINE_PLATFORM
  engine::install_settings(world, o.data_dir);
  engine::install_system_services(world);
#endif
#if APP_HAS_ENGINE_INPUT
  engine::InputOptions in;
  in.script_path = o.input_script;
  in.record_path = o.record_file;
  in.use_sdl = !o.headless;
  engine::install_input(world, in);
#endif
#if APP_HAS_ENGINE_UI
  engine::install_ui(world);
#endif
#if APP_HAS_ENGINE_PHYSICS
  engine::install_physics(world);
#endif
#if APP_HAS_ENGINE_ANIM
  engine::install_animation(world);
#endif
#if APP_HAS_ENGINE_MEDIA
  engine::install_media(world);
#endif
#if APP_HAS_ENGINE_AUDIO
  engine::AudioOptions audio;
  audio.silent = o.headless;
  engine::install_audio(world, audio);
#endif
#if APP_HAS_ENGINE_RENDER
  engine::RenderOptions r;
  r.width = o.width;
  r.height = o.height;
  // Headless runs that want pictures draw offscreen with the software renderer.
  r.headless = o.headless && !offscreen_shots;
  // With --headless and a screenshot file, headless is false, offscreen is true and only requested
  // frames are drawn. With --headless alone, headless is true and the driver choice below is
  // skipped. A windowed run with neither display variable set also goes offscreen, but draws its
  // frames as usual.
  r.offscreen = o.headless || !has_display;
  r.draw_requested_frames_only = o.headless && offscreen_shots;
  // SDL reads this variable when its video starts, so it has to be in place before the renderer is
  // installed. A driver chosen by the user in the environment is kept.
  if (r.offscreen && !r.headless && !std::getenv("SDL_VIDEODRIVER"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::install_render(world, r);
  // Written again after the renderer is installed, so the value from the options is the one that
  // stands.
  world.screen().headless = o.headless;
#else
  (void)has_display;
  (void)offscreen_shots;
#endif
}

void install_game(engine::World& world) {
  // Registered in every build, so there is a scene to fall back on even when no content is
  // compiled in.
  register_callback_scene(world);
#if APP_HAS_GAME
  game::register_game_components();
#endif
#if APP_HAS_CONTENT
  content::register_content_components();
  content::register_content(world);
#endif
  (void)world;
}

// Needs a loaded scene, because the sun is found by its tag. Without a sun that carries the clock
// component it warns and returns before the second clock is touched, so that one is never set
// alone.
void set_start_clock(engine::World& world, int hour, int minute) {
#if APP_HAS_CONTENT
  engine::SceneObject* sun_obj = world.find_with_tag("Sun");
  auto* sun = sun_obj ? sun_obj->get_component<game::SunRotate_Cs>() : nullptr;
  if (!sun) {
    engine::log::warn("--time: this scene has no sun and clock");
    return;
  }
  sun->SetClock(hour, static_cast<float>(minute));
  // The second clock is optional and skipped silently when absent. For 18:30 both clocks get hour
  // 18 and minute 30.
  if (game::DayNighSysemMap* second = game::DayNighSysemMap::Instance) {
    second->TimeClc = static_cast<float>(hour);
    second->TimeMin = static_cast<float>(minute);
  }
#else
  (void)world;
  (void)hour;
  (void)minute;
#endif
}

void install_watch(engine::World& world, const Options& o) {
  if (!o.watch && !o.demo) return;
#if APP_HAS_CONTENT
  install_world_watch(world);
#else
  (void)world;
  engine::log::warn("--watch: this build has no content to watch");
#endif
}

void choose_story_start(engine::World& world, const Options& o) {
#if APP_HAS_ENGINE_PLATFORM && APP_HAS_GAME
  // An explicitly chosen scene leaves the stored settings as they are, and so does a world without
  // a settings facility.
  auto* settings = world.system<engine::Settings>();
  if (!settings || !o.scene.empty()) return;
  constexpr int kFirstCityLevel = 1;  // the intro video level before it is not built yet
  constexpr int kFreeRoam = 8;        // the open city with no objective
  // The demo shows a busy city: the custom crowd setting at its top, above the best preset's 10.
  constexpr int kDemoCrowd = 16;
  // The demo overwrites its keys on every run, so each one starts alike. An ordinary run writes
  // the level only when none is stored, which keeps a player's progress.
  if (o.demo) {
    set(settings, game::keys::NewGameAgain, 0);
    set(settings, game::keys::LoadIndex, 0);
    set(settings, game::keys::SaveContineu, kFreeRoam);
    set(settings, game::keys::MaxAI, kDemoCrowd);
  } else if (!has(settings, game::keys::SaveContineu)) {
    set(settings, game::keys::SaveContineu, kFirstCityLevel);
  }
#else
  (void)world;
  (void)o;
#endif
}

void prepare_run(engine::World& world, const Options& o) {
#if APP_HAS_GAME
  // The weather asked for on the command line, as a level would set it.
  if (o.weather >= 0) {
    engine::SceneObject* control = world.find_with_tag("WaterControl");
    auto* weather = control ? control->get_component<game::waterRandomSetInfos_Cs>() : nullptr;
    if (weather)
      weather->SetLevelWeather(game::waterRandomSetInfos_Cs::weather_of_record(o.weather));
    else
      engine::log::warn("--weather: this scene has no weather controller (tag \"WaterControl\")");
  }
#endif
#if APP_HAS_CONTENT
  // A negative hour means that no time was asked for; hour 0 is midnight and does set the clock.
  if (o.start_hour >= 0) set_start_clock(world, o.start_hour, o.start_minute);
  if (o.fly)
    content::add_fly_camera(world,
                            o.fly_street ? content::FlyView::Street : content::FlyView::Above);
#else
  if (o.fly) engine::log::warn("--fly: this build has no content");
#endif
#if APP_HAS_ENGINE_RENDER
  // This only files the request; the picture is taken later, in the frame loop, so it must come
  // before the first tick.
  if (!o.screenshot_file.empty())
    if (auto* r = world.system<engine::RenderSystem>())
      r->request_screenshot(o.screenshot_file, static_cast<uint64_t>(o.screenshot_frame));
#endif
}

}  // namespace app
