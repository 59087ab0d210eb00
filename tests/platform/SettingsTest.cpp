/*
 * Exercises engine::Settings, a key-value store kept in a SQLite file named settings.db, through
 * its public calls and the bytes it leaves on disk. A common path is to write with one Settings,
 * let its scope end, and open a second on the same folder, so that the values checked come from
 * the file and not from memory. Crash tests write from a forked child that is then killed, and
 * broken-store tests plant bytes before opening. Small guard classes change the folder, the disk
 * or the environment and undo it when they go. Declaration order matters: a Settings must go
 * before the guard beneath it, and the guard before the TempDir.
 */
#include "engine/platform/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/platform/TempDir.h"
#include "tests/platform/TextShape.h"

using engine::LogCapture;
using engine::Settings;
using test::TempDir;

namespace {

// Runs PRAGMA integrity_check on a store with a connection of its own.
std::string integrity_of(const std::string& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  // Opening read-only keeps the check from creating a missing file, which stays "cannot open".
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    // integrity_check answers with the single row "ok" for a sound file, otherwise with
    // descriptions of the damage, so the first row is enough for a verdict.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
      verdict = sqlite3_errmsg(db);
    sqlite3_finalize(st);
  }
  // SQLite can hand back a connection even when opening failed, so it is closed on both paths;
  // closing null does nothing. The verdict is already a copy and outlives the connection.
  sqlite3_close(db);
  return verdict;
}

// A real store with enough rows to span several pages, closed, as its bytes.
std::string bytes_of_a_full_store() {
  TempDir dir;
  {
    Settings s(dir.path());
    // 300 values of 40 characters make 12,000 bytes before keys and overhead. The fill letter
    // cycles through the alphabet, so row 27 holds forty 'b's.
    for (int i = 0; i < 300; ++i)
      s.set_text("SaveProfName" + std::to_string(i), std::string(40, 'a' + i % 26));
  }
  return test::read_bytes(dir.file("settings.db"));
}

// The bytes of a SQLite file made by `sql`: another program's database, or a store of
// another shape than the game's.
std::string bytes_of_database(const char* sql) {
  TempDir dir;
  sqlite3* db = nullptr;
  sqlite3_open(dir.file("other.db").c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  // Closed before the bytes are read, so that the file is complete.
  sqlite3_close(db);
  return test::read_bytes(dir.file("other.db"));
}

}  // namespace

// ---- Values by type --------------------------------------------------------------------

using Stored = std::variant<int, float, std::string>;

// The alternative held by `value` selects which setter and which getter a case goes through.
struct RoundTrip {
  const char* key;
  Stored value;
};

// Both helpers pick the type by the same chain: get_if gives null unless that alternative is held,
// and what is neither int nor float is text. A case is therefore read back with the getter that
// matches its setter.
class SettingsRoundTrip : public testing::Test {
 protected:
  static void write(Settings& s, const RoundTrip& c) {
    if (auto* i = std::get_if<int>(&c.value))
      s.set_int(c.key, *i);
    else if (auto* f = std::get_if<float>(&c.value))
      s.set_float(c.key, *f);
    else
      s.set_text(c.key, std::get<std::string>(c.value));
  }
  static void expect_reads_back(const Settings& s, const RoundTrip& c) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(s.has(c.key));
    // The fallbacks -5 and "default" are not values of any case, so a lost key cannot pass as a
    // value that was read.
    if (auto* i = std::get_if<int>(&c.value))
      EXPECT_EQ(s.get_int(c.key, -5), *i);
    else if (auto* f = std::get_if<float>(&c.value))
      EXPECT_EQ(s.get_float(c.key, -5), *f);  // exactly: no precision lost
    else
      EXPECT_EQ(s.get_text(c.key, "default"), std::get<std::string>(c.value));
  }

  // Chosen for the edges: both ends of int, zero, floats that short decimal text would round,
  // non-ASCII text, and the empty string as value and as key. The key with quotes and SQL in it
  // would break a store that pasted keys into its statements.
  const std::vector<RoundTrip> cases_ = {
      {"LoadIndex", 3},
      {"SaveMony", INT_MAX},
      {"CountReport", INT_MIN},
      {"MusicOff", 0},
      {"RenderDis", 0.1f},
      {"MaxDisLOD", -1234.5678f},
      {"SetTextureQuality", 1e-30f},
      {"SaveProfName1", std::string("\u0639\u0644\u06cc \u0631\u0636\u0627")},
      {"LastSave", std::string("2024-03-05 07:08:09")},
      {"language", std::string("")},
      {"key with 'quotes'; DROP TABLE settings; --", std::string("value \"with\" quotes")},
      {"", std::string("an empty key is a key too")},
  };
};

