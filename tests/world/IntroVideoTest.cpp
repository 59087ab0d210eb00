// The intro film: generated once, and played to its last frame by its level set-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "WorldFixture.h"
#include "content/media/IntroVideo.h"
#include "content/templates/LevelData.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Texture.h"

namespace content {
namespace {

TEST(IntroVideo, the_film_is_written_once_and_found_again) {
  const std::string& path = intro_video_path();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  EXPECT_EQ(&intro_video_path(), &path);
}

TEST(IntroVideo, the_film_goes_from_night_to_day) {
  auto brightness = [](int frame) {
    std::vector<unsigned char> px(kIntroWidth * kIntroHeight * 4);
    paint_intro_frame(frame, px.data(), kIntroWidth, kIntroHeight);
    double sum = 0;
    for (size_t i = 0; i < px.size(); i += 4) sum += px[i] + px[i + 1] + px[i + 2];
    return sum / (px.size() / 4) / 765.0;
  };
  EXPECT_LT(brightness(0), 0.25);
  EXPECT_GT(brightness(kIntroFrames - 1), 0.4);
}

TEST(IntroVideo, the_intro_level_plays_the_film_to_the_frame_count_it_announces) {
  ContentWorld fx(true);
  fx.world->load_scene_now("MainMenu");
  engine::SceneObject* level = fx.world->instantiate(*fx.world->find_template("Level_0_Intro"));
  auto* setup = level->get_component<LevelSetupData>();
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->Video);
  EXPECT_EQ(setup->StoryPosition, 0);
  ASSERT_TRUE(setup->VideoObj);
  auto* video = setup->VideoObj->get_component<engine::VideoPlayer>();
  ASSERT_NE(video, nullptr);
  fx.simulate(0.1f);
  EXPECT_TRUE(video->is_playing());
  EXPECT_EQ(video->frame_count(), kIntroFrames);
  EXPECT_EQ(setup->SetAllFrameVideo, kIntroFrames);
  ASSERT_TRUE(video->texture());
  EXPECT_EQ(video->texture()->width(), kIntroWidth);
  fx.simulate(static_cast<float>(kIntroFrames) / kIntroFps + 0.5f);
  EXPECT_EQ(video->frame(), setup->SetAllFrameVideo - 1) << "the level waits for this frame";
}

}  // namespace
}  // namespace content
