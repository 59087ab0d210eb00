#pragma once
// Reaching behaviours of other subsystems by their type name: their methods
// by name and their fields through their field lists. The game state, the
// player and the camera talk this way to the population, the sun, the car
// model, the menus and the level objects, so each step that needs one of them
// runs when that behaviour is in the scene and is skipped when it is not.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace game {

// The first component of that type on the object; null when the object or the component is missing.
engine::Component* find_partner(const engine::SceneObject* object, std::string_view type);
engine::Behaviour* find_partner_behaviour(const engine::SceneObject* object, std::string_view type);

// Calls a method by name; false when the behaviour is missing or has no such method.
bool call_partner(engine::Component* partner, std::string_view method,
                  const engine::MethodArg& arg = {});

// Field access by name; false / empty when the component or the field is missing.
bool set_partner_field(engine::Component* partner, std::string_view field,
                       const nlohmann::json& value);
std::optional<nlohmann::json> partner_field(engine::Component* partner, std::string_view field);
bool partner_bool(engine::Component* partner, std::string_view field, bool fallback);
float partner_float(engine::Component* partner, std::string_view field, float fallback);
// The object a reference field points at (a field written as {"ref": ...}); null when unset.
engine::SceneObject* partner_object(engine::Component* partner, std::string_view field);
// Number of entries of a list field; 0 when missing.
size_t partner_list_size(engine::Component* partner, std::string_view field);

}  // namespace game
