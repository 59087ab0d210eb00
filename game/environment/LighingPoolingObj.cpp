#include "game/environment/LighingPoolingObj.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "game/environment/LightPosInfos.h"

namespace game {

namespace {
const engine::Vec3 kParked{-1000, -1000, -1000};  // where a free light waits, lighting nothing
constexpr float kStealMargin = 15;  // metres nearer the camera a head must be to take a light
}  // namespace

bool LighingPoolingObj::holds(const std::vector<PosRef>& list, const LightPosInfos* p) {
  return std::any_of(list.begin(), list.end(), [p](const PosRef& r) { return r.get() == p; });
}

// Every light of the pool starts free, out of the way (once: the lists own
// them afterwards).
void LighingPoolingObj::fill_free_list() {
  if (filled_) return;
  filled_ = true;
  for (const ObjRef& l : LightsObjs)
    if (l) return_light(l.get());
}

// A free light stays switched off, far away: it lights nothing, so it takes
// none of the frame's few lights until it stands on a lamp.
void LighingPoolingObj::SetNights() {
  fill_free_list();
  set_enabled(true);
  Night = true;
}

void LighingPoolingObj::position_seen(LightPosInfos& pos) {
  if (holds(ListActivePos, &pos)) return;
  ListActivePos.push_back(&pos);
  pos.InActive = true;
}

void LighingPoolingObj::position_unseen(LightPosInfos& pos) {
  std::erase_if(ListActivePos, [&](const PosRef& r) { return !r || r.get() == &pos; });
  std::erase_if(ListDeactivePos, [&](const PosRef& r) { return !r || r.get() == &pos; });
  pos.InActive = false;
  if (engine::SceneObject* light = pos.GetLightThisPoint.get()) return_light(light);
  pos.GetLightThisPoint = nullptr;
}

void LighingPoolingObj::return_light(engine::SceneObject* light) {
  const bool free = std::any_of(ListLightObjDeactive.begin(), ListLightObjDeactive.end(),
                                [light](const ObjRef& r) { return r.get() == light; });
  if (!free) ListLightObjDeactive.push_back(light);
  light->set_position(kParked);
  light->set_active(false);
}

// Day: every light goes out at once, the ones on lamps too; the heads still in
// view wait for the next night.
void LighingPoolingObj::put_out() {
  for (const PosRef& p : ListDeactivePos) {
    if (!p) continue;
    if (engine::SceneObject* light = p->GetLightThisPoint.get()) return_light(light);
    p->GetLightThisPoint = nullptr;
    if (!holds(ListActivePos, p.get())) ListActivePos.push_back(p);
  }
  ListDeactivePos.clear();
  set_enabled(false);
}

// Pairs free lights with waiting heads, the heads nearest the camera first;
// heads left over are served in later frames.
void LighingPoolingObj::serve_waiting() {
  std::erase_if(ListLightObjDeactive, [](const ObjRef& r) { return !r; });
  std::erase_if(ListActivePos, [](const PosRef& r) { return !r; });
  std::erase_if(ListDeactivePos, [](const PosRef& r) { return !r; });
  const engine::SceneObject* cam = world().main_camera_object();
  const engine::Vec3 eye = cam ? cam->position() : engine::Vec3(0);
  auto dist = [&](const PosRef& p) { return engine::distance(p->object().position(), eye); };
  std::stable_sort(ListActivePos.begin(), ListActivePos.end(),
                   [&](const PosRef& a, const PosRef& b) { return dist(a) < dist(b); });
  Counterp = 0;
  size_t j = 0;
  while (!ListLightObjDeactive.empty() && j < ListActivePos.size()) {
    LightPosInfos* pos = ListActivePos[j].get();
    if (holds(ListDeactivePos, pos) || pos->GetLightThisPoint) {
      if (!holds(ListDeactivePos, pos)) ListDeactivePos.push_back(pos);
      ListActivePos.erase(ListActivePos.begin() + static_cast<std::ptrdiff_t>(j));
      continue;
    }
    engine::SceneObject* light = ListLightObjDeactive.front().get();
    ListLightObjDeactive.erase(ListLightObjDeactive.begin());
    light->set_position(pos->object().position());
    light->set_active(true);
    pos->GetLightThisPoint = light;
    LightPosInfosSc = pos;
    ListDeactivePos.push_back(pos);
    ListActivePos.erase(ListActivePos.begin() + static_cast<std::ptrdiff_t>(j));
    ++Counterp;
  }
  if (!ListActivePos.empty() && ListLightObjDeactive.empty()) take_from_farthest(eye);
}

// With every light out, a waiting head well nearer the camera than the farthest
// lit one takes that one's light (one a frame): the lamps round the player shine.
void LighingPoolingObj::take_from_farthest(engine::Vec3 eye) {
  auto dist = [&](const PosRef& p) { return engine::distance(p->object().position(), eye); };
  auto far = std::max_element(ListDeactivePos.begin(), ListDeactivePos.end(),
                              [&](const PosRef& a, const PosRef& b) { return dist(a) < dist(b); });
  if (far == ListDeactivePos.end()) return;
  const PosRef near = ListActivePos.front();
  if (dist(near) + kStealMargin >= dist(*far)) return;
  LightPosInfos* from = far->get();
  engine::SceneObject* light = from->GetLightThisPoint.get();
  ListDeactivePos.erase(far);
  from->GetLightThisPoint = nullptr;
  ListActivePos.push_back(from);  // still in view: it waits again
  if (!light) return;
  light->set_position(near->object().position());
  near->GetLightThisPoint = light;
  LightPosInfosSc = near;
  ListDeactivePos.push_back(near);
  ListActivePos.erase(ListActivePos.begin());
}

void LighingPoolingObj::after_frame() {
  fill_free_list();
  if (!Night) {
    put_out();
    return;
  }
  if (!ListActivePos.empty()) serve_waiting();
}

void LighingPoolingObj::list_fields(engine::FieldList& f) {
  f.add("Night", Night);
  f.add("LightsObjs", LightsObjs);
  f.add("ListActivePos", ListActivePos);
  f.add("ListDeactivePos", ListDeactivePos);
  f.add("ListLightObjDeactive", ListLightObjDeactive);
  f.add("Counterp", Counterp);
  f.add("LightPosInfosSc", LightPosInfosSc);
}

void LighingPoolingObj::list_methods(engine::MethodList& m) {
  m.add("SetNights", [this] { SetNights(); });
}

}  // namespace game