TEST_F(SettingsRoundTrip, ValuesReadBackByTypeAtOnceAndAfterReopening) {
  TempDir dir;
  {
    Settings s(dir.path());
    ASSERT_TRUE(s.persistent());
    // Checks each value right after its write; the loop after reopening then finds any row that a
    // later write disturbed.
    for (const auto& c : cases_) {
      write(s, c);
      expect_reads_back(s, c);
    }
  }
  Settings reopened(dir.path());
  for (const auto& c : cases_) expect_reads_back(reopened, c);
  EXPECT_EQ(integrity_of(dir.file("settings.db")), "ok");
}

TEST_F(SettingsRoundTrip, ALaterWriteOfAnotherTypeReplacesTheValue) {
  TempDir dir;
  {
    Settings s(dir.path());
    s.set_int("SeveRes", 720);
    s.set_text("SeveRes", "1280x720");
    EXPECT_EQ(s.get_text("SeveRes"), "1280x720");
    // "1280x720" starts with digits, yet the whole text must be a number to convert, so the
    // caller's default comes back and not 1280.
    EXPECT_EQ(s.get_int("SeveRes", -1), -1) << "the text is not a number";
  }
  Settings reopened(dir.path());
  EXPECT_EQ(reopened.get_text("SeveRes"), "1280x720");
}

TEST(SettingsStore, AbsentKeysGiveTheDefaultGivenOrZero) {
  TempDir dir;
  Settings s(dir.path());
  EXPECT_FALSE(s.has("SaveMony"));
  EXPECT_EQ(s.get_int("SaveMony"), 0);
  EXPECT_EQ(s.get_int("SaveMony", 2500), 2500);
  EXPECT_EQ(s.get_float("RenderDis"), 0.0f);
  EXPECT_EQ(s.get_float("RenderDis", 350.0f), 350.0f);
  EXPECT_EQ(s.get_text("SaveProfName0"), "");
  EXPECT_EQ(s.get_text("SaveProfName0", "empty"), "empty");
}

TEST(SettingsStore, RemovedKeysAreGoneNowAndAfterReopening) {
  TempDir dir;
  {
    Settings s(dir.path());
    s.set_int("NewGameAgain", 1);
    s.set_int("StoryLevelNum", 4);
    s.remove("NewGameAgain");
    // Removing a key that was never stored must leave the others alone; StoryLevelNum is checked
    // for that after reopening.
    s.remove("NeverStored");
    EXPECT_FALSE(s.has("NewGameAgain"));
    EXPECT_EQ(s.get_int("NewGameAgain", 9), 9);
  }
  Settings reopened(dir.path());
  EXPECT_FALSE(reopened.has("NewGameAgain"));
  EXPECT_EQ(reopened.get_int("StoryLevelNum"), 4);
}

// One stored value and what each getter must make of it. The text has no nullopt, since ints and
// floats have a text form too.
struct Conversion {
  const char* what;
  Stored stored;
  std::optional<int> as_int;  // nullopt: reads as the default
  std::optional<float> as_float;
  std::string as_text;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const Conversion& c, std::ostream* os) {
  *os << c.what;
}

class SettingsConversion : public testing::TestWithParam<Conversion> {};

