/*
 * Turns the text form of input events into InputEvent values and back. Loading reads a whole file
 * into memory and hands it to the parser, which cuts each line into words, turns those into one or
 * two events and sorts the result by frame at the end. A bad line gives a message and the parse
 * goes on. Formatting goes the other way and has to keep to the names, argument order and quoting
 * that the parser knows, so a change on one side needs its match on the other.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <type_traits>

namespace engine {
namespace {

constexpr size_t kErrorsListed = 20;  // skipped lines named one by one; the rest are counted

struct TypeName {
  InputEventType type;
  const char* name;
};
// These spellings must match the words parse_line compares against, because the formatter writes
// them and the parser reads them back. "click" has no row: it is stored as a press and a release.
constexpr TypeName kTypeNames[] = {
    {InputEventType::KeyDown, "key_down"},
    {InputEventType::KeyUp, "key_up"},
    {InputEventType::ButtonPress, "press"},
    {InputEventType::ButtonRelease, "release"},
    {InputEventType::PointerDown, "pointer_down"},
    {InputEventType::PointerMove, "pointer_move"},
    {InputEventType::PointerUp, "pointer_up"},
    {InputEventType::Joystick, "joystick"},
    {InputEventType::Wheel, "wheel"},
    {InputEventType::Quit, "quit"},
};

// Splits a line into words; "double quoted" words may hold spaces, and within them \" is a
// quote, \\ a backslash, \r \n \t those characters. Returns false on an unterminated quote.
bool split_words(std::string_view line, std::vector<std::string>& out) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A # opens a comment only where a word could start, so a#b stays one word.
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      std::string word;
      size_t j = i + 1;
      for (; j < line.size() && line[j] != '"'; ++j) {
        // A backslash at the very end of the line has nothing to escape and is kept; the loop then
        // runs out and the quote counts as unterminated.
        if (line[j] != '\\' || j + 1 >= line.size()) {
          word += line[j];
          continue;
        }
        const char c = line[++j];
        word += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
      }
      if (j >= line.size()) return false;
      // Two quotes with nothing between them still give a word, so an empty name can be written.
      out.push_back(std::move(word));
      i = j + 1;
    } else {
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
      out.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

// The number must use up the whole word: "12x" stops from_chars early and is refused, as are an
// empty word and a value too large for T. An unsigned T, such as the frame number, also refuses
// "-1".
template <class T>
bool parse_number(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(out)) return false;  // nan and inf are no place on a screen
  return r.ec == std::errc() && r.ptr == end;
}

// A word of a file quoted back in a message: printable, and not the length of a binary file.
std::string shown(const std::string& word) {
  constexpr size_t kLongest = 40;
  std::string out;
  for (size_t i = 0; i < word.size() && i < kLongest; ++i) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // escaped as control characters.
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      out += static_cast<char>(c);  // UTF-8 names stay readable
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  if (word.size() > kLongest) out += "...";
  return out;
}

// Without a precision, to_chars writes the shortest digits that read back as the same float, so a
// recorded position survives the round trip exactly. The buffer has room for the longest such
// text.
std::string number_text(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A name as the parser reads it back: bare when it can be, else quoted with its quotes,
// backslashes and line breaks escaped.
std::string name_text(const std::string& name) {
  // An empty name has to be quoted, or it would vanish between the blanks and leave the line one
  // word short.
  const bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return c == ' ' || c == '"' || c == '#' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
  if (plain) return name;
  std::string out = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\r' || c == '\n' || c == '\t') {
      out += '\\';
      out += c == '\r' ? 'r' : c == '\n' ? 'n' : 't';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Reads one event line; returns an error text, empty on success.
std::string parse_line(const std::vector<std::string>& w, std::vector<InputEvent>& out) {
  // Needs at least one word, which the caller ensures by skipping blank lines. Events are appended
  // only once their line has passed its checks, so a refused line adds nothing.
  InputEvent e;
  if (!parse_number(w[0], e.frame)) return "frame number expected, found \"" + shown(w[0]) + "\"";
  if (w.size() < 2) return "event name expected after the frame number";
  const std::string& kind = w[1];
  // Leaves the frame and the event name out of the count: three arguments mean five words. It has
  // to pass before w[2] and later words are read.
  auto need = [&](size_t args) { return w.size() == args + 2; };
  auto point = [&](size_t at, Vec2& p) {
    return parse_number(w[at], p.x) && parse_number(w[at + 1], p.y);
  };

  if (kind == "key_down" || kind == "key_up") {
    if (!need(1)) return kind + " takes one key name";
    e.type = kind == "key_down" ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = key_from_name(w[2]);
    if (e.key == Key::None) return "unknown key \"" + shown(w[2]) + "\"";
  } else if (kind == "press" || kind == "release" || kind == "click") {
    if (!need(1)) return kind + " takes one UI object name";
    e.name = w[2];
    e.type = kind == "release" ? InputEventType::ButtonRelease : InputEventType::ButtonPress;
    // The copy pushed here is the press; the push at the end of the function adds the release, so
    // the two stay side by side in one frame.
    if (kind == "click") {
      out.push_back(e);
      e.type = InputEventType::ButtonRelease;
    }
  } else if (kind == "pointer_down" || kind == "pointer_move" || kind == "pointer_up") {
    if (!need(3)) return kind + " takes a pointer id and x y in pixels";
    e.type = kind == "pointer_down"   ? InputEventType::PointerDown
             : kind == "pointer_move" ? InputEventType::PointerMove
                                      : InputEventType::PointerUp;
    if (!parse_number(w[2], e.pointer) || e.pointer < 0)
      return "pointer id must be a whole number 0 or more, found \"" + shown(w[2]) + "\"";
    if (!point(3, e.position)) return kind + ": x and y must be finite numbers";
  } else if (kind == "joystick") {
    if (!need(3)) return "joystick takes a UI object name and x y in -1..1";
    e.type = InputEventType::Joystick;
    e.name = w[2];
    if (!point(3, e.position)) return "joystick: x and y must be finite numbers";
    // Values out of range are pulled in rather than refused: 3 and -0.5 are stored as 1 and -0.5.
    e.position = glm::clamp(e.position, Vec2(-1), Vec2(1));
  } else if (kind == "wheel") {
    if (!need(3)) return "wheel takes x y in pixels and the clicks turned";
    e.type = InputEventType::Wheel;
    if (!point(2, e.position)) return "wheel: x and y must be numbers";
    if (!parse_number(w[4], e.amount) || !std::isfinite(e.amount))
      return "wheel: the clicks must be a number, found \"" + w[4] + "\"";
  } else if (kind == "quit") {
    if (!need(0)) return "quit takes no arguments";
    e.type = InputEventType::Quit;
  } else {
    return "unknown event \"" + shown(kind) + "\"";
  }
  out.push_back(e);
  return {};
}

}  // namespace

const char* input_event_type_name(InputEventType type) {
  for (const TypeName& t : kTypeNames)
    if (t.type == type) return t.name;
  return "?";
}

InputScriptResult parse_input_script(const std::string& text, const std::string& source) {
  InputScriptResult result;
  // Text that got this far counts as read, so ok stays true even when lines are refused; the
  // messages tell of those.
  result.ok = true;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  size_t refused = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines are skipped, so messages carry the line number an editor shows.
    ++number;
    std::vector<std::string> words;
    std::string error;
    if (!split_words(line, words))
      error = "unterminated quote";
    else if (words.empty())
      continue;
    else
      error = parse_line(words, result.script.events);
    if (error.empty()) continue;
    // Counting goes on past the cap: 23 bad lines give 20 messages and a last one saying 3 more
    // were skipped, 23 in all.
    if (result.errors.size() < kErrorsListed)
      result.errors.push_back(source + ":" + std::to_string(number) + ": " + error);
    ++refused;
  }
  if (refused > kErrorsListed)
    result.errors.push_back(source + ": " + std::to_string(refused - kErrorsListed) +
                            " more lines skipped (" + std::to_string(refused) + " in all)");
  // Frames may be written out of order; one frame's events keep their written order.
  std::stable_sort(result.script.events.begin(), result.script.events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  return result;
}

InputScriptResult load_input_script(const std::string& path) {
  std::error_code ec;
  // The error_code forms report a failed lookup without throwing. A folder exists but is no
  // regular file, so it gets a message of its own.
  if (!std::filesystem::is_regular_file(path, ec)) {
    InputScriptResult r;
    r.errors.push_back(path +
                       (std::filesystem::exists(path, ec) ? ": is not a file" : ": no such file"));
    return r;
  }
  // Binary mode keeps \r\n line ends as they are; split_words treats the \r as a blank.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    InputScriptResult r;
    r.errors.push_back(path + ": cannot open the input script");
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_input_script(ss.str(), path);
}

// Each case writes its arguments in the order parse_line expects them.
std::string format_input_event(const InputEvent& e) {
  std::string s = std::to_string(e.frame) + " " + input_event_type_name(e.type);
  switch (e.type) {
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
      return s + " " + key_name(e.key);
    case InputEventType::ButtonPress:
    case InputEventType::ButtonRelease:
      return s + " " + name_text(e.name);
    case InputEventType::PointerDown:
    case InputEventType::PointerMove:
    case InputEventType::PointerUp:
      return s + " " + std::to_string(e.pointer) + " " + number_text(e.position.x) + " " +
             number_text(e.position.y);
    case InputEventType::Joystick:
      return s + " " + name_text(e.name) + " " + number_text(e.position.x) + " " +
             number_text(e.position.y);
    case InputEventType::Wheel:
      return s + " " + number_text(e.position.x) + " " + number_text(e.position.y) + " " +
             number_text(e.amount);
    case InputEventType::Quit:
      return s;
  }
  return s;
}

// A click that was parsed comes out as separate press and release lines, and comments are gone.
std::string format_input_script(const InputScript& script) {
  std::string out;
  for (const InputEvent& e : script.events) out += format_input_event(e) + "\n";
  return out;
}

}  // namespace engine
