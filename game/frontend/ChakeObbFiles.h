#pragma once
// The data-pack check. The game's world is generated when it starts rather
// than shipped in a pack, so the check asks whether that generation gave
// every scene and object template the game needs, and says which are missing.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class UiText;
}

namespace game {

class ChakeObbFiles : public engine::Behaviour {
  ENGINE_COMPONENT(ChakeObbFiles)
 public:
  engine::Ref<engine::UiText> TxtGetObb;       // what the check found
  bool NeedDowanloadObb = true;                // the game's data is not complete
  std::vector<std::string> RequiredScenes;     // scene names the game loads
  std::vector<std::string> RequiredTemplates;  // object templates the game instantiates

  // Runs the check: fills TxtGetObb and NeedDowanloadObb, logs what is missing.
  void SetStart();
  // What is missing, one entry each ("scene \"CitySens\""); empty when all is there.
  const std::vector<std::string>& missing() const { return missing_; }
  const std::string& text() const { return text_; }

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  std::vector<std::string> missing_;
  std::string text_;
};

}  // namespace game
