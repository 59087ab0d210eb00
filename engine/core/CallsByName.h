#pragma once
// Calls by method name and their misses. Scene data names methods (UI button
// handlers, timeline events) and game code reaches behaviours it has not built
// yet by name; everything else is called typed. A call by name that finds
// nobody to answer is logged once per behaviour type and method and counted
// every time, so that nothing fails silently:
//   metric "calls_by_name_unresolved"  every call that found no method
//   metric "calls_by_name_expected"    every call its caller expected to find none
#include <set>
#include <string>
#include <string_view>

namespace engine {

class Metrics;
class SceneObject;

class CallsByName {
 public:
  explicit CallsByName(Metrics& metrics);

  // A call to `method` on a behaviour of `type` found no such method, or (with
  // no method) no such behaviour. The first time for this type and method it
  // logs the warning "call by name: <type> has no method <method> (<where>)"
  // or "call by name: <type>: no such behaviour (<where>)".
  void unresolved(std::string_view type, std::string_view method, std::string_view where = {});
  // A call to `method` on `object` found no behaviour there with that method.
  // The types named in the warning are the object's behaviours.
  void unresolved_on(const SceneObject& object, std::string_view method, std::string_view where);
  // A call its caller knew might find nobody (a behaviour not built yet): the
  // first time for this type and method (may be empty) it logs one info line,
  // "by name, as expected: <type>.<method>: <why>", and it counts apart from
  // the unresolved ones.
  void expected(std::string_view type, std::string_view method, std::string_view why);

  int unresolved_count() const { return unresolved_; }

 private:
  bool first(std::string_view type, std::string_view method);

  double& unresolved_metric_;
  double& expected_metric_;
  int unresolved_ = 0;
  std::set<std::string, std::less<>> logged_;  // "<type>\n<method>"
  std::string key_;                            // scratch for the look-up
};

}  // namespace engine
