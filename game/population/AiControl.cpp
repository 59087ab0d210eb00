/*
 * Keeps cars, big vehicles, pedestrians and seated drivers near their caps. Each frame creates
 * what is missing, prunes dead entries from the lists, then moves at most one parked object of
 * each recycled kind to an empty road or walk point. Points are offered and withdrawn through the
 * add and remove path calls, and parked objects wait in slot arrays that on_first_frame sizes, so
 * it has to run before the rest. The same lists also serve the crowd's reaction to a killing,
 * street workers, taxi passengers and the reports to the police.
 */
#include "game/population/AiControl.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Metrics.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Settings.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/MonyCount.h"
#include "game/gamestate/SettingsKeys.h"
#include "game/player/Player.h"
#include "game/population/AIDeriverPoints.h"
#include "game/population/AIHPath.h"
#include "game/population/AIPepolCity.h"
#include "game/population/CarAiBasic.h"
#include "game/population/Path.h"
#include "game/utilities/Partner.h"

namespace game {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kBigCarSpawnDistance = 300;   // metres: new big vehicles appear beyond this
constexpr float kPassengerStopDistance = 50;  // metres from the player to a passenger's stop
constexpr float kDestinationDistance = 200;   // metres from the player to a destination
constexpr int kDestinationDraws = 32;         // draws before taking the farthest stop
constexpr float kDriverDrop = 0.55f;          // metres below the seat point a driver sits
constexpr float kCarGapAlong = 0.4f;          // metres kept clear before and behind a placed car
constexpr float kCarGapAcross = 0.15f;        // metres kept clear beside it
constexpr int kMostAI = 200;  // the largest stored crowd size taken: the soak runs at 100 and 200

Path* path_of(const SceneObject* o) {
  return o ? o->get_component<Path>() : nullptr;
}
AIHPath* walk_of(const SceneObject* o) {
  return o ? o->get_component<AIHPath>() : nullptr;
}
AIPepolCity* pedestrian_of(const SceneObject* o) {
  return o ? o->get_component<AIPepolCity>() : nullptr;
}
// The driving component may sit on a child, so this searches below the object too, unlike the
// three lookups above.
CarAiBasic* traffic_of(const SceneObject* o) {
  return o ? o->get_component_in_children<CarAiBasic>(true) : nullptr;
}
// An object being destroyed can still be reached through its reference, so both tests are needed.
bool alive(const engine::Ref<SceneObject>& r) {
  return r && !r->destroying();
}

}  // namespace

// ---- Small helpers ------------------------------------------------------------------------

bool AiControl::holds(const ObjList& list, const SceneObject* o) {
  // Without this, a null object would match any emptied reference and be reported as held.
  if (!o) return false;
  for (const ObjRef& r : list)
    if (r.get() == o) return true;
  return false;
}

// Puts an object in the first empty slot, or leaves it where it is if it is met before one. With
// slots A, empty, B, a new C lands in the second. A full array returns false and is not extended,
// because its length is the parking capacity.
bool AiControl::take_slot(ObjList& slots, SceneObject* o) {
  for (ObjRef& r : slots) {
    if (r.get() == o) return true;
    if (!r) {
      r = o;
      return true;
    }
  }
  return false;
}

// Empties the slot in place instead of erasing it, so the capacity and the other objects' places
// stay the same.
void AiControl::clear_slot(ObjList& slots, const SceneObject* o) {
  for (ObjRef& r : slots)
    if (r.get() == o) r.reset();
}

void AiControl::drop_dead(ObjList& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const ObjRef& r) { return !alive(r); }),
             list.end());
}

// Discards whatever the slots held. A negative count gives no slots instead of wrapping round to a
// huge size.
void AiControl::resize_slots(ObjList& slots, int n) {
  slots.assign(static_cast<size_t>(std::max(0, n)), ObjRef());
}

// Works on templates as well as on living cars, so the population steps can test a drawn template
// before creating anything.
bool AiControl::is_police_car(const SceneObject* o) {
  return o && o->find_component_by_type(not_built::AI_PoliceCar.type);
}
bool AiControl::is_police_officer(const SceneObject* o) {
  return o && o->find_component_by_type(not_built::AI_PoliceHuman.type);
}

SceneObject* AiControl::camera() {
  // The camera is looked up again whenever the stored reference has gone empty, so a replaced one
  // is found on the next request.
  if (!playerCamObj) playerCamObj = world().main_camera_object();
  return playerCamObj.get();
}

float AiControl::distance_to_camera(const SceneObject* o) {
  // A missing camera counts as endlessly far. Tests for "beyond a distance" then pass, while tests
  // with an upper limit fail, so parked cars and pedestrians are not moved until a camera exists.
  SceneObject* cam = camera();
  if (!cam || !o) return std::numeric_limits<float>::max();
  return engine::distance(cam->position(), o->position());
}

float AiControl::ground_height(Vec3 p) const {
  auto* physics = world().system<engine::PhysicsWorld>();
  if (!physics) return p.y;
  int ground = world().layers().name_to_layer("Ground");
  engine::LayerMask mask =
      ground >= 0 ? engine::LayerMask::only(ground) : engine::Layers::default_query_mask();
  // The ray starts 2 m above the point and runs 12 m down: for a point at height 5 it covers 7
  // down to -5. Starting above finds a street that lies slightly higher than the point. With no
  // hit, the point's own height stands.
  auto hit = physics->raycast(p + Vec3(0, 2, 0), Vec3(0, -1, 0), 12, mask);
  return hit ? hit->point.y : p.y;
}

void AiControl::fast_add(ObjList& list, FastList& fast, SceneObject* p) {
  if (!p) return;
  auto it = fast.index.find(p);
  // The index is only a hint. A place counts only if the list really holds this object there;
  // otherwise the entry is overwritten and the object appended.
  if (it != fast.index.end() && it->second < list.size() && list[it->second].get() == p) return;
  fast.index[p] = list.size();
  list.push_back(p);
}

// Swap-and-pop keeps removal constant time; the list's order is not a rule anywhere.
void AiControl::fast_remove(ObjList& list, FastList& fast, const SceneObject* p) {
  if (!p) return;
  auto it = fast.index.find(p);
  // The list's size stands for "not found" until one of the searches below finds a real place.
  size_t i = list.size();
  if (it != fast.index.end() && it->second < list.size() && list[it->second].get() == p) {
    i = it->second;
  } else {  // someone else edited the list: find it the slow way
    for (size_t k = 0; k < list.size(); ++k)
      if (list[k].get() == p) i = k;
  }
  // The entry goes even if the list no longer holds the object, so no stale place stays behind
  // under its pointer.
  if (it != fast.index.end()) fast.index.erase(it);
  if (i >= list.size()) return;
  // The last entry fills the hole. With A, B, C, D and B leaving, D moves to place 1 and its index
  // changes from 3 to 1; without that change D would next be found only by the slow search. If the
  // leaving entry is itself the last, there is nothing to move.
  if (i + 1 != list.size()) {
    list[i] = list.back();
    if (SceneObject* moved = list[i].get()) fast.index[moved] = i;
  }
  list.pop_back();
}

