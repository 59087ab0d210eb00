#pragma once
// The JSON run report: frame counts and times, memory, objects, metrics, where
// the player ended and, when the world was watched, what the watch found.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class World;
}

namespace app {

struct FrameStats {
  std::vector<double> simulated_ms;  // per frame: the tick without drawing
  double median() const;
  double p95() const;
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