TEST_P(SettingsConversion, AValueStoredWithAnotherTypeReadsThroughASensibleConversion) {
  const Conversion& c = GetParam();
  TempDir dir;
  // The first pass writes and reads; its Settings is destroyed at the end of the loop body. The
  // second pass opens the same folder and reads without writing, so the conversions must hold for
  // values loaded from the file as well.
  for (int reopen = 0; reopen < 2; ++reopen) {
    SCOPED_TRACE(reopen ? "after reopening" : "as written");
    Settings s(dir.path());
    if (!reopen) {
      if (auto* i = std::get_if<int>(&c.stored))
        s.set_int("k", *i);
      else if (auto* f = std::get_if<float>(&c.stored))
        s.set_float("k", *f);
      else
        s.set_text("k", std::get<std::string>(c.stored));
    }
    // Neither fallback appears among the expected values, so a getter that gives up is told apart
    // from one that converts.
    constexpr int kDef = -77;
    constexpr float kDefF = -7.5f;
    EXPECT_EQ(s.get_int("k", kDef), c.as_int.value_or(kDef));
    EXPECT_EQ(s.get_float("k", kDefF), c.as_float.value_or(kDefF));
    EXPECT_EQ(s.get_text("k", "def"), c.as_text);
  }
}

// Halves go to the even neighbour: 2.5 gives 2, -3.5 gives -4 and " 7.5 " gives 8. A float beyond
// int's range clamps, as 1e20 does to INT_MAX. Spaces around a number are ignored when it is
// converted but kept in the text, while "12abc" and "inf" count as no number at all.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsConversion,
    testing::Values(
        Conversion{"int", 3, 3, 3.0f, "3"}, Conversion{"negative int", -40, -40, -40.0f, "-40"},
        Conversion{"float", 2.25f, 2, 2.25f, "2.25"},
        Conversion{"float rounds to nearest", 2.75f, 3, 2.75f, "2.75"},
        Conversion{"half rounds to even", 2.5f, 2, 2.5f, "2.5"},
        Conversion{"negative half", -3.5f, -4, -3.5f, "-3.5"},
        Conversion{"huge float clamps", 1e20f, INT_MAX, 1e20f, "1e+20"},
        Conversion{"numeric text", std::string("12"), 12, 12.0f, "12"},
        Conversion{"text with spaces", std::string(" 7.5 "), 8, 7.5f, " 7.5 "},
        Conversion{"plus sign", std::string("+4"), 4, 4.0f, "+4"},
        Conversion{"words", std::string("abc"), std::nullopt, std::nullopt, "abc"},
        Conversion{"number then words", std::string("12abc"), std::nullopt, std::nullopt, "12abc"},
        Conversion{"empty text", std::string(""), std::nullopt, std::nullopt, ""},
        Conversion{"infinity text", std::string("inf"), std::nullopt, std::nullopt, "inf"}),
    [](const testing::TestParamInfo<Conversion>& info) {
      // Test names may not hold spaces, so "half rounds to even" becomes half_rounds_to_even. Two
      // cases whose names differ only in punctuation would collide. The cast is needed because
      // isalnum is undefined for negative char values.
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// ---- Crash safety ----------------------------------------------------------------------

// The child writes in a loop and reports each write once set_int has returned;
// the parent kills it at some moment and checks every reported write is there.
TEST(SettingsStore, AProcessKilledWhileWritingKeepsEveryAcknowledgedWriteAndACleanStore) {
  // Three moments to die: right at the start, early, and after several hundred writes.
  for (int kill_after : {1, 40, 400}) {
    SCOPED_TRACE("killed after " + std::to_string(kill_after) + " acknowledged writes");
    TempDir dir;
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // With its own copy of the read end open, the child would never get an error from writing to
      // a pipe that the parent has closed.
      close(pipe_fds[0]);
      engine::log::set_quiet(true);
      Settings s(dir.path());
      for (int i = 0; i < 1000000; ++i) {
        s.set_int("Level" + std::to_string(i), i);
        s.set_float("Progress", static_cast<float>(i));  // one key rewritten every time
        // Sent after both setters have returned, so a number in the pipe acknowledges Level<i> and
        // Progress together. A write this small to a pipe is atomic, so the parent never sees half
        // a number.
        if (write(pipe_fds[1], &i, sizeof i) != sizeof i) break;
      }
      // Leaves without running the parent's inherited exit handlers or the rest of the test in the
      // child.
      _exit(0);
    }
    // While the parent held a write end, the draining loop below would wait for ever instead of
    // meeting the end of the pipe.
    close(pipe_fds[1]);
    // `last` is the highest acknowledged number: for 40 writes the loop stops once it reaches 39.
    int last = -1, i = 0;
    while (last + 1 < kill_after && read(pipe_fds[0], &i, sizeof i) == sizeof i) last = i;
    // SIGKILL cannot be caught, so no destructor in the child gets to close the store.
    kill(pid, SIGKILL);
    int status = 0;
    // Once the child is reaped it writes no more and its file locks are gone. The numbers still in
    // the pipe are then read, because they were acknowledged too.
    waitpid(pid, &status, 0);
    while (read(pipe_fds[0], &i, sizeof i) == sizeof i) last = i;  // sent before it died
    close(pipe_fds[0]);
    // Makes sure the child was cut off by the signal and did not end by itself.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_GE(last, kill_after - 1);

    EXPECT_EQ(integrity_of(dir.file("settings.db")), "ok");
    LogCapture log;
    Settings s(dir.path());
    EXPECT_TRUE(s.set_aside_path().empty()) << "the store opened clean";
    EXPECT_FALSE(log.contains("cannot be used"));
    int missing = 0;
    // An absent key reads as -1, which equals no k here. Losses are counted, so a bad run gives
    // one failure and not hundreds.
    for (int k = 0; k <= last; ++k)
      if (s.get_int("Level" + std::to_string(k), -1) != k) ++missing;
    EXPECT_EQ(missing, 0);
    float progress = s.get_float("Progress", -1);
    // The child may have stored the next Progress and died before reporting it: with 39
    // acknowledged, 39 and 40 are both right. The loop's numbers stay under a million, where a
    // float holds integers exactly.
    EXPECT_TRUE(progress == last || progress == last + 1) << progress;
  }
}

