#include "content/attach/PropsAttach.h"

#include <string>

#include "content/CityLayers.h"
#include "content/city/CityLogicData.h"
#include "content/parts/Parts.h"
#include "game/weapons/ObjectTaggedDamage.h"

namespace content {

namespace {

// How hard a car must strike each kind (m/s) and what it weighs once loose (kg): a bin
// goes at a walking car's nudge, a steel post at a town speed, a concrete tower only fast.
struct PropTuning {
  float need_hit_power;
  float max_mass;
};
constexpr PropTuning kMetalLamp{9, 120};
constexpr PropTuning kConcreteLamp{14, 350};
constexpr PropTuning kBollard{11, 45};
constexpr PropTuning kTrashBin{1.5f, 25};  // 5 km/h
constexpr PropTuning kHydrant{12, 80};
constexpr PropTuning kSign{7, 20};

const char* kBrokenSign = "Prop_SignBroken";

// A sign snapped off at the foot: the bent post and its plate, loose, lying where it fell.
engine::SceneObject* broken_sign_template(engine::World& w) {
  if (engine::SceneObject* t = w.find_template(kBrokenSign)) return t;
  engine::SceneObject* t = w.create_template(kBrokenSign);
  t->set_layer(layer::Props);
  const engine::Color grey{0.7f, 0.7f, 0.7f};
  parts::rigid_body(t, kSign.max_mass);
  parts::box_collider(t, {0.1f, 1.6f, 0.1f}, {0, 0.8f, 0});
  parts::box_visual(t, {0.1f, 1.6f, 0.1f}, {0, 0.8f, 0}, grey);
  engine::SceneObject* top = t->add_child("BentTop");
  top->set_layer(layer::Props);
  top->set_local_position({0, 1.6f, 0.3f});
  top->set_local_rotation(engine::quat_from_euler({55, 0, 0}));
  parts::box_collider(top, {0.6f, 0.6f, 0.05f}, {0, 0.3f, 0});
  parts::box_visual(top, {0.6f, 0.6f, 0.05f}, {0, 0.3f, 0}, grey);
  return t;
}

void breakable(engine::SceneObject* o, PropTuning t) {
  auto* d = o->add_component<game::ObjectTaggedDamage>();
  d->NeedHitPower = t.need_hit_power;
  d->MaxMass = t.max_mass;
}

PropTuning tuning_of(const std::string& kind) {
  if (kind == "Bollard") return kBollard;
  if (kind == "TrashBin") return kTrashBin;
  if (kind == "Hydrant") return kHydrant;
  return kSign;
}

}  // namespace

void attach_breakable_props(engine::World& world, const CityPartObjects& city) {
  for (engine::SceneObject* head : city.lamps) {
    engine::SceneObject* post = head ? head->parent() : nullptr;
    if (!post || post->get_component<game::ObjectTaggedDamage>()) continue;
    auto* light = head->get_component<LampPointData>();
    breakable(post, light && light->BetonTowers ? kConcreteLamp : kMetalLamp);
  }
  for (engine::SceneObject* prop : city.props) {
    auto* marker = prop ? prop->get_component<CityMarkerData>() : nullptr;
    if (!marker || prop->get_component<game::ObjectTaggedDamage>()) continue;
    breakable(prop, tuning_of(marker->value));
    if (marker->value == "Sign") {
      // A sign snaps: the standing one is swapped for its broken version.
      auto* d = prop->get_component<game::ObjectTaggedDamage>();
      d->InstObj = broken_sign_template(world);
      d->IfInstant = true;
    }
  }
}

}  // namespace content
