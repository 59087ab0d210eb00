/*
 * Starts an asynchronous scene load by index or name and drives a panel and slider from it. Both
 * entry points hand their operation to begin(), which resets the display and starts a routine that
 * polls the operation once a frame until it is done.
 */
#include "game/frontend/LoadingScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiSlider.h"

namespace game {

// A loader progress of 0.45 gives 0.5, and 0.9 or more gives 1.
float LoadingScene::bar_value(float load_progress) {
  // The loader stops at 0.9 until the scene is built; the bar is full there.
  return std::clamp(load_progress / 0.9f, 0.0f, 1.0f);
}

void LoadingScene::LoadLevel(int SceneIndex) {
  begin(world().load_scene_async(SceneIndex, engine::LoadMode::Single));
}

void LoadingScene::LoadScene(const std::string& name) {
  begin(world().load_scene_async(name, engine::LoadMode::Single));
}

void LoadingScene::begin(engine::SceneOp op) {
  if (loading()) {
    engine::log::warn("LoadingScene: \"" + op_->scene + "\" is still loading; \"" + op->scene +
                      "\" waits for it");
  }
  // Replaced only after the warning above, which still needs the earlier operation's scene name.
  op_ = std::move(op);
  progress_ = 0;
  // Whatever paused the game, the scene that comes next runs at normal speed.
  world().time().time_scale = 1;
  if (LoadimgScreen) LoadimgScreen->set_active(true);
  if (slider) slider->set_value_quietly(0);
  start_routine(LoadAsynchronously());
}

engine::Routine LoadingScene::LoadAsynchronously() {
  // The routine holds its own copy, so a later begin() that replaces op_ does not change which
  // load it waits for.
  engine::SceneOp op = op_;
  while (!op->done) {
    progress_ = bar_value(op->progress);
    char line[32];
    std::snprintf(line, sizeof line, "%.2f", progress_);
    engine::log::info("loading \"" + op->scene + "\": " + line);
    if (slider) slider->set_value_quietly(progress_);
    co_await engine::next_frame();
  }
  progress_ = 1;
  if (slider) slider->set_value_quietly(1);
  // A failed load also ends the loop, so the panel is hidden again to uncover the current scene.
  if (op->failed) {
    engine::log::error("LoadingScene: \"" + op->scene + "\" could not be loaded");
    if (LoadimgScreen) LoadimgScreen->set_active(false);
  }
}

void LoadingScene::list_fields(engine::FieldList& f) {
  f.add("LoadimgScreen", LoadimgScreen);
  f.add("slider", slider);
}

void LoadingScene::list_methods(engine::MethodList& m) {
  m.add("LoadLevel", [this](const engine::MethodArg& a) { LoadLevel(engine::arg_int(a)); });
  m.add("LoadScene", [this](const engine::MethodArg& a) { LoadScene(engine::arg_text(a)); });
}

}  // namespace game
