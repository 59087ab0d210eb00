#pragma once
// A headless run of the real "MainMenu" scene with every facility, the game
// and the content, stored settings in this test's own folder. Buttons are
// tapped on the screen through the input layer, as a finger does. `restart()`
// ends the run and starts the game again on the same data folder, as a player
// quitting and coming back. Addresses the menu opens are recorded, not opened.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Setup.h"
#include "app/watch/WorldWatch.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/frontend/MainMenuCs.h"
#include "tests/scenarios/RunUntil.h"
#include "tests/scenarios/ScriptLines.h"

namespace scenario {

class MenuRun : public ::testing::Test {
 protected:
  MenuRun() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    data_dir_ = std::filesystem::temp_directory_path() / ("boulevard_menu_" + name);
    std::filesystem::remove_all(data_dir_);
    std::filesystem::create_directories(data_dir_);
    options.headless = true;
    options.seed = 11;
    options.data_dir = data_dir_.string();
  }
  ~MenuRun() override {
    if (world) world->request_quit();
    world.reset();
    std::error_code ignored;
    std::filesystem::remove_all(data_dir_, ignored);
  }

  // Starts the game on the main menu; `before` may store settings first.
  void boot() {
    world = std::make_unique<engine::World>(11);
    engine::install_system_services(*world, [this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    app::install_facilities(*world, options);
    app::install_game(*world);
    watch = app::install_world_watch(*world);
    ASSERT_TRUE(world->load_scene_now("MainMenu"));
    frames(2);
    find_menu();
  }
  // Quits (the store is flushed as the game does on quitting) and starts again.
  void restart() {
    if (world) world->request_quit();
    watch = nullptr;
    world.reset();
    boot();
  }
  void find_menu() {
    engine::SceneObject* o = world->find_by_name("MainMenuCs");
    menu = o ? o->get_component<game::MainMenuCs>() : nullptr;
    // The device's network and clock, as the test sets them.
    if (menu) {
      menu->NetworkReachable = [this] { return online; };
      menu->LocalHour = [this] { return hour; };
    }
  }

  engine::Settings* settings() { return world->system<engine::Settings>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->tick(options.frame_seconds);
  }
  template <class Fn>
  bool run_until(float seconds, Fn done) {
    return scenario::run_until(*world, options.frame_seconds, seconds, done);
  }

  // The active UI object of that name, or null.
  engine::SceneObject* ui(const std::string& name) {
    for (engine::SceneObject* o : world->objects())
      if (o->name() == name && o->active_in_hierarchy() &&
          o->get_component<engine::RectTransform>())
        return o;
    return nullptr;
  }
  engine::Vec2 centre_of(engine::SceneObject* o) {
    return o->get_component<engine::RectTransform>()->screen_rect().center();
  }
  // A finger goes down on the button's centre and comes up a frame later. Fails the test
  // when the button is not on the screen or something else lies over it.
  void tap(const std::string& name) {
    engine::SceneObject* o = ui(name);
    ASSERT_NE(o, nullptr) << name << " is not on the screen";
    tap_at(centre_of(o), name);
  }
  // The same tap, with only the two frames in which the finger goes down and up.
  void tap_now(const std::string& name) {
    engine::SceneObject* o = ui(name);
    ASSERT_NE(o, nullptr) << name << " is not on the screen";
    const engine::Vec2 at = centre_of(o);
    const std::string p =
        std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y));
    script("+1 pointer_down 1 " + p + "\n+2 pointer_up 1 " + p);
    frames(2);
  }
  void tap_at(engine::Vec2 at, const std::string& what) {
    auto* ui_system = world->system<engine::UiSystem>();
    engine::SceneObject* hit = ui_system->hit_test(*world, at);
    ASSERT_NE(hit, nullptr) << "nothing takes a press at " << what;
    const std::string p =
        std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y));
    script("+1 pointer_down 1 " + p + "\n+2 pointer_up 1 " + p);
    frames(4);
    find_menu();  // a language change or a sound reset loads the menu again
  }
  // A finger drags across a slider from its left end to `fraction` of its length.
  void drag_slider(const std::string& name, float fraction) {
    engine::SceneObject* o = ui(name);
    ASSERT_NE(o, nullptr) << name;
    engine::UiRect r = o->get_component<engine::RectTransform>()->screen_rect();
    const int y = static_cast<int>(r.center().y);
    const int x0 = static_cast<int>(r.min.x + 1);
    const int x1 = static_cast<int>(r.min.x + r.size().x * fraction);
    const std::string a = std::to_string(x0) + " " + std::to_string(y);
    const std::string b = std::to_string(x1) + " " + std::to_string(y);
    script("+1 pointer_down 1 " + a + "\n+2 pointer_move 1 " + b + "\n+3 pointer_up 1 " + b);
    frames(5);
  }
  void script(const std::string& lines) {
    auto parsed = script_from_lines(lines, world->time().frame_count, "menu scenario");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    world->system<engine::InputSystem>()->set_script(parsed.script);
  }
  // The text of that name on the screen; a hidden one when none is shown.
  std::string text_of(const std::string& name) {
    engine::UiText* hidden = nullptr;
    for (engine::SceneObject* o : world->objects())
      if (o->name() == name)
        if (auto* t = o->get_component<engine::UiText>()) {
          if (o->active_in_hierarchy()) return t->text;
          if (!hidden) hidden = t;
        }
    return hidden ? hidden->text : "<no text named " + name + ">";
  }

  app::Options options;
  std::unique_ptr<engine::World> world;
  game::MainMenuCs* menu = nullptr;
  app::WorldWatch* watch = nullptr;
  std::vector<std::string> opened;  // addresses handed to the browser
  bool online = false;              // the device reaches the network
  int hour = 10;                    // the local hour

 private:
  std::filesystem::path data_dir_;
};

}  // namespace scenario