// Each list must go with its own index in these six calls, since a place in one list means nothing
// in another.
void AiControl::add_car_path(SceneObject* p) {
  fast_add(CarPaths, car_paths_fast_, p);
}
void AiControl::remove_car_path(SceneObject* p) {
  fast_remove(CarPaths, car_paths_fast_, p);
}
void AiControl::add_big_car_path(SceneObject* p) {
  fast_add(BigCarPaths, big_paths_fast_, p);
}
void AiControl::remove_big_car_path(SceneObject* p) {
  fast_remove(BigCarPaths, big_paths_fast_, p);
}
void AiControl::add_pepol_path(SceneObject* p) {
  fast_add(PepolPaths, pepol_paths_fast_, p);
}
void AiControl::remove_pepol_path(SceneObject* p) {
  fast_remove(PepolPaths, pepol_paths_fast_, p);
}

SceneObject* AiControl::create_from(const ObjRef& tpl, Vec3 pos, Quat rot) {
  if (!tpl) return nullptr;
  return world().instantiate(*tpl, pos, rot);
}

// The draw excludes its upper bound, which is why the size itself is passed: three templates give
// 0, 1 or 2. The drawn entry can be an empty reference, so callers must test for null even when
// the list is filled.
SceneObject* AiControl::draw_template(const ObjList& templates) {
  if (templates.empty()) return nullptr;
  return templates[static_cast<size_t>(random().range_int(0, static_cast<int>(templates.size())))]
      .get();
}

// The height difference is dropped so that the object turns about the vertical and does not tilt
// towards a higher or lower point. If the two lie at the same spot seen from above, there is no
// direction to normalise and the old rotation stays.
void AiControl::face(SceneObject* o, SceneObject* target) const {
  if (!o || !target) return;
  Vec3 d = target->position() - o->position();
  d.y = 0;
  if (glm::length(d) > 1e-4f) o->set_rotation(engine::look_rotation(glm::normalize(d)));
}

// Works out the same turn as face before anything is placed, so that room_for_car can test the
// final heading. The fallback is returned when there is no target or no horizontal distance to it.
Quat AiControl::facing(Vec3 at, const SceneObject* target, Quat otherwise) {
  if (!target) return otherwise;
  Vec3 d = target->position() - at;
  d.y = 0;
  return glm::length(d) > 1e-4f ? engine::look_rotation(glm::normalize(d)) : otherwise;
}

// A road point's trigger is shorter than a car: a car queued just past it leaves the point
// "empty", and a car put there would stand half inside it. So the whole body is checked:
// the box round the car's solid boxes (parked or a template, whatever is switched on),
// with a little room kept round it, must be free of everything solid.
bool AiControl::room_for_car(const SceneObject& car, Vec3 at, Quat rot) const {
  auto* physics = world().system<engine::PhysicsWorld>();
  // Without physics nothing can be tested, and the place counts as free.
  if (!physics) return true;
  // The bounds start inverted, so the first corner replaces them. If no solid box is found they
  // stay inverted, which the test after the loop recognises.
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const auto* box : car.get_components_in_children<engine::BoxCollider>(true)) {
    if (box->is_trigger()) continue;
    const engine::ColliderShape shape = box->shape();
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of the corner number choose the sign on each axis: corner 5 is binary 101
      // and gives +x, -y, +z.
      Vec3 c =
          shape.center +
          shape.size * 0.5f * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
      // Going through world space and back into the car's own space includes the turn and offset
      // of child boxes, while the car's present position and heading drop out.
      c = car.inverse_transform_point(box->object().transform_point(c));
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
  }
  if (!(lo.x <= hi.x)) return true;  // nothing solid to place
  lo.y = std::max(lo.y, 0.15f);      // clear of the street it stands on
  // A body that ends below the raised lower edge has no height left to test.
  if (!(lo.y < hi.y)) return true;
  const Vec3 gap(kCarGapAcross, 0, kCarGapAlong);
  // Half sizes in the car's own space, x across and z along. A body 2 m wide and 4.5 m long gives
  // 1 + 0.15 = 1.15 and 2.25 + 0.4 = 2.65.
  const Vec3 half = (hi - lo) * 0.5f + gap;
  // The middle of the bounds need not be the car's origin, so the offset is turned with the
  // heading before it is added to the point.
  const Vec3 centre = at + rot * ((lo + hi) * 0.5f);
  return physics->overlap_box(centre, half, rot).empty();
}

void AiControl::give_car_next(SceneObject* car, SceneObject* point) {
  Path* p = path_of(point);
  CarAiBasic* ai = traffic_of(car);
  if (!p || !ai) return;
  SceneObject* next = p->first_next();
  // A point with no follower still overwrites NextPath, with null, and face then leaves the
  // heading alone.
  ai->NextPath = next;
  face(car, next);
}

void AiControl::give_pedestrian_next(SceneObject* pep, SceneObject* point) {
  AIHPath* w = walk_of(point);
  AIPepolCity* ai = pedestrian_of(pep);
  if (!w || !ai) return;
  SceneObject* next = w->NextPaths.empty() ? nullptr : w->NextPaths.front().get();
  ai->NextPath = next;
  face(pep, next);
}

// Claims the point at creation, so that a later attempt in the same population loop passes over
// it.
void AiControl::mark_occupied(SceneObject* point) {
  if (Path* p = path_of(point)) p->Empty = false;
}

// ---- Start-up ---------------------------------------------------------------------------

