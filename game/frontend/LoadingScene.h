#pragma once
// Loads a scene behind the loading screen: the panel shows at once and its
// bar follows the loader's progress every frame until the scene is there.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
class UiSlider;
}

namespace game {

class LoadingScene : public engine::Behaviour {
  ENGINE_COMPONENT(LoadingScene)
 public:
  engine::Ref<engine::SceneObject> LoadimgScreen;  // the loading panel
  engine::Ref<engine::UiSlider> slider;            // the progress bar, 0 to 1

  // Loads the scene at build index `SceneIndex` as the single scene.
  void LoadLevel(int SceneIndex);
  // The same for a scene known by name.
  void LoadScene(const std::string& name);

  // The bar's value: the loader's progress over its 0.9 of a finished load, 0 to 1.
  static float bar_value(float load_progress);
  bool loading() const { return op_ && !op_->done; }
  float progress() const { return progress_; }

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  void begin(engine::SceneOp op);
  engine::Routine LoadAsynchronously();
  engine::SceneOp op_;
  float progress_ = 0;
};

}  // namespace game
