#pragma once
// Rules read from the log and the run's metrics: every call by method name
// finds its method (outside the list of behaviours not built yet, which the
// caller keeps), and no warning is printed over and over.
#include <string>
#include <unordered_map>

#include "app/watch/WatchRule.h"

namespace app {

// The metric the callers by name count their failures in, and how their warning begins.
inline constexpr const char* kCallsByNameMetric = "calls_by_name_unresolved";
inline constexpr const char* kCallByNamePrefix = "call by name: ";

// Each rise of the unresolved calls by name is a violation.
class CallsByNameRule : public WatchRule {
 public:
  CallsByNameRule() : WatchRule("calls_by_name_resolved") {}
  void check(WatchFrame& frame) override;
  bool reads_log() const override { return true; }

 private:
  double seen_ = 0;
  std::string last_line_;  // the latest warning about one
};

// No warning or error line is printed more than a few times.
class WarningsNotRepeatedRule : public WatchRule {
 public:
  static constexpr int kLimit = 3;        // identical lines allowed
  static constexpr size_t kKept = 20000;  // distinct lines remembered (the rest are not counted)
  WarningsNotRepeatedRule() : WatchRule("warnings_not_repeated") {}
  void check(WatchFrame& frame) override;
  bool reads_log() const override { return true; }

 private:
  std::unordered_map<std::string, int> printed_;
};

}  // namespace app
