#pragma once
// The JSON run report: frame counts and times, memory, objects, metrics, where
// the player ended and, when the world was watched, what the watch found.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class World;
}

namespace app {

// Frame times of a whole run in a fixed amount of memory, however long the run: counts in
// buckets 0.2 % wide, so the median and p95 are within 0.1 % of the exact ones.
class FrameStats {
 public:
  FrameStats();
  void add(double ms);  // one frame's simulated time: the tick without drawing
  uint64_t frames() const { return frames_; }
  double median() const { return percentile(0.5); }
  double p95() const { return percentile(0.95); }
  double percentile(double q) const;

 private:
  std::vector<uint32_t> counts_;
  uint64_t frames_ = 0;
};

double peak_rss_mb();
// Where the player ended, so that a scripted run can be judged from its report: `position`,
// `in_vehicle` (the vehicle's template name, empty on foot), `health`, `story_position` (the
// game state's) and `saved_story_position` (the stored continue record).
nlohmann::json player_report(const engine::World& world);
// Writes the report; false (with a log line) if the file cannot be written. The watch
// reads the log lines of the run's last moments first.
bool write_report(const std::string& path, engine::World& world, const FrameStats& stats);

}  // namespace app
