#pragma once
// A story level's set-up, as the level manager reads it: what the level turns
// off while it runs and the film it plays.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace content {

class LevelSetupData : public engine::Component {
  ENGINE_COMPONENT(LevelSetupData)
  int StoryPosition = 0;                      // the story position this set-up belongs to
  bool Main = true;                           // the level's own set-up (not a nested cinematic)
  bool Video = false;                         // the level is a film
  int SetAllFrameVideo = 0;                   // frames in the film: the level ends on the last
  bool PlayerDeactive = false;                // the player is hidden while it runs
  bool AI_Deactive = true;                    // the city population is off
  bool Cam_Player_Deactive = true;            // the follow camera is off
  bool UI_Deactive = true;                    // the control panels are hidden
  engine::Ref<engine::SceneObject> VideoObj;  // the object playing the film

  void list_fields(engine::FieldList& f) override {
    f.add("StoryPosition", StoryPosition);
    f.add("Main", Main);
    f.add("Video", Video);
    f.add("SetAllFrameVideo", SetAllFrameVideo);
    f.add("PlayerDeactive", PlayerDeactive);
    f.add("AI_Deactive", AI_Deactive);
    f.add("Cam_Player_Deactive", Cam_Player_Deactive);
    f.add("UI_Deactive", UI_Deactive);
    f.add("VideoObj", VideoObj);
  }
};

}  // namespace content
