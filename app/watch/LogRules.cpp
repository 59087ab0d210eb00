/*
 * Both rules work on the log lines handed over with the frame: one pairs them with a metric that
 * counts failures, the other tallies identical texts over the whole run.
 */
#include "app/watch/LogRules.h"

#include <string_view>

#include "engine/core/World.h"

namespace app {

void CallsByNameRule::check(WatchFrame& frame) {
  for (const LoggedLine& l : frame.lines)
    if (l.text.rfind(kCallByNamePrefix, 0) == 0) last_line_ = l.text;
  const double now = frame.world.metrics().get(kCallsByNameMetric, 0);
  // The metric is a running total, so only its rise is new: from 3 to 5 makes one report that
  // counts 2, worded after the latest line.
  if (now > seen_) {
    const std::string what = last_line_.empty()
                                 ? std::string("a call by name found no method")
                                 : last_line_.substr(std::string_view(kCallByNamePrefix).size());
    violation(frame, "", what, static_cast<int>(now - seen_));
  }
  seen_ = now;
}

void WarningsNotRepeatedRule::check(WatchFrame& frame) {
  constexpr size_t kShown = 160;  // characters of the line the report keeps
  for (const LoggedLine& l : frame.lines) {
    if (l.level == engine::LogLevel::Info) continue;
    auto it = printed_.find(l.text);
    if (it == printed_.end()) {
      // A full table takes no new texts, which bounds its memory; those already in it go on being
      // counted.
      if (printed_.size() < kKept) printed_.emplace(l.text, 1);
      continue;
    }
    // The fourth copy is the first violation, and each further copy is another.
    if (++it->second <= kLimit) continue;
    std::string shown = l.text.size() > kShown ? l.text.substr(0, kShown) + "..." : l.text;
    violation(frame, "", "printed " + std::to_string(it->second) + " times: " + shown);
  }
}

}  // namespace app
