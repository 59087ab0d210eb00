#include "app/Report.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace app {
namespace {
double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t idx = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(idx, v.size() - 1)];
}
}  // namespace

double FrameStats::median() const {
  return percentile(simulated_ms, 0.5);
}
double FrameStats::p95() const {
  return percentile(simulated_ms, 0.95);
}

double peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

bool write_report(const std::string& path, const engine::World& world, const FrameStats& stats) {
  nlohmann::json r;
  r["frames"] = world.time().frame_count;
  r["frame_ms"] = {{"median", stats.median()}, {"p95", stats.p95()}};
  r["peak_rss_mb"] = peak_rss_mb();
  std::map<std::string, int> by_tag;
  for (engine::SceneObject* o : world.objects())
    if (o && o->active_in_hierarchy()) ++by_tag[o->tag()];
  r["objects_by_tag"] = by_tag;
  nlohmann::json metrics = nlohmann::json::object();
  for (auto& [name, value] : const_cast<engine::World&>(world).metrics().all())
    metrics[name] = value;
  r["metrics"] = metrics;
  std::ofstream out(path);
  if (!out) {
    engine::log::error("report: cannot write " + path);
    return false;
  }
  out << r.dump(2) << '\n';
  return static_cast<bool>(out);
}

}  // namespace app
