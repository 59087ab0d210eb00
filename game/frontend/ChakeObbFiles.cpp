/*
 * Looks up each required scene and template by name in the world and gathers the absent ones in
 * missing_. The flag, the text and the log entry all derive from that list, so SetStart must run
 * after the world's content is registered, and its result is a snapshot until it runs again.
 */
#include "game/frontend/ChakeObbFiles.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiText.h"

namespace game {
namespace {
constexpr size_t kShownOnScreen = 3;  // missing pieces named on the screen
}  // namespace

void ChakeObbFiles::SetStart() {
  // Lets the check be repeated without listing old gaps twice.
  missing_.clear();
  engine::World& w = world();
  for (const std::string& scene : RequiredScenes)
    if (!w.scenes().has(scene)) missing_.push_back("scene \"" + scene + "\"");
  for (const std::string& name : RequiredTemplates)
    if (!w.find_template(name)) missing_.push_back("template \"" + name + "\"");
  // With both required lists empty nothing can be missing, so the check passes.
  NeedDowanloadObb = !missing_.empty();
  text_ = "Data Find";
  if (!NeedDowanloadObb) {
    text_ += " Is Update";
    engine::log::info("data check: " + std::to_string(RequiredScenes.size()) + " scenes and " +
                      std::to_string(RequiredTemplates.size()) + " templates are all there");
  } else {
    text_ += " Need To Update:";
    std::string list;
    for (size_t i = 0; i < missing_.size(); ++i) {
      list += (i ? ", " : " ") + missing_[i];
      // The screen names the first few; the log has them all.
      if (i < kShownOnScreen) text_ += (i ? ", " : " ") + missing_[i];
    }
    // With five missing, the screen names three and adds "and 2 more".
    if (missing_.size() > kShownOnScreen)
      text_ += " and " + std::to_string(missing_.size() - kShownOnScreen) + " more";
    engine::log::error("data check: the game's data was not all generated; missing" + list);
  }
  // The label is optional; text_ keeps the result either way.
  if (TxtGetObb) TxtGetObb->text = text_;
}

void ChakeObbFiles::list_fields(engine::FieldList& f) {
  f.add("TxtGetObb", TxtGetObb);
  f.add("NeedDowanloadObb", NeedDowanloadObb);
  f.add("RequiredScenes", RequiredScenes);
  f.add("RequiredTemplates", RequiredTemplates);
}

void ChakeObbFiles::list_methods(engine::MethodList& m) {
  m.add("SetStart", [this] { SetStart(); });
}

}  // namespace game
