#pragma once
// Base of every collision shape on an object. A collider belongs to its own
// body or to the nearest ancestor's body; without one it is static scenery.
// A trigger reports who is inside it and stops nothing. Below an object with a
// character controller and without a body (a figure's feet), a collider moves
// with the character: whether trigger or not, it also reports contact begin,
// stay and end with the scenery and bodies it touches to the behaviours on its
// own object (the other side hears the character's capsule instead).
//
// A static collider may give way: a body striking it faster than its give-way
// speed (closing along the contact normal) meets it, in the step the two first
// touch, as if it were a free body of its give-way mass, and the strike is
// reported as a contact begin as usual. Whoever listens then decides what the
// collider becomes (a loose body of that mass, a broken piece); one that is
// still static on the next step stops bodies again, as any static collider.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Aabb.h"
#include "engine/physics/SimHandle.h"

namespace engine {

class RigidBody;

// A collider's geometry in its object's local space, before the object's scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
  Kind kind = Kind::Box;
  Vec3 center{0, 0, 0};                         // metres, local
  Vec3 size{1, 1, 1};                           // metres, box edge lengths
  float radius = 0.5f;                          // metres, sphere and capsule
  float height = 2;                             // metres, capsule end to end, caps included
  int direction = 1;                            // capsule axis: 0 = x, 1 = y, 2 = z
  const std::vector<Vec3>* vertices = nullptr;  // meshes, local
  const std::vector<int>* indices = nullptr;    // meshes, three per triangle
};

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& o)
      : Component(o),
        trigger_(o.trigger_),
        give_way_speed_(o.give_way_speed_),
        give_way_mass_(o.give_way_mass_) {}
  ~Collider() override;

  bool is_trigger() const { return trigger_; }
  void set_trigger(bool trigger);
  // m/s and kg; a speed of 0 (the default) never gives way. Only static colliders give way.
  float give_way_speed() const { return give_way_speed_; }
  float give_way_mass() const { return give_way_mass_; }
  void set_give_way(float metres_per_second, float kg);
  // The body this collider moves with: its own object's or the nearest ancestor's.
  RigidBody* attached_body() const;
  // World-space box around the collider.
  Aabb bounds() const;
  // The collider's shape as world-space triangles, appended to the lists
  // (indices count from the vertices already there).
  void world_triangles(std::vector<Vec3>& verts, std::vector<int>& indices) const;

  virtual ColliderShape shape() const = 0;

  void list_fields(FieldList& f) override;

 protected:
  void on_attach() override;
  void on_detach() override;
  void on_live_changed(bool live) override;
  // Call after changing the geometry so the simulation rebuilds it.
  void shape_changed();
  physics_internal::ColliderRec* sim_rec() const { return rec_.get(); }

 private:
  friend struct physics_internal::Impl;
  friend class PhysicsWorld;
  bool trigger_ = false;      // reports overlaps, stops nothing
  float give_way_speed_ = 0;  // m/s, see above
  float give_way_mass_ = 1;   // kg, see above
  SimHandle<physics_internal::ColliderRec> rec_;
};

}  // namespace engine
