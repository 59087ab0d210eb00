#pragma once
// The world watch: a facility that checks, after every frame, rules of the
// running world that no single test states but every player notices when
// broken, and counts each rule's violations with the first one. Headless runs
// switch it on with --watch; the demo and the scenario tests always run it.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/watch/WatchRule.h"
#include "content/city/WorldLimits.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"

namespace engine {
class World;
}

namespace app {

class WorldWatch : public engine::System {
 public:
  explicit WorldWatch(content::WorldLimits limits);
  const char* name() const override { return "watch"; }
  void end_frame(engine::World& world) override;
  // Reads the log lines written since the last frame (at the end of a run).
  void finish(engine::World& world);

  WatchRule& add_rule(std::unique_ptr<WatchRule> rule);
  const std::vector<std::unique_ptr<WatchRule>>& rules() const { return rules_; }
  const WatchRule* rule(std::string_view name) const;
  // Violations of one rule (a rule the watch does not have counts none).
  int violations(std::string_view rule) const;
  int total_violations() const;
  // "no violations", or each broken rule with its count and first occurrence.
  std::string summary() const;
  // {"violations": total, "rules": {name: {"violations": n, "first": {frame, object, text}}}}
  nlohmann::json report() const;
  const content::WorldLimits& limits() const { return limits_; }

 private:
  void look(engine::World& world, bool log_rules_only);
  content::WorldLimits limits_;
  std::vector<std::unique_ptr<WatchRule>> rules_;
  std::mutex lines_mutex_;  // the log may write from any thread
  std::vector<LoggedLine> lines_;
  engine::LogListener listener_;
};

// Every rule of the watch, over the given limits.
std::unique_ptr<WorldWatch> make_world_watch(content::WorldLimits limits);
// Adds the watch of the shipped city to the world (once) and returns it.
WorldWatch* install_world_watch(engine::World& world);

}  // namespace app
