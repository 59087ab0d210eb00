#pragma once
// An upright capsule moved by code: it collides and slides, climbs steps up
// to `step_offset`, will not walk up slopes steeper than `slope_limit`, and
// reports what it touched. It pushes nothing; bodies bump into it as into a
// wall, and triggers count it as a body. What comes to overlap it pushes it out,
// except a loose body lighter than 1 kg (a bullet that lodged in it), which
// leaves it where it stands. Disabled, it collides with nothing and moves freely.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

struct ControllerHit;

class CharacterController : public Collider {
  ENGINE_COMPONENT(CharacterController)
 public:
  CharacterController() = default;
  CharacterController(const CharacterController& o);

  // Moves by `delta` metres (world) with collide and slide. Works inside and
  // outside the physics step, against the simulation as it stands. A
  // non-finite delta is refused: the controller stays where it is.
  void move(Vec3 delta);
  // Touched walkable ground during the last move (false while rising).
  bool is_grounded() const { return grounded_; }
  // m/s: the distance the last move travelled over the frame or step time.
  Vec3 velocity() const { return velocity_; }

  float height() const { return height_; }
  void set_height(float metres);
  float radius() const { return radius_; }
  void set_radius(float metres);
  Vec3 center() const { return center_; }
  void set_center(Vec3 local);
  float step_offset() const { return step_offset_; }
  void set_step_offset(float metres) { step_offset_ = metres; }
  float slope_limit() const { return slope_limit_; }
  void set_slope_limit(float degrees) { slope_limit_ = degrees; }
  float skin_width() const { return skin_width_; }
  void set_skin_width(float metres) { skin_width_ = metres; }
  // World position of the capsule's middle.
  Vec3 world_center() const;

  ColliderShape shape() const override;
  void list_fields(FieldList& f) override;

 private:
  float height_ = 2;          // metres end to end, caps included
  float radius_ = 0.5f;       // metres
  Vec3 center_{0, 1, 0};      // metres, the capsule's middle relative to the object
  float step_offset_ = 0.3f;  // metres: ledges up to this high are stepped onto
  float slope_limit_ = 45;    // degrees: steeper ground is a wall
  float skin_width_ = 0.02f;  // metres kept between the capsule and what it touches
  bool grounded_ = false;
  Vec3 velocity_{0, 0, 0};
};

}  // namespace engine
