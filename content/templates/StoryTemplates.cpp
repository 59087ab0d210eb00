#include "content/media/IntroVideo.h"
#include "content/templates/LevelData.h"
#include "content/templates/Templates.h"
#include "engine/media/VideoPlayer.h"

namespace content {

std::vector<std::string> story_template_names() {
  return {"Level_0_Intro"};
}

void build_story_templates(engine::World& w) {
  // Story position 0: the intro film, with the player, the population, the
  // follow camera and the panels all off until it ends.
  engine::SceneObject* root = w.create_template("Level_0_Intro");
  auto* level = root->add_component<LevelSetupData>();
  level->StoryPosition = 0;
  level->Video = true;
  level->SetAllFrameVideo = kIntroFrames;
  level->PlayerDeactive = true;
  engine::SceneObject* film = root->add_child("IntroVideo");
  auto* video = film->add_component<engine::VideoPlayer>();
  video->path = intro_video_path(game_cache_folder(w));
  video->loop = false;
  video->play_on_awake = true;
  video->show_on_renderer = false;  // the interface shows its texture full screen
  level->VideoObj = film;
}

}  // namespace content
