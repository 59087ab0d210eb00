/*
 * Collects log lines as they are written and, once a frame, hands them with a fresh WatchFrame to
 * the rules that are due. finish() does the same for the log rules alone, to catch lines written
 * after the last frame. The totals, summary and JSON report are read from the rules' own counters,
 * and the functions at the end build the standard set and attach it to a world.
 */
#include "app/watch/WorldWatch.h"

#include <nlohmann/json.hpp>

#include "app/watch/BodyRules.h"
#include "app/watch/CityRules.h"
#include "app/watch/LampRules.h"
#include "app/watch/LogRules.h"
#include "content/city/CityLayout.h"
#include "engine/core/Metrics.h"
#include "engine/core/World.h"

namespace app {

// The listener holds `this`, so the watch must stay at one address while it listens. The text is
// copied because a string_view does not own it.
WorldWatch::WorldWatch(content::WorldLimits limits)
    : limits_(std::move(limits)), listener_([this](engine::LogLevel level, std::string_view line) {
        std::lock_guard lock(lines_mutex_);
        lines_.push_back({level, std::string(line)});
      }) {}

void WorldWatch::end_frame(engine::World& world) {
  engine::ScopedTimer timer(world.metrics(), "watch.frame_ms");
  look(world, false);
}

void WorldWatch::finish(engine::World& world) {
  look(world, true);
}

void WorldWatch::look(engine::World& world, bool log_rules_only) {
  std::vector<LoggedLine> lines;
  {
    // Only the swap happens under the lock. The rules log through violation(), and the listener
    // takes this same mutex, so checking while holding it could block forever. Lines logged during
    // the checks wait for the next look.
    std::lock_guard lock(lines_mutex_);
    lines.swap(lines_);
  }
  WatchFrame frame(world, limits_, std::move(lines));
  for (auto& r : rules_) {
    // With every_frames at 30 a rule runs at frames 0, 30, 60; the value must not be 0, as it
    // divides. Log rules ignore it and run each time, because the lines are handed out once and a
    // skipped frame would lose them.
    if (log_rules_only ? !r->reads_log()
                       : !r->reads_log() && frame.frame % static_cast<uint64_t>(r->every_frames()))
      continue;
    r->check(frame);
  }
}

WatchRule& WorldWatch::add_rule(std::unique_ptr<WatchRule> rule) {
  rules_.push_back(std::move(rule));
  // The reference outlives growth of the vector, since only the owning pointers move.
  return *rules_.back();
}

const WatchRule* WorldWatch::rule(std::string_view name) const {
  for (const auto& r : rules_)
    if (r->name() == name) return r.get();
  return nullptr;
}

int WorldWatch::violations(std::string_view name) const {
  const WatchRule* r = rule(name);
  // An unknown name gives 0, the same as a rule that was never broken, so a misspelt name goes
  // unnoticed.
  return r ? r->violations() : 0;
}

int WorldWatch::total_violations() const {
  int n = 0;
  for (const auto& r : rules_) n += r->violations();
  return n;
}

std::string WorldWatch::summary() const {
  const int total = total_violations();
  if (total == 0) return "no violations";
  std::string s = std::to_string(total) + (total == 1 ? " violation" : " violations");
  // The first rule listed follows a colon and later ones a semicolon, as in "3 violations:
  // scene_once 1 (...); one_per_seat 2 (...)".
  const char* sep = ": ";
  for (const auto& r : rules_) {
    if (!r->first()) continue;
    const WatchFinding& f = *r->first();
    s += sep + r->name() + " " + std::to_string(r->violations()) + " (first at frame " +
         std::to_string(f.frame) + (f.object.empty() ? "" : ", " + f.object) + ": " + f.text + ")";
    sep = "; ";
  }
  return s;
}

nlohmann::json WorldWatch::report() const {
  nlohmann::json rules = nlohmann::json::object();
  for (const auto& r : rules_) {
    // Stays null for an unbroken rule, which is still listed with a count of 0.
    nlohmann::json first = nullptr;
    if (const auto& f = r->first())
      first = {{"frame", f->frame}, {"object", f->object}, {"text", f->text}};
    // Names serve as keys, so two rules of one name would leave only the later one here.
    rules[r->name()] = {{"violations", r->violations()}, {"first", first}};
  }
  return {{"violations", total_violations()}, {"rules", rules}};
}

std::unique_ptr<WorldWatch> make_world_watch(content::WorldLimits limits) {
  // The order of adding is the order of checking and of the summary.
  auto watch = std::make_unique<WorldWatch>(std::move(limits));
  watch->add_rule(std::make_unique<FiniteStateRule>());
  watch->add_rule(std::make_unique<BodySpeedRule>());
  watch->add_rule(std::make_unique<StaysInWorldRule>());
  watch->add_rule(std::make_unique<OutOfTheWaterRule>());
  watch->add_rule(std::make_unique<SceneOnceRule>());
  watch->add_rule(std::make_unique<CameraOutsideBuildingsRule>());
  watch->add_rule(std::make_unique<ParkedCarsStayRule>());
  watch->add_rule(std::make_unique<TrafficMovesRule>());
  watch->add_rule(std::make_unique<OnePerSeatRule>());
  watch->add_rule(std::make_unique<CallsByNameRule>());
  watch->add_rule(std::make_unique<WarningsNotRepeatedRule>());
  watch->add_rule(std::make_unique<PooledLampsRule>());
  return watch;
}

WorldWatch* install_world_watch(engine::World& world) {
  // A second call returns the watch already there, with its counts, instead of adding another that
  // would count everything twice.
  if (auto* w = world.system<WorldWatch>()) return w;
  return world.add_system(
      make_world_watch(content::world_limits(content::generate_city_layout(content::kCitySeed))));
}

}  // namespace app