// A group of writes (a save slot's keys) reaches the store whole or not at all: the child
// opens a group, writes, and either commits it or not before it is killed.
TEST(SettingsStore, AGroupOfWritesKilledBeforeItsEndLeavesNoneAndAfterItLeavesAll) {
  for (bool committed : {false, true}) {
    SCOPED_TRACE(committed ? "killed after the group ended" : "killed inside the group");
    TempDir dir;
    {
      // Closed before the fork, since a SQLite connection must not be carried into a child
      // process. The 3 is the value that an unfinished group has to fall back to.
      Settings s(dir.path());
      s.set_int("SaveProfLevel2", 3);
    }
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipe_fds[0]);
      engine::log::set_quiet(true);
      Settings s(dir.path());
      s.begin_together();
      s.set_text("SaveProfName2", "2026-12-25 08:00:00");
      s.set_int("SaveProfLevel2", 5);
      s.set_float("SaveProfMony2", 1250);
      if (committed) s.end_together();
      char done = 1;
      // Tells the parent that the writes are made and, in the committed run, that the group has
      // ended. The kill therefore falls on a known side of the commit.
      if (write(pipe_fds[1], &done, 1) != 1) _exit(1);
      // Keeps `s` alive until the kill; leaving the block would run its destructor, and the test
      // would no longer be about a crash.
      for (;;) pause();
    }
    close(pipe_fds[1]);
    char done = 0;
    // A child that died early closes the pipe, and read then gives 0 instead of 1.
    ASSERT_EQ(read(pipe_fds[0], &done, 1), 1);
    close(pipe_fds[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Settings s(dir.path());
    EXPECT_TRUE(s.set_aside_path().empty()) << "the store opened clean";
    // The overwritten key must agree with the two new ones: 5 with both present, or 3 with both
    // absent. Any mix means the group was torn.
    EXPECT_EQ(s.has("SaveProfName2"), committed);
    EXPECT_EQ(s.get_int("SaveProfLevel2"), committed ? 5 : 3);
    EXPECT_EQ(s.has("SaveProfMony2"), committed);
  }
}

