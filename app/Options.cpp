/*
 * Turns the words of the command line into an Options value, or into one error message.
 * parse_options() walks the words once from left to right, and the small helpers above it check
 * numbers strictly and make quoted words fit for a message. The first bad word ends the parse with
 * nothing returned, so a caller never sees half-filled options. When an option is repeated, the
 * last one wins.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <sstream>

namespace app {
namespace {

// Succeeds only if the whole text is one number of type T: "12" passes, while "12x", " 12", "+12"
// and an empty text fail. On "12x" `out` has already been set to 12, so it must not be used after
// a false.
template <class T>
bool parse_number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

// A word of the command line quoted back in a message: printable, on one line.
std::string shown(const std::string& word) {
  std::string out;
  // The bytes are taken as unsigned so that those from 0x80 up, as in UTF-8 text, pass through
  // instead of turning negative. A newline comes out as \x0a, and anything past 80 bytes is
  // replaced by dots.
  for (unsigned char c : word.substr(0, 80)) {
    if (c >= 0x20 && c != 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return word.size() > 80 ? out + "..." : out;
}

// A run of digits that does not fit the number it is read into.
bool too_large(const std::string& text) {
  // Reading into a wider type tells "too big" from "not a number": 3000000000 fits a long long but
  // exceeds the int maximum of 2147483647, and a run of digits too long even for long long reports
  // result_out_of_range with the pointer at the end.
  long long n = 0;
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, n);
  return r.ptr == end && (r.ec == std::errc::result_out_of_range ||
                          (r.ec == std::errc() && n > std::numeric_limits<int>::max()));
}

bool parse_float(const std::string& text, float& out) {
  std::istringstream in(text);
  in >> out;
  // Reaching the end of the stream shows that nothing follows the number: "0.5" passes, "0.5s"
  // leaves the s unread and fails.
  return in && in.eof();
}

}  // namespace

// The defaults quoted in this text are written by hand and repeat the initialisers in Options, so
// change both together.
std::string usage() {
  return "usage: boulevard [options]\n"
         "  --headless            run without a window (null renderer, fixed frame time)\n"
         "  --frames N            stop after N frames\n"
         "  --seed S              random seed (default 1)\n"
         "  --frame-time SECONDS  fixed frame time of headless runs (default 1/60)\n"
         "  --data-dir DIR        folder of the stored settings\n"
         "  --scene NAME          start in this scene (default: MainMenu in a window, else the "
         "play scene)\n"
         "  --log FILE            also write the log to FILE\n"
         "  --report FILE         write a JSON run report at exit\n"
         "  --watch               check the world's rules each frame; the report counts breaks\n"
         "  --input FILE          replay a recorded input script\n"
         "  --record FILE         record the player's input into FILE\n"
         "  --screenshot FILE     write a PNG of frame --at (offscreen when headless)\n"
         "  --at FRAME            frame of the screenshot (default 1)\n"
         "  --size WxH            window or offscreen size (default 1280x720)\n"
         "  --weather N           weather at start: 0 partly cloudy, 1 cloudy, 2 sunny,\n"
         "                        3 hazy, 4 rain (default: the level's, or one at random)\n"
         "  --time HH:MM          the game clock at start (for pictures and tests)\n"
         "  --fly                 free camera (mouse and keys)\n"
         "  --fly-view above|street  where the free camera starts (default above)\n"
         "  --demo                scripted walk through the city, with screenshots\n"
         "  --demo-dir DIR        folder for the demo's screenshots (default demo-shots)\n"
         "  --help                this text\n";
}

// `error` is written only on failure. --help is just a flag here: the words after it are still
// parsed and can still fail.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word as the option's value and moves the shared index on, so the loop does
    // not read that word as an option. `a` still refers to the option itself, which is why the
    // message can name it after the step.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = shown(a) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--demo")
      o.demo = true;
    else if (a == "--fly")
      o.fly = true;
    else if (a == "--watch")
      o.watch = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // Zero is accepted, but negatives are refused because -1 is the stored mark for running
      // until quit.
      if (!parse_number(v, o.frames) || o.frames < 0) {
        // The value is refused either way; too_large() only picks the wording. "3000000000" is
        // told the maximum, "abc" and "-5" that a whole number was expected.
        error = too_large(v)
                    ? "--frames: \"" + shown(v) + "\" is too large, at most " +
                          std::to_string(std::numeric_limits<int>::max())
                    : "--frames: expected a whole number of frames, got \"" + shown(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // The seed is unsigned 64-bit, so a minus sign already fails in parse_number() and no range
      // check is needed.
      if (!parse_number(v, o.seed)) {
        error = "--seed: expected a whole number, got \"" + shown(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--frame-time") {
      if (!value(v)) return std::nullopt;
      // Written as the negation of the accepted range, so that a NaN, for which both comparisons
      // are false, would be refused too.
      if (!parse_float(v, o.frame_seconds) || !(o.frame_seconds > 0 && o.frame_seconds <= 1)) {
        error = "--frame-time: expected seconds between 0 and 1, got \"" + shown(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--at") {
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, o.screenshot_frame) || o.screenshot_frame < 1) {
        error = "--at: expected a frame number from 1, got \"" + shown(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--time") {
      if (!value(v)) return std::nullopt;
      size_t colon = v.find(':');
      // The colon test must come first, since the substr() calls rely on a found position. "7:5"
      // is read as 7 hours 5 minutes; "07:30:15" fails because "30:15" is not one number.
      if (colon == std::string::npos || !parse_number(v.substr(0, colon), o.start_hour) ||
          !parse_number(v.substr(colon + 1), o.start_minute) || o.start_hour < 0 ||
          o.start_hour > 23 || o.start_minute < 0 || o.start_minute > 59) {
        error = "--time: expected HH:MM from 00:00 to 23:59, got \"" + shown(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      size_t x = v.find('x');
      // Splits at the first small x, so "1280x720" gives 1280 and 720. Each side must lie between
      // 16 and 8192.
      if (x == std::string::npos || !parse_number(v.substr(0, x), o.width) ||
          !parse_number(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 ||
          o.width > 8192 || o.height > 8192) {
        error = "--size: expected WIDTHxHEIGHT, got \"" + shown(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--weather") {
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, o.weather) || o.weather < 0 || o.weather > 4) {
        error = "--weather: expected a weather record from 0 to 4, got \"" + shown(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--fly-view") {
      if (!value(v)) return std::nullopt;
      if (v != "above" && v != "street") {
        error = "--fly-view: expected above or street, got \"" + shown(v) + "\"";
        return std::nullopt;
      }
      // Choosing a view switches the free camera on by itself, without --fly.
      o.fly = true;
      o.fly_street = v == "street";
    } else if (a == "--data-dir") {
      if (!value(o.data_dir)) return std::nullopt;
      if (o.data_dir.empty()) {
        // An empty name would fall back to the player's own data folder.
        error = "--data-dir: needs a folder name, got an empty one";
        return std::nullopt;
      }
    } else if (a == "--scene") {
      // This and the file options below store the word unchecked, so an empty one leaves the field
      // as if the option had not been given, save for --demo-dir, whose default it clears.
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--log") {
      if (!value(o.log_file)) return std::nullopt;
    } else if (a == "--report") {
      if (!value(o.report_file)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.input_script)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.record_file)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot_file)) return std::nullopt;
    } else if (a == "--demo-dir") {
      if (!value(o.demo_dir)) return std::nullopt;
    } else {
      error = "unknown option \"" + shown(a) + "\"";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app
