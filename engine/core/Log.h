#pragma once
// Plain-text diagnostic log. Lines go to stderr (and a file when set); tests
// capture them with LogCapture, and listeners (a watch of the run) hear each one.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace log {
void info(std::string_view line);
void warn(std::string_view line);
void error(std::string_view line);
void write(LogLevel level, std::string_view line);
// Mirrors every line into a file (empty path: stop). Returns false if it cannot be opened.
bool set_file(const std::string& path);
// Silences stderr output (the file and captures still receive lines).
void set_quiet(bool quiet);
}  // namespace log

// Collects every line written while it lives (nested captures all receive them).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  // True when some captured line contains `text`.
  bool contains(std::string_view text) const;
  int count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  friend void log::write(LogLevel, std::string_view);
  std::vector<std::string> lines_;
};

// Hears every line written while it lives, with its level and without the level's prefix
// ("warning: "). The function runs inside the log's lock, on whichever thread wrote the line:
// it must be quick and must not write to the log itself.
class LogListener {
 public:
  using Fn = std::function<void(LogLevel, std::string_view)>;
  explicit LogListener(Fn fn);
  ~LogListener();
  LogListener(const LogListener&) = delete;
  LogListener& operator=(const LogListener&) = delete;

 private:
  friend void log::write(LogLevel, std::string_view);
  Fn fn_;
};

}  // namespace engine