TEST(SettingsStore, NestedGroupsCommitOnceTheOutermostEnds) {
  TempDir dir;
  Settings s(dir.path());
  s.begin_together();
  s.begin_together();
  s.set_int("LastSave", 2);
  EXPECT_TRUE(s.end_together());
  EXPECT_EQ(s.get_int("LastSave"), 2) << "reads see the group's writes at once";
  EXPECT_TRUE(s.end_together());
  EXPECT_TRUE(s.end_together()) << "an end without a start is harmless";
  // Opened while `s` still lives, so the value must have been committed by the outermost end and
  // not by the destructor.
  Settings reopened(dir.path());
  EXPECT_EQ(reopened.get_int("LastSave"), 2);
}

// ---- Broken stores ---------------------------------------------------------------------

struct BrokenStore {
  const char* what;
  std::string (*bytes)();
};

void PrintTo(const BrokenStore& b, std::ostream* os) {
  *os << b.what;
}

class SettingsBrokenStore : public testing::TestWithParam<BrokenStore> {};

TEST_P(SettingsBrokenStore, IsSetAsideUnderATimestampedNameReportedAndTheGameRunsOnDefaults) {
  TempDir dir;
  const std::string store = dir.file("settings.db");
  const std::string original = GetParam().bytes();
  test::write_bytes(store, original);

  std::string aside;
  {
    // Captures before Settings is made, because the report comes from the constructor.
    LogCapture log;
    Settings s(dir.path());
    aside = s.set_aside_path();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(test::has_shape(aside, store + ".broken-99999999-999999")) << aside;
    // One line must name both paths, the store's and the one it was moved to.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(store), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(aside), std::string::npos) << log.lines()[0];

    EXPECT_FALSE(s.has("SaveProfName0"));
    EXPECT_EQ(s.get_int("SaveMony", 2500), 2500);
    EXPECT_TRUE(s.persistent()) << "writes go to a fresh store";
    s.set_int("SaveMony", 900);
  }
  EXPECT_EQ(test::read_bytes(aside), original) << "the old bytes are kept as they were";

  // The second opening shows that the replacement store is accepted as sound and that the file set
  // aside is not touched again.
  LogCapture log;
  Settings reopened(dir.path());
  EXPECT_TRUE(reopened.set_aside_path().empty());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(reopened.get_int("SaveMony"), 900);
  EXPECT_EQ(test::read_bytes(aside), original);
}