void AiControl::on_first_frame() {
  engine::World& w = world();
  {
    int max_ai = get(w.system<engine::Settings>(), keys::MaxAI);
    if (max_ai < 0 || max_ai > kMostAI) {
      // A stored value no menu writes: the store is sound, so it would stop every start.
      const int kept = std::clamp(max_ai, 0, kMostAI);
      engine::log::warn("population: the stored \"MaxAI\" of " + std::to_string(max_ai) +
                        " is outside 0.." + std::to_string(kMostAI) + "; using " +
                        std::to_string(kept));
      max_ai = kept;
    }
    // Zero keeps the caps the component already has. A stored -5 is clamped to 0 and so changes
    // nothing, while 250 becomes 200 for cars and pedestrians alike.
    if (max_ai != 0) {
      MaxCar = max_ai;
      MaxPepole = max_ai;
    }
  }
  // after_frame writes this one value back to both MaxCar and MaxPepole while WantedLevel is 0, so
  // the car cap also sets the size of the crowd.
  getFristMaxPepolate = MaxCar;
  resize_slots(Pepolactives, MaxPepole);
  if (SceneObject* gs = w.find_with_tag("GameState")) {
    GameStateObj = gs;
    GameStateSc = gs->get_component<GameState>();
  }
  if (!playerCamObj) playerCamObj = w.main_camera_object();
  if (!playerTransform) playerTransform = w.find_with_tag("Player");
  // The slots take their size from the caps, so this has to come after the settings are read. Each
  // parking array has one slot more than its cap: 101 for a cap of 100.
  resize_slots(CarDeactives, MaxCar + 1);
  resize_slots(BigCarDeactives, MaxBigCar + 1);
  resize_slots(PepolDeactives, MaxPepole + 1);
  allPepolPaths.clear();
  for (SceneObject* o : w.find_all_with_tag("H_Path")) allPepolPaths.push_back(o);
  allBigCarPaths.clear();
  for (SceneObject* o : w.find_all_with_tag("BigPath")) allBigCarPaths.push_back(o);
  // These flags open the first population. Each is cleared once its kind reaches the cap or its
  // list of starting points runs out.
  FristPopulat = FristPopulatPepole = FristBigCarPopulat = true;
}

// ---- The frame ----------------------------------------------------------------------------

void AiControl::after_frame() {
  engine::ScopedTimer timer(world().metrics(), "population.manager_ms");
  if (static_cast<int>(AllCarsInCity.size()) < MaxCar) PopulationCarAI();
  if (static_cast<int>(AllBigCarCity.size()) < MaxBigCar) PopulationBigCarAI();
  if (static_cast<int>(AllPepolInCity.size()) < MaxPepole) PopulationPepoleAI();
  if (static_cast<int>(AllCarDrivers.size()) < MaxCar) PopulationDrivers();

  // Pruning comes after creation, so an entry that has died still counts towards the cap in the
  // tests above and is replaced in the next frame at the earliest.
  CheakingAllCarsInCityList();
  CheakingAllPepolInCityList();
  CheakingAllBigCarInCityList();
  CheakingAllCarDriversInCityList();

  ChangePosCarsAI();
  ChangePosPepolAI();
  ChangePosBigCarsAI();

  if (alive(GetFozolObj)) CallAmbulance(GetFozolObj.get());

  // With no wanted level both caps return to the starting value every frame, so a cap changed
  // elsewhere lasts only while there is one.
  if (WantedLevel == 0) {
    MaxCar = getFristMaxPepolate;
    MaxPepole = getFristMaxPepolate;
  }
}

// ---- Population steps -------------------------------------------------------------------------

// A first-population list shorter than its cap would hold the first population open for
// ever, and the city would never get the rest of its crowd: the list's end closes it,
// and the rest arrive at seen points by the later rule.
bool AiControl::first_list_ran_out(const char* list_name, const ObjList& list, int i, int cap) {
  // i counts attempts, not created objects. With 80 points and a cap of 100, attempts 0 to 79 each
  // have a point, and i = 80 closes the first population; the caller goes on with the later rule
  // in the same attempt.
  if (i < static_cast<int>(list.size())) return false;
  engine::log::warn(std::string("AiControl on \"") + object().name() + "\": " + list_name +
                    " holds " + std::to_string(list.size()) + " points for a cap of " +
                    std::to_string(cap) + "; the rest come at points in view");
  return true;
}

void AiControl::PopulationCarAI() {
  if (MaxCar <= 0) return;
  // An attempt may create nothing, so the number of attempts is limited as well as the number of
  // cars. What is still missing is tried again in the next frame.
  for (int i = 0; static_cast<int>(AllCarsInCity.size()) < MaxCar && i < MaxCar; ++i) {
    if (FristPopulat && first_list_ran_out("FristListPoint", FristListPoint, i, MaxCar)) {
      allCarPaths.clear();
      FristPopulat = false;
    }
    // The first population walks its list in order and skips the distance, occupancy and room
    // tests of the later rule. A bad point or an empty draw only costs this attempt.
    if (FristPopulat) {
      SceneObject* point = FristListPoint[static_cast<size_t>(i)].get();
      SceneObject* tpl = draw_template(AllCars);
      if (!point || !tpl) continue;
      Vec3 at = point->position();
      at.y = ground_height(at);
      SceneObject* car = create_from(tpl, at, point->rotation());
      if (!car) continue;
      mark_occupied(point);
      AllCarsInCity.push_back(car);
      if (is_police_car(car)) AllPoliceCarInSen.push_back(car);
      give_car_next(car, point);
      if (static_cast<int>(AllCarsInCity.size()) >= MaxCar) {
        allCarPaths.clear();
        FristPopulat = false;
      }
      continue;
    }
    // This stops only the later rule; while the first population is open, the code above has
    // already gone on to the next attempt.
    if (EndPoliceFuncs) return;
    // One attempt creates at most one car, at the first point that passes the tests. Each point
    // that gets as far as the draw has its own template drawn, so a large vehicle refused at one
    // point does not hold up the next.
    for (size_t k = 0; k < CarPaths.size() && static_cast<int>(AllCarsInCity.size()) < MaxCar;
         ++k) {
      SceneObject* point = CarPaths[k].get();
      Path* p = path_of(point);
      // Only points beyond MaxDisActvePC are used, so that new cars do not appear close to the
      // camera. Nearer points are left to ChangePosCarsAI, which uses the band inside that
      // distance.
      if (!p || !p->Empty || distance_to_camera(point) <= MaxDisActvePC) continue;
      SceneObject* tpl = draw_template(AllCars);
      if (!tpl) return;
      // Ends this attempt, not the whole step: the next one starts over and may draw an ordinary
      // car.
      if (ActivePoliceFuncs && is_police_car(tpl)) break;
      Vec3 at = point->position();
      at.y = ground_height(at);
      // The test uses the heading towards the next point, because give_car_next turns the car that
      // way right after it is created with the point's own rotation.
      if (!room_for_car(*tpl, at, facing(at, p->first_next(), point->rotation()))) continue;
      SceneObject* car = create_from(tpl, at, point->rotation());
      if (!car) return;
      give_car_next(car, point);
      mark_occupied(point);
      AllCarsInCity.push_back(car);
      if (!ActivePoliceFuncs && is_police_car(car)) AllPoliceCarInSen.push_back(car);
      break;
    }
  }
}

