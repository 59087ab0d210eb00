/*
 * Checks the text form of input events and its use for driving and recording a run. The format
 * tests work on strings alone: text is parsed into events, and events are formatted back into text
 * that must parse to the same thing. The replay tests let an input system inside a ticking world
 * apply a script, then compare the events handled in each frame. Script frames count from 1, so
 * frame n is found at index n - 1 of what run() returns. A bad line costs only that line and
 * leaves the result ok, while a file that cannot be read makes it not ok.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;

namespace {

// The process id keeps test processes running at the same time from writing to each other's files.
// Within one process the caller has to choose distinct names.
std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("boulevard_input_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

TEST(InputScriptFormat, EveryKindOfEventSurvivesWritingAndReading) {
  const char* text =
      "# a run\n"
      "1 key_down W\n"
      "1 pointer_down 1 120.5 640\n"
      "2 pointer_move 1 130.25 630\n"
      "2 joystick MoveJoy 0.5 -1\n"
      "3 press BtnJump\n"
      "4 release \"Btn Main Menu\"\n"
      "5 pointer_up 1 131 629.75\n"
      "5 key_up W\n"
      "6 wheel 400 300.5 -1.5\n"
      "9 quit\n";
  auto first = engine::parse_input_script(text, "run.txt");
  ASSERT_TRUE(first.ok);
  EXPECT_TRUE(first.errors.empty());
  // The comment line yields no event, so the ten events keep the order of the other lines: index 5
  // is the release and index 8 the wheel.
  ASSERT_EQ(first.script.events.size(), 10u);
  EXPECT_EQ(first.script.events[8].amount, -1.5f);
  EXPECT_EQ(first.script.events[8].position, engine::Vec2(400, 300.5f));
  EXPECT_EQ(first.script.events[1].position, engine::Vec2(120.5f, 640));
  EXPECT_EQ(first.script.events[5].name, "Btn Main Menu");

  // Formats the parsed events and parses them again. Comparing whole events catches a field that
  // is dropped or a number written with too few digits, such as 130.25 turning into 130.2.
  auto second = engine::parse_input_script(engine::format_input_script(first.script), "again");
  EXPECT_TRUE(second.errors.empty());
  EXPECT_EQ(second.script.events, first.script.events);
}

TEST(InputScriptFormat, ClickIsAPressAndAReleaseInTheSameFrame) {
  auto r = engine::parse_input_script("7 click BtnPunchs\n", "s");
  // One line of script becomes two events with the same frame number, the press first.
  ASSERT_EQ(r.script.events.size(), 2u);
  EXPECT_EQ(r.script.events[0].type, InputEventType::ButtonPress);
  EXPECT_EQ(r.script.events[1].type, InputEventType::ButtonRelease);
  EXPECT_EQ(r.script.events[1].frame, 7u);
  EXPECT_EQ(r.script.events[1].name, "BtnPunchs");
}

TEST(InputScriptFormat, FramesWrittenOutOfOrderAreSortedKeepingEachFramesOrder) {
  // The sort has to be stable: B down, B up, A down, A up. If events of equal frames could swap, a
  // key might be lifted before it is pressed and then stay held.
  auto r = engine::parse_input_script("5 key_down A\n2 key_down B\n5 key_up A\n2 key_up B\n", "s");
  ASSERT_EQ(r.script.events.size(), 4u);
  EXPECT_EQ(r.script.events[0].key, Key::B);
  EXPECT_EQ(r.script.events[0].type, InputEventType::KeyDown);
  EXPECT_EQ(r.script.events[1].type, InputEventType::KeyUp);
  EXPECT_EQ(r.script.events[2].key, Key::A);
  EXPECT_EQ(r.script.events[2].type, InputEventType::KeyDown);
}

TEST(InputScriptFormat, BadLinesAreReportedWithTheirLineAndTheRestIsKept) {
  const char* text =
      "1 key_down W\n"
      "x key_down W\n"
      "2 key_down Banana\n"
      "3 pointer_down 1 10\n"
      "4 hover 1 2 3\n"
      "5 press \"unterminated\n"
      "6 pointer_down -2 1 1\n"
      "7 joystick J 3 -4\n"
      "8 wheel 10 10 lots\n";
  auto r = engine::parse_input_script(text, "bad.txt");
  // Skipped lines do not make the parse fail, so callers have to look at errors as well as ok.
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.errors.size(), 7u);
  EXPECT_EQ(r.errors[6], "bad.txt:9: wheel: the clicks must be a number, found \"lots\"");
  EXPECT_EQ(r.errors[0], "bad.txt:2: frame number expected, found \"x\"");
  EXPECT_EQ(r.errors[1], "bad.txt:3: unknown key \"Banana\"");
  EXPECT_NE(r.errors[2].find("bad.txt:4:"), std::string::npos);
  EXPECT_EQ(r.errors[3], "bad.txt:5: unknown event \"hover\"");
  EXPECT_EQ(r.errors[4], "bad.txt:6: unterminated quote");
  EXPECT_NE(r.errors[5].find("bad.txt:7:"), std::string::npos);
  ASSERT_EQ(r.script.events.size(), 2u);
  EXPECT_EQ(r.script.events[1].position, engine::Vec2(1, -1));  // joystick clamped to its range
}

TEST(InputScriptFormat, MissingFileOrAFolderIsReportedByPath) {
  auto r = engine::load_input_script("/nonexistent/run.txt");
  // Unlike a bad line, a file that cannot be read leaves nothing to run, so ok is false here.
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], "/nonexistent/run.txt: no such file");
  const std::string folder = std::filesystem::temp_directory_path().string();
  r = engine::load_input_script(folder);
  EXPECT_FALSE(r.ok) << "a folder holds no events";
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], folder + ": is not a file");
}

// Names of UI objects may hold anything a scene file gives them: written and read back,
// each is the same name, so a recording replays.
TEST(InputScriptFormat, NamesWithQuotesBackslashesAndLineBreaksSurviveWritingAndReading) {
  for (const std::string name :
       {"say \"hi\"", "back\\slash", "two\r\nlines", "tab\there", "#hash", "plain", "\"", "a b"}) {
    InputEvent e;
    e.frame = 3;
    e.type = InputEventType::ButtonPress;
    e.name = name;
    const std::string line = engine::format_input_event(e);
    // A script holds one event per line, so a raw line break inside a name would cut the event in
    // two. Formatting has to write it in another way that parsing turns back.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "one line: " << line;
    auto r = engine::parse_input_script(line + "\n", "names.txt");
    // The message reads errors[0], which is fine because gtest evaluates it only after the check
    // has failed, when the list is not empty.
    ASSERT_TRUE(r.errors.empty()) << line << ": " << r.errors[0];
    ASSERT_EQ(r.script.events.size(), 1u) << line;
    EXPECT_EQ(r.script.events[0].name, name) << line;
  }
}

TEST(InputScriptFormat, NonFiniteCoordinatesAreRefused) {
  // The usual C and C++ number parsers accept nan and inf, so a successful conversion is not
  // enough and finiteness needs a check of its own. The fourth line shows that parsing goes on
  // after the refusals.
  auto r = engine::parse_input_script(
      "1 pointer_down 1 nan 10\n2 joystick MoveJoy inf 0\n3 pointer_move 1 5 -inf\n"
      "4 joystick MoveJoy 0.5 0\n",
      "nan.txt");
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0], "nan.txt:1: pointer_down: x and y must be finite numbers");
  ASSERT_EQ(r.script.events.size(), 1u);
  EXPECT_EQ(r.script.events[0].position, engine::Vec2(0.5f, 0));
}

// A binary file given as a script: a short list of what was skipped, in printable text.
TEST(InputScriptFormat, ABinaryFileGivesAShortPrintableListOfSkippedLines) {
  std::string junk;
  for (int i = 0; i < 5000; ++i) {
    // As 37 is odd, this runs through all 256 byte values before repeating, and gives the same
    // junk on every run.
    junk += static_cast<char>((i * 37 + 11) % 256);
    // Adds 556 line breaks, far more lines than the report may name.
    if (i % 9 == 0) junk += '\n';
  }
  auto r = engine::parse_input_script(junk, "junk.bin");
  ASSERT_FALSE(r.errors.empty());
  EXPECT_LE(r.errors.size(), 21u) << "twenty named, the rest counted";
  EXPECT_NE(r.errors.back().find("more lines skipped"), std::string::npos) << r.errors.back();
  for (const std::string& e : r.errors) {
    EXPECT_LT(e.size(), 200u) << e;
    // Reading as unsigned char keeps bytes from 0x80 up positive. Control characters and 0x7f fail
    // the check.
    for (unsigned char c : e) ASSERT_TRUE(c >= 0x20 && c != 0x7f) << "raw byte " << int(c);
  }
}

// Runs `frames` frames with the given options and returns each frame's handled events.
std::vector<std::vector<InputEvent>> run(const engine::InputOptions& options, int frames) {
  // The world lives only as long as this call, so the events are copied out frame by frame and any
  // recording has to be complete by the time it returns.
  engine::World world;
  engine::InputSystem* input = engine::install_input(world, options);
  std::vector<std::vector<InputEvent>> stream;
  for (int i = 0; i < frames; ++i) {
    world.tick(1.0f / 60);
    stream.push_back(input->frame_events());
  }
  return stream;
}

TEST(InputReplay, ScriptedEventsApplyInTheirFramesAndARecordedRunReplaysIdentically) {
  std::string script = temp_path("script.txt");
  std::string recorded = temp_path("recorded.txt");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before run() opens it.
  std::ofstream(script) << "2 key_down W\n"
                           "2 pointer_down 1 100 600\n"
                           "3 pointer_move 1 110 590\n"
                           "3 pointer_down 2 900 100\n"
                           "4 pointer_move 2 950 100\n"
                           "4 pointer_move 2 960.125 101\n"
                           "5 pointer_up 2 960.125 101\n"
                           "5 joystick MoveJoy 0.25 0.75\n"
                           "6 click BtnJump\n"
                           "6 key_up W\n"
                           "8 pointer_up 1 110 590\n";

  engine::InputOptions first;
  first.script_path = script;
  first.record_path = recorded;
  auto original = run(first, 10);
  // Index 0 is frame 1, for which the script has nothing.
  EXPECT_TRUE(original[0].empty());
  ASSERT_EQ(original[1].size(), 2u);
  EXPECT_EQ(original[1][0].frame, 2u);
  EXPECT_EQ(original[1][0].type, InputEventType::KeyDown);
  // Frame 4 moves pointer 2 twice, and both moves are kept instead of being merged into one.
  EXPECT_EQ(original[3].size(), 2u);
  EXPECT_TRUE(original[8].empty());

  engine::InputOptions again;
  again.script_path = recorded;
  auto replayed = run(again, 10);
  // The comparison covers the frame of each event as well as its content, so a recording that is
  // one frame off fails.
  EXPECT_EQ(replayed, original);

  std::remove(script.c_str());
  std::remove(recorded.c_str());
}

TEST(InputReplay, MissingScriptIsLoggedAndTheGameGoesOn) {
  // Created before run() so that it is listening when the script is loaded.
  engine::LogCapture log;
  engine::InputOptions options;
  options.script_path = "/nonexistent/run.txt";
  auto stream = run(options, 3);
  EXPECT_TRUE(log.contains("/nonexistent/run.txt"));
  EXPECT_EQ(stream.size(), 3u);
}

TEST(InputReplay, ScriptSetMidRunSkipsTheFramesAlreadyRun) {
  engine::World world;
  engine::InputSystem* input = engine::install_input(world, {});
  // Runs five frames, so the event for frame 3 is already in the past when the script is set.
  world.simulate(5.0f / 60);
  auto parsed = engine::parse_input_script("3 key_down A\n7 key_down B\n", "late");
  input->set_script(parsed.script);
  world.tick(1.0f / 60);  // frame 6
  world.tick(1.0f / 60);  // frame 7
  // An edge lasts for a single frame, so this has to be read right after the tick of frame 7.
  EXPECT_TRUE(input->key_pressed(Key::B));
  // The late event is dropped, not caught up on. Applied late, it would leave A held, since the
  // script never lifts it.
  EXPECT_FALSE(input->key_held(Key::A));
}

}  // namespace
