#pragma once
// A projector (a lamp's pool of light on the street) drawn only while its
// object is on screen.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Projector;
}

namespace game {

class ProjectorRenderDeactive : public engine::Behaviour {
  ENGINE_COMPONENT(ProjectorRenderDeactive)
 public:
  engine::Ref<engine::Projector> Prj;  // the projector on the same object

  void on_create() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void list_fields(engine::FieldList& f) override;

 private:
  engine::Projector* projector();
};

}  // namespace game