void AiControl::PopulationBigCarAI() {
  if (MaxBigCar <= 0) return;
  for (int i = 0; i < MaxBigCar; ++i) {
    if (static_cast<int>(AllBigCarCity.size()) >= MaxBigCar) return;
    // With no camera every point would count as far away and vehicles could appear in view, so the
    // attempt is passed over.
    if (!camera()) {
      if (GameStateSc) playerCamObj = world().main_camera_object();
      continue;
    }
    if (FristBigCarPopulat &&
        first_list_ran_out("FristListBigCarPoint", FristListBigCarPoint, i, MaxBigCar)) {
      allBigCarPaths.clear();
      FristBigCarPopulat = false;
    }
    if (FristBigCarPopulat) {
      SceneObject* point = FristListBigCarPoint[static_cast<size_t>(i)].get();
      SceneObject* tpl = draw_template(AllBigCars);
      if (!point || !tpl) continue;
      Vec3 at = point->position();
      at.y = ground_height(at);
      SceneObject* car = create_from(tpl, at, point->rotation());
      if (!car) continue;
      AllBigCarCity.push_back(car);
      give_car_next(car, point);
      if (static_cast<int>(AllBigCarCity.size()) >= MaxBigCar) {
        allBigCarPaths.clear();
        FristBigCarPopulat = false;
      }
      continue;
    }
    // Later big vehicles are created at the points of the first list; BigCarPaths serves the
    // recycling step instead.
    for (const ObjRef& r : FristListBigCarPoint) {
      if (static_cast<int>(AllBigCarCity.size()) >= MaxBigCar) return;
      SceneObject* point = r.get();
      Path* p = path_of(point);
      if (!p || !p->Empty || distance_to_camera(point) <= kBigCarSpawnDistance) continue;
      SceneObject* tpl = draw_template(AllBigCars);
      Vec3 at = point->position();
      at.y = ground_height(at);
      if (!tpl || !room_for_car(*tpl, at, point->rotation())) continue;
      if (SceneObject* car = create_from(tpl, at, point->rotation())) AllBigCarCity.push_back(car);
      break;
    }
  }
}

void AiControl::PopulationPepoleAI() {
  if (AllPepol.empty()) {
    engine::log::info("AllPepol = null");
    return;
  }
  if (MaxPepole <= 0) return;
  for (int i = 0; i < MaxPepole; ++i) {
    if (static_cast<int>(AllPepolInCity.size()) >= MaxPepole) return;
    if (FristPopulatPepole &&
        first_list_ran_out("FristListHPoint", FristListHPoint, i, MaxPepole)) {
      allPepolPaths.clear();
      FristPopulatPepole = false;
    }
    if (FristPopulatPepole) {
      SceneObject* point = FristListHPoint[static_cast<size_t>(i)].get();
      SceneObject* tpl = draw_template(AllPepol);
      if (!point || !tpl) continue;
      Vec3 at = point->position();
      at.y = ground_height(at);
      SceneObject* pep = create_from(tpl, at, point->rotation());
      if (!pep) continue;
      AllPepolInCity.push_back(pep);
      give_pedestrian_next(pep, point);
      if (static_cast<int>(AllPepolInCity.size()) >= MaxPepole) {
        allPepolPaths.clear();
        FristPopulatPepole = false;
      }
      continue;
    }
    if (PepolPaths.empty()) return;
    SceneObject* tpl = draw_template(AllPepol);
    // One random point is tried per attempt. If it is occupied or has no walk component the
    // attempt is spent, so a frame can end with the crowd still short.
    SceneObject* point =
        PepolPaths[static_cast<size_t>(random().range_int(0, static_cast<int>(PepolPaths.size())))]
            .get();
    AIHPath* w = walk_of(point);
    if (!tpl || !w || !w->Empty) continue;
    const bool officer = is_police_officer(tpl);
    // With a wanted level, drawing an officer ends the step for this frame instead of drawing
    // again.
    if (WantedLevel > 0 && officer) return;
    Vec3 at = point->position();
    at.y = ground_height(at);
    SceneObject* pep = create_from(tpl, at, point->rotation());
    if (!pep) continue;
    // An officer created here takes no place in the crowd's count; the number of attempts still
    // bounds the loop.
    if (!officer) AllPepolInCity.push_back(pep);
    give_pedestrian_next(pep, point);
    // Withdrawn at once so that a later attempt in this loop cannot draw the same point. It comes
    // back when add_pepol_path offers it again.
    remove_pepol_path(point);
  }
}

void AiControl::PopulationDrivers() {
  // Waiting drivers are parked under this object, so without it none are created.
  SceneObject* hold = FristPepolateDriverPos.get();
  if (!hold) return;
  for (int i = 0; i < MaxCar && static_cast<int>(AllCarDrivers.size()) < MaxCar; ++i) {
    SceneObject* tpl = draw_template(AllPepol);
    // An officer must not become a driver. Drawing one ends the step, and the next frame draws
    // afresh.
    if (!tpl || is_police_officer(tpl)) return;
    SceneObject* d = create_from(tpl, hold->position(), hold->rotation());
    if (!d) return;
    // AllCarDrivers keeps a driver while it moves between CarDriversDeactive and DriversActive.
    // The cap is tested against this list, so seating a driver does not cause another to be
    // created.
    AllCarDrivers.push_back(d);
    if (AIPepolCity* pep = pedestrian_of(d)) {
      pep->UseForDrivers = true;
      pep->Drivering();
    }
    CarDriversDeactive.push_back(d);
    d->set_parent(hold);
    d->set_active(false);
  }
}

// ---- List housekeeping ----------------------------------------------------------------------

void AiControl::CheakingAllCarsInCityList() {
  // Going over the cap costs the parked cars only, but all of them at once: with 101 cars, a cap
  // of 100 and 30 parked, all 30 are destroyed. Cars that are not in a slot are left alone.
  if (static_cast<int>(AllCarsInCity.size()) > MaxCar)
    for (ObjRef& r : CarDeactives)
      if (r) {
        world().destroy(r.get());
        r.reset();
      }
  drop_dead(AllCarsInCity);
}

void AiControl::CheakingAllPepolInCityList() {
  if (static_cast<int>(AllPepolInCity.size()) > MaxPepole)
    for (ObjRef& r : PepolDeactives)
      if (r) {
        world().destroy(r.get());
        r.reset();
      }
  drop_dead(AllPepolInCity);
}

void AiControl::CheakingAllBigCarInCityList() {
  // Big vehicles have no rule for a surplus; only dead entries leave the list.
  drop_dead(AllBigCarCity);
}

void AiControl::CheakingAllCarDriversInCityList() {
  drop_dead(AllCarDrivers);
}

// ---- Recycling: one move per kind per frame ------------------------------------------------

