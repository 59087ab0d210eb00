#pragma once
// Stored settings: the player's options and progress as key -> int, float or
// text, kept in an SQLite file in the user's data folder.
//
// Every write goes straight to the store in its own transaction, so a write is
// visible to every later read at once and a process killed at any moment loses
// at most the write in flight. Before a scene load and before quitting the
// store is also flushed into the main file (durable across a power cut).
//
// A store that cannot be opened or fails its integrity check is never
// overwritten: it is moved aside under a timestamped name, the log says so in
// one line, and the game runs on defaults with a fresh store.
#include <map>
#include <string>
#include <variant>

#include "engine/core/System.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class World;

class Settings : public System {
 public:
  // Opens (or creates) "settings.db" in `data_dir`; empty means the user's data
  // folder (see default_data_dir). Never fails: problems are logged and the
  // game goes on with defaults, in memory if no store can be made at all.
  explicit Settings(const std::string& data_dir = "");
  ~Settings() override;
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  const char* name() const override { return "Settings"; }

  // Absent keys give `def`. A value stored with another type is converted:
  // int <-> float (floats round to the nearest int), numbers read as text in
  // their shortest form, text that is not a number reads as `def`.
  int get_int(const std::string& key, int def = 0) const;
  float get_float(const std::string& key, float def = 0) const;
  std::string get_text(const std::string& key, std::string def = "") const;

  void set_int(const std::string& key, int value);
  void set_float(const std::string& key, float value);
  void set_text(const std::string& key, const std::string& value);

  bool has(const std::string& key) const;
  void remove(const std::string& key);

  // Writes made between begin_together() and end_together() reach the store as
  // one: a process killed before end_together() returns keeps none of them, one
  // killed after keeps them all. Pairs may nest; the outermost pair commits.
  // False (logged) when the commit failed: the values hold for this session only.
  void begin_together();
  bool end_together();

  // Pushes every committed write into the main file. False (logged) on failure.
  bool save();

  void before_scene_load(World&) override { save(); }
  void before_quit(World&) override { save(); }
  void before_pause(World&) override { save(); }

  // The store's file; empty when running in memory only.
  const std::string& path() const { return path_; }
  bool persistent() const { return db_ != nullptr && !read_only_; }
  // The stored values were read from a folder that takes no writes: changes stay in memory.
  bool read_only() const { return read_only_; }
  // Where a broken store was moved to when this one was opened; empty if none.
  const std::string& set_aside_path() const { return set_aside_; }

  // $XDG_DATA_HOME/boulevard, else ~/.local/share/boulevard; empty if neither is known.
  static std::string default_data_dir();

 private:
  using Value = std::variant<int, float, std::string>;

  bool open_store(const std::string& file, std::string& reason, bool& in_use);
  bool check_and_load(std::string& reason);
  bool check_store(std::string& reason);
  bool check_schema(std::string& reason);
  bool load_values(std::string& reason);
  bool read_only_table_missing() const;
  void open_read_only(const std::string& file, const std::string& why);
  bool prepare_statements(std::string& reason);
  void close_store();
  void replace_broken_store(const std::string& file, const std::string& reason);
  std::string move_aside(const std::string& file);
  void write(const std::string& key, const Value& value);
  void report_write(bool ok, const std::string& key);
  const Value* find(const std::string& key) const;

  std::map<std::string, Value, std::less<>> values_;  // the stored values, kept in step
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::string path_;
  std::string set_aside_;
  bool read_only_ = false;      // opened read-only: writes are kept in memory
  bool write_failing_ = false;  // a failed write was logged; quiet until one succeeds
  int together_depth_ = 0;      // open begin_together() calls
  bool together_open_ = false;  // the store's transaction for them is open
};

// Adds the settings to the world (or returns the ones already there).
Settings* install_settings(World& world, const std::string& data_dir = "");

}  // namespace engine
