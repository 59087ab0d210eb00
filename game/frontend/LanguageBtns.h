#pragma once
// On a text or image that has an English form: the scene holds the Persian
// form, and when the stored "language" is "EN" the first frame swaps in the
// English text (or picture). A text that something else has already replaced
// by then (a save slot's date) keeps what it was given.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Texture;
}

namespace game {

class LanguageBtns : public engine::Behaviour {
  ENGINE_COMPONENT(LanguageBtns)
 public:
  bool ChangeImg = false;                   // swap the image's picture instead of the text
  std::shared_ptr<engine::Texture> ImgBtn;  // the English picture
  std::string EnTxt;                        // the English text

  void on_create() override;
  void on_first_frame() override;
  void list_fields(engine::FieldList& f) override;

 private:
  std::string scene_text_;  // the Persian text the scene gave
};

}  // namespace game