void AiControl::ChangePosCarsAI() {
  if (CarPaths.empty() || CarDeactives.empty()) return;
  const int p = random().range_int(0, static_cast<int>(CarPaths.size()));
  const int s = random().range_int(0, static_cast<int>(CarDeactives.size()));
  // Drawing an empty slot ends the step for this frame, so moves get rarer as fewer cars are
  // parked: with 3 of 101 slots filled, about 3 frames in 101 draw a car.
  SceneObject* car = CarDeactives[static_cast<size_t>(s)].get();
  if (!car) return;
  // Only objects tagged CarAI are put back on the road. Anything else found in a slot is destroyed
  // and its slot freed.
  if (!car->compare_tag("CarAI")) {
    world().destroy(car);
    CarDeactives[static_cast<size_t>(s)].reset();
    return;
  }
  SceneObject* point = CarPaths[static_cast<size_t>(p)].get();
  Path* path = path_of(point);
  if (!path || !path->Empty) return;
  const float d = distance_to_camera(point);
  // Both limits are strict, so a MaxDisActvePC that is not above MinDisActvePC stops the recycling
  // of cars altogether.
  if (!(MinDisActvePC < d && d < MaxDisActvePC)) return;
  Vec3 at = point->position();
  at.y = ground_height(at);
  const Quat heading = facing(at, path->first_next(), point->rotation());
  // Every test comes before the first change, so a refused car stays parked as it was and can be
  // drawn again, and the point stays on offer.
  if (!room_for_car(*car, at, heading)) return;
  car->set_position_and_rotation(at, heading);
  remove_car_path(point);
  if (CarAiBasic* ai = traffic_of(car)) {
    // Set before CarActive, so that the call already finds the new target and not the one from the
    // car's old place.
    ai->NextPath = path->first_next();
    ai->CarActive();
  }
}

void AiControl::ChangePosPepolAI() {
  if (PepolPaths.empty() || PepolDeactives.empty()) return;
  int s = random().range_int(0, static_cast<int>(PepolDeactives.size()));
  const int p = random().range_int(0, static_cast<int>(PepolPaths.size()));
  SceneObject* point = PepolPaths[static_cast<size_t>(p)].get();
  AIHPath* w = walk_of(point);
  // Pedestrians get no room test; the point's Empty flag and the distance band decide alone.
  if (!w || !w->Empty) return;
  const float d = distance_to_camera(point);
  if (!(MinDisActvePH < d && d < MaxDisActvePH)) return;
  if (SceneObject* pep = PepolDeactives[static_cast<size_t>(s)].get()) {
    Vec3 at = point->position();
    at.y = ground_height(at);
    pep->set_position(at);
    // A point without followers sets null, so the pedestrian does not walk on towards a target
    // from its old place.
    if (AIPepolCity* ai = pedestrian_of(pep))
      ai->NextPath = w->NextPaths.empty() ? nullptr : w->NextPaths.front().get();
  } else {
    s = random().range_int(0, static_cast<int>(PepolDeactives.size()));
  }
  if (SceneObject* pep = PepolDeactives[static_cast<size_t>(s)].get())
    if (AIPepolCity* ai = pedestrian_of(pep)) ai->PepoleActive();
}

void AiControl::ChangePosBigCarsAI() {
  if (BigCarPaths.empty() || BigCarDeactives.empty()) return;
  const int p = random().range_int(0, static_cast<int>(BigCarPaths.size()));
  int s = random().range_int(0, static_cast<int>(BigCarDeactives.size()));
  SceneObject* point = BigCarPaths[static_cast<size_t>(p)].get();
  Path* path = path_of(point);
  if (!path || !path->Empty) return;
  if (SceneObject* car = BigCarDeactives[static_cast<size_t>(s)].get()) {
    Vec3 at = point->position();
    at.y = ground_height(at);
    // Without a next point the vehicle keeps its own rotation, whereas the car step falls back on
    // the point's.
    const Quat heading = facing(at, path->first_next(), car->rotation());
    if (!room_for_car(*car, at, heading)) return;
    car->set_position_and_rotation(at, heading);
  } else {
    s = random().range_int(0, static_cast<int>(BigCarDeactives.size()));
  }
  remove_big_car_path(point);
  if (SceneObject* car = BigCarDeactives[static_cast<size_t>(s)].get())
    if (CarAiBasic* ai = traffic_of(car)) ai->CarActive();
}

// ---- Drivers ----------------------------------------------------------------------------------

void AiControl::SetDrivers(SceneObject* GetPoint) {
  auto* seat = GetPoint ? GetPoint->get_component<AIDeriverPoints>() : nullptr;
  if (!seat) return;
  // A dead entry is erased and the draw repeated, so the loop ends with a seated driver or an
  // empty pool.
  while (!CarDriversDeactive.empty()) {
    if (seat->Driver) return;
    const int i = random().range_int(0, static_cast<int>(CarDriversDeactive.size()));
    SceneObject* d = CarDriversDeactive[static_cast<size_t>(i)].get();
    if (!d || d->destroying()) {
      CarDriversDeactive.erase(CarDriversDeactive.begin() + i);
      continue;
    }
    d->set_parent(nullptr);
    // The drop is taken from the seat's height: a seat at 1.2 m puts the driver at 0.65 m.
    d->set_position_and_rotation(GetPoint->position() - Vec3(0, kDriverDrop, 0),
                                 GetPoint->rotation());
    // The connected car component names the car; without one, the topmost object above the seat is
    // taken.
    SceneObject* car = seat->CarConnection ? &seat->CarConnection->object() : GetPoint->root();
    // This link marks the driver as in use, since CheakingDeactiveDrivers takes back only drivers
    // whose CarDrivingObj is empty.
    if (AIPepolCity* pep = pedestrian_of(d)) pep->CarDrivingObj = car;
    seat->Driver = d;
    if (CarAiBasic* ai = seat->CarConnection.get()) ai->Driver = d;
    d->set_parent(GetPoint);
    CarDriversDeactive.erase(CarDriversDeactive.begin() + i);
    DriversActive.push_back(d);
    d->set_active(true);
    return;
  }
  // The pool is empty. The seat is remembered, and CheakingDeactiveDrivers looks for an active
  // driver without a car; if it finds one, it puts it in the pool and calls back here, so the
  // second call has a driver to seat.
  saveGetPoint = GetPoint;
  CheakingDeactiveDrivers();
}

