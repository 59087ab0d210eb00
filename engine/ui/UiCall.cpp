/*
 * Calls a behaviour method by its name on a target object, and reads and writes the three parts of
 * such a binding as fields.
 */
#include "engine/ui/UiCall.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

bool UiCall::invoke(const char* who, const MethodArg& fallback) const {
  if (!bound()) return false;
  SceneObject* obj = target.get();
  // The target may have been destroyed since the binding was made, so it is looked up at each
  // call.
  if (!obj) {
    log::warn(std::string(who) + ": the target of " + method + " is empty or destroyed");
    return false;
  }
  const MethodArg& arg = std::holds_alternative<std::monostate>(argument) ? fallback : argument;
  // Components are tried in order and the first behaviour that accepts the call ends the search.
  for (auto& c : obj->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()))
      if (b->try_invoke(method, arg)) return true;
  obj->world().calls_by_name().unresolved_on(*obj, method, who);
  return false;
}

void UiCall::list_fields(FieldList& fields, const std::string& prefix) {
  fields.add(prefix + "_target", target);
  fields.add(prefix + "_method", method);
  fields.add_custom(
      prefix + "_argument",
      [this](const nlohmann::json& j) {
        // The JSON type picks the type stored. Integers are tested before numbers in general,
        // which include them: 3 is kept as an int, 3.0 as a float. Arrays and objects are refused
        // and leave the argument as it was.
        if (j.is_null())
          argument = std::monostate{};
        else if (j.is_boolean())
          argument = j.get<bool>();
        else if (j.is_number_integer())
          argument = j.get<int>();
        else if (j.is_number())
          argument = j.get<float>();
        else if (j.is_string())
          argument = j.get<std::string>();
        else
          return false;
        return true;
      },
      [this]() -> nlohmann::json {
        return std::visit(
            [](const auto& v) -> nlohmann::json {
              using T = std::decay_t<decltype(v)>;
              if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
              else
                return v;
            },
            argument);
      });
}

}  // namespace engine
