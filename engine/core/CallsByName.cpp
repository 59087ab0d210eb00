/*
 * Counts each miss of a call by name, and logs a line only for the first miss of a given type and
 * method. A report first raises its counter, then asks `first()` whether the pair is new, and only
 * then builds the text. Unresolved and expected calls share one set of logged pairs but keep
 * separate metrics, written through references into the `Metrics` slots, which must therefore
 * outlive this object.
 */
#include "engine/core/CallsByName.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Metrics.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
constexpr const char* kUnresolved = "calls_by_name_unresolved";
constexpr const char* kExpected = "calls_by_name_expected";
}  // namespace

// Both counters are in every run report from the start, so that a watch can read zero.
CallsByName::CallsByName(Metrics& metrics)
    : unresolved_metric_(metrics.slot(kUnresolved)), expected_metric_(metrics.slot(kExpected)) {}

bool CallsByName::first(std::string_view type, std::string_view method) {
  // The newline keeps pairs apart that would otherwise join to the same text: "ab" with "c" and
  // "a" with "bc".
  key_.assign(type).append("\n").append(method);
  if (logged_.find(key_) != logged_.end()) return false;
  logged_.insert(key_);
  return true;
}

void CallsByName::unresolved(std::string_view type, std::string_view method,
                             std::string_view where) {
  ++unresolved_;
  unresolved_metric_ += 1;
  if (!first(type, method)) return;
  std::string line = "call by name: " + std::string(type);
  // Field look-ups name themselves "field <name>".
  if (method.empty())
    line += ": no such behaviour";
  else
    line += (method.starts_with("field ") ? " has no " : " has no method ") + std::string(method);
  if (!where.empty()) line += " (" + std::string(where) + ")";
  log::warn(line);
}

// The object's name and behaviours take the place of the type, as in "'Door' (Lock, Hinge)", so
// two objects with different names each get their own warning for the same method.
void CallsByName::unresolved_on(const SceneObject& object, std::string_view method,
                                std::string_view where) {
  std::string types;
  for (const Behaviour* b : object.get_components<Behaviour>())
    types += (types.empty() ? "" : ", ") + std::string(b->type_name());
  std::string who = "'" + object.name() + "' (" + (types.empty() ? "no behaviours" : types) + ")";
  unresolved(who, method, where);
}

void CallsByName::expected(std::string_view type, std::string_view method, std::string_view why) {
  expected_metric_ += 1;
  if (!first(type, method)) return;
  std::string line = "by name, as expected: " + std::string(type);
  if (!method.empty()) line += "." + std::string(method);
  log::info(line + ": " + std::string(why));
}

}  // namespace engine
