// The intro film: generated once, and played to its last frame by its level set-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "WorldFixture.h"
#include "content/media/IntroVideo.h"
#include "content/templates/LevelData.h"
#include "engine/core/Log.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Texture.h"

namespace content {
namespace {

// The stream is a temporary that closes at the end of the statement, so the text is in the file by
// the time this returns. An existing file is overwritten.
void test_write(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p) << text;
}
// Reads through stream buffer iterators, which keep spaces and line ends. A file that cannot be
// opened gives an empty string.
std::string test_read(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace fs = std::filesystem;

// A cache folder of this test's own.
struct CacheDir {
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer. Only the
  // outer folder is made; "cache" inside it does not exist yet, which leaves its creation and
  // permissions to intro_video_path.
  CacheDir() {
    std::string pattern = (fs::temp_directory_path() / "boulevard-introtest-XXXXXX").string();
    path = ::mkdtemp(pattern.data()) ? pattern + "/cache" : "";
  }
  // Removes the outer folder, and with it the cache and anything a test put beside it. The error
  // code form keeps a failed removal from throwing out of a destructor.
  ~CacheDir() {
    std::error_code ec;
    fs::remove_all(fs::path(path).parent_path(), ec);
  }
  std::string path;
};

// Has to match the name intro_video_path gives its file, or the planted file would lie unnoticed
// beside the real one. The ASSERT_EQ on the path guards that.
std::string clip_name() {
  return "intro-" + std::to_string(kIntroWidth) + "x" + std::to_string(kIntroHeight) + "-" +
         std::to_string(kIntroFrames) + "f.mp4";
}

TEST(IntroVideo, the_film_is_written_once_into_a_private_cache_and_found_again) {
  CacheDir cache;
  const std::string path = intro_video_path(cache.path);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(cache.path));
  EXPECT_GT(fs::file_size(path), 1000u);
  EXPECT_EQ(fs::status(cache.path).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none)
      << "a folder the game makes is its own";
  const auto written = fs::last_write_time(path);
  EXPECT_EQ(intro_video_path(cache.path), path);
  EXPECT_EQ(fs::last_write_time(path), written) << "found again, not written again";
}

// What another user could plant in the cache: a link to a file of the player's, or a clip of
// their own. The link is not followed, the planted clip is not played.
TEST(IntroVideo, a_planted_link_or_a_broken_clip_in_the_cache_is_replaced_not_followed) {
  for (bool link : {true, false}) {
    CacheDir cache;
    fs::create_directories(cache.path);
    // Set explicitly because a folder that others can write is refused, and the default
    // permissions depend on the user's umask.
    fs::permissions(cache.path, fs::perms::owner_all);
    // Lies outside the cache but inside the temporary folder, so CacheDir clears it away too. Its
    // 22 characters also keep a link to it well under the 1000 byte check.
    const fs::path victim = fs::path(cache.path).parent_path() / "notes.txt";
    test_write(victim, "the player's own notes");
    const fs::path planted = fs::path(cache.path) / clip_name();
    if (link)
      fs::create_symlink(victim, planted);
    else
      test_write(planted, "not a film at all");
    const std::string path = intro_video_path(cache.path);
    ASSERT_EQ(path, planted.string()) << (link ? "link" : "broken clip");
    EXPECT_FALSE(fs::is_symlink(planted));
    EXPECT_GT(fs::file_size(planted), 1000u) << "a real clip in its place";
    EXPECT_EQ(test_read(victim), "the player's own notes") << "nothing written through a link";
  }
}

TEST(IntroVideo, a_cache_folder_others_can_write_is_not_used) {
  CacheDir cache;
  fs::create_directories(cache.path);
  fs::permissions(cache.path, fs::perms::all);
  // Must exist before the call whose message it is to catch.
  engine::LogCapture log;
  EXPECT_TRUE(intro_video_path(cache.path).empty());
  EXPECT_TRUE(log.contains("can be written by others"));
  EXPECT_TRUE(fs::is_empty(cache.path)) << "nothing written there";
}

TEST(IntroVideo, the_film_goes_from_night_to_day) {
  // Mean of red, green and blue over the frame, skipping the fourth byte of each pixel. 765 is 3 *
  // 255, so black gives 0 and white 1; a frame of (51, 51, 51) gives 153 / 765 = 0.2, dark enough
  // for the first check.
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
  // Together with the 0.1 s above, this runs 0.6 s past the film's length. Frames count from 0, so
  // the last is the count minus one, and the player must stay on it after the end.
  fx.simulate(static_cast<float>(kIntroFrames) / kIntroFps + 0.5f);
  EXPECT_EQ(video->frame(), setup->SetAllFrameVideo - 1) << "the level waits for this frame";
}

}  // namespace
}  // namespace content