void AiControl::CheakingDeactiveDrivers() {
  SceneObject* hold = FristPepolateDriverPos.get();
  for (size_t i = 0; i < DriversActive.size(); ++i) {
    SceneObject* d = DriversActive[i].get();
    AIPepolCity* pep = pedestrian_of(d);
    // Only a living pedestrian with no car left can be reclaimed, and at most one is taken per
    // call.
    if (!d || d->destroying() || !pep || pep->CarDrivingObj) continue;
    if (hold) {
      d->set_parent(hold);
      d->set_position(hold->position());
    }
    d->set_active(false);
    // Back in the pool it is a seated driver again, whatever it was doing in the street.
    pep->seat_again();
    DriversActive.erase(DriversActive.begin() + static_cast<long>(i));
    CarDriversDeactive.push_back(d);
    // Both lists must be settled first, because SetDrivers draws from the pool and adds to
    // DriversActive. That is also why the function returns instead of going on with its index.
    // saveGetPoint stays set; if that seat is filled by then, SetDrivers stops at its Driver test.
    if (saveGetPoint) SetDrivers(saveGetPoint.get());
    return;
  }
}

void AiControl::DeactiveDrivers() {
  // Collected first, because the call for a single driver erases from DriversActive and would
  // invalidate a loop running over it.
  std::vector<SceneObject*> leaving;
  for (const ObjRef& r : DriversActive) {
    AIPepolCity* pep = pedestrian_of(r.get());
    if (!pep) continue;
    SceneObject* car = pep->CarDrivingObj.get();
    // A driver leaves when its car is gone, is being destroyed or no longer carries the traffic
    // tag.
    if (!car || car->destroying() || !car->compare_tag("CarAI")) leaving.push_back(r.get());
  }
  for (SceneObject* d : leaving) DeactiveDrivers(d);
}

void AiControl::DeactiveDrivers(SceneObject* GetOldDriver) {
  SceneObject* hold = FristPepolateDriverPos.get();
  if (!GetOldDriver || GetOldDriver->destroying()) return;
  // A driver already under the holding object has been put away, so a second call changes nothing.
  if (hold && GetOldDriver->parent() == hold) return;
  if (hold) {
    GetOldDriver->set_parent(hold);
    GetOldDriver->set_position(hold->position());
  } else {
    // Without a holding object the driver is still detached, so that it does not go on moving with
    // the car.
    GetOldDriver->set_parent(nullptr);
  }
  DriversActive.erase(std::remove_if(DriversActive.begin(), DriversActive.end(),
                                     [&](const ObjRef& r) { return r.get() == GetOldDriver; }),
                      DriversActive.end());
  // The pool must not list a driver twice, or two seats could draw the same one.
  if (!holds(CarDriversDeactive, GetOldDriver)) CarDriversDeactive.push_back(GetOldDriver);
  GetOldDriver->set_active(false);
}

// ---- Street workers -------------------------------------------------------------------------

SceneObject* AiControl::instWorkers(SceneObject* point, const std::string& job) {
  // The first template with the wanted job is used, so the order of AllPepol decides between
  // several. Null means that no template has the job or that creation failed.
  for (const ObjRef& tpl : AllPepol) {
    AIPepolCity* pep = pedestrian_of(tpl.get());
    if (!pep || pep->Jobs != job) continue;
    SceneObject* o = create_from(tpl, point->position(), point->rotation());
    if (!o) return nullptr;
    if (AIPepolCity* w = pedestrian_of(o)) {
      w->InWorking = true;
      w->PepoleActive();
    }
    Workers.push_back(o);
    return o;
  }
  return nullptr;
}

void AiControl::WorkersPepols(SceneObject* GetWPoints, const std::string& GetNeedJobs) {
  if (!GetWPoints) return;
  for (size_t i = 0; i < Workers.size(); ++i) {
    SceneObject* o = Workers[i].get();
    AIPepolCity* w = pedestrian_of(o);
    // Only a switched-off worker with the same job is reused. If there is none, instWorkers
    // creates one at the point.
    if (!o || o->active_self() || !w || w->Jobs != GetNeedJobs) continue;
    o->set_position_and_rotation(GetWPoints->position(), GetWPoints->rotation());
    w->InWorking = true;
    w->PepoleActive();
    // The reused worker leaves the list, so the next request cannot pick it again from here.
    Workers.erase(Workers.begin() + static_cast<long>(i));
    return;
  }
  instWorkers(GetWPoints, GetNeedJobs);
}

// ---- The crowd's reaction to a killing ---------------------------------------------------------

void AiControl::SelectReactionPepolDead(SceneObject* GetZareb) {
  if (!GetInstAmbulance) CallAmbulanseActive = true;
  DeadPepCounter += 1;
  // Drawn once for the whole crowd, as 0 or 1: 0 makes pedestrians look at GetFozolObj, 1 sets
  // them against GetZareb.
  rndSelectReaction = random().range_int(0, 2);
  for (const ObjRef& r : Pepolactives) {
    // From a count of two on, no single reactions are given out; PepolsFarar below takes over for
    // everyone.
    if (!alive(GetFozolObj) || DeadPepCounter > 1) break;
    AIPepolCity* pep = pedestrian_of(r.get());
    if (!pep) continue;
    // With nobody to blame there is no one to attack, so the draw is overruled.
    if (!GetZareb) rndSelectReaction = 0;
    if (rndSelectReaction == 0) {
      // A pedestrian already occupied with a victim keeps that one.
      if (!pep->FozoliObj) {
        pep->FozoliObj = GetFozolObj;
        pep->TargetLooking = GetFozolObj;
        pep->Endfozoli = false;
      }
    } else if (GetZareb && WantedLevel == 0 && !pep->TargerAttack) {
      pep->TargerAttack = GetZareb;
    }
  }
  if (DeadPepCounter > 1) PepolsFarar(GetZareb);
  // Traffic cars and pedestrians are not reported as culprits.
  if (GetZareb && !GetZareb->compare_tag("CarAI") && !GetZareb->compare_tag("Pepol_AI"))
    CallPolice(GetZareb, false, 1);
}

void AiControl::PepolsFarar(SceneObject* GetTargetFarar) {
  for (const ObjRef& r : Pepolactives) {
    AIPepolCity* pep = pedestrian_of(r.get());
    if (!pep) continue;
    pep->Vahshat = true;
    // A call without a target keeps whatever target the pedestrian already had.
    if (GetTargetFarar) pep->TargetFararObj = GetTargetFarar;
    // With pedestrians present and the count starting at 0, the second to fourth killings end in
    // flight. The fourth also sets the count back to 0, so the fifth brings single reactions
    // again.
    if (DeadPepCounter > 3) DeadPepCounter = 0;
  }
}

void AiControl::CallAmbulance(SceneObject*) {}

// Until the police patrol the city, a crime is only counted: the run report
// shows what would have called them.
void AiControl::CallPolice(SceneObject*, bool, int count) {
  world().metrics().add("police.crimes_reported", 1);
  // Crimes count calls, while points add up the number passed in: the report after three deaths
  // adds one crime and four points.
  world().metrics().add("police.points_reported", count);
}

