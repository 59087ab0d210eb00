#pragma once
// Walks its object's navigation agent after a target, wherever it goes.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

class kofti : public engine::Behaviour {
  ENGINE_COMPONENT(kofti)
 public:
  engine::Ref<engine::NavMeshAgent> Agent;  // the agent on this object
  engine::Ref<engine::SceneObject> target;  // where it heads

  void on_first_frame() override;
  void on_frame() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
