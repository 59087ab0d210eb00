#include "game/vehicles/CarParts.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"

namespace game::car_parts {

bool light_color(const engine::SceneObject* light_object, engine::Color& out) {
  auto* light = light_object ? light_object->get_component<engine::Light>() : nullptr;
  if (!light) return false;
  out = light->color;
  return true;
}

void set_light_color(engine::SceneObject* light_object, engine::Color c) {
  if (auto* light = light_object ? light_object->get_component<engine::Light>() : nullptr)
    light->color = c;
}

void set_light_enabled(engine::SceneObject* light_object, bool on) {
  if (auto* light = light_object ? light_object->get_component<engine::Light>() : nullptr)
    light->set_enabled(on);
}

void set_field_of_view(engine::SceneObject* camera_object, float degrees) {
  if (!camera_object) return;
  if (auto* cam = camera_object->get_component_in_children<engine::Camera>())
    cam->field_of_view = degrees;
}

float field_of_view(const engine::SceneObject* camera_object, float fallback) {
  auto* cam = camera_object ? camera_object->get_component_in_children<engine::Camera>() : nullptr;
  return cam ? cam->field_of_view : fallback;
}

void emit(engine::SceneObject* emitter_object, int count) {
  if (count <= 0 || !emitter_object) return;
  if (auto* ps = emitter_object->get_component_in_children<engine::ParticleSystem>())
    ps->emit(count);
}

void stop_emitting(engine::SceneObject* emitter_object) {
  if (!emitter_object) return;
  if (auto* ps = emitter_object->get_component_in_children<engine::ParticleSystem>()) ps->stop();
}

bool part_of(const engine::SceneObject* hit, const engine::SceneObject* car) {
  return hit && car && hit->is_child_of(car);
}

bool set_ref_field(engine::Component* c, std::string_view field, engine::SceneObject* target) {
  if (!c) return false;
  engine::FieldList list;
  c->list_fields(list);
  const engine::Field* f = list.find(field);
  if (!f || !f->visit_refs) return false;
  bool done = false;
  f->visit_refs([&](engine::RefBase& r) {
    if (done) return;
    r.set_lifetime(target ? target->lifetime() : nullptr);
    done = true;
  });
  return done;
}

bool append_ref(engine::Component* c, std::string_view field, engine::SceneObject* target) {
  if (!c || !target) return false;
  engine::FieldList list;
  c->list_fields(list);
  const engine::Field* f = list.find(field);
  if (!f || !f->visit_refs) return false;
  // Rewrite the list through its reader: entries refer to lifetimes by index.
  std::vector<std::shared_ptr<engine::Lifetime>> lives;
  f->visit_refs([&](engine::RefBase& r) { lives.push_back(r.lifetime()); });
  lives.push_back(target->lifetime());
  nlohmann::json arr = nlohmann::json::array();
  for (size_t i = 0; i < lives.size(); ++i) arr.push_back({{"ref", std::to_string(i)}});
  auto resolve = [&](const nlohmann::json& ref, bool) -> std::shared_ptr<engine::Lifetime> {
    return lives.at(std::stoul(ref.at("ref").get<std::string>()));
  };
  return f->read(arr, resolve);
}

void drop_ref(engine::Component* c, std::string_view field, const engine::SceneObject* target) {
  if (!c || !target) return;
  engine::FieldList list;
  c->list_fields(list);
  const engine::Field* f = list.find(field);
  if (!f || !f->visit_refs) return;
  f->visit_refs([&](engine::RefBase& r) {
    if (r.alive() && r.lifetime()->object == target && !r.lifetime()->component) r.reset();
  });
}

void remove_component(engine::SceneObject* object, std::string_view type) {
  if (!object) return;
  if (engine::Component* c = object->find_component_by_type(type)) object->world().destroy(c);
}

}  // namespace game::car_parts