void AiControl::CounterDeadsCallPolice(SceneObject* GetTarget) {
  counterDead += 1;
  // Counting from 0, the first two calls pass silently; the third makes 3, reports, and starts
  // over.
  if (counterDead > 2) {
    CallPolice(GetTarget, false, 4);
    counterDead = 0;
  }
}

// Sends one report for each officer and each living police car within CallPliceDis, so two
// officers and one car in range make three. With a wanted level already set it does nothing.
void AiControl::ChakingDisAllPolice(SceneObject* GetTarget) {
  if (WantedLevel != 0) return;
  drop_dead(AllHPoliceInSen);
  // Only the officers ignore traffic cars and pedestrians; the police cars below report any target
  // in range.
  const bool seen_by_officers =
      GetTarget && !GetTarget->compare_tag("CarAI") && !GetTarget->compare_tag("Pepol_AI");
  // Copies: a report may change the lists.
  const ObjList officers = AllHPoliceInSen;
  for (const ObjRef& officer : officers)
    if (officer && seen_by_officers &&
        engine::distance(officer->position(), GetTarget->position()) < CallPliceDis)
      CallPolice(GetTarget, true, 1);
  // The officers' loop is covered by seen_by_officers, which is false for a null target. The loop
  // over the cars has no such test and needs this return.
  if (!GetTarget) return;
  const ObjList police_cars = AllPoliceCarInSen;
  for (const ObjRef& car : police_cars)
    if (alive(car) && engine::distance(car->position(), GetTarget->position()) < CallPliceDis)
      CallPolice(GetTarget, true, 1);
}

void AiControl::khalaf(bool Shooting) {
  if (Shooting) world().metrics().add("police.shooting_frames", 1);
}

// ---- Interiors and removal --------------------------------------------------------------------

void AiControl::RemoveAllAI() {
  engine::World& w = world();
  auto destroy_all = [&](ObjList& list) {
    for (ObjRef& r : list)
      if (r) w.destroy(r.get());
    list.clear();
  };
  destroy_all(AllCarsInCity);
  destroy_all(AllPepolInCity);
  destroy_all(AllHPoliceInSen);
  destroy_all(AllPoliceCarInSen);
  destroy_all(AllCarDrivers);
  destroy_all(DriversActive);
  destroy_all(CarDriversDeactive);
  destroy_all(AllBigCarCity);
  destroy_all(ALLParastarAmbulansIhCity);
  CarPaths.clear();
  // List and index are cleared together, or the index would keep places for points the list no
  // longer has.
  car_paths_fast_.index.clear();
  // The slots are emptied but not erased, since the arrays get their length only in on_first_frame
  // and need it when the city fills again.
  for (ObjRef& r : CarDeactives) r.reset();
  for (ObjRef& r : BigCarDeactives) r.reset();
  for (ObjRef& r : PepolDeactives) r.reset();
  for (ObjRef& r : Pepolactives) r.reset();
}

void AiControl::ChakeScene(bool InteriorScene) {
  if (InteriorScene) {
    RemoveAllAI();
    // Without this, after_frame would start refilling the city that was just cleared.
    set_enabled(false);
  } else {
    // The first-population flags are left as they are, so once that phase is over the city refills
    // by the later rules.
    set_enabled(true);
  }
}

// ---- Taxi passengers ---------------------------------------------------------------------------

void AiControl::SelectNewPassenger() {
  SceneObject* player = playerTransform.get();
  // The player found here is used for this call only; playerTransform is not updated.
  if (!player) player = world().find_with_tag("Player");
  if (!player) return;
  for (const ObjRef& stop : TaxiStopPoints) {
    // The first stop in list order that is more than 50 m away is taken. If every stop is nearer,
    // no passenger is created.
    if (!stop || engine::distance(stop->position(), player->position()) <= kPassengerStopDistance)
      continue;
    SceneObject* tpl = draw_template(AllPepol);
    // A drawn officer or an empty template only costs this stop; the next one far enough draws
    // again.
    if (!tpl || is_police_officer(tpl)) continue;
    SceneObject* p = create_from(tpl, stop->position(), stop->rotation());
    if (!p) return;
    Passenger = p;
    if (AIPepolCity* pep = pedestrian_of(p)) {
      pep->Passenger = true;
      pep->GetAction = "Idle";
      if (GameStateSc) pep->GetTargetTaxi = GameStateSc->PlayerCarDriver;
    }
    if (GameStateSc) GameStateSc->ActivePointerLook(p);
    if (auto* pl = player->get_component<Player>()) pl->YorPassenger = p;
    return;
  }
}

void AiControl::PassengerDestination(SceneObject* ObjReq) {
  SceneObject* player = playerTransform.get();
  AIPepolCity* pep = pedestrian_of(ObjReq);
  if (!player || !pep || TaxiStopPoints.empty()) return;
  FindPassanger = true;
  SceneObject* chosen = nullptr;
  SceneObject* farthest = nullptr;
  // Starts below zero so that even a stop at distance 0 can become the farthest one.
  float far_d = -1;
  // Stops are drawn at random, possibly the same one twice, until one lies beyond 200 m. The
  // farthest drawn so far is remembered: draws at 80, 150 and 120 m leave the one at 150 m if no
  // better draw follows.
  for (int k = 0; k < kDestinationDraws && !chosen; ++k) {
    rndDestination = random().range_int(0, static_cast<int>(TaxiStopPoints.size()));
    SceneObject* stop = TaxiStopPoints[static_cast<size_t>(rndDestination)].get();
    if (!stop) continue;
    float d = engine::distance(stop->position(), player->position());
    if (d > kDestinationDistance) chosen = stop;
    if (d > far_d) {
      far_d = d;
      farthest = stop;
    }
  }
  if (!chosen) chosen = farthest;  // no stop is far enough: the farthest one will do
  if (chosen) {
    pep->TaxiDestination = chosen;
    if (GameStateSc) GameStateSc->ActivePointerLook(chosen);
    // The call gets the stored Passenger, not ObjReq, so it is made only after SelectNewPassenger
    // has set one. The destination itself does not depend on it.
    if (GameStateObj && Passenger) {
      if (auto* money = GameStateObj->get_component<MonyCount>())
        money->TaxiCalMony(Passenger.get(), chosen);
    }
  }
  FindPassanger = false;
}

// ---- The police's target and the stolen-car report ------------------------------------------
// The officers and police cars are not built yet: what they are told goes by name.