// The cases go from files that are not SQLite at all, through cut and damaged stores, to sound
// databases whose tables do not fit. Their names hold just letters and spaces, as the name maker
// below replaces nothing else.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsBrokenStore,
    testing::Values(BrokenStore{"garbage",
                                [] {
                                  std::string junk(20000, '\0');
                                  // A generator with a fixed seed gives the same junk in every
                                  // run. The top byte is taken because the low bits of such a
                                  // generator repeat quickly.
                                  uint32_t x = 12345;
                                  for (char& c : junk)
                                    c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
                                  return junk;
                                }},
                    BrokenStore{"text", [] { return std::string("SaveMony=100\nlanguage=fa\n"); }},
                    BrokenStore{"truncated",
                                [] {
                                  std::string full = bytes_of_a_full_store();
                                  // The first half keeps SQLite's header, so the file looks right
                                  // until the missing pages are needed.
                                  return full.substr(0, full.size() / 2);
                                }},
                    BrokenStore{"another programs database",
                                [] {
                                  return bytes_of_database(
                                      "CREATE TABLE contacts(name TEXT, phone TEXT);"
                                      "INSERT INTO contacts VALUES('Ana', '555');");
                                }},
                    BrokenStore{"settings without a primary key",
                                [] {
                                  // Without a primary key, SaveMony is here twice, as 10 and as
                                  // 20, and no single answer exists.
                                  return bytes_of_database(
                                      "CREATE TABLE settings(key TEXT, value);"
                                      "INSERT INTO settings VALUES('SaveMony', 10);"
                                      "INSERT INTO settings VALUES('SaveMony', 20);");
                                }},
                    BrokenStore{"settings of other columns",
                                [] {
                                  return bytes_of_database(
                                      "CREATE TABLE settings(id INTEGER PRIMARY KEY, name TEXT,"
                                      " data BLOB, stamp REAL);");
                                }},
                    BrokenStore{"header only",
                                [] { return bytes_of_a_full_store().substr(0, 100); }},
                    BrokenStore{"damaged page",
                                [] {
                                  std::string full = bytes_of_a_full_store();
                                  // With SQLite's default pages of 4096 bytes, this overwrites 56
                                  // bytes shortly after the start of the second page. The first
                                  // page, with the header and the schema, stays whole, so opening
                                  // the file alone does not show the damage.
                                  for (size_t i = 4096 + 8; i < 4096 + 64; ++i) full[i] = '\x7f';
                                  return full;
                                }}),
    [](const testing::TestParamInfo<BrokenStore>& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

// SQLite's own description of damage can hold line breaks, which must not reach the log.
TEST(SettingsStore, ABrokenStoresMessageIsOneLine) {
  TempDir dir;
  std::string full = bytes_of_a_full_store();
  for (size_t i = 4096 + 8; i < 4096 + 64; ++i) full[i] = '\x7f';
  test::write_bytes(dir.file("settings.db"), full);
  LogCapture log;
  Settings s(dir.path());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << log.lines()[0];
}

// A folder that takes no writes: as a player without root sees it, or, for root, a file
// system mounted read-only. Empty when the machine allows neither.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path) : path_(path) {
    if (::geteuid() != 0) {
      // Mode 0555 takes the write permission from the owner too.
      ok_ = ::chmod(path.c_str(), 0555) == 0;
      return;
    }
    // Root writes through any mode: bind the folder onto itself, read-only.
    const std::string q = "'" + path + "'";
    // Kept apart from ok_: when the bind works and the remount fails, the folder is not usable for
    // the test but still has to be unmounted.
    mounted_ = std::system(("mount --bind " + q + " " + q + " 2>/dev/null").c_str()) == 0;
    // A second step, because the read-only flag may be ignored while the bind mount is being made.
    ok_ = mounted_ && std::system(("mount -o remount,bind,ro " + q + " 2>/dev/null").c_str()) == 0;
  }
  // Runs after the Settings declared later in the same scope has closed its files; a mount still
  // in use would refuse to go.
  ~ReadOnlyFolder() {
    if (mounted_)
      std::system(("umount '" + path_ + "' 2>/dev/null").c_str());
    else
      ::chmod(path_.c_str(), 0755);
  }
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false, mounted_ = false;
};

TEST(SettingsStore, InAFolderThatTakesNoWritesTheStoredProgressIsReadAndLeftAsItIs) {
  TempDir dir;
  {
    Settings s(dir.path());
    s.set_int("SaveMony", 4200);
    s.set_text("SaveProfName2", "Chapter 3");
  }
  const std::string before = test::read_bytes(dir.file("settings.db"));
  {
    // Made after the first store is closed and its bytes are taken, so those writes still succeed.
    ReadOnlyFolder ro(dir.path());
    if (!ro.ok()) GTEST_SKIP() << "this machine cannot make a folder read-only";
    LogCapture log;
    Settings s(dir.path());
    EXPECT_TRUE(s.read_only());
    EXPECT_FALSE(s.persistent());
    EXPECT_TRUE(s.set_aside_path().empty());
    EXPECT_EQ(s.get_int("SaveMony"), 4200) << "the player's progress is there to play on";
    EXPECT_EQ(s.get_text("SaveProfName2"), "Chapter 3");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("takes no writes")) << log.lines()[0];
    s.set_int("SaveMony", 10);
    EXPECT_EQ(s.get_int("SaveMony"), 10) << "changes hold for the session";
    EXPECT_EQ(log.lines().size(), 1u) << "and are not an error each";
  }
  // Compared once the folder is writable again: neither the read-only session nor its closing
  // changed a byte. The 10 was held in memory, so 4200 comes back below.
  EXPECT_EQ(test::read_bytes(dir.file("settings.db")), before);
  Settings again(dir.path());
  EXPECT_EQ(again.get_int("SaveMony"), 4200);
}

