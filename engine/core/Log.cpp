/*
 * Delivers a line, under one mutex, to stderr, the optional file, the live captures and then the
 * listeners. Captures and listeners register their own address when constructed and remove it when
 * destroyed, so the shared state holds pointers it does not own.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  std::vector<LogListener*> listeners;
  std::unique_ptr<std::ofstream> file;
  bool quiet = false;
};

LogState& state() {
  // Built on first use, so code that logs during static initialisation still finds a constructed
  // state.
  static LogState s;
  return s;
}

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    default:
      return "";
  }
}

}  // namespace

void log::write(LogLevel level, std::string_view line) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::string text = std::string(prefix(level)) + std::string(line);
  if (!s.quiet) std::fprintf(stderr, "%s\n", text.c_str());
  if (s.file) {
    *s.file << text << '\n';
    // Flushed per line, so lines already written are not lost in the stream's buffer if the
    // process crashes.
    s.file->flush();
  }
  // Captures store the prefixed text, so a search for "error: " finds lines by level.
  for (LogCapture* c : s.captures) c->lines_.push_back(text);
  for (LogListener* l : s.listeners) l->fn_(level, line);
}

void log::info(std::string_view line) {
  write(LogLevel::Info, line);
}
void log::warn(std::string_view line) {
  write(LogLevel::Warning, line);
}
void log::error(std::string_view line) {
  write(LogLevel::Error, line);
}

bool log::set_file(const std::string& path) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // The old file closes before the new one is tried, so a failed open leaves no file set.
  s.file.reset();
  if (path.empty()) return true;
  auto f = std::make_unique<std::ofstream>(path, std::ios::app);
  if (!*f) return false;
  s.file = std::move(f);
  return true;
}

void log::set_quiet(bool quiet) {
  std::lock_guard lock(state().mutex);
  state().quiet = quiet;
}

LogCapture::LogCapture() {
  std::lock_guard lock(state().mutex);
  state().captures.push_back(this);
}

LogCapture::~LogCapture() {
  // Waits for a write() in progress on another thread, which may still be using this object's
  // pointer.
  std::lock_guard lock(state().mutex);
  auto& c = state().captures;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

LogListener::LogListener(Fn fn) : fn_(std::move(fn)) {
  std::lock_guard lock(state().mutex);
  state().listeners.push_back(this);
}

LogListener::~LogListener() {
  std::lock_guard lock(state().mutex);
  auto& l = state().listeners;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

bool LogCapture::contains(std::string_view text) const {
  return count(text) > 0;
}

// Counts lines, not occurrences: a line "a a" searched for "a" adds 1.
int LogCapture::count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
