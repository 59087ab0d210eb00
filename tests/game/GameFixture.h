#pragma once
// A small world for the game's behaviours: physics, stored settings in a
// fresh folder, and simulate(seconds) at a fixed 60 frames a second.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/media/MediaSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Settings.h"

namespace game_test {

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    data_dir_ = std::filesystem::temp_directory_path() / ("boulevard_game_" + name);
    std::filesystem::remove_all(data_dir_);
    std::filesystem::create_directories(data_dir_);
    physics = engine::install_physics(world);
    engine::install_animation(world);
    engine::install_media(world)->add_media_folder(data_dir_.string());
    settings = engine::install_settings(world, data_dir_.string());
  }
  ~GameFixture() override {
    std::error_code ignored;
    std::filesystem::remove_all(data_dir_, ignored);
  }

  // A file in this test's own folder.
  std::string temp_file(const std::string& name) const { return (data_dir_ / name).string(); }

  void simulate(float seconds) { world.simulate(seconds, kFrame); }
  void frame() { world.tick(kFrame); }

  static constexpr float kFrame = 1.0f / 60.0f;
  engine::World world{7};
  engine::PhysicsWorld* physics = nullptr;
  engine::Settings* settings = nullptr;

 private:
  std::filesystem::path data_dir_;
};

}  // namespace game_test
