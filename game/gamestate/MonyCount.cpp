/*
 * Keeps the money as a float and shows it as a rounded, padded number. An addition just records
 * its start and amount and enables the behaviour; the frame step then moves the money, redraws it
 * through ShowMony, which also updates the stored record, and disables the behaviour at the
 * target. A taxi fare must be worked out first and is then paid as an ordinary addition.
 */
#include "game/gamestate/MonyCount.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/ui/UiText.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/SaveSlots.h"
#include "game/gamestate/SettingsKeys.h"

namespace game {
namespace {

constexpr float kRollSpeed = 2;  // an addition rolls over 1/kRollSpeed seconds

int rounded(float v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

std::string MonyCount::counter_text(int amount, int digits) {
  // A debt keeps its sign in front of the zeros: "-00000300", not "00000-300".
  const std::string sign = amount < 0 ? "-" : "";
  // Widened before negating, because the lowest int has no positive counterpart.
  std::string number = std::to_string(amount < 0 ? -static_cast<long long>(amount) : amount);
  const int pad = digits - static_cast<int>(sign.size() + number.size());
  return sign + (pad > 0 ? std::string(static_cast<size_t>(pad), '0') : "") + number;
}

GameState* MonyCount::game_state() const {
  return object().get_component<GameState>();
}

void MonyCount::on_first_frame() {
  if (!started_) {
    GameState* gs = game_state();
    const int positions = gs ? static_cast<int>(gs->ScenesLevel.size()) : 0;
    start_run(read_run_start(stored_settings(world()), positions));
  }
}

void MonyCount::start_run(const RunStart& start) {
  started_ = true;
  if (start.new_game)
    Mony = 0;
  else if (start.slot != 0 || start.has_money)
    Mony = start.money;
  IndexLastSave = start.slot;
  ShowMony();
  // The counter only needs its frame while an addition rolls.
  if (!courentMony) set_enabled(false);
}

void MonyCount::ShowMony() {
  showMony = rounded(Mony);
  SumMonys = counter_text(showMony, static_cast<int>(MaxNumMony));
  if (TxtMony) TxtMony->text = SumMonys;
  // Once the story has moved past the continue record, its money follows every change: the
  // amount a roll ends on is stored as it starts, so a game killed mid-roll keeps all of it.
  engine::Settings* s = stored_settings(world());
  GameState* gs = game_state();
  const float settled = settled_money();
  // The settled amount stays the same during a roll, so this comparison limits a roll to one write
  // instead of one per frame.
  if (s && gs && get(s, keys::SaveContineu) < gs->CinematicsLevelsCount &&
      get(s, keys::SaveMony) != settled)
    set(s, keys::SaveMony, settled);
}

void MonyCount::AddMony(float getAddMony) {
  if (courentMony) return;  // one addition at a time; this one is lost
  // A NaN would end the roll at once and become the money, then reach the store.
  if (!std::isfinite(getAddMony)) {
    engine::log::warn("MonyCount: an addition of " + std::to_string(getAddMony) +
                      " is not an amount; the money stays " + std::to_string(showMony));
    return;
  }
  // The target counts from the rounded money, so a fraction is dropped: 10.4 plus 5 settles at 15.
  fristMony = rounded(Mony);
  changeMony = getAddMony;
  courentMony = true;
  set_enabled(true);
}

void MonyCount::after_frame() {
  if (!courentMony) {
    set_enabled(false);
    return;
  }
  const float target = static_cast<float>(fristMony) + changeMony;
  // Compares with the shown number. From 100, adding 50 at 0.02 s a frame moves 2 per frame and
  // shows 150 after 25 frames.
  const bool rolling = changeMony > 0 ? target > static_cast<float>(showMony)
                                      : target < static_cast<float>(showMony);
  if (rolling) {
    Mony += changeMony * dt() * kRollSpeed;
    ShowMony();
    return;
  }
  // Removes any overshoot of the last step. ShowMony must run before changeMony is cleared, or the
  // settled amount would fall back to fristMony and be stored.
  Mony = target;
  ShowMony();
  changeMony = 0;
  courentMony = false;
  set_enabled(false);
}

void MonyCount::TaxiCalMony(engine::SceneObject* GetFristLoc, engine::SceneObject* GetEndLoc) {
  // The negated test also rejects a NaN rate; on any refusal the previous fare stays.
  if (!GetFristLoc || !GetEndLoc || !(TaxiMonyFrist > 0)) return;
  // At 8 metres per unit, a 400 metre ride costs 50.
  FinalCash = engine::distance(GetFristLoc->position(), GetEndLoc->position()) / TaxiMonyFrist;
}

void MonyCount::TaxiEndGetMony() {
  AddMony(FinalCash);
}

void MonyCount::list_fields(engine::FieldList& f) {
  f.add("MaxNumMony", MaxNumMony);
  f.add("Mony", Mony);
  f.add("TxtMony", TxtMony);
  f.add("IndexLastSave", IndexLastSave);
  f.add("showMony", showMony);
  f.add("fristMony", fristMony);
  f.add("changeMony", changeMony);
  f.add("courentMony", courentMony);
  f.add("SumMonys", SumMonys);
  f.add("TaxiMonyFrist", TaxiMonyFrist);
  f.add("FinalCash", FinalCash);
}

void MonyCount::list_methods(engine::MethodList& m) {
  m.add("AddMony", [this](const engine::MethodArg& a) { AddMony(engine::arg_float(a)); });
  m.add("TaxiEndGetMony", [this] { TaxiEndGetMony(); });
  m.add("ShowMony", [this] { ShowMony(); });
}

}  // namespace game
