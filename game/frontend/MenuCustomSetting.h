#pragma once
// The custom quality panel of the main menu: crowd size, view distance,
// detail, anti-aliasing and texture sliders and its own vertical-sync toggle.
// Apply stores the sliders' values and switches the custom quality level on.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Settings;
class UiSlider;
class UiText;
}  // namespace engine

namespace game {

class MainMenuCs;

class MenuCustomSetting : public engine::Behaviour {
  ENGINE_COMPONENT(MenuCustomSetting)
 public:
  engine::Ref<MainMenuCs> MainMenuCsSc;        // the main menu
  engine::Ref<engine::UiSlider> SlidPepolate;  // crowd size ("MaxAI")
  engine::Ref<engine::UiSlider> SlidDisRend;   // view distance step 0-3
  engine::Ref<engine::UiSlider> SlidLOD;       // detail step 0-3
  engine::Ref<engine::UiSlider> SlidAntiAn;    // anti-aliasing 0-1
  engine::Ref<engine::UiSlider> SlidTextuers;  // texture step 0-3
  engine::Ref<engine::UiText> TxtContRend;     // its own vertical-sync label
  // What each slider stands at, in the order crowd, view, detail, anti-aliasing, textures.
  std::vector<engine::Ref<engine::UiText>> TxtSlidValues;

  void BtnSetRendCont();
  void BtnSetCustomInos();

  void on_first_frame() override;
  void on_frame() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  engine::Settings* settings();
  void show_vsync(bool on);
};

}  // namespace game
