#pragma once
// Reaching behaviours that are not built yet (game/utilities/NotBuiltYet.h):
// their methods by name and their fields through their field lists, so that
// each step that needs one of them runs once it is in the scene and is skipped
// until then. Every behaviour that exists is held by a typed handle and called
// directly instead.
//
// Nothing here fails silently (engine/core/CallsByName.h): a partner looked
// for while its type is not built yet is noted once per type at info level; a
// partner without the method or field named is a counted "call by name"
// warning, once per type and name. An empty object or partner is skipped, like
// an empty handle.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "game/utilities/NotBuiltYet.h"

namespace game {

// The first behaviour of that type on the object; null when the object or the behaviour is missing.
engine::Behaviour* find_partner(const engine::SceneObject* object, NotBuilt type);
// Adds one to `object` (companions attached at run time); null while it is not built.
engine::Behaviour* add_partner(engine::SceneObject& object, NotBuilt type);
// Destroys the first one on `object`, if any.
void remove_partner(engine::SceneObject* object, NotBuilt type);

// Calls a method by name; false when the partner is missing or has no such method.
bool call_partner(engine::Component* partner, std::string_view method,
                  const engine::MethodArg& arg = {});

// Field access by name; false / empty / the fallback when the partner or the field is missing.
bool set_partner_field(engine::Component* partner, std::string_view field,
                       const nlohmann::json& value);
std::optional<nlohmann::json> partner_field(engine::Component* partner, std::string_view field);
bool partner_bool(engine::Component* partner, std::string_view field, bool fallback);
float partner_float(engine::Component* partner, std::string_view field, float fallback);
// The object a reference field points at; null when unset.
engine::SceneObject* partner_object(engine::Component* partner, std::string_view field);
// Number of entries of a list field; 0 when missing.
size_t partner_list_size(engine::Component* partner, std::string_view field);
// Points the reference field at `target` (empty clears it).
bool set_partner_ref(engine::Component* partner, std::string_view field,
                     engine::SceneObject* target);
// Points the component reference field at `target` (a body, say; empty clears it).
bool set_partner_component_ref(engine::Component* partner, std::string_view field,
                               engine::Component* target);
// Appends `target` to the reference-list field.
bool append_partner_ref(engine::Component* partner, std::string_view field,
                        engine::SceneObject* target);

}  // namespace game
