#pragma once
// One rule of the world watch: a check that no single test states but every
// player notices when broken. Each rule counts its violations and keeps the
// first one (frame, object, a short text) for the run report.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "content/city/WorldLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {
class World;
class PhysicsWorld;
class RigidBody;
class SceneObject;
}  // namespace engine

namespace game {
class CarsInfoController;
class Player;
}  // namespace game

namespace app {

struct WatchFinding {
  uint64_t frame = 0;
  std::string object;  // the object (or scene) at fault; empty when none is named
  std::string text;
};

// A line the log wrote since the last frame the watch looked.
struct LoggedLine {
  engine::LogLevel level = engine::LogLevel::Info;
  std::string text;  // without the level's prefix
};

// A car in the world: a live body whose object carries the car record.
struct WatchedVehicle {
  engine::SceneObject* object = nullptr;
  engine::RigidBody* body = nullptr;
  game::CarsInfoController* info = nullptr;
};

// What the rules look at in one frame. Lists are gathered once per frame, on first use.
class WatchFrame {
 public:
  WatchFrame(engine::World& world, const content::WorldLimits& limits,
             std::vector<LoggedLine> lines);

  engine::World& world;
  engine::PhysicsWorld* physics;  // none in a world without physics
  const content::WorldLimits& limits;
  const uint64_t frame;  // frames run so far
  const double time;     // scaled seconds since start: what stands still stands still in it
  const std::vector<LoggedLine> lines;

  engine::SceneObject* player_object();
  game::Player* player();
  const std::vector<WatchedVehicle>& vehicles();

 private:
  bool player_found_ = false;
  engine::SceneObject* player_object_ = nullptr;
  game::Player* player_ = nullptr;
  bool vehicles_found_ = false;
  std::vector<WatchedVehicle> vehicles_;
};

class WatchRule {
 public:
  static constexpr int kLogged = 5;  // violations of a rule said in the log; the rest are counted

  // `every_frames`: the rule looks on every so many frames (1: each frame).
  explicit WatchRule(std::string name, int every_frames = 1)
      : name_(std::move(name)), every_frames_(every_frames) {}
  virtual ~WatchRule() = default;
  WatchRule(const WatchRule&) = delete;
  WatchRule& operator=(const WatchRule&) = delete;

  const std::string& name() const { return name_; }
  int every_frames() const { return every_frames_; }
  int violations() const { return violations_; }
  const std::optional<WatchFinding>& first() const { return first_; }

  virtual void check(WatchFrame& frame) = 0;
  // The rule reads the log's lines: it also looks at those written after the last frame.
  virtual bool reads_log() const { return false; }

 protected:
  // Counts `count` violations; the first one of the run is kept, the first few are logged.
  void violation(const WatchFrame& frame, const std::string& object, const std::string& text,
                 int count = 1);

 private:
  std::string name_;
  int every_frames_;
  int violations_ = 0;
  std::optional<WatchFinding> first_;
};

// Tells a fault that starts from one that goes on, so that a body stuck below the
// floor for a minute counts once: report every key that is at fault in a pass,
// then end the pass.
class Episodes {
 public:
  // True when `key` was not at fault in the previous pass.
  bool begins(const void* key) {
    now_.insert(key);
    return before_.count(key) == 0;
  }
  void end_pass() {
    before_.swap(now_);
    now_.clear();
  }

 private:
  std::unordered_set<const void*> before_, now_;
};

bool is_finite(engine::Vec3 v);
bool is_finite(engine::Quat q);
// "(12.0, -3.5, 40.2)"
std::string format_position(engine::Vec3 p);

}  // namespace app