// A disk with no room left: a small file system of its own, mounted for the test (root only).
class FullDisk {
 public:
  explicit FullDisk(const std::string& path) : path_(path) {
    if (::geteuid() != 0) return;
    // Mounted over the folder, so whatever the test writes at this path lands in 512 KiB of
    // memory.
    ok_ =
        std::system(("mount -t tmpfs -o size=512k tmpfs '" + path + "' 2>/dev/null").c_str()) == 0;
  }
  ~FullDisk() {
    if (ok_) std::system(("umount '" + path_ + "' 2>/dev/null").c_str());
  }
  bool ok() const { return ok_; }
  // Takes every byte that is left.
  void fill() const {
    std::ofstream junk(path_ + "/junk", std::ios::binary);
    const std::string block(64 * 1024, 'x');
    // Stops at the first write that fails. The limit of 64 blocks, 4 MiB in all, is eight times
    // the disk's size and keeps the loop finite.
    for (int i = 0; i < 64 && junk.write(block.data(), block.size()); ++i) {
    }
  }

 private:
  std::string path_;
  bool ok_ = false;
};

TEST(SettingsStore, OnAFullDiskWritesFailWithOneLineAndTheStoredProgressStays) {
  TempDir dir;
  FullDisk disk(dir.path());
  if (!disk.ok()) GTEST_SKIP() << "this machine cannot mount a small file system for the test";
  {
    Settings s(dir.path());
    s.set_int("SaveMony", 4200);
    // The progress must be stored before the disk fills, or its survival would prove nothing.
    ASSERT_TRUE(s.save());
  }
  disk.fill();
  {
    LogCapture log;
    Settings s(dir.path());
    EXPECT_EQ(s.get_int("SaveMony"), 4200);
    // 200 values of 2000 characters come to 400,000 bytes, for which the filled disk has no room.
    for (int i = 0; i < 200; ++i)
      s.set_text("SaveProfName" + std::to_string(i), std::string(2000, 'a' + i % 26));
    EXPECT_EQ(s.get_text("SaveProfName7").size(), 2000u) << "the session keeps what it was given";
    // Said once, whether the store opened read-only or a write found no room.
    EXPECT_TRUE(log.contains("takes no writes") || log.contains("cannot store"));
    EXPECT_LE(log.lines().size(), 2u) << "once for the run of failures, not once a write";
  }
  // Gives the store room again, so the last opening tests what was kept and not how a full disk is
  // handled.
  std::filesystem::remove(dir.file("junk"));
  LogCapture log;
  Settings again(dir.path());
  EXPECT_TRUE(again.set_aside_path().empty()) << "the store is sound";
  EXPECT_EQ(again.get_int("SaveMony"), 4200) << "the progress stored before the disk filled";
}

TEST(SettingsStore, TwoBrokenStoresInOneSecondAreKeptUnderDifferentNames) {
  TempDir dir;
  test::write_bytes(dir.file("settings.db"), "first broken store");
  // The temporary Settings is gone at the end of the statement, so the next write replaces the
  // file of a closed store. The names carry a time to the second, so two quick openings need
  // something more to tell them apart.
  std::string first = Settings(dir.path()).set_aside_path();
  test::write_bytes(dir.file("settings.db"), "second broken store");
  std::string second = Settings(dir.path()).set_aside_path();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(test::read_bytes(first), "first broken store");
  EXPECT_EQ(test::read_bytes(second), "second broken store");
}

TEST(SettingsStore, AFolderThatCannotBeMadeLeavesSettingsWorkingInMemory) {
  TempDir dir;
  test::write_bytes(dir.file("plain-file"), "x");
  LogCapture log;
  // A folder cannot be made beneath a plain file, not even by root, so this fails on any machine
  // without changing permissions.
  Settings s(dir.file("plain-file") + "/data");
  EXPECT_FALSE(s.persistent());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("plain-file/data"));
  s.set_int("MaxAI", 12);
  EXPECT_EQ(s.get_int("MaxAI"), 12);
  // Values read back within the session, yet save() has to admit that nothing reached a disk.
  EXPECT_FALSE(s.save());
}

