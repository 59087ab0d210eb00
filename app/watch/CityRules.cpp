/*
 * Every look reads one WatchFrame, compares it with what the rule remembers from its earlier
 * looks, and hands a mismatch to violation(). What is remembered differs: copy counts per scene
 * name, cached building boxes, a track per vehicle, or the faults of the previous pass held in
 * Episodes. Tracks are keyed by object address but also hold a Ref, which tells a living car from
 * a newer one at the same address. The vehicle rules share the small helpers at the top, and the
 * order inside a check matters: classify first, judge next, forget stale entries last.
 */
#include "app/watch/CityRules.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "content/templates/CarRigData.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/player/Player.h"
#include "game/population/AIPepolCity.h"
#include "game/population/CarAiBasic.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/vehicles/ChairPosCar_Info.h"

namespace app {
namespace {

using engine::SceneObject;
using engine::Vec3;

// `p` lies in the lane ahead of `car`: within `reach` metres ahead of its middle and
// `half_width` metres either side of its path.
bool in_lane_ahead(const SceneObject& car, Vec3 p, float reach, float half_width) {
  // Height is dropped from both the heading and the offset, so a slope does not shorten the reach,
  // and a point on a bridge overhead counts as in the lane.
  Vec3 fwd = car.forward();
  fwd.y = 0;
  // A car standing on its nose or tail has no flat heading; normalizing a vector this short would
  // divide by almost zero.
  if (glm::length(fwd) < 1e-3f) return false;
  fwd = glm::normalize(fwd);
  Vec3 d = p - car.position();
  d.y = 0;
  const float along = glm::dot(d, fwd);
  // Taking the part along the heading out of the offset leaves the sideways distance. With a reach
  // of 15 and a half width of 2, a point 10 m ahead and 1.5 m aside is in the lane; one 10 m ahead
  // and 3 m aside, or level with the middle, is not.
  return along > 0 && along < reach && glm::length(d - fwd * along) < half_width;
}

// The vectors are copies, so clearing their heights leaves the caller's alone. A car that only
// bobs up and down has a gap of zero.
float flat_gap(Vec3 a, Vec3 b) {
  a.y = b.y = 0;
  return glm::length(a - b);
}

game::CarAiBasic* traffic_ai(const WatchedVehicle& v) {
  return v.object->get_component<game::CarAiBasic>();
}

bool is_parked_model(const WatchedVehicle& v) {
  const auto* rig = v.object->get_component<content::CarRigData>();
  return rig && rig->Role == "Parked" && !traffic_ai(v);
}

// The vehicle the player has chosen to enter, is entering or drives.
const SceneObject* players_vehicle(WatchFrame& frame) {
  // CarObj wins when both references are set. Null means there is no player or that neither is
  // set.
  game::Player* p = frame.player();
  if (!p) return nullptr;
  if (SceneObject* car = p->CarObj.get()) return car;
  return p->MotorTrans.get();
}

// What the car itself says holds it, for the report.
std::string stop_reason(const game::CarAiBasic& ai) {
  // The cases run from the most telling to the least: the red light, then no braking at all, then
  // the first braking object that still exists, then braking with no object to name. The car's own
  // words close each of them.
  const std::string says =
      std::string(" (it says: ") + game::CarAiBasic::reason_name(ai.why_stopped()) + ")";
  if (ai.StopRedLight) return " (held at a red light)" + says;
  if (!ai.brakeing) return says;
  for (const auto& o : ai.GetBrakingObj)
    if (SceneObject* what = o.get()) {
      // The braking object may be a part deep in a hierarchy, so its root gives the name and
      // place.
      const SceneObject* root = what->root();
      return " (braking for " + root->name() + " at " + format_position(root->position()) + ")" +
             says;
    }
  return " (braking)" + says;
}

}  // namespace

// ---- scene_once ------------------------------------------------------------------------------

void SceneOnceRule::check(WatchFrame& frame) {
  std::vector<std::string> loaded;
  for (int i = 0; i < frame.world.loaded_scene_count(); ++i)
    loaded.push_back(frame.world.loaded_scene(i).name);
  look(frame, loaded);
}

// Only copies beyond the last look are counted. A scene going from 1 to 3 copies counts 2; while
// it stays at 3 it adds nothing; after falling back to 1, a rise to 2 counts 1 again.
void SceneOnceRule::look(const WatchFrame& frame, const std::vector<std::string>& loaded) {
  std::unordered_map<std::string, int> now;
  for (const std::string& name : loaded) ++now[name];
  for (const auto& [name, copies] : now) {
    // A name not seen before reads as 0 here and is raised to 1, because the first copy is the
    // allowed one.
    const int before = std::max(1, copies_[name]);
    if (copies > before)
      violation(frame, name, "loaded " + std::to_string(copies) + " times at once",
                copies - before);
  }
  // The whole map is replaced, so unloaded scenes are forgotten and a later reload starts from the
  // allowed single copy.
  copies_ = std::move(now);
}

// ---- camera_outside_buildings ------------------------------------------------------------------

void CameraOutsideBuildingsRule::gather(WatchFrame& frame) {
  // Bounds are copied into a flat list, so the test of each frame need not walk the objects and
  // their colliders. Triggers are left out because a camera may stand in one without being in a
  // wall.
  boxes_.clear();
  for (SceneObject* b : frame.world.find_all_with_tag("Builldings"))
    for (engine::Collider* c : b->get_components_in_children<engine::Collider>())
      if (c->live() && !c->is_trigger()) boxes_.push_back({b, c->bounds()});
  gathered_at_ = frame.frame;
  scenes_seen_ = frame.world.loaded_scene_count();
}

void CameraOutsideBuildingsRule::check(WatchFrame& frame) {
  // The scene count starts at -1, which no real count equals, so the first check gathers before it
  // looks.
  if (scenes_seen_ != frame.world.loaded_scene_count() ||
      frame.frame >= gathered_at_ + kRefreshFrames)
    gather(frame);
  const SceneObject* cam = frame.world.main_camera_object();
  // Leaving before end_pass() keeps the previous pass, so a camera that goes away and comes back
  // inside the same building continues the old episode.
  if (!cam) return;
  const Vec3 p = cam->position();
  const Vec3 depth(kDepth);
  for (const Box& b : boxes_) {
    // The boxes can be up to 60 frames old, and their building may have been destroyed since.
    const SceneObject* building = b.building.get();
    if (!building) continue;
    const engine::Aabb inner{b.box.min + depth, b.box.max - depth};
    // The order of the two tests matters: begins() also records the building as at fault in this
    // pass, so it may run only when the camera really is inside.
    if (!inner.contains(p) || !episodes_.begins(building)) continue;
    const Vec3 to_min = p - b.box.min, to_max = b.box.max - p;
    // The distance to the nearest face is the depth: 0.5 m from one wall and 3 m from the others
    // reads as 0.50 m.
    const float deep = std::min({to_min.x, to_min.y, to_min.z, to_max.x, to_max.y, to_max.z});
    char text[128];
    std::snprintf(text, sizeof text, "the camera is %.2f m inside it at %s", deep,
                  format_position(p).c_str());
    violation(frame, building->name(), text);
  }
  episodes_.end_pass();
}

// ---- parked_cars_stay --------------------------------------------------------------------------

void ParkedCarsStayRule::check(WatchFrame& frame) {
  const auto& vehicles = frame.vehicles();
  if (const SceneObject* taken = players_vehicle(frame)) {
    // Taking is for good: the car is not judged again after the player leaves it, and from now on
    // it can be what pushes others.
    taken_.insert(taken);
    tracks_.erase(taken);
  }
  auto parked = [&](const WatchedVehicle& v) {
    return is_parked_model(v) && !taken_.count(v.object);
  };
  std::unordered_set<const SceneObject*> present;
  for (const WatchedVehicle& v : vehicles) {
    // Cars skipped here stay out of `present`, so the clean-up at the end drops their tracks.
    if (!parked(v) || counted_.count(v.object)) continue;
    present.insert(v.object);
    const Vec3 at = v.object->position();
    // try_emplace leaves an existing track untouched; the new values are used only for a car met
    // for the first time.
    auto [it, added] = tracks_.try_emplace(v.object, Track{v.object, at, frame.time, false});
    Track& t = it->second;
    if (added) continue;
    if (t.car.get() != v.object) {  // a new car where a destroyed one was
      t = Track{v.object, at, frame.time, false};
      continue;
    }
    // A car first seen at 10.0 s has its place taken at the first look from 11.0 s on. Its drop
    // onto the springs before that is not movement.
    if (!t.settled) {
      if (frame.time - t.seen_at >= kSettle) {
        t.parked_at = at;
        t.settled = true;
      }
      continue;
    }
    // Something that drives may have pushed it, or a car blown up near it (or it
    // blew up itself): it stands where it was left.
    const bool nudged = std::any_of(vehicles.begin(), vehicles.end(), [&](const WatchedVehicle& o) {
      const float d = engine::distance(o.object->position(), at);
      const bool wreck = o.info && o.info->ThisCarExplosion;
      return (o.object != v.object && !parked(o) && d < kNudge) || (wreck && d < kBlastReach);
    });
    if (nudged) {
      // The reference place follows the car while something is near, so once that has driven off
      // only later movement is measured.
      t.parked_at = at;
      continue;
    }
    const float moved = engine::distance(at, t.parked_at);
    // The reference is not moved for small steps, so a slow drift adds up: at 0.04 m a look the
    // third look finds 0.12 m and reports it. Height counts too, so a car sinking into the road is
    // found.
    if (moved <= kLimit) continue;
    char text[160];
    std::snprintf(text, sizeof text, "moved %.2f m by itself from where it was parked at %s", moved,
                  format_position(t.parked_at).c_str());
    violation(frame, v.object->name(), text);
    counted_.insert(v.object);
  }
  for (auto it = tracks_.begin(); it != tracks_.end();)
    it = present.count(it->first) && it->second.car ? std::next(it) : tracks_.erase(it);
}

// ---- traffic_moves -----------------------------------------------------------------------------

void TrafficMovesRule::check(WatchFrame& frame) {
  struct Car {
    const WatchedVehicle* v;
    game::CarAiBasic* ai;
    bool held = false;
  };
  std::vector<Car> traffic;
  std::vector<const SceneObject*> obstacles;  // wrecks and cars nobody drives in the road
  for (const WatchedVehicle& v : frame.vehicles()) {
    game::CarAiBasic* ai = traffic_ai(v);
    // `info` needs no null test, since vehicles() lists only objects that carry it.
    const bool wreck = (ai && ai->Crashed) || v.info->ThisCarExplosion || v.info->CarChap;
    if (ai && !wreck && !ai->DisableScript && v.object->compare_tag("CarAI"))
      traffic.push_back({&v, ai});
    else
      obstacles.push_back(v.object);
  }
  // A driver out in the road looking at the damage a crash did to his car is part of the crash.
  for (const game::AIPepolCity* p : frame.world.find_components<game::AIPepolCity>())
    if (p->GetAction == "WatchHitPoint" && p->CarDmgPoint) obstacles.push_back(&p->object());
  const SceneObject* player = frame.player_object();
  // The zero is only a filler: the lane test below asks for a player first.
  const Vec3 player_at = player ? player->position() : Vec3(0);
  for (Car& c : traffic) {
    const SceneObject& car = *c.v->object;
    // The car's own account counts where it names a cause: the player or a wreck.
    const auto why = c.ai->why_stopped();
    using Why = game::CarAiBasic::StopReason;
    c.held = why == Why::Player || why == Why::Wreck || why == Why::TakenByPlayer ||
             c.ai->SelectPlayer || (player && in_lane_ahead(car, player_at, kReach, kLaneHalf)) ||
             std::any_of(obstacles.begin(), obstacles.end(), [&](const SceneObject* o) {
               return in_lane_ahead(car, o->position(), kReach, kLaneHalf);
             });
  }
  // A queue: a car behind a held car is held too.
  for (bool changed = true; changed;) {
    // Passes repeat until one changes nothing. With A held, B 10 m behind it and C 12 m behind B,
    // C is 22 m from A, out of reach, and becomes held only through B, perhaps a pass later. It
    // ends because `held` is never taken back.
    changed = false;
    for (Car& c : traffic) {
      if (c.held) continue;
      for (const Car& ahead : traffic)
        if (ahead.held && &ahead != &c &&
            in_lane_ahead(*c.v->object, ahead.v->object->position(), kReach, kLaneHalf)) {
          c.held = changed = true;
          break;
        }
    }
  }
  for (const Car& c : traffic) {
    SceneObject* car = c.v->object;
    const Vec3 at = car->position();
    auto [it, added] = tracks_.try_emplace(car, Track{car, at, frame.time});
    Track& t = it->second;
    if (t.car.get() != car) t = Track{car, at, frame.time};  // a new car where an old one was
    // This must follow the replacement above, which resets `seen` to 0; otherwise the clean-up
    // would erase the new track at once.
    t.seen = frame.frame;
    // The stopping place stays fixed while the car creeps, so small steps add up until they pass 1
    // m. Only such a move, or a new track, allows a second report.
    if (added || flat_gap(at, t.stopped_at) > kMoved) {
      t.stopped_at = at;
      t.since = frame.time;
      t.reported = false;
    } else if (c.held) {
      // Being held restarts the clock: a car stopped at 100 s and last held at 130 s is reported
      // at the first look after 220 s.
      t.since = frame.time;
    } else if (!t.reported && frame.time - t.since > kLimit) {
      t.reported = true;
      char text[256];
      // snprintf cuts a text that outgrows the buffer, so a long object name shortens the report
      // and does no more.
      std::snprintf(text, sizeof text,
                    "a traffic car standing %.0f s at %s with nothing in its way%s",
                    frame.time - t.since, format_position(at).c_str(), stop_reason(*c.ai).c_str());
      violation(frame, car->name(), text);
    }
  }
  // A car that was not among the traffic in this look loses its history, and starts a new clock if
  // it returns.
  for (auto it = tracks_.begin(); it != tracks_.end();)
    it = it->second.seen == frame.frame && it->second.car ? std::next(it) : tracks_.erase(it);
}

// ---- one_per_seat ------------------------------------------------------------------------------

void OnePerSeatRule::check(WatchFrame& frame) {
  game::Player* player = frame.player();
  const SceneObject* player_obj = frame.player_object();
  for (const WatchedVehicle& v : frame.vehicles()) {
    SceneObject* car = v.object;
    // Seat 0 is the driver's; passenger seats follow in the car's order.
    std::map<int, std::vector<const SceneObject*>> seats;
    // One person can be reached by more than one route, so each is listed once per seat; otherwise
    // one driver could count as two.
    auto sit = [&](int seat, const SceneObject* who) {
      if (!who || !who->active_in_hierarchy()) return;
      auto& in = seats[seat];
      if (std::find(in.begin(), in.end(), who) == in.end()) in.push_back(who);
    };
    // CarObj can be set before the player sits in the car, so `drivering` is asked for as well.
    if (player && player_obj && player->drivering && player->CarObj.get() == car)
      sit(0, player_obj);
    // A driver of the street counts while seated on the car's driver's seat or driver point
    // (not while being pulled out), whether or not the car still drives itself: a car the
    // player took has lost its traffic behaviour.
    if (const auto* rig = car->get_component<content::CarRigData>())
      for (const SceneObject* point : {rig->ChairPos.get(), rig->DriverSeatPoint.get()})
        if (point)
          for (const SceneObject* who : point->children())
            if (const auto* pep = who->get_component<game::AIPepolCity>(); pep && pep->CarDrivering)
              sit(0, who);
    // Entry 0 of the list becomes seat 1, which keeps 0 free for the driver.
    for (size_t i = 0; i < v.info->OtherChairPos.size(); ++i)
      if (SceneObject* s = v.info->OtherChairPos[i].get())
        if (auto* chair = s->get_component<game::ChairPosCar_Info>())
          sit(static_cast<int>(i) + 1, chair->Sarneshin.get());
    for (const auto& [seat, people] : seats) {
      if (people.size() < 2) continue;
      // One key per seat of each car: the car's address plus the seat number.
      const void* key = reinterpret_cast<const char*>(car) + seat;
      // The key leaves the people out, so a change of occupants while the seat stays shared does
      // not start a new episode.
      if (!episodes_.begins(key)) continue;
      std::string names;
      for (const SceneObject* p : people) names += (names.empty() ? "" : " and ") + p->name();
      violation(frame, car->name(),
                std::to_string(people.size()) + " people in the " +
                    (seat == 0 ? std::string("driver's seat")
                               : "passenger seat " + std::to_string(seat)) +
                    ": " + names);
    }
  }
  // The pass ends once, after all the cars; ending it per car would forget the shared seats of the
  // others.
  episodes_.end_pass();
}

}  // namespace app
