/*
 * Remembers the text its object had at creation and, on the first frame, swaps in the English text
 * or picture if the stored language is English.
 */
#include "game/frontend/LanguageBtns.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/frontend/MenuSettingsKeys.h"

namespace game {

void LanguageBtns::on_create() {
  if (auto* text = object().get_component<engine::UiText>()) scene_text_ = text->text;
}

void LanguageBtns::on_first_frame() {
  auto* s = world().system<engine::Settings>();
  if (!s || !menu_keys::english(*s)) return;
  // With ChangeImg set the text is never touched, even when ImgBtn is empty; a missing picture
  // leaves the scene's sprite.
  if (ChangeImg) {
    if (auto* img = object().get_component<engine::UiImage>(); img && ImgBtn) img->sprite = ImgBtn;
  } else if (auto* text = object().get_component<engine::UiText>();
             text && text->text == scene_text_) {
    text->text = EnTxt;
  }
}

void LanguageBtns::list_fields(engine::FieldList& f) {
  f.add("ChangeImg", ChangeImg);
  f.add("EnTxt", EnTxt);
}

}  // namespace game
