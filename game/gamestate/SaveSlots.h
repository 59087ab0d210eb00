#pragma once
// The player's progress in the stored settings: the continue record that
// save-point levels raise by themselves, and the numbered save slots that the
// pause menu fills and the main menu lists and loads.
//
// A slot is read whole and checked before anything uses it: a slot whose
// value is damaged (not a number, missing, out of range) is reported with the
// slot, the key and the value, is never loaded, and nothing is written
// because of it, so the other slots and the continue record stay as stored.
#include <string>
#include <vector>

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace game {

class LoadingScene;

inline constexpr const char* kPlayScene = "LightAndPlayerSens";

// One numbered save slot (numbers start at 1; 0 stands for the continue record).
struct SaveSlot {
  int number = 0;
  std::string label;       // local date and time of the save; "" for an empty slot
  int story_position = 0;  // where in the story it was saved
  float money = 0;
  bool empty() const { return label.empty(); }
};

// A slot as read back from the store.
struct SlotRead {
  SaveSlot slot;
  std::string problem;  // "" when readable; else what is wrong, naming the slot, key and value
  bool ok() const { return problem.empty(); }
  bool loadable() const { return ok() && !slot.empty(); }
};

// Reads and checks slot `number`. With `story_positions` > 0 a saved position must be below it.
SlotRead read_save_slot(const engine::Settings* s, int number, int story_positions = 0);
// Slots 1 to `count`, in order.
std::vector<SlotRead> list_save_slots(const engine::Settings* s, int count,
                                      int story_positions = 0);
// Stores the slot's label, position and money, and makes it the most recent save ("LastSave"),
// in one write: a game killed meanwhile keeps the slot as it was before.
void write_save_slot(engine::Settings* s, const SaveSlot& slot);

// A level that is a save point: the continue record takes `story_position` when that is
// higher than the record, and "LastSave" goes back to the continue record. True when raised.
bool record_save_point(engine::Settings* s, int story_position);
// A new game starts a new continue record at the story's start with no money.
void start_new_continue_record(engine::Settings* s);

// Where a game run starts, read from the store at its first frame: a new game, the slot the
// main menu asked for ("LoadIndex"), else the most recent save ("LastSave"), else the continue
// record. A slot that cannot be used is reported and the run starts from the continue record.
struct RunStart {
  bool new_game = false;
  int slot = 0;  // the slot loaded; 0: the continue record (or a new game)
  int story_position = 0;
  bool has_money = true;  // false: the continue record holds no money; keep the current amount
  float money = 0;
  std::string problem;  // why the slot asked for was not used ("" when it was, or none was asked)
};
RunStart read_run_start(const engine::Settings* s, int story_positions = 0);

// What the main menu calls to play a slot: checks slot `number`, stores it as the slot the
// next run loads ("LoadIndex") and loads the play scene, through `loading`'s bar when given.
// A slot that is empty or damaged is refused: the returned text says why (also logged), and
// nothing is stored or loaded. "" when the run is on its way.
std::string load_save_slot(engine::World& world, int number, LoadingScene* loading = nullptr);

// Logs a slot's problem as a warning, once per problem for the whole session: the menu and
// every restart meet the same damaged slot again.
void warn_slot_problem(const std::string& problem);

// The local date and time a slot is labelled with.
std::string slot_label_now();

}  // namespace game
