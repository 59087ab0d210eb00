#pragma once
// Named counters and timings that subsystems publish for the run report.
#include <chrono>
#include <map>
#include <string>

namespace engine {

class Metrics {
 public:
  void set(const std::string& name, double value) { values_[name] = value; }
  void add(const std::string& name, double delta) { values_[name] += delta; }
  double get(const std::string& name, double fallback = 0) const;
  // The value itself, 0 until set, for counters bumped often: it stays put for the registry's life.
  double& slot(const std::string& name) { return values_[name]; }
  bool has(const std::string& name) const { return values_.count(name) != 0; }
  const std::map<std::string, double>& all() const { return values_; }

 private:
  std::map<std::string, double> values_;
};

// Adds the scope's wall time in milliseconds to a metric when it ends.
class ScopedTimer {
 public:
  ScopedTimer(Metrics& metrics, std::string name)
      : metrics_(metrics), name_(std::move(name)), start_(std::chrono::steady_clock::now()) {}
  ~ScopedTimer() {
    auto end = std::chrono::steady_clock::now();
    metrics_.set(name_, std::chrono::duration<double, std::milli>(end - start_).count());
  }

 private:
  Metrics& metrics_;
  std::string name_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
