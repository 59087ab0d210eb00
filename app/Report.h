#pragma once
// The JSON run report: frame counts and times, memory, objects and metrics.
#include <string>
#include <vector>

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
// Writes the report; false (with a log line) if the file cannot be written.
bool write_report(const std::string& path, const engine::World& world, const FrameStats& stats);

}  // namespace app
