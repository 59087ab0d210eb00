#pragma once
// Walks its object over the navigation mesh to a destination, steering round
// walls and other agents (a Detour crowd agent). It moves the object's
// transform; moving the object by hand puts the agent where it was put.
// Disabled, it stands still and gives up its place in the crowd.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavMeshAgent : public Component {
  ENGINE_COMPONENT(NavMeshAgent)

  NavMeshAgent() = default;
  // Copies the settings, never the crowd slot or the path.
  NavMeshAgent(const NavMeshAgent& other);
  ~NavMeshAgent() override;

  float speed = 3.5f;              // m/s at most
  float acceleration = 8;          // m/s² to speed up and slow down
  float angular_speed = 360;       // degrees per second the object turns to face its way
  float stopping_distance = 0.1f;  // metres from the destination where it stops
  float radius = 0.4f;             // metres others keep away
  float height = 1.8f;             // metres
  bool update_rotation = true;     // turns the object to face where it walks

  // Walks there (the path is planned again whenever this changes). False when
  // there is no mesh yet or nothing of it near the point; the wish is kept and
  // tried again once the agent is on a mesh. A non-finite point is refused
  // (false) and the last destination kept.
  bool set_destination(Vec3 point);
  Vec3 destination() const { return destination_; }
  bool has_destination() const { return has_destination_; }
  // Stops and forgets the destination.
  void reset_path();
  // Within stopping_distance of the destination (and so stopped).
  bool has_arrived() const { return arrived_; }
  // Metres still to walk along the path (straight-line once the path is short).
  float remaining_distance() const { return remaining_; }
  Vec3 velocity() const { return velocity_; }  // m/s
  bool is_on_navmesh() const { return slot_ >= 0; }

  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;

 private:
  friend class NavMeshSystem;
  Vec3 destination_{0, 0, 0};
  bool has_destination_ = false;
  bool destination_sent_ = false;  // the crowd has the current destination
  bool arrived_ = false;
  float remaining_ = 0;
  Vec3 velocity_{0, 0, 0};
  int slot_ = -1;                 // crowd agent index, -1 when not in the crowd
  uint64_t written_version_ = 0;  // transform version after our last move
  float sent_speed_ = -1;         // settings the crowd was last given
  float sent_acceleration_ = -1;
  float sent_radius_ = -1;
};

}  // namespace engine
