/*
 * Runs a world of scene objects: creates, clones, wakes and destroys them, loads scenes, and
 * drives each frame through tick. New objects enter owned_ and, unless they are templates,
 * objects_ and by_tag_; awaken then attaches their components and starts their behaviours. Batches
 * (instantiate, scene builds) raise batch_depth_ to hold awakening back until the whole tree
 * exists. Destruction during a frame is queued and carried out near the frame's end by
 * flush_destroyed. destroy_now leaves null slots in objects_ and behaviours_, which loops must
 * skip until compact_lists removes them.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

namespace engine {

World::World(uint64_t seed) : random_(seed) {}

World::~World() {
  tearing_down_ = true;
  // Objects go first so that their parts can still reach the facilities.
  std::vector<SceneObject*> roots;
  // Roots are enough, because destroy_now takes the whole subtree. Listing children too would
  // reach them again after they had been freed.
  for (SceneObject* o : objects_)
    if (o && !o->parent_) roots.push_back(o);
  for (SceneObject* r : roots) destroy_now(r);
  compact_lists();
  // Facilities go in the reverse of the order they were added, so a later one can still use an
  // earlier one while it shuts down.
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->reset();
  systems_.clear();
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  for (auto& r : new_routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  new_routines_.clear();
  owned_.clear();
}

// ---- Objects ----------------------------------------------------------------------

SceneObject* World::new_object(std::string name, SceneObject* parent, bool as_template) {
  // owned_ holds the memory. objects_, by_tag_, children_ and batch_roots_ carry plain pointers to
  // the same object, so each of them must drop it before it is freed.
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = obj.get();
  owned_.push_back(std::move(obj));
  raw->is_template_ = as_template || (parent && parent->is_template_);
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
    parent->end_unread();  // the new child's version may be read before the parent moves
    raw->scene_ = parent->scene_;
  } else if (!raw->is_template_) {
    // A root made during a scene build belongs to the scene being built, even when an additive
    // load leaves another scene active. Children take their parent's scene instead.
    raw->scene_ = building_scene_ ? building_scene_ : active_scene_;
  }
  raw->active_in_hierarchy_ = raw->active_self_ && (!parent || parent->active_in_hierarchy_);
  // Templates stop here, before objects_ and awaken, so creating one attaches nothing, and
  // find_by_name and state_hash, which walk objects_, do not see it.
  if (raw->is_template_) return raw;
  objects_.push_back(raw);
  by_tag_[raw->tag_].push_back(raw);
  if (batch_depth_ > 0) {
    // Record just the top of each new subtree. A child whose parent is not in the world yet will
    // be reached when awaken walks down from that parent.
    if (!parent || parent->in_world_) batch_roots_.push_back(raw);
  } else {
    awaken(raw);
  }
  return raw;
}

SceneObject* World::create_object(std::string name, SceneObject* parent) {
  return new_object(std::move(name), parent, false);
}

// Copies one object, then recurses into its children. Each source Lifetime is mapped to the
// copy's, for objects and components alike, so that remap_refs can later redirect references
// inside the tree. The caller must hold a batch open, otherwise new_object would awaken the copy
// before its components are in place.
SceneObject* World::clone_tree(const SceneObject& src, SceneObject* parent, bool as_template,
                               std::unordered_map<Lifetime*, std::shared_ptr<Lifetime>>& map) {
  SceneObject* dst = new_object(src.name_, parent, as_template);
  dst->set_tag(src.tag_);
  dst->layer_ = src.layer_;
  dst->active_self_ = src.active_self_;
  // new_object worked this out before active_self_ was copied, so it is computed again. It has to
  // be right before the recursion, since children derive their own value from it.
  dst->active_in_hierarchy_ = dst->active_self_ && (!parent || parent->active_in_hierarchy_);
  dst->local_position_ = src.local_position_;
  dst->local_rotation_ = src.local_rotation_;
  dst->local_scale_ = src.local_scale_;
  dst->mark_transform_dirty();
  map[src.life_.get()] = dst->life_;
  for (auto& c : src.components_) {
    std::unique_ptr<Component> copy = c->clone();
    Component* raw = copy.get();
    raw->object_ = dst;
    raw->note_type();
    dst->components_.push_back(std::move(copy));
    map[c->life_.get()] = raw->life_;
  }
  for (SceneObject* ch : src.children_) clone_tree(*ch, dst, as_template, map);
  return dst;
}

namespace {
// Redirects references that point inside the cloned tree to the matching copy; references to
// anything outside are not in the map and keep their target. It runs after the whole tree is
// cloned, because a component may refer to a sibling that is copied later than itself.
void remap_refs(SceneObject* obj,
                const std::unordered_map<Lifetime*, std::shared_ptr<Lifetime>>& map) {
  for (auto& c : obj->components()) {
    FieldList fields;
    c->list_fields(fields);
    for (const Field& f : fields.fields()) {
      if (!f.visit_refs) continue;
      f.visit_refs([&](RefBase& r) {
        if (!r.lifetime()) return;
        auto it = map.find(r.lifetime().get());
        if (it != map.end()) r.set_lifetime(it->second);
      });
    }
  }
  for (SceneObject* ch : obj->children()) remap_refs(ch, map);
}
}  // namespace

// Clones the tree, fixes its references and places it, all inside a batch, so on_create sees the
// finished copy at its final pose. The position and rotation are in world space.
SceneObject* World::instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
  ++batch_depth_;
  std::unordered_map<Lifetime*, std::shared_ptr<Lifetime>> map;
  SceneObject* copy = clone_tree(original, parent, false, map);
  remap_refs(copy, map);
  copy->set_position_and_rotation(position, rotation);
  --batch_depth_;
  // Only the outermost batch awakens. An instantiate made by a scene builder leaves its roots in
  // batch_roots_ for build_scene to wake with the rest.
  if (batch_depth_ == 0) {
    std::vector<SceneObject*> roots;
    // Swapped out first, since callbacks run by awaken may instantiate more and fill batch_roots_
    // again.
    roots.swap(batch_roots_);
    for (SceneObject* r : roots) awaken(r);
  }
  return copy;
}

SceneObject* World::instantiate(const SceneObject& original, SceneObject* parent) {
  Vec3 pos = original.local_position_;
  Quat rot = original.local_rotation_;
  // The other overload wants a world pose, so the original's local pose is carried through the new
  // parent. With an unrotated, unscaled parent at (10,0,0), a local position of (1,0,0) gives
  // (11,0,0), and the copy keeps its local offset.
  if (parent) {
    pos = parent->transform_point(pos);
    rot = parent->rotation() * rot;
  }
  return instantiate(original, pos, rot, parent);
}

// Brings a subtree into the world in two passes: attach every component of every new object, then
// run on_create and refresh_live object by object, parents before children.
void World::awaken(SceneObject* root) {
  // Every part is attached to its facility before any behaviour hears of it.
  std::vector<SceneObject*> order;
  std::vector<SceneObject*> stack{root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Destroyed before it ever entered the world, so it and its children are left out and get no
    // callbacks.
    if (o->destroy_pending_ && !o->in_world_) continue;
    order.push_back(o);
    // Pushed in reverse so that they pop in child order: for children A, B the stack receives B
    // then A, and A's whole subtree comes before B. This order also decides the order in
    // behaviours_, and so the order of frame callbacks.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  std::vector<SceneObject*> woken;
  for (SceneObject* o : order) {
    // Already awake, perhaps because a nested call got here first; attaching again would list its
    // behaviours twice.
    if (o->in_world_) continue;
    o->in_world_ = true;
    woken.push_back(o);
    for (auto& c : o->components_) {
      c->attached_ = true;
      if (auto* b = component_cast<Behaviour>(c.get())) behaviours_.push_back(b);
      c->on_attach();
    }
  }
  for (SceneObject* o : woken) {
    // Snapshot: callbacks may add components, which attach themselves.
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      // A callback may have switched the object off. The remaining behaviours get on_create from
      // on_activation_changed when it becomes active again.
      if (!o->active_in_hierarchy_) break;
      auto* b = component_cast<Behaviour>(c);
      if (b && !b->created_) {
        // Set before the call, so that a callback which toggles the object's activation cannot
        // cause a second on_create.
        b->created_ = true;
        b->on_create();
      }
      c->refresh_live();
    }
  }
}

// The path for a single component, doing what awaken does for a tree. On an inactive object
// on_create is put off until on_activation_changed reports it active.
void World::attach_component(Component* c) {
  c->attached_ = true;
  auto* b = component_cast<Behaviour>(c);
  if (b) behaviours_.push_back(b);
  c->on_attach();
  if (b && c->object_->active_in_hierarchy_ && !b->created_) {
    b->created_ = true;
    b->on_create();
  }
  c->refresh_live();
}

void World::on_activation_changed(SceneObject* obj, bool active) {
  std::vector<Component*> comps;
  for (auto& c : obj->components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (obj->active_in_hierarchy_ != active) break;  // changed again by a callback
    auto* b = component_cast<Behaviour>(c);
    if (active && b && !b->created_) {
      b->created_ = true;
      b->on_create();
    }
    c->refresh_live();
  }
  if (!active) {
    // Routines stop with their object.
    for (auto* list : {&routines_, &new_routines_})
      for (auto& r : *list) {
        Behaviour* owner = r.owner.get();
        if (r.handle && owner && &owner->object() == obj) {
          r.handle.destroy();
          r.handle = {};
        }
      }
  }
}

void World::behaviour_went_live(Behaviour* b) {
  b->was_enabled_live_ = true;
  // on_first_frame runs once in a behaviour's life, so it is queued only while still owed and not
  // already waiting. Going live a second time before the queue is run adds no duplicate.
  if (!b->started_ && !b->first_frame_queued_) {
    b->first_frame_queued_ = true;
    first_frame_queue_.push_back(Ref<Behaviour>(b));
  }
  b->on_enable();
}

void World::behaviour_went_dead(Behaviour* b) {
  // Keeps on_disable paired with on_enable: a behaviour that has not been enabled since the last
  // on_disable gets nothing.
  if (!b->was_enabled_live_) return;
  b->was_enabled_live_ = false;
  b->on_disable();
}

void World::destroy(SceneObject* object, float delay) {
  // Templates are removed through remove_template instead.
  if (!object || object->is_template_) return;
  if (delay > 0) {
    // Due times are in scaled time, so pausing with time_scale 0 holds them back. At time 10 a
    // delay of 2.5 falls due at 12.5. The object is not marked as pending meanwhile, so an
    // immediate destroy still works.
    delayed_destroys_.push_back({RefBase(object->life_), time_.time + delay});
    return;
  }
  if (object->destroy_pending_) return;
  // Marks the whole subtree, which makes a later destroy of any child return early instead of
  // queueing it separately.
  std::vector<SceneObject*> stack{object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->destroy_pending_ = true;
    for (SceneObject* c : o->children_) stack.push_back(c);
  }
  destroy_queue_.push_back(object);
  // Inside a frame or a batch the object stays in memory until a later flush, so code still on the
  // call stack may go on using it. Outside both it is gone when this returns.
  if (!in_frame_ && batch_depth_ == 0) flush_destroyed();
}

void World::destroy(Component* component, float delay) {
  if (!component || component->destroy_pending_) return;
  if (delay > 0) {
    delayed_destroys_.push_back({RefBase(component->life_), time_.time + delay});
    return;
  }
  component->destroy_pending_ = true;
  destroy_component_queue_.push_back(component);
  if (!in_frame_ && batch_depth_ == 0) flush_destroyed();
}

void World::keep_across_loads(SceneObject* object) {
  // The root carries the flag because unload_scene_objects looks at roots, so keeping a child
  // keeps its whole tree.
  if (object) object->root()->kept_across_loads_ = true;
}

void World::destroy_component_now(Component* c) {
  SceneObject* obj = c->object_;
  c->destroy_pending_ = true;
  if (c->attached_) {
    c->refresh_live();
    auto* b = component_cast<Behaviour>(c);
    // on_destroy answers on_create: a behaviour that was never created, for instance on an object
    // that was never active, is just detached.
    if (b && b->created_) b->on_destroy();
    c->on_detach();
    c->attached_ = false;
    if (b) {
      auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
      // The slot is nulled, not erased, because tick or a physics step may be walking behaviours_
      // by index and erasing would shift the entries.
      if (it != behaviours_.end()) *it = nullptr;
      lists_dirty_ = true;
    }
  }
  // References share this Lifetime, so it must say dead before the erase below frees the
  // component.
  c->life_->alive = false;
  auto& comps = obj->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
  if (it != comps.end()) comps.erase(it);
}

// Destroys a subtree at once, in stages: callbacks from the leaves up, then removal from the
// parent and every list, then the memory. For A with child B with child C, the order is C, B, A.
void World::destroy_now(SceneObject* obj) {
  // Children first, so a parent's callbacks still see a consistent parent.
  std::vector<SceneObject*> order;
  std::vector<SceneObject*> stack{obj};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    o->destroy_pending_ = true;
    for (SceneObject* c : o->children_) stack.push_back(c);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject* o = *it;
    if (o->in_world_) {
      // Three separate loops, so that all of the object's components are still attached while any
      // on_destroy runs.
      for (auto& c : o->components_) {
        c->destroy_pending_ = true;
        c->refresh_live();
      }
      for (auto& c : o->components_)
        if (auto* b = component_cast<Behaviour>(c.get()); b && b->created_) b->on_destroy();
      for (auto& c : o->components_) {
        if (c->attached_) c->on_detach();
        c->attached_ = false;
      }
    }
    for (auto& c : o->components_) c->life_->alive = false;
    o->life_->alive = false;
  }
  obj->detach_from_parent();
  for (SceneObject* o : order) {
    for (auto& c : o->components_) {
      if (auto* b = component_cast<Behaviour>(c.get())) {
        auto bit = std::find(behaviours_.begin(), behaviours_.end(), b);
        if (bit != behaviours_.end()) *bit = nullptr;
      }
    }
    auto& tagged = by_tag_[o->tag_];
    tagged.erase(std::remove(tagged.begin(), tagged.end(), o), tagged.end());
    auto oit = std::find(objects_.begin(), objects_.end(), o);
    if (oit != objects_.end()) *oit = nullptr;
    auto rit = std::find(template_roots_.begin(), template_roots_.end(), o);
    if (rit != template_roots_.end()) template_roots_.erase(rit);
  }
  lists_dirty_ = true;
  // Free the memory last: the lists above compare pointers only.
  std::vector<SceneObject*> doomed(order.begin(), order.end());
  // Sorted so that one pass over owned_ can look up each pointer by binary search, instead of
  // scanning owned_ once per destroyed object.
  std::sort(doomed.begin(), doomed.end());
  owned_.erase(std::remove_if(owned_.begin(), owned_.end(),
                              [&](const std::unique_ptr<SceneObject>& p) {
                                return std::binary_search(doomed.begin(), doomed.end(), p.get());
                              }),
               owned_.end());
}

void World::flush_destroyed() {
  // Destroy callbacks may destroy more; run until nothing is left.
  for (int guard = 0; guard < 64; ++guard) {
    if (destroy_queue_.empty() && destroy_component_queue_.empty()) break;
    std::vector<Component*> comps;
    comps.swap(destroy_component_queue_);
    for (Component* c : comps) {
      // Skip parts of objects that are going anyway.
      if (c->object_ && !c->object_->destroy_pending_) destroy_component_now(c);
    }
    std::vector<SceneObject*> objs;
    objs.swap(destroy_queue_);
    // Keep only the top-most of each doomed tree that still exists.
    std::vector<Ref<SceneObject>> refs(objs.begin(), objs.end());
    for (auto& r : refs)
      if (SceneObject* o = r.get()) destroy_now(o);
  }
  compact_lists();
}

void World::compact_lists() {
  if (!lists_dirty_) return;
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr),
                    behaviours_.end());
  lists_dirty_ = false;
}

void World::tag_changed(SceneObject* obj, const std::string& old_tag) {
  auto& old = by_tag_[old_tag];
  old.erase(std::remove(old.begin(), old.end(), obj), old.end());
  auto& now = by_tag_[obj->tag_];
  // Keep creation order so "first with tag" is stable.
  now.push_back(obj);
}

// ---- Templates ---------------------------------------------------------------

SceneObject* World::create_template(std::string name) {
  // A name stands for one template, so an earlier one with the same name is replaced, and pointers
  // to it stop being valid.
  remove_template(name);
  SceneObject* root = new_object(std::move(name), nullptr, true);
  template_roots_.push_back(root);
  return root;
}

SceneObject* World::find_template(std::string_view name) const {
  for (SceneObject* t : template_roots_)
    if (t->name_ == name) return t;
  return nullptr;
}

void World::remove_template(std::string_view name) {
  SceneObject* t = find_template(name);
  if (!t) return;
  template_roots_.erase(std::find(template_roots_.begin(), template_roots_.end(), t));
  std::vector<SceneObject*> all;
  std::vector<SceneObject*> stack{t};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    all.push_back(o);
    for (SceneObject* c : o->children_) stack.push_back(c);
  }
  // Templates are not awakened, so there are no callbacks or detaching to do. Marking the
  // lifetimes dead is enough before the memory goes.
  for (SceneObject* o : all) {
    o->life_->alive = false;
    for (auto& c : o->components_) c->life_->alive = false;
  }
  std::sort(all.begin(), all.end());
  owned_.erase(std::remove_if(owned_.begin(), owned_.end(),
                              [&](const std::unique_ptr<SceneObject>& p) {
                                return std::binary_search(all.begin(), all.end(), p.get());
                              }),
               owned_.end());
}

// ---- Finding -------------------------------------------------------------------

SceneObject* World::find_with_tag(std::string_view tag) const {
  auto it = by_tag_.find(tag);
  if (it == by_tag_.end()) return nullptr;
  for (SceneObject* o : it->second)
    if (o->active_in_hierarchy_ && o->life_->alive) return o;
  return nullptr;
}

std::vector<SceneObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  auto it = by_tag_.find(tag);
  if (it == by_tag_.end()) return out;
  for (SceneObject* o : it->second)
    if (o->active_in_hierarchy_ && o->life_->alive) out.push_back(o);
  return out;
}

SceneObject* World::find_by_name(std::string_view name) const {
  // Slots can be null between destroy_now and compact_lists. Inactive objects are not found.
  for (SceneObject* o : objects_)
    if (o && o->active_in_hierarchy_ && o->name_ == name) return o;
  return nullptr;
}

// ---- Routines -------------------------------------------------------------------

void World::add_routine(Behaviour* owner, Routine routine) {
  // release hands the coroutine over to the world, which must destroy the handle itself on every
  // way out.
  new_routines_.push_back({Ref<Behaviour>(owner), routine.release()});
}

namespace {
// Says whether a waiting routine may resume, and counts its wait down as it does so; call it once
// per routine per pass. A wait of 3 frames gives 2, 1, 0 and resumes on the third pass.
bool routine_ready(RoutineWait& w, float dt) {
  switch (w.kind) {
    case RoutineWait::Kind::NextFrame:
      return true;
    case RoutineWait::Kind::Seconds:
      // The caller passes scaled time, so these waits stand still while time_scale is 0, whereas
      // frame waits go on.
      w.seconds -= dt;
      return w.seconds <= 1e-5f;  // float sums of frame times fall a hair short
    case RoutineWait::Kind::Frames:
      return --w.frames <= 0;
    case RoutineWait::Kind::Until:
      return !w.until || w.until();
  }
  return true;
}
}  // namespace

void World::run_routines() {
  // Routines started during this pass first resume next frame.
  for (auto& r : new_routines_) routines_.push_back(std::move(r));
  new_routines_.clear();
  for (size_t i = 0; i < routines_.size(); ++i) {
    Routine::Handle h = routines_[i].handle;
    Behaviour* owner = routines_[i].owner.get();
    if (!h) continue;
    // A routine ends with its owner: once the behaviour is gone or its object inactive, the
    // coroutine is destroyed without being resumed.
    if (!owner || !owner->object().active_in_hierarchy() || h.done()) {
      h.destroy();
      routines_[i].handle = {};
      continue;
    }
    if (!routine_ready(h.promise().wait, time_.dt)) continue;
    h.resume();
    // resume may have grown or shrunk the list; re-read by index.
    if (i < routines_.size() && routines_[i].handle && routines_[i].handle.done()) {
      routines_[i].handle.destroy();
      routines_[i].handle = {};
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RunningRoutine& r) { return !r.handle; }),
                  routines_.end());
}

// ---- Scenes -------------------------------------------------------------------------

Scene* World::find_scene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name == name) return s.get();
  return nullptr;
}

bool World::is_scene_loaded(std::string_view name) const {
  Scene* s = find_scene(name);
  return s && s->loaded;
}

// Replays the queued operations in order on top of the present state. With A loaded and a single
// load of B queued, A gives false; queue an additive load of A after that and it gives true.
bool World::will_scene_be_loaded(std::string_view name) const {
  bool loaded = is_scene_loaded(name);
  for (const PendingLoad& l : pending_loads_) {
    const bool same = l.op->scene == name;
    if (l.unload) {
      if (same) loaded = false;
    } else if (same) {
      loaded = true;
    } else if (l.mode == LoadMode::Single) {
      loaded = false;  // a single load replaces every scene
    }
  }
  return loaded;
}

void World::warn_second_copy(const std::string& name) const {
  log::warn("scene load: \"" + name + "\" is already " +
            (is_scene_loaded(name) ? "loaded" : "being loaded") + "; a second copy is refused");
}

SceneOp World::queue_load(const std::string& name, LoadMode mode, int frames) {
  auto op = std::make_shared<SceneOperation>();
  op->scene = name;
  // Only additive loads are refused, since a single load replaces the copy that is there. The
  // caller gets an operation that is already done and failed, so waiting on it ends at once.
  if (mode == LoadMode::Additive && will_scene_be_loaded(name)) {
    warn_second_copy(name);
    op->failed = op->done = true;
    op->progress = 1;
    return op;
  }
  pending_loads_.push_back({op, mode, false, frames});
  return op;
}

SceneOp World::load_scene(const std::string& name, LoadMode mode) {
  // Zero frames of waiting, yet the load still happens in advance_scene_operations rather than
  // inside this call, so the caller's scene survives until then.
  return queue_load(name, mode, 0);
}

SceneOp World::load_scene_async(const std::string& name, LoadMode mode) {
  // Three calls of advance_scene_operations count down, each adding 0.3 to progress up to 0.9, and
  // the fourth performs the load, provided nothing is queued ahead.
  return queue_load(name, mode, 3);
}

SceneOp World::load_scene_async(int build_index, LoadMode mode) {
  std::string name = registry_.name_at(build_index);
  if (name.empty()) {
    auto op = std::make_shared<SceneOperation>();
    op->scene = "#" + std::to_string(build_index);
    op->failed = op->done = true;
    op->progress = 1;
    log::error("scene load: no scene at build index " + std::to_string(build_index));
    return op;
  }
  return load_scene_async(name, mode);
}

SceneOp World::unload_scene_async(const std::string& name) {
  auto op = std::make_shared<SceneOperation>();
  op->scene = name;
  pending_loads_.push_back({op, LoadMode::Additive, true, 1});
  return op;
}

void World::advance_scene_operations() {
  // Operations complete in request order; each frame moves the first one on.
  std::deque<PendingLoad> work;
  // Taken out first, because callbacks run by perform_load may queue more operations and would
  // otherwise change the deque being walked.
  work.swap(pending_loads_);
  while (!work.empty()) {
    PendingLoad& l = work.front();
    if (l.frames_left > 0) {
      --l.frames_left;
      if (!l.unload) l.op->progress = std::min(0.9f, l.op->progress + 0.3f);
      // Later operations wait behind this one.
      for (auto& rest : work) pending_loads_.push_back(std::move(rest));
      return;
    }
    perform_load(l);
    work.pop_front();
  }
}

void World::perform_load(PendingLoad& l) {
  SceneOperation* op = l.op.get();
  if (l.unload) {
    Scene* s = find_scene(op->scene);
    if (s) {
      unload_scene_objects(s, false);
      scenes_.erase(
          std::find_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; }));
      // The active scene must not point at a freed Scene, so the earliest loaded of those left
      // takes over, or none.
      if (active_scene_ == s) active_scene_ = scenes_.empty() ? nullptr : scenes_.front().get();
    } else {
      op->failed = true;
      log::warn("scene unload: \"" + op->scene + "\" is not loaded");
    }
  } else {
    op->failed = !build_scene(op->scene, l.mode, op);
  }
  // Failed operations finish too; callers tell the difference by the failed flag.
  op->progress = 1;
  op->done = true;
}

void World::unload_scene_objects(Scene* scene, bool keep_persistent) {
  // Held as references because the callbacks of one root may destroy another before its turn. The
  // objects go at once, not through the destroy queue, so none are left when the scene itself is
  // dropped.
  std::vector<Ref<SceneObject>> roots;
  for (SceneObject* o : objects_)
    if (o && !o->parent_ && o->scene_ == scene && !(keep_persistent && o->kept_across_loads_))
      roots.push_back(Ref<SceneObject>(o));
  for (auto& r : roots)
    if (SceneObject* o = r.get()) destroy_now(o);
  compact_lists();
}

bool World::load_scene_now(const std::string& name, LoadMode mode) {
  return build_scene(name, mode, nullptr);
}

// Does the actual load, for queued and immediate requests alike. It checks the request, clears the
// old scenes for a single load, registers the new Scene, fills it inside a batch and then awakens
// the result.
bool World::build_scene(const std::string& name, LoadMode mode, SceneOperation* op) {
  if (mode == LoadMode::Additive && find_scene(name)) {
    warn_second_copy(name);
    return false;
  }
  const SceneBuilder* builder = registry_.builder(name);
  const std::string* file = registry_.file(name);
  // Checked before anything is unloaded, so a wrong name leaves the current scene running.
  if (!builder && !file) {
    log::error("scene load: no scene named \"" + name + "\"");
    return false;
  }
  if (mode == LoadMode::Single) {
    for (auto& s : systems_) s->before_scene_load(*this);
    // Everything goes except objects kept across loads.
    for (auto& s : scenes_) unload_scene_objects(s.get(), true);
    scenes_.clear();
    active_scene_ = nullptr;
  }
  auto scene = std::make_unique<Scene>();
  scene->name = name;
  scene->handle = next_scene_handle_++;
  scene->build_index = registry_.build_index(name);
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  if (mode == LoadMode::Single || !active_scene_) active_scene_ = raw;
  if (mode == LoadMode::Single)
    for (SceneObject* o : objects_)
      if (o && o->kept_across_loads_) o->scene_ = raw;

  // Saved and put back, so a build started from within another build does not leave later objects
  // in the wrong scene.
  Scene* previous = building_scene_;
  building_scene_ = raw;
  ++batch_depth_;
  bool ok = true;
  // When a name has both a builder and a file, the builder wins.
  if (builder) {
    (*builder)(*this, *raw);
  } else {
    SceneFileResult r = load_scene_file(*this, *file, raw);
    if (!r.ok) {
      log::error(r.error);
      ok = false;
    }
    for (auto& w : r.warnings) log::warn(w);
  }
  --batch_depth_;
  building_scene_ = previous;
  // Set before awakening, so is_scene_loaded already answers true inside on_create.
  raw->loaded = true;
  if (batch_depth_ == 0) {
    std::vector<SceneObject*> roots;
    roots.swap(batch_roots_);
    for (SceneObject* r : roots) awaken(r);
  }
  (void)op;
  return ok;
}

// ---- The frame -------------------------------------------------------------------------

void World::run_first_frames() {
  for (int guard = 0; guard < 16 && !first_frame_queue_.empty(); ++guard) {
    std::vector<Ref<Behaviour>> queue;
    queue.swap(first_frame_queue_);
    for (auto& r : queue) {
      Behaviour* b = r.get();
      if (!b) continue;
      b->first_frame_queued_ = false;
      if (b->started_ || !b->live()) continue;  // queued again when it goes live
      b->started_ = true;
      b->on_first_frame();
    }
  }
}

void World::run_physics_steps(float scaled_dt) {
  time_.in_physics_step = true;
  float frame_dt = time_.dt;
  physics_accumulator_ += scaled_dt;
  // With 0.02 s steps, a 0.05 s frame runs 2 steps and keeps 0.01; the next such frame reaches
  // 0.06 and runs 3. The small addition counts a step that rounding left a hair short.
  int steps = static_cast<int>(std::floor(physics_accumulator_ / time_.fixed_dt + 1e-5f));
  if (steps > time_.max_steps_per_frame) {
    steps = time_.max_steps_per_frame;
    // Exactly what the loop below will subtract. A backlog of 16 steps under a cap of 8 runs 8 and
    // keeps nothing.
    physics_accumulator_ = steps * time_.fixed_dt;  // the rest of the backlog is dropped
  }
  for (int s = 0; s < steps; ++s) {
    physics_accumulator_ -= time_.fixed_dt;
    time_.dt = time_.fixed_dt;
    // The count is fixed before the loop, so behaviours added by a callback are not visited in
    // this step.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->live() && b->started_) b->on_physics_step();
    }
    for (auto& sys : systems_) sys->physics_step(*this, time_.fixed_dt);
  }
  // A step counted a hair early leaves a tiny negative remainder.
  if (physics_accumulator_ < 0) physics_accumulator_ = 0;
  time_.dt = frame_dt;
  time_.in_physics_step = false;
}

// Runs one frame. The order matters: scene loads come before first frames, so a new scene's
// behaviours start in this frame, and destruction comes after rendering, so a doomed object is
// still there for every hook but end_frame.
void World::tick(float frame_seconds) {
  in_frame_ = true;
  ++time_.frame_count;
  // Written as a negation so that NaN becomes 0 as well as negative values.
  if (!(frame_seconds >= 0)) frame_seconds = 0;
  time_.unscaled_dt = std::min(frame_seconds, time_.max_frame_dt);
  // A negative time_scale counts as 0. A 1 s frame under a cap of 1/3 s at scale 0.5 gives a dt of
  // about 0.167.
  time_.dt = time_.unscaled_dt * std::max(0.0f, time_.time_scale);
  time_.unscaled_time += time_.unscaled_dt;
  time_.time += time_.dt;

  for (auto& s : systems_) s->begin_frame(*this);
  advance_scene_operations();
  run_first_frames();
  run_physics_steps(time_.dt);

  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Behaviours created after run_first_frames are not started yet, so they get neither on_frame
    // nor after_frame until the next frame.
    if (b && b->live() && b->started_) b->on_frame();
  }
  run_routines();
  for (auto& s : systems_) s->animate(*this, time_.dt);
  n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->live() && b->started_) b->after_frame();
  }
  for (auto& s : systems_) s->visibility(*this);
  for (auto& s : systems_) s->render(*this);

  if (!delayed_destroys_.empty()) {
    std::vector<DelayedDestroy> due;
    // Entries not yet due stay in front and the due ones move to the tail, with request order kept
    // in both.
    auto it =
        std::stable_partition(delayed_destroys_.begin(), delayed_destroys_.end(),
                              [&](const DelayedDestroy& d) { return d.at_time > time_.time; });
    due.assign(it, delayed_destroys_.end());
    delayed_destroys_.erase(it, delayed_destroys_.end());
    for (auto& d : due) {
      if (!d.target.alive()) continue;
      // A Lifetime belongs to a component or to an object; a set component pointer tells which.
      // Since in_frame_ is still true, destroy just queues, and the flush below does the work.
      if (d.target.lifetime()->component)
        destroy(d.target.lifetime()->component);
      else
        destroy(d.target.lifetime()->object);
    }
  }
  flush_destroyed();
  for (auto& s : systems_) s->end_frame(*this);
  in_frame_ = false;
}

void World::simulate(float seconds, float frame_seconds) {
  // Rounded to the nearest whole frame, so that 1 s at 0.02 s gives 50 even if the division lands
  // just under. A quit request ends the run early.
  int frames = static_cast<int>(std::lround(seconds / frame_seconds));
  for (int i = 0; i < frames && !quit_requested_; ++i) tick(frame_seconds);
}

void World::request_quit() {
  // Repeated requests are ignored, so the systems hear before_quit once.
  if (quit_requested_) return;
  for (auto& s : systems_) s->before_quit(*this);
  quit_requested_ = true;
}

void World::notify_pause() {
  for (auto& s : systems_) s->before_pause(*this);
}

// Hashes name, activity and world pose of the live objects, to compare two runs. The bytes are
// mixed in the order of objects_, so the same objects created in a different order give a
// different value.
uint64_t World::state_hash() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  for (SceneObject* o : objects_) {
    if (!o) continue;
    mix(o->name_.data(), o->name_.size());
    bool a = o->active_in_hierarchy_;
    mix(&a, 1);
    Vec3 p = o->position();
    Quat q = o->rotation();
    // Quantised so that tiny float noise in unrelated code paths does not matter.
    int32_t v[7] = {int32_t(std::lround(p.x * 1000)),  int32_t(std::lround(p.y * 1000)),
                    int32_t(std::lround(p.z * 1000)),  int32_t(std::lround(q.x * 10000)),
                    int32_t(std::lround(q.y * 10000)), int32_t(std::lround(q.z * 10000)),
                    int32_t(std::lround(q.w * 10000))};
    // Positions count to a thousandth of a unit and rotations to a ten-thousandth: x values of
    // 1.2344 and 1.23441 both become 1234.
    mix(v, sizeof v);
  }
  return h;
}

}  // namespace engine