// ---- Durability at scene loads and quit ------------------------------------------------

// What a copy of the main file alone holds: the write-ahead log is left behind,
// as after a power cut before the log reached the disk.
int value_in_main_file(const TempDir& dir, const std::string& key) {
  TempDir copy;
  // Copies settings.db without its -wal companion. A value that is still in the log reads as -1
  // from the copy.
  std::filesystem::copy_file(dir.file("settings.db"), copy.file("settings.db"));
  Settings s(copy.path());
  return s.get_int(key, -1);
}

TEST(SettingsStore, WritesAreInTheMainFileBeforeASceneLoadTakesEffect) {
  TempDir dir;
  engine::World world;
  Settings* s = engine::install_settings(world, dir.path());
  EXPECT_EQ(engine::install_settings(world, dir.path()), s) << "one store per world";
  int seen_by_scene = -1, in_file_at_load = -1;
  // Both values are taken while the scene is being built; looking after the tick could not tell
  // whether the commit came before or after. If the builder never ran, they would stay at -1.
  world.scenes().add_builder("City", [&](engine::World& w, engine::Scene&) {
    seen_by_scene = w.system<Settings>()->get_int("LoadIndex", -1);
    in_file_at_load = value_in_main_file(dir, "LoadIndex");
  });
  s->set_int("LoadIndex", 2);
  world.load_scene("City");
  world.tick(1 / 60.0f);
  ASSERT_TRUE(world.is_scene_loaded("City"));
  EXPECT_EQ(seen_by_scene, 2) << "a write is visible to the next scene at once";
  EXPECT_EQ(in_file_at_load, 2) << "and already committed to the main file";
}

TEST(SettingsStore, WritesAreInTheMainFileOnceQuitIsRequested) {
  TempDir dir;
  engine::World world;
  Settings* s = engine::install_settings(world, dir.path());
  s->set_text("LastSave", "2024-03-05 07:08:09");
  s->set_int("SaveContineu", 1);
  world.request_quit();
  // Looked up with no tick in between and the world still alive, so request_quit itself must have
  // caused the commit, not a later frame or a destructor.
  EXPECT_EQ(value_in_main_file(dir, "SaveContineu"), 1);
}

TEST(SettingsStore, WritesAreInTheMainFileWhenThePhoneSendsTheGameAway) {
  TempDir dir;
  engine::World world;
  Settings* s = engine::install_settings(world, dir.path());
  s->set_int("SaveMony", 4200);
  // As with quitting, the commit must be done when this call returns, since a paused game may
  // never get another frame.
  world.notify_pause();
  EXPECT_EQ(value_in_main_file(dir, "SaveMony"), 4200);
}

// ---- Where the store lives -------------------------------------------------------------

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied, because the pointer from getenv may stop being valid once setenv runs.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // No old value means the variable did not exist, which is not the same as existing and being
    // empty, so it is unset.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsStore, LivesInTheUsersDataFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // XDG_DATA_HOME counts only when it is an absolute path. Unset, empty or relative, it gives way
  // to .local/share under HOME.
  const Case cases[] = {
      {"/data/xdg", "/home/player", "/data/xdg/boulevard"},
      {nullptr, "/home/player", "/home/player/.local/share/boulevard"},
      {"", "/home/player", "/home/player/.local/share/boulevard"},
      {"relative/xdg", "/home/player", "/home/player/.local/share/boulevard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(Settings::default_data_dir(), c.expected);
  }
}

TEST(SettingsStore, WithNoFolderGivenUsesTheUsersDataFolder) {
  TempDir dir;
  ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
  {
    Settings s;
    EXPECT_EQ(s.path(), dir.path() + "/boulevard/settings.db");
    s.set_int("FristSetRes", 1);
  }
  // Opens the same folder by its explicit path, after the first store has closed, to show that the
  // default choice wrote where path() said.
  EXPECT_EQ(Settings(dir.path() + "/boulevard").get_int("FristSetRes"), 1);
}
