/*
 * Gathers the figures of a finished run and writes them as one JSON file. FrameStats is fed a time
 * per frame and keeps only a histogram, from which write_report() later reads the median and p95.
 * The rest is read from the world at the moment of the call, so the report shows the state at that
 * time. Player, story and watch details depend on APP_HAS_CONTENT.
 */
#include "app/Report.h"
#include "app/StateHash.h"

#include <cmath>

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"

#if APP_HAS_CONTENT
#include "app/watch/WorldWatch.h"
#include "content/templates/CarRigData.h"
#include "engine/platform/Settings.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/SettingsKeys.h"
#include "game/player/Player.h"
#endif

namespace app {
namespace {
// Frame-time buckets: from a microsecond up, each 0.2 % wider than the last, to a minute.
constexpr double kFirstMs = 0.001;
constexpr double kRatio = 1.002;
const double kLogRatio = std::log(kRatio);
constexpr size_t kBuckets = 8900;  // 0.001 ms * 1.002^8900 > 60 s

// The bucket index is the number of 0.2 % steps from kFirstMs up to the time: for 1 ms, ln(1000) /
// ln(1.002) is about 3457.3, so bucket 3457. Times beyond the range are counted in the last
// bucket.
size_t bucket_of(double ms) {
  if (!(ms > kFirstMs)) return 0;  // also a negative or nan time
  const double b = std::log(ms / kFirstMs) / kLogRatio;
  return std::min(static_cast<size_t>(b), kBuckets - 1);
}

#if APP_HAS_CONTENT
// The vehicle the player sits in, by the template it was built as; empty on foot.
std::string vehicle_of(const game::Player& p) {
  const engine::SceneObject* v =
      p.drivering ? p.CarObj.get() : (p.Motordrivering ? p.MotorTrans.get() : nullptr);
  if (!v) return "";
  const auto* rig = v->get_component<content::CarRigData>();
  return rig && !rig->Template.empty() ? rig->Template : v->name();
}
#endif

}  // namespace

FrameStats::FrameStats() : counts_(kBuckets, 0) {}

void FrameStats::add(double ms) {
  uint32_t& c = counts_[bucket_of(ms)];
  // The count stops at its maximum instead of wrapping to zero, which would empty the fullest
  // bucket.
  if (c < UINT32_MAX) ++c;
  ++frames_;
}

// The frame at rank q of the run, as the middle of its bucket.
double FrameStats::percentile(double q) const {
  if (frames_ == 0) return 0;
  // Ranks count from 0 and are rounded to the nearest: with 10 frames, p95 gives 0.95 * 9 + 0.5 =
  // 9.05, so rank 9, the slowest frame.
  const uint64_t rank = static_cast<uint64_t>(q * static_cast<double>(frames_ - 1) + 0.5);
  uint64_t seen = 0;
  for (size_t b = 0; b < kBuckets; ++b) {
    seen += counts_[b];
    if (seen > rank) return kFirstMs * std::pow(kRatio, static_cast<double>(b) + 0.5);
  }
  // Reached when the counts add up to no more than the rank, as can happen once a bucket has
  // stopped counting while frames_ went on.
  return kFirstMs * std::pow(kRatio, static_cast<double>(kBuckets));
}

double peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// What is not found leaves its keys out, so a reader must allow for missing ones; with nothing
// found the result is an empty object, not null.
nlohmann::json player_report(const engine::World& world) {
  nlohmann::json r = nlohmann::json::object();
#if APP_HAS_CONTENT
  if (const engine::SceneObject* o = world.find_with_tag("Player")) {
    const engine::Vec3 p = o->position();
    r["position"] = {p.x, p.y, p.z};
    if (const auto* player = o->get_component<game::Player>()) {
      r["in_vehicle"] = vehicle_of(*player);
      r["health"] = player->Health;
    }
  }
  if (const engine::SceneObject* gs = world.find_with_tag("GameState"))
    if (const auto* state = gs->get_component<game::GameState>())
      r["story_position"] = state->CinematicsLevelsCount;
  if (const auto* settings = world.system<engine::Settings>())
    r["saved_story_position"] = game::get(settings, game::keys::SaveContineu);
#else
  (void)world;
#endif
  return r;
}

bool write_report(const std::string& path, engine::World& world, const FrameStats& stats) {
  nlohmann::json r;
  r["frames"] = world.time().frame_count;
  r["frame_ms"] = {{"median", stats.median()}, {"p95", stats.p95()}};
  r["peak_rss_mb"] = peak_rss_mb();
  r["state_hash"] = hash_text(world_state_hash(world));
  std::map<std::string, int> by_tag;
  // Inactive objects, or those under an inactive parent, are not counted.
  for (engine::SceneObject* o : world.objects())
    if (o && o->active_in_hierarchy()) ++by_tag[o->tag()];
  r["objects_by_tag"] = by_tag;
  nlohmann::json metrics = nlohmann::json::object();
  for (auto& [name, value] : world.metrics().all()) metrics[name] = value;
  r["metrics"] = metrics;
  r["player"] = player_report(world);
#if APP_HAS_CONTENT
  if (auto* watch = world.system<WorldWatch>()) {
    // The watch has to finish before its report is taken, so that its last findings are in it.
    watch->finish(world);
    r["watch"] = watch->report();
  }
#endif
  std::ofstream out(path);
  if (!out) {
    engine::log::error("report: cannot write " + path);
    return false;
  }
  out << r.dump(2) << '\n';
  return static_cast<bool>(out);
}

}  // namespace app
