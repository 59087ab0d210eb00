#include "game/utilities/Partner.h"

#include "engine/core/Fields.h"

namespace game {
namespace {

const engine::Field* field_of(engine::Component* c, std::string_view name,
                              engine::FieldList& list) {
  if (!c) return nullptr;
  c->list_fields(list);
  return list.find(name);
}

}  // namespace

engine::Component* find_partner(const engine::SceneObject* object, std::string_view type) {
  return object ? object->find_component_by_type(type) : nullptr;
}

engine::Behaviour* find_partner_behaviour(const engine::SceneObject* object,
                                          std::string_view type) {
  return dynamic_cast<engine::Behaviour*>(find_partner(object, type));
}

bool call_partner(engine::Component* partner, std::string_view method,
                  const engine::MethodArg& arg) {
  auto* b = dynamic_cast<engine::Behaviour*>(partner);
  return b && b->invoke(method, arg);
}

bool set_partner_field(engine::Component* partner, std::string_view field,
                       const nlohmann::json& value) {
  engine::FieldList list;
  const engine::Field* f = field_of(partner, field, list);
  return f && f->read(value, {});
}

std::optional<nlohmann::json> partner_field(engine::Component* partner, std::string_view field) {
  engine::FieldList list;
  const engine::Field* f = field_of(partner, field, list);
  if (!f) return std::nullopt;
  return f->write();
}

bool partner_bool(engine::Component* partner, std::string_view field, bool fallback) {
  auto v = partner_field(partner, field);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

float partner_float(engine::Component* partner, std::string_view field, float fallback) {
  auto v = partner_field(partner, field);
  return v && v->is_number() ? v->get<float>() : fallback;
}

engine::SceneObject* partner_object(engine::Component* partner, std::string_view field) {
  engine::FieldList list;
  const engine::Field* f = field_of(partner, field, list);
  if (!f || !f->visit_refs) return nullptr;
  engine::SceneObject* found = nullptr;
  f->visit_refs([&](engine::RefBase& r) {
    if (found || !r.alive()) return;
    const auto& life = r.lifetime();
    found = life->component ? &life->component->object() : life->object;
  });
  return found;
}

size_t partner_list_size(engine::Component* partner, std::string_view field) {
  auto v = partner_field(partner, field);
  return v && v->is_array() ? v->size() : 0;
}

}  // namespace game
