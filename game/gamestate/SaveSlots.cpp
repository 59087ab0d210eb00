/*
 * Checks, stores and picks the progress a run starts from: numbered slots and the continue record.
 * Slots are read through read_save_slot, which fills in either the values or a problem text.
 * load_save_slot checks a slot and hands its number to the next run through the stored LoadIndex;
 * read_run_start then reads and checks the slot afresh. Functions that change several keys do so
 * between begin_together and end_together, so position, money and LastSave change as one set.
 */
#include "game/gamestate/SaveSlots.h"

#include <charconv>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemServices.h"
#include "game/frontend/LoadingScene.h"
#include "game/gamestate/SettingsKeys.h"

namespace game {
namespace {

// The stored value as a finite number, from its text form; false when it is not one.
bool stored_number(const engine::Settings& s, const std::string& key, double& out) {
  std::string text = s.get_text(key);
  std::string_view v = text;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (v.empty()) return false;
  // The whole text must be used up, so "12abc" fails, and the finite test turns away "inf" and
  // "nan", which from_chars accepts. For "12abc" out already holds 12 when false is returned, so
  // callers must go by the result.
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && end == v.data() + v.size() && std::isfinite(out);
}

std::string quoted(const std::string& key) {
  return "\"" + key + "\"";
}

std::string slot_problem(int number, const std::string& what) {
  return "save slot " + std::to_string(number) + " is damaged: " + what;
}

}  // namespace

SlotRead read_save_slot(const engine::Settings* s, int number, int story_positions) {
  SlotRead r;
  r.slot.number = number;
  if (number < 1) {
    r.problem = "there is no save slot " + std::to_string(number) + " (slots start at 1)";
    return r;
  }
  if (!s) return r;  // no store: every slot is empty
  r.slot.label = get(s, keys::SaveProfName, number);
  // The label alone decides whether a slot is in use: leftover level or money values under an
  // unlabelled slot raise no problem.
  if (r.slot.empty()) return r;

  const std::string level_key = keys::SaveProfLevel.name(number);
  const std::string money_key = keys::SaveProfMony.name(number);
  double level = 0, money = 0;
  // The first check that fails gives the text. A level of "3" or "3.0" passes and "3.5" does not;
  // with story_positions 10 the highest level taken is 9, and with 0 there is no upper limit.
  if (!s->has(level_key)) {
    r.problem = slot_problem(number, quoted(level_key) + " is missing");
  } else if (!stored_number(*s, level_key, level) || level != std::floor(level)) {
    r.problem = slot_problem(number, quoted(level_key) + " holds \"" + s->get_text(level_key) +
                                         "\", not a story position");
  } else if (level < 0 || (story_positions > 0 && level >= story_positions)) {
    r.problem = slot_problem(number, quoted(level_key) + " holds " + s->get_text(level_key) +
                                         ", outside the story's positions 0 to " +
                                         std::to_string(story_positions - 1));
  } else if (!s->has(money_key)) {
    r.problem = slot_problem(number, quoted(money_key) + " is missing");
  } else if (!stored_number(*s, money_key, money)) {
    r.problem = slot_problem(number, quoted(money_key) + " holds \"" + s->get_text(money_key) +
                                         "\", not an amount of money");
  }
  // After a problem the position and money stay 0, but number and label may already be filled, so
  // callers must test ok() before using the values.
  if (!r.ok()) return r;
  r.slot.story_position = static_cast<int>(level);
  r.slot.money = static_cast<float>(money);
  return r;
}

std::vector<SlotRead> list_save_slots(const engine::Settings* s, int count, int story_positions) {
  std::vector<SlotRead> out;
  for (int n = 1; n <= count; ++n) out.push_back(read_save_slot(s, n, story_positions));
  return out;
}

void write_save_slot(engine::Settings* s, const SaveSlot& slot) {
  if (!s || slot.number < 1) return;
  s->begin_together();
  set(s, keys::SaveProfName, slot.number, slot.label);
  set(s, keys::SaveProfLevel, slot.number, slot.story_position);
  set(s, keys::SaveProfMony, slot.number, slot.money);
  set(s, keys::LastSave, slot.number);
  s->end_together();
}

bool record_save_point(engine::Settings* s, int story_position) {
  // Only a higher position counts: with the record at 5, reaching 5 again changes nothing, not
  // even LastSave, while 6 raises it.
  if (!s || story_position <= get(s, keys::SaveContineu)) return false;
  s->begin_together();
  set(s, keys::SaveContineu, story_position);
  set(s, keys::LastSave, 0);
  s->end_together();
  return true;
}

void start_new_continue_record(engine::Settings* s) {
  if (!s) return;
  // The position is set directly because record_save_point can only raise it. Money is stored as 0
  // because a record without money tells the run to keep its current amount.
  s->begin_together();
  set(s, keys::SaveContineu, 0);
  set(s, keys::SaveMony, 0.0f);
  set(s, keys::LastSave, 0);
  s->end_together();
}

RunStart read_run_start(const engine::Settings* s, int story_positions) {
  RunStart r;
  if (get(s, keys::NewGameAgain) != 0) {
    r.new_game = true;
    return r;
  }
  const int load_index = get(s, keys::LoadIndex);
  // With LoadIndex 3 and LastSave 1, slot 3 is tried; if it cannot be used, the run falls back to
  // the continue record, not to slot 1.
  const int slot = load_index != 0 ? load_index : get(s, keys::LastSave);
  if (slot != 0) {
    SlotRead read = read_save_slot(s, slot, story_positions);
    // An empty slot is no problem to read_save_slot, but here one was asked for by number, so it
    // has to be reported.
    if (read.ok() && read.slot.empty())
      read.problem = "save slot " + std::to_string(slot) + " is empty";
    if (read.ok()) {
      r.slot = slot;
      r.story_position = read.slot.story_position;
      r.money = read.slot.money;
      return r;
    }
    r.problem = read.problem + "; the game goes on from the continue record";
  }
  r.story_position = get(s, keys::SaveContineu);
  double money = 0;
  r.has_money = s && stored_number(*s, std::string(keys::SaveMony.name), money);
  r.money = static_cast<float>(money);
  return r;
}

std::string load_save_slot(engine::World& world, int number, LoadingScene* loading) {
  engine::Settings* s = stored_settings(world);
  // Without a store the slot reads as empty and is refused below. No position count is passed, so
  // a level past the story's end is left for read_run_start to catch when it is given one.
  SlotRead r = read_save_slot(s, number);
  if (r.ok() && r.slot.empty()) r.problem = "save slot " + std::to_string(number) + " is empty";
  if (!r.ok()) {
    warn_slot_problem(r.problem + "; it is not loaded");
    return r.problem;
  }
  set(s, keys::LoadIndex, number);
  // LoadIndex has to be stored before the scene is asked for, because the new run reads it at its
  // first frame.
  if (loading)
    loading->LoadScene(kPlayScene);
  else
    world.load_scene(kPlayScene, engine::LoadMode::Single);
  world.time().time_scale = 1;
  return "";
}

void warn_slot_problem(const std::string& problem) {
  // Matching is on the full text, so the same damage told with two different endings, by
  // load_save_slot and from read_run_start, counts as two problems.
  static std::set<std::string> told;
  if (!problem.empty() && told.insert(problem).second) engine::log::warn(problem);
}

std::string slot_label_now() {
  return engine::SystemServices::local_date_time();
}

}  // namespace game
