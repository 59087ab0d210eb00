/*
 * Finds behaviours by type name and reaches their fields and methods by string. Field access goes
 * through field_of, which has the component fill a FieldList owned by the caller and picks one
 * entry from it. Plain values then travel as JSON through that entry's read and write, while
 * references are reached handle by handle through visit_refs. A missing type and a missing field
 * are reported by separate helpers, so callers only test the result.
 */
#include "game/utilities/Partner.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace game {
namespace {

std::string on(const engine::SceneObject& o) {
  return "on '" + o.name() + "'";
}

// The partner's field by name; a missing one is reported against the partner's type.
const engine::Field* field_of(engine::Component* c, std::string_view name,
                              engine::FieldList& list) {
  if (!c) return nullptr;
  c->list_fields(list);
  if (const engine::Field* f = list.find(name)) return f;
  // The report needs a world and an object, so a component that is not attached gets null back
  // without one.
  if (c->attached())
    c->world().calls_by_name().unresolved(c->type_name(), "field " + std::string(name),
                                          on(c->object()));
  return nullptr;
}

// The object lacks a partner of `type`: expected while the type is not built.
void note_missing(const engine::SceneObject& object, NotBuilt type) {
  // Once built, a partner an object lacks is just absent, like an empty handle.
  if (engine::ComponentRegistry::instance().has(std::string(type.type))) return;
  object.world().calls_by_name().expected(type.type, "",
                                          "not built yet (" + std::string(type.part) + ")");
}

}  // namespace

engine::Behaviour* find_partner(const engine::SceneObject* object, NotBuilt type) {
  if (!object) return nullptr;
  // A component of that type which is not a Behaviour also ends as null here; note_missing then
  // stays quiet, since its type is registered.
  auto* b = dynamic_cast<engine::Behaviour*>(object->find_component_by_type(type.type));
  if (!b) note_missing(*object, type);
  return b;
}

engine::Behaviour* add_partner(engine::SceneObject& object, NotBuilt type) {
  auto c = engine::ComponentRegistry::instance().create(std::string(type.type));
  if (!c) {
    note_missing(object, type);
    return nullptr;
  }
  // Ownership of the new component passes to the object; the caller gets only a plain pointer.
  return dynamic_cast<engine::Behaviour*>(object.add_component_ptr(std::move(c)));
}

void remove_partner(engine::SceneObject* object, NotBuilt type) {
  if (!object) return;
  if (engine::Component* c = object->find_component_by_type(type.type)) object->world().destroy(c);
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
  // No resolver is passed, so this suits plain values; references go through set_ref or
  // append_partner_ref.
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
  // There is no conversion from other types: a field holding the number 1 gives the fallback, not
  // true.
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

float partner_float(engine::Component* partner, std::string_view field, float fallback) {
  auto v = partner_field(partner, field);
  // Whole numbers count as well, so a field written as 3 reads as 3.0.
  return v && v->is_number() ? v->get<float>() : fallback;
}

engine::SceneObject* partner_object(engine::Component* partner, std::string_view field) {
  engine::FieldList list;
  const engine::Field* f = field_of(partner, field, list);
  if (!f || !f->visit_refs) return nullptr;
  engine::SceneObject* found = nullptr;
  f->visit_refs([&](engine::RefBase& r) {
    // The first live handle wins; in a list, empty or dead entries ahead of it are passed over.
    if (found || !r.alive()) return;
    const auto& life = r.lifetime();
    // A handle may stand for a component or for an object; a component is answered with the object
    // that carries it.
    found = life->component ? &life->component->object() : life->object;
  });
  return found;
}

size_t partner_list_size(engine::Component* partner, std::string_view field) {
  auto v = partner_field(partner, field);
  return v && v->is_array() ? v->size() : 0;
}

namespace {
bool set_ref(engine::Component* partner, std::string_view field,
             const std::shared_ptr<engine::Lifetime>& target) {
  engine::FieldList list;
  const engine::Field* f = field_of(partner, field, list);
  if (!f || !f->visit_refs) return false;
  bool done = false;
  f->visit_refs([&](engine::RefBase& r) {
    // Only the first handle visited is repointed, so a list field keeps its other entries. If no
    // handle is visited, the result is false.
    if (done) return;
    r.set_lifetime(target);
    done = true;
  });
  return done;
}
}  // namespace

bool set_partner_ref(engine::Component* partner, std::string_view field,
                     engine::SceneObject* target) {
  return set_ref(partner, field, target ? target->lifetime() : nullptr);
}

bool set_partner_component_ref(engine::Component* partner, std::string_view field,
                               engine::Component* target) {
  return set_ref(partner, field, target ? target->lifetime() : nullptr);
}

bool append_partner_ref(engine::Component* partner, std::string_view field,
                        engine::SceneObject* target) {
  if (!target) return false;
  engine::FieldList list;
  const engine::Field* f = field_of(partner, field, list);
  if (!f || !f->visit_refs) return false;
  // Rewrite the list through its reader: entries refer to lifetimes by index.
  std::vector<std::shared_ptr<engine::Lifetime>> lives;
  // The shared pointers are copied out first, so they stay valid while read replaces the handles
  // they came from. Empty handles are copied too, which keeps the order and the count.
  f->visit_refs([&](engine::RefBase& r) { lives.push_back(r.lifetime()); });
  lives.push_back(target->lifetime());
  nlohmann::json arr = nlohmann::json::array();
  // With two entries already there, lives holds three lifetimes and arr carries the refs "0", "1"
  // and "2", the last being the new target.
  for (size_t i = 0; i < lives.size(); ++i) arr.push_back({{"ref", std::to_string(i)}});
  auto resolve = [&](const nlohmann::json& ref, bool) -> std::shared_ptr<engine::Lifetime> {
    // The index is always in range, because arr was built from lives just above.
    return lives.at(std::stoul(ref.at("ref").get<std::string>()));
  };
  return f->read(arr, resolve);
}

}  // namespace game
