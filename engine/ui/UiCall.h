#pragma once
// A behaviour method bound by name, as UI controls call them: "on the object
// `target`, call `method` with `argument`". Scene files name the three parts
// as fields <prefix>_target, <prefix>_method and <prefix>_argument.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

struct UiCall {
  Ref<SceneObject> target;
  std::string method;  // empty: nothing to call
  MethodArg argument;  // constant argument; none, or an int, float, bool or text

  bool bound() const { return !method.empty(); }
  // Calls the method on the first behaviour of the target that has it
  // (through Behaviour::invoke), with `argument`, or with `fallback` when the
  // binding has no argument of its own (sliders pass their value). Returns
  // false when nothing could be called: an empty target logs a line, a target
  // without the method is logged once and counted (engine/core/CallsByName.h).
  bool invoke(const char* who, const MethodArg& fallback = {}) const;

  void list_fields(FieldList& fields, const std::string& prefix);
};

}  // namespace engine
