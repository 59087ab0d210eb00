/*
 * Keeps each component's live state and exact type up to date, and runs behaviours' methods by
 * name. `refresh_live()` is where attachment, pending destruction, the object's activity and the
 * enabled flag combine into one state, and where changes are passed on to the world and the
 * component. Each component owns a `Lifetime` record that can outlast it, so holders of the record
 * can see that it has died. Calls by name go through a `MethodList` filled on first use.
 */
#include "engine/core/Component.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() : life_(std::make_shared<Lifetime>()) {
  life_->component = this;
}

// The copy gets its own `Lifetime`, so references to the original don't follow it. Object,
// attached and live state stay at their defaults until the copy is added somewhere.
Component::Component(const Component& other)
    : life_(std::make_shared<Lifetime>()),
      enabled_(other.enabled_),
      // Most copies are clones of the same exact type: note_type then finds the index known.
      type_key_(other.type_key_),
      type_index_(other.type_index_) {
  life_->component = this;
}

Component::~Component() {
  life_->alive = false;
}

namespace component_detail {

uint32_t type_index(const std::type_info& type) {
  static std::mutex lock;
  static std::unordered_map<const std::type_info*, uint32_t> known;
  std::lock_guard<std::mutex> hold(lock);
  // The size is read before the insertion, so the first type gets 0, the second 1. For a known
  // type the new value is ignored and the stored index returned.
  auto [it, fresh] = known.try_emplace(&type, static_cast<uint32_t>(known.size()));
  return it->second;
}

}  // namespace component_detail

// Must run after construction has finished: inside a base constructor `typeid(*this)` would name
// the base, not the exact type.
void Component::note_type() {
  const std::type_info* exact = &typeid(*this);
  if (exact == type_key_) return;
  type_index_ = component_detail::type_index(*exact);
  type_key_ = exact;
}

World& Component::world() const {
  return object_->world();
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  refresh_live();
}

// A component may refuse a value before it joins an object, hence the null world and the
// placeholder name.
bool Component::refuse_input(const char* setter) {
  World* w = object_ ? &object_->world() : nullptr;
  return input_check_.accept(false, w, type_name(), object_ ? object_->name() : "(no object)",
                             setter);
}

void Component::refresh_live() {
  bool now =
      attached_ && !destroy_pending_ && object_ && object_->active_in_hierarchy() && enabled_;
  if (now == live_) return;
  // Stored before the callbacks, so they see the new state, and a nested call that finds no
  // further change returns at once.
  live_ = now;
  if (auto* b = component_cast<Behaviour>(this)) {
    if (now)
      world().behaviour_went_live(b);
    else
      world().behaviour_went_dead(b);
  }
  on_live_changed(now);
}

// ---- Behaviour -----------------------------------------------------------------

void MethodList::add(const std::string& name, std::function<void()> fn) {
  methods_[name] = [fn = std::move(fn)](const MethodArg&) { fn(); };
}

void MethodList::add(const std::string& name, Fn fn) {
  methods_[name] = std::move(fn);
}

// Null when the name is unknown. The pointer refers to the map's own entry, so adding the same
// name again changes what it calls.
const MethodList::Fn* MethodList::find(std::string_view name) const {
  auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

// A float is cut toward zero (2.9 gives 2) and a bool gives 1 or 0; text or no argument gives the
// fallback.
int arg_int(const MethodArg& a, int fallback) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  return fallback;
}

float arg_float(const MethodArg& a, float fallback) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  return fallback;
}

// Only text and ints convert; a bool, a float or no argument gives an empty string.
std::string arg_text(const MethodArg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
  return {};
}

bool Behaviour::invoke(std::string_view method, const MethodArg& arg) {
  if (try_invoke(method, arg)) return true;
  if (attached())
    world().calls_by_name().unresolved(type_name(), method, "on '" + object().name() + "'");
  return false;
}

bool Behaviour::try_invoke(std::string_view method, const MethodArg& arg) {
  // Built once per instance. `Behaviour`'s copy constructor doesn't pass the list on, so a clone
  // lists its own methods instead of calling into the original.
  if (!methods_) {
    methods_ = std::make_shared<MethodList>();
    list_methods(*methods_);
  }
  const MethodList::Fn* fn = methods_->find(method);
  if (!fn) return false;
  (*fn)(arg);
  return true;
}

void Behaviour::start_routine(Routine routine) {
  // A routine that finished before its first wait has nothing left to resume, and without an
  // object there is no world to run it.
  if (routine.done() || !attached()) return;
  world().add_routine(this, std::move(routine));
}

void Behaviour::stop_all_routines() {
  // Covers routines queued but not yet merged as well as running ones. The entries stay in their
  // lists with an empty handle, so a second call skips them.
  for (auto* list : {&world().routines_, &world().new_routines_})
    for (auto& r : *list)
      if (r.owner.get() == this && r.handle) {
        r.handle.destroy();
        r.handle = {};
      }
}

float Behaviour::dt() const {
  return world().time().dt;
}
const Time& Behaviour::time() const {
  return world().time();
}
Random& Behaviour::random() const {
  return world().random();
}

}  // namespace engine
