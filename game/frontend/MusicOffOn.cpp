/*
 * Reads MusicOff once, on the first frame, and stops the object's audio source only when it is 1;
 * without a settings system the music plays on.
 */
#include "game/frontend/MusicOffOn.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "game/frontend/MenuSettingsKeys.h"

namespace game {

void MusicOffOn::on_first_frame() {
  auto* s = world().system<engine::Settings>();
  if (!s || menu_keys::read(*s, menu_keys::MusicOff) != 1) return;
  if (auto* source = object().get_component<engine::AudioSource>()) source->stop();
}

}  // namespace game
