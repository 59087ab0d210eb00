/*
 * Keeps settings in a map in memory and mirrors them to one SQLite table. Reads are answered from
 * the map; a write changes the map first and then the table, so a failed store still leaves the
 * value for the session. The constructor decides the mode: a normal store, a read-only one, a
 * fresh one after a broken file is moved aside, or memory alone when db_ stays null. A file is
 * checked before anything is written into it, and its values are loaded before the write
 * statements are prepared. Writes can be grouped in one transaction, and destruction flushes the
 * log before closing.
 */
#include "engine/platform/Settings.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>

#include <SDL.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.db";
constexpr int kBusyTimeoutMs = 250;  // another connection holding the lock: wait at most this long

// Casting a double outside the int range is undefined, so both ends are cut first. NaN would slip
// past both tests; the callers pass finite values.
int clamp_to_int(double d) {
  if (d <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (d >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(d);
}

// Nearest int, halves to even, as the game rounds everywhere.
int round_to_int(double d) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return clamp_to_int(std::nearbyint(d));
}

// Returns a view into the caller's text, which must outlive it; blank text gives an empty view.
std::string_view trim(std::string_view s) {
  const char* space = " \t\r\n";
  size_t b = s.find_first_not_of(space);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(space) - b + 1);
}

// A whole text that is a finite number; false for anything else.
bool parse_number(std::string_view text, double& out) {
  std::string_view s = trim(text);
  // from_chars does not take a leading plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // Requiring the end of the text refuses "12abc", and isfinite refuses "inf" and "nan", which
  // from_chars reads. out may have been written even when this returns false.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

std::string float_text(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Runs a statement that returns at most one interesting row; `first` gets its first column.
int exec(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool got_row = false;
  // Stepping on past the first row lets the statement finish, so an error on a later row is still
  // returned.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (first && !got_row) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      *first = t ? reinterpret_cast<const char*>(t) : "";
    }
    got_row = true;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

// The order of the cases matters: a store that takes no writes or is in use must be recognised
// before the last step, which renames the file.
Settings::Settings(const std::string& data_dir) {
  std::string dir = data_dir.empty() ? default_data_dir() : data_dir;
  if (dir.empty()) {
    log::error("settings: no data folder is known: settings are kept in memory only");
    return;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log::error("settings: cannot create the data folder " + dir + " (" + ec.message() +
               "): settings are kept in memory only");
    return;
  }
  const std::string file = dir + "/" + kFileName;
  std::string reason;
  bool in_use = false;
  // Noted before opening, because opening creates a missing file.
  const bool stored = fs::exists(file, ec);
  // SQLite needs to create its log and lock files beside the database, so a writable file in a
  // closed folder is not enough.
  if (stored && ::access(dir.c_str(), W_OK) != 0) {
    open_read_only(file, "");
    return;
  }
  if (open_store(file, reason, in_use)) {
    path_ = file;
    return;
  }
  // The error code has to be read while the handle is still open.
  const int code = db_ ? sqlite3_errcode(db_) : SQLITE_CANTOPEN;
  close_store();
  // A load that failed halfway may have left values behind.
  values_.clear();
  // A folder or a disk that takes no writes, or has no room left: the file itself may be
  // sound, so it is read as it is, never set aside.
  const bool no_writes = code == SQLITE_READONLY || code == SQLITE_CANTOPEN ||
                         code == SQLITE_FULL || code == SQLITE_IOERR;
  if (stored && no_writes) {
    open_read_only(file, reason);
    return;
  }
  if (in_use) {
    // Another copy of the game holds it: the file is fine, leave it be.
    log::error("settings: the store " + file + " is in use by another process (" + reason +
               "): running on defaults, in memory only");
    return;
  }
  // Still no file after the attempt means it could not be made, so there is nothing to move aside.
  if (!fs::exists(file, ec)) {
    log::error("settings: cannot create the store " + file + " (" + reason +
               "): settings are kept in memory only");
    return;
  }
  replace_broken_store(file, reason);
}

// The stored progress can be read but not written here: read it, and keep this session's
// changes in memory. A store that cannot even be read is left as it is.
void Settings::open_read_only(const std::string& file, const std::string& why) {
  // Immutable: no write-ahead log or lock files are needed beside it.
  const std::string uri = "file:" + file + "?immutable=1";
  std::string reason;
  int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  // Runs the same checks as a normal open, but skips the journal mode, the table creation and the
  // write statements.
  if (rc != SQLITE_OK || !check_store(reason) || !load_values(reason)) {
    if (reason.empty()) reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    close_store();
    values_.clear();
    log::error("settings: the store " + file +
               " is in a folder that takes no writes and cannot "
               "be read (" +
               reason +
               "): running on defaults, in memory only; the file is left "
               "as it is");
    return;
  }
  // From here write() and remove() change the map and stop before touching put_ or delete_, which
  // stay null in this mode.
  read_only_ = true;
  path_ = file;
  log::warn("settings: the data folder of " + file + " takes no writes" +
            (why.empty() ? "" : " (" + why + ")") +
            ": the stored progress is read, and changes this session are not stored");
}

// Needs the store closed. If the rename fails, the old file is not reopened and the session runs
// in memory.
void Settings::replace_broken_store(const std::string& file, const std::string& reason) {
  // Never write over stored progress: keep the old file under a new name.
  set_aside_ = move_aside(file);
  if (set_aside_.empty()) {
    log::error("settings: the store " + file + " cannot be used (" + reason +
               ") nor moved aside: running on defaults, in memory only");
    return;
  }
  std::string fresh_reason;
  bool in_use = false;
  if (!open_store(file, fresh_reason, in_use)) {
    close_store();
    values_.clear();
    log::error("settings: the store " + file + " cannot be used (" + reason + "); moved it to " +
               set_aside_ + "; a fresh store cannot be made (" + fresh_reason +
               "): running on defaults, in memory only");
    return;
  }
  path_ = file;
  log::error("settings: the store " + file + " cannot be used (" + reason + "); moved it to " +
             set_aside_ + " and running on defaults");
}

Settings::~Settings() {
  // Before the close, since it needs the handle; without a writable store it returns at once.
  save();
  close_store();
}

// Tries XDG_DATA_HOME, then HOME, then SDL. An empty result makes the constructor run in memory.
std::string Settings::default_data_dir() {
  // Relative XDG paths are invalid by definition and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/boulevard";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/boulevard";
  // No home (a phone): the platform's own per-app folder.
  if (char* pref = SDL_GetPrefPath("", "boulevard")) {
    // Copied before SDL frees its buffer. Trailing slashes go because the constructor adds its
    // own.
    std::string dir = pref;
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  return {};
}

// On failure db_ may stay open so the caller can read its error code; the caller must then call
// close_store(). in_use is set when a lock was the cause.
bool Settings::open_store(const std::string& file, std::string& reason, bool& in_use) {
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Until the file has passed its check, closing must not write into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (!check_and_load(reason)) {
    int code = sqlite3_errcode(db_);
    in_use = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    return false;
  }
  // The file has passed, so closing may again copy the log into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return true;
}

// The file is sound and is this game's store: an empty database, or one holding only the
// settings table in the shape the game writes. Anything else is set aside, not written into.
bool Settings::check_store(std::string& reason) {
  // A sound database answers with the single row "ok"; otherwise the first problem found becomes
  // the reason.
  std::string verdict;
  if (exec(db_, "PRAGMA integrity_check", &verdict) != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  if (verdict != "ok") {
    for (char& c : verdict)
      if (c == '\n' || c == '\r') c = ' ';  // one line in the log
    reason = "integrity check: " + verdict;
    return false;
  }
  return check_schema(reason);
}

// Reads the schema without changing it. A table of any other name means a foreign database, and
// its names go into the reason for the log.
bool Settings::check_schema(std::string& reason) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                         "'sqlite_%' ORDER BY name",
                         -1, &st, nullptr) != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  std::string others;
  bool has_settings = false;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string name = t ? t : "";
    if (name == "settings")
      has_settings = true;
    else
      others += (others.empty() ? "" : ", ") + name;
  }
  sqlite3_finalize(st);
  if (!others.empty()) {
    reason = "not this game's store: it holds the tables " + others;
    return false;
  }
  if (!has_settings) return true;  // a new store: the table is made next
  // Two columns, the key its primary key; anything else would take duplicate rows.
  if (sqlite3_prepare_v2(db_, "PRAGMA table_info(settings)", -1, &st, nullptr) != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  int columns = 0;
  bool key_is_primary = false, has_value = false;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++columns;
    const char* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const std::string name = n ? n : "";
    // Column 5 of table_info is the position within the primary key, counted from 1, with 0 for a
    // column outside it.
    if (name == "key" && sqlite3_column_int(st, 5) == 1) key_is_primary = true;
    if (name == "value") has_value = true;
  }
  sqlite3_finalize(st);
  if (columns != 2 || !key_is_primary || !has_value) {
    reason =
        "its settings table has the wrong shape (it needs a key that is the primary key, "
        "and a value)";
    return false;
  }
  return true;
}

// check_store() comes first because switching the journal mode already writes to the file. The
// table must exist before the load and before the statements that name it can be prepared.
bool Settings::check_and_load(std::string& reason) {
  if (!check_store(reason)) return false;
  std::string mode;
  if (exec(db_, "PRAGMA journal_mode=WAL", &mode) != SQLITE_OK ||
      exec(db_, "PRAGMA synchronous=NORMAL") != SQLITE_OK ||
      exec(db_,
           "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) "
           "WITHOUT ROWID") != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  if (mode != "wal")
    log::warn("settings: " + std::string(sqlite3_db_filename(db_, "main")) +
              " cannot use a write-ahead log (journal mode " + mode + "); writes are slower");

  if (!load_values(reason)) return false;
  return prepare_statements(reason);
}

bool Settings::load_values(std::string& reason) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
    // A normal open has created the table by now, but a read-only one cannot, so a missing table
    // there counts as no settings.
    if (!read_only_table_missing()) {
      reason = sqlite3_errmsg(db_);
      return false;
    }
    return true;  // an empty database read as it is: nothing stored yet
    reason = sqlite3_errmsg(db_);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    std::string key(k ? k : "", sqlite3_column_bytes(st, 0));
    switch (sqlite3_column_type(st, 1)) {
      case SQLITE_INTEGER:
        // Integers in the file have 64 bits: 5000000000 is cut to 2147483647 instead of wrapping.
        values_[key] = clamp_to_int(static_cast<double>(sqlite3_column_int64(st, 1)));
        break;
      case SQLITE_FLOAT:
        values_[key] = static_cast<float>(sqlite3_column_double(st, 1));
        break;
      case SQLITE_NULL:
        // The key stays absent, so the getters return their default.
        break;
      default: {  // text, or bytes written by something else: read as text
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // The byte count keeps text with embedded zeros whole. It is asked for after the text,
        // whose conversion may change the length.
        values_[key] = std::string(t ? t : "", sqlite3_column_bytes(st, 1));
      }
    }
  }
  sqlite3_finalize(st);
  // The loop also ends on an error. What was read so far stays in values_, and the callers clear
  // it.
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

bool Settings::read_only_table_missing() const {
  sqlite3_stmt* st = nullptr;
  bool missing = true;
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'settings'", -1, &st,
                         nullptr) == SQLITE_OK)
    missing = sqlite3_step(st) != SQLITE_ROW;
  sqlite3_finalize(st);
  return missing;
}

