#pragma once
// The running game: objects, scenes, templates, time, the frame loop and the
// facilities (systems) that take part in it.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/CallsByName.h"
#include "engine/core/Layers.h"
#include "engine/core/Metrics.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

class World {
 public:
  explicit World(uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- Objects -------------------------------------------------------------
  // A new active object in the scene being built, or else the active scene.
  SceneObject* create_object(std::string name, SceneObject* parent = nullptr);
  // Deep copy of a template (or any object) with its components and field values;
  // references inside the copied tree point to the copy. on_create runs inside the call.
  SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                           SceneObject* parent = nullptr);
  SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // Deferred to the end of the frame (or `delay` scaled seconds later); children go too.
  void destroy(SceneObject* object, float delay = 0);
  void destroy(Component* component, float delay = 0);
  // Survives single-scene loads.
  void keep_across_loads(SceneObject* object);

  // ---- Templates: inactive trees outside every scene -----------------------
  SceneObject* create_template(std::string name);
  SceneObject* find_template(std::string_view name) const;
  // Re-parents an existing template root under the template store (used by loaders).
  void remove_template(std::string_view name);

  // ---- Finding ---------------------------------------------------------------
  SceneObject* find_with_tag(std::string_view tag) const;                   // first active object
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;  // active ones
  SceneObject* find_by_name(std::string_view name) const;                   // first active object
  // The active object tagged "MainCamera".
  SceneObject* main_camera_object() const { return find_with_tag("MainCamera"); }
  template <class T>
  T* find_component() const {
    for (SceneObject* o : objects_)
      if (o->active_in_hierarchy_ && !o->destroy_pending_)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> find_components() const {
    std::vector<T*> out;
    for (SceneObject* o : objects_)
      if (o->active_in_hierarchy_ && !o->destroy_pending_)
        for (T* t : o->get_components<T>()) out.push_back(t);
    return out;
  }
  // Every object in the world (not templates), in creation order.
  const std::vector<SceneObject*>& objects() const { return objects_; }
  size_t object_count() const { return objects_.size(); }

  // ---- Scenes ----------------------------------------------------------------
  // A scene name is loaded at most once: an additive load of a scene that is
  // loaded, or will be once the operations already asked for have run, is
  // refused with one warning and returns an operation that is done and failed.
  // A single load replaces everything, the scene itself included.
  SceneRegistry& scenes() { return registry_; }
  // Both complete at the start of a later frame, not inside the call.
  SceneOp load_scene(const std::string& name, LoadMode mode = LoadMode::Single);
  // Progress rises over several frames before the scene appears.
  SceneOp load_scene_async(const std::string& name, LoadMode mode = LoadMode::Additive);
  SceneOp load_scene_async(int build_index, LoadMode mode = LoadMode::Single);
  SceneOp unload_scene_async(const std::string& name);
  // Builds a scene now (tests and tools); false if unknown or broken.
  bool load_scene_now(const std::string& name, LoadMode mode = LoadMode::Single);
  bool is_scene_loaded(std::string_view name) const;
  // True when the scene will be loaded once the loads and unloads already
  // asked for have run (loaded now and not being unloaded, or being loaded).
  bool will_scene_be_loaded(std::string_view name) const;
  int loaded_scene_count() const { return static_cast<int>(scenes_.size()); }
  const Scene& loaded_scene(int index) const { return *scenes_.at(index); }
  // Where new objects go: the last single-loaded scene.
  Scene* active_scene() const { return active_scene_; }
  Scene* find_scene(std::string_view name) const;

  // ---- Time and shared services -----------------------------------------------
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Metrics& metrics() { return metrics_; }
  // Calls by method name that found nobody to answer (counted into metrics()).
  CallsByName& calls_by_name() { return calls_by_name_; }
  Layers& layers() { return layers_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  const Layers& layers() const { return layers_; }

  template <class T>
  T* add_system(std::unique_ptr<T> system) {
    T* raw = system.get();
    systems_by_type_[std::type_index(typeid(T))] = raw;
    systems_.push_back(std::move(system));
    return raw;
  }
  template <class T>
  T* system() const {
    auto it = systems_by_type_.find(std::type_index(typeid(T)));
    return it == systems_by_type_.end() ? nullptr : static_cast<T*>(it->second);
  }
  const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }

  // ---- The frame ---------------------------------------------------------------
  // Runs one frame of `frame_seconds` of real time (capped, then scaled).
  void tick(float frame_seconds);
  // Runs frames of the fixed length until `seconds` of real time have passed.
  void simulate(float seconds, float frame_seconds = 1.0f / 60.0f);
  void request_quit();
  // The platform is about to suspend the game: every facility makes its state durable.
  void notify_pause();
  bool quit_requested() const { return quit_requested_; }
  // Hash of every object's name, activity and pose: equal runs give equal hashes.
  uint64_t state_hash() const;

  // Engine facilities use these to reach behaviours.
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Behaviour;

  struct PendingLoad {
    SceneOp op;
    LoadMode mode;
    bool unload = false;
    int frames_left = 0;
  };
  struct RunningRoutine {
    Ref<Behaviour> owner;
    Routine::Handle handle;
  };
  struct DelayedDestroy {
    RefBase target;
    double at_time;
  };

  SceneObject* new_object(std::string name, SceneObject* parent, bool as_template);
  SceneObject* clone_tree(const SceneObject& src, SceneObject* parent, bool as_template,
                          std::unordered_map<Lifetime*, std::shared_ptr<Lifetime>>& map);
  void awaken(SceneObject* root);
  void attach_component(Component* c);
  void on_activation_changed(SceneObject* obj, bool active);
  void behaviour_went_live(Behaviour* b);
  void behaviour_went_dead(Behaviour* b);
  void add_routine(Behaviour* owner, Routine routine);
  void run_first_frames();
  void run_physics_steps(float scaled_dt);
  void run_routines();
  void advance_scene_operations();
  SceneOp queue_load(const std::string& name, LoadMode mode, int frames);
  void warn_second_copy(const std::string& name) const;
  void perform_load(PendingLoad& load);
  bool build_scene(const std::string& name, LoadMode mode, SceneOperation* op);
  void unload_scene_objects(Scene* scene, bool keep_persistent);
  void destroy_now(SceneObject* obj);
  void destroy_component_now(Component* c);
  void flush_destroyed();
  void tag_changed(SceneObject* obj, const std::string& old_tag);
  void compact_lists();

  Time time_;
  Random random_;
  Metrics metrics_;
  CallsByName calls_by_name_{metrics_};
  Layers layers_;
  Screen screen_;
  SceneRegistry registry_;

  std::vector<std::unique_ptr<SceneObject>> owned_;  // every live object and template
  std::vector<SceneObject*> objects_;                // in-world objects, creation order
  std::vector<SceneObject*> template_roots_;
  std::vector<Behaviour*> behaviours_;  // attached behaviours, creation order
  std::vector<Ref<Behaviour>>
      first_frame_queue_;  // weak: a queued behaviour may be destroyed first
  std::vector<RunningRoutine> routines_;
  std::vector<RunningRoutine> new_routines_;
  std::vector<SceneObject*> destroy_queue_;
  std::vector<Component*> destroy_component_queue_;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::map<std::string, std::vector<SceneObject*>, std::less<>> by_tag_;
  bool lists_dirty_ = false;
  uint64_t transform_clock_ = 1;  // the last change number given to a moved subtree

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_scene_ = nullptr;
  Scene* building_scene_ = nullptr;
  int batch_depth_ = 0;  // > 0 while a scene or copy is being built: callbacks wait
  std::vector<SceneObject*> batch_roots_;
  std::deque<PendingLoad> pending_loads_;
  int next_scene_handle_ = 1;

  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systems_by_type_;
  float physics_accumulator_ = 0;  // scaled seconds not yet stepped
  bool quit_requested_ = false;
  bool in_frame_ = false;
  bool tearing_down_ = false;
};

}  // namespace engine