void AiControl::SetInfosTargetDriverOrWalking(engine::RigidBody* getTargetCarRb,
                                              bool getTargetDrivering) {
  // The body is kept only while the target drives. Police cars are given this stored value, so a
  // target on foot clears theirs, while officers are given any body that was passed in.
  SetTargetCarRb = getTargetDrivering ? getTargetCarRb : nullptr;
  SetTargetDrivering = getTargetDrivering;
  drop_dead(AllHPoliceInSen);
  for (const ObjRef& officer : AllHPoliceInSen) {
    engine::Behaviour* ai = find_partner(officer.get(), not_built::AI_PoliceHuman);
    // Officers are told of driving only when it is true; the cars below get the flag either way.
    if (getTargetDrivering) set_partner_field(ai, "TargetDrivers", true);
    if (getTargetCarRb) set_partner_component_ref(ai, "RbTargetCar", getTargetCarRb);
  }
  drop_dead(AllPoliceCarInSen);
  for (const ObjRef& car : AllPoliceCarInSen) {
    engine::Behaviour* ai = find_partner(car.get(), not_built::AI_PoliceCar);
    set_partner_field(ai, "TargetDriveringCar", getTargetDrivering);
    set_partner_ref(ai, "FinalTarget", PoliceTargets.get());
    set_partner_component_ref(ai, "RbTargetCar", SetTargetCarRb.get());
  }
}

void AiControl::ExitOfReportCar(SceneObject* getCarToRepair, bool EndRep) {
  // The officers and police cars hear of the end only while ActivePoliceFuncs is off. The reported
  // car is told, and the stored report dropped, in both cases.
  if (!ActivePoliceFuncs) {
    for (const ObjRef& car : AllPoliceCarInSen)
      call_partner(find_partner(car.get(), not_built::AI_PoliceCar), "EndReport");
    for (const ObjRef& officer : AllHPoliceInSen)
      call_partner(find_partner(officer.get(), not_built::AI_PoliceHuman), "EndReport");
  }
  call_partner(find_partner(getCarToRepair, not_built::ReportCar), "Ending", EndRep);
  SaveCarReport.reset();
}

// ---- Fields and methods ------------------------------------------------------------------------

void AiControl::list_fields(engine::FieldList& f) {
  f.add("Ambulance", Ambulance);
  f.add("MaxDisActvePC", MaxDisActvePC);
  f.add("MinDisActvePC", MinDisActvePC);
  f.add("MaxDisActvePH", MaxDisActvePH);
  f.add("MinDisActvePH", MinDisActvePH);
  f.add("AllCars", AllCars);
  f.add("AllBigCars", AllBigCars);
  f.add("AllCarsInCity", AllCarsInCity);
  f.add("MaxCar", MaxCar);
  f.add("MaxPepole", MaxPepole);
  // The path lists are registered but their fast indexes are not. A list changed through its field
  // leaves the index behind, which fast_add and fast_remove allow for by checking each place.
  f.add("CarPaths", CarPaths);
  f.add("BigCarPaths", BigCarPaths);
  f.add("CarDeactives", CarDeactives);
  f.add("BigCarDeactives", BigCarDeactives);
  f.add("playerCamObj", playerCamObj);
  f.add("playerTransform", playerTransform);
  f.add("AllPepol", AllPepol);
  f.add("PepolPaths", PepolPaths);
  f.add("CarDriversDeactive", CarDriversDeactive);
  f.add("TaxiStopPoints", TaxiStopPoints);
  f.add("PepolDeactives", PepolDeactives);
  f.add("Pepolactives", Pepolactives);
  f.add("allCarPaths", allCarPaths);
  f.add("allBigCarPaths", allBigCarPaths);
  f.add("allPepolPaths", allPepolPaths);
  f.add("FristListPoint", FristListPoint);
  f.add("FristListHPoint", FristListHPoint);
  f.add("GameStateObj", GameStateObj);
  f.add("getFristMaxPepolate", getFristMaxPepolate);
  f.add("FristPopulat", FristPopulat);
  f.add("FristPopulatPepole", FristPopulatPepole);
  f.add("FristBigCarPopulat", FristBigCarPopulat);
  f.add("AllPepolInCity", AllPepolInCity);
  f.add("Workers", Workers);
  f.add("GetFozolObj", GetFozolObj);
  f.add("DeadPepCounter", DeadPepCounter);
  f.add("rndSelectReaction", rndSelectReaction);
  f.add("CallAmbulanseActive", CallAmbulanseActive);
  f.add("GetInstAmbulance", GetInstAmbulance);
  f.add("TimeWaiteForSendAmbu", TimeWaiteForSendAmbu);
  f.add("timerSendAmbu", timerSendAmbu);
  f.add("disAmbuPath", disAmbuPath);
  f.add("MaxBigCar", MaxBigCar);
  f.add("FristListBigCarPoint", FristListBigCarPoint);
  f.add("AllBigCarCity", AllBigCarCity);
  f.add("FristPepolateDriverPos", FristPepolateDriverPos);
  f.add("AllCarDrivers", AllCarDrivers);
  f.add("DriversActive", DriversActive);
  f.add("saveGetPoint", saveGetPoint);
  f.add("ALLParastarAmbulansIhCity", ALLParastarAmbulansIhCity);
  f.add("Passenger", Passenger);
  f.add("FindPassanger", FindPassanger);
  f.add("rndDestination", rndDestination);
  f.add("WantedLevel", WantedLevel);
  f.add("countAllPepDead", countAllPepDead);
  f.add("ActivePoliceFuncs", ActivePoliceFuncs);
  f.add("EndPoliceFuncs", EndPoliceFuncs);
  f.add("AllPoliceCarInSen", AllPoliceCarInSen);
  f.add("AllHPoliceInSen", AllHPoliceInSen);
  f.add("LastPointTarget", LastPointTarget);
  f.add("PoliceTargets", PoliceTargets);
  f.add("ListPoliceNearTarget", ListPoliceNearTarget);
  f.add("SetTargetCarRb", SetTargetCarRb);
  f.add("SetTargetDrivering", SetTargetDrivering);
  f.add("SaveCarReport", SaveCarReport);
  f.add("CallPliceDis", CallPliceDis);
  f.add("counterDead", counterDead);
}

void AiControl::list_methods(engine::MethodList& m) {
  m.add("RemoveAllAI", [this] { RemoveAllAI(); });
  // Callers by name pass a whole number; anything but 0 means an interior.
  m.add("ChakeScene", [this](const engine::MethodArg& a) { ChakeScene(engine::arg_int(a) != 0); });
  m.add("SelectNewPassenger", [this] { SelectNewPassenger(); });
  m.add("PopulationDrivers", [this] { PopulationDrivers(); });
  m.add("CheakingDeactiveDrivers", [this] { CheakingDeactiveDrivers(); });
  // By name only the form without an argument can be reached, which goes through all active
  // drivers.
  m.add("DeactiveDrivers", [this] { DeactiveDrivers(); });
  // There is no target in a call by name, so the pedestrians flee from the one they already have,
  // if any.
  m.add("PepolsFarar", [this] { PepolsFarar(nullptr); });
}

}  // namespace game