// Both statements are kept for the life of the connection and reused per write. The replace relies
// on key being the primary key, which check_schema() insists on.
bool Settings::prepare_statements(std::string& reason) {
  if (sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1,
                         SQLITE_PREPARE_PERSISTENT, &put_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                         &delete_, nullptr) != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

// Statements go first, because sqlite3_close() refuses while any are open. Finalizing null does
// nothing and the pointers are reset, so calling this twice, or with no store, is fine.
void Settings::close_store() {
  sqlite3_finalize(put_);
  sqlite3_finalize(delete_);
  put_ = delete_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Returns the new name, or an empty string if the main file could not be renamed.
std::string Settings::move_aside(const std::string& file) {
  const std::string base = file + ".broken-" + timestamp();
  std::string aside = base;
  std::error_code ec;
  // A name already taken gets "-2", then "-3", so an earlier kept file is not overwritten.
  for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(file, aside, ec);
  if (ec) return {};
  // The write-ahead log belongs to the old file: a fresh store must not replay it.
  for (const char* suffix : {"-wal", "-shm"})
    if (fs::exists(file + suffix, ec)) fs::rename(file + suffix, aside + suffix, ec);
  return aside;
}

// The pointer leads into values_; use it before the map changes.
const Settings::Value* Settings::find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Converts whatever type is stored: a float of 3.7 and the text " 3.7 " both give 4. Text that is
// not a number and a non-finite float give the default.
int Settings::get_int(const std::string& key, int def) const {
  const Value* v = find(key);
  if (!v) return def;
  if (auto* i = std::get_if<int>(v)) return *i;
  if (auto* f = std::get_if<float>(v)) return std::isfinite(*f) ? round_to_int(*f) : def;
  double d;
  return parse_number(std::get<std::string>(*v), d) ? round_to_int(d) : def;
}

float Settings::get_float(const std::string& key, float def) const {
  const Value* v = find(key);
  if (!v) return def;
  if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
  // Returned as stored, even if not finite, unlike in get_int().
  if (auto* f = std::get_if<float>(v)) return *f;
  double d;
  return parse_number(std::get<std::string>(*v), d) ? static_cast<float>(d) : def;
}

// Numbers are turned into text, so the default is used just for a missing key.
std::string Settings::get_text(const std::string& key, std::string def) const {
  const Value* v = find(key);
  if (!v) return def;
  if (auto* i = std::get_if<int>(v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(v)) return float_text(*f);
  return std::get<std::string>(*v);
}

void Settings::set_int(const std::string& key, int value) {
  write(key, value);
}
void Settings::set_float(const std::string& key, float value) {
  write(key, value);
}
void Settings::set_text(const std::string& key, const std::string& value) {
  write(key, value);
}

// True even if the stored text would not convert to a number.
bool Settings::has(const std::string& key) const {
  return find(key) != nullptr;
}

void Settings::write(const std::string& key, const Value& value) {
  // Done before the store is touched, so readers see the new value whatever happens below.
  values_.insert_or_assign(key, value);
  if (!db_ || read_only_) return;
  // SQLITE_STATIC makes SQLite keep the pointer without copying, so key and value must stay alive
  // until the bindings are cleared below.
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (auto* i = std::get_if<int>(&value))
    sqlite3_bind_int(put_, 2, *i);
  else if (auto* f = std::get_if<float>(&value))
    sqlite3_bind_double(put_, 2, *f);
  else {
    // A reference, not a copy: a copy would be gone at the end of this block, before the step
    // reads it.
    const std::string& t = std::get<std::string>(value);
    sqlite3_bind_text(put_, 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  }
  int rc = sqlite3_step(put_);
  // Makes the statement ready for the next write and ends its hold on the database. The result was
  // taken from the step before.
  sqlite3_reset(put_);
  sqlite3_clear_bindings(put_);
  report_write(rc == SQLITE_DONE, key);
}

// Deleting a key that has no row still counts as success.
void Settings::remove(const std::string& key) {
  values_.erase(key);
  if (!db_ || read_only_) return;
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(delete_);
  sqlite3_reset(delete_);
  sqlite3_clear_bindings(delete_);
  report_write(rc == SQLITE_DONE, key);
}

// write_failing_ remembers that the current run of failures was logged. A success clears it, so
// the next failure is logged again.
void Settings::report_write(bool ok, const std::string& key) {
  if (ok) {
    write_failing_ = false;
  } else if (!write_failing_) {
    // One line per run of failures, not one per frame.
    write_failing_ = true;
    log::error("settings: cannot store \"" + key + "\" in " + path_ + " (" + sqlite3_errmsg(db_) +
               "); the value holds for this session only");
  }
}

void Settings::begin_together() {
  // The depth is counted even without a store, so calls to end_together() still pair up. Inner
  // groups join the outermost one.
  if (together_depth_++ > 0 || !db_) return;
  // IMMEDIATE takes the write lock now, so a busy store shows here and not in the middle of the
  // group.
  together_open_ = exec(db_, "BEGIN IMMEDIATE") == SQLITE_OK;
  if (!together_open_)
    log::error("settings: cannot start a group of writes in " + path_ + " (" + sqlite3_errmsg(db_) +
               "); they are stored one by one");
}

bool Settings::end_together() {
  if (together_depth_ == 0) return true;
  // An inner end returns true without knowing the outcome; the outermost one commits and reports
  // it.
  if (--together_depth_ > 0 || !together_open_) return true;
  together_open_ = false;
  if (exec(db_, "COMMIT") == SQLITE_OK) return true;
  log::error("settings: cannot store a group of writes in " + path_ + " (" + sqlite3_errmsg(db_) +
             "); the values hold for this session only");
  // Ends the failed transaction so later writes do not land in it. The map is not rolled back.
  exec(db_, "ROLLBACK");
  return false;
}

// Copies the write-ahead log into the main file. Writes outside a group are already committed by
// then; false can also mean there is no writable store.
bool Settings::save() {
  if (!db_ || read_only_) return false;
  int frames = 0, copied = 0;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
  // A passive checkpoint does not wait for other connections, so it can succeed with frames left
  // over, which counts as a failure here. Without a write-ahead log both counts are -1 and the
  // test passes.
  if (rc != SQLITE_OK || copied < frames) {
    log::error("settings: cannot flush " + path_ + " (" + sqlite3_errmsg(db_) + ")");
    return false;
  }
  return true;
}

Settings* install_settings(World& world, const std::string& data_dir) {
  // A second call returns the existing settings and ignores data_dir.
  if (Settings* s = world.system<Settings>()) return s;
  return world.add_system(std::make_unique<Settings>(data_dir));
}

}  // namespace engine
