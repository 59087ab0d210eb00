#pragma once
// A knock on its object plays one random impact sound where it struck.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class ObjectHitSounds : public engine::Behaviour {
  ENGINE_COMPONENT(ObjectHitSounds)
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> HitSounds;  // one is picked per knock
  engine::Ref<engine::SceneObject> HitSparcSounds;            // template with an audio source

  void on_contact_begin(const engine::Contact& c) override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
