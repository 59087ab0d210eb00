/*
 * Moves a capsule-shaped character through small box scenes and checks steps, slopes, walls,
 * jumps, hits, triggers and being pushed out of overlaps. Most tests use the fixture's world,
 * where walk() ticks the physics and then makes one move() call per fixed step. Tests that run
 * through a table of cases build a fresh World for each row, so scenery from one row cannot affect
 * the next. The limits compared with are mostly the wall's near face less the capsule radius, with
 * a centimetre of slack.
 */
#include "engine/physics/CharacterController.h"

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {

class ControllerTest : public PhysicsFixture {
 protected:
  void SetUp() override { ground(); }
  // Half the height as the centre puts the capsule's lowest point at the object's position, so
  // position().y reads as the height of the feet. Callers start 0.02 m up to avoid beginning in
  // contact with the ground.
  CharacterController* walker(Vec3 feet, float step_offset = 0.35f, float slope_limit = 45) {
    SceneObject* o = world.create_object("Walker");
    o->set_position(feet);
    auto* c = o->add_component<CharacterController>();
    c->set_height(1.8f);
    c->set_radius(0.4f);
    c->set_center({0, 0.9f, 0});
    c->set_step_offset(step_offset);
    c->set_slope_limit(slope_limit);
    return c;
  }
  // Walks at `speed` m/s along `dir` for `seconds`, with the game's constant-velocity
  // gravity while in the air.
  void walk(CharacterController* c, Vec3 dir, float speed, float seconds) {
    float dt = world.time().fixed_dt;
    for (int i = 0; i < int(seconds / dt); ++i) {
      Vec3 v = dir * speed;
      // Falls at a fixed 9.81 m/s instead of speeding up. On the ground nothing pulls down, so
      // is_grounded() has to be right for the character to follow the floor.
      if (!c->is_grounded()) v.y = -9.81f;
      world.tick(dt);
      // move() takes a distance in metres, hence the multiplication by dt.
      c->move(v * dt);
    }
  }
  SceneObject* ramp(float degrees, float start_z) {
    // A long slab tilted about x, its low edge at start_z on the ground.
    SceneObject* r = world.create_object("Ramp");
    float len = 10;
    float a = degrees * kDegToRad;
    // Must come before the position is worked out, as the line for that uses the rotation. The
    // negative angle makes the slab rise towards +z.
    r->set_euler({-degrees, 0, 0});
    // First finds the middle of the top face, then sinks the box by half its thickness along its
    // own tilted axis, so that the low edge of the top face meets the ground at start_z. For 25
    // degrees from z = 2 the middle of the top is at y = 2.11, z = 6.53.
    Vec3 centre(0, std::sin(a) * len / 2, start_z + std::cos(a) * len / 2);
    r->set_position(centre + r->rotation() * Vec3(0, -0.5f, 0));
    r->add_component<BoxCollider>()->set_size({10, 1, len});
    return r;
  }
};

TEST_F(ControllerTest, ClimbsAStepLowerThanItsStepOffset) {
  // The step runs from z = 2 to 10 and is 0.3 m high. Walking 6 m ends well on top of it, short of
  // its far edge.
  box("Step", {0, 0.15f, 6}, {4, 0.3f, 8}, 0);
  auto* c = walker({0, 0.02f, 0}, 0.35f);
  walk(c, {0, 0, 1}, 2, 3);
  EXPECT_GT(c->object().position().z, 3.0f);
  EXPECT_NEAR(c->object().position().y, 0.3f, 0.05f);
  EXPECT_TRUE(c->is_grounded());
}

TEST_F(ControllerTest, AStepHigherThanItsStepOffsetIsAWall) {
  box("Step", {0, 0.25f, 3}, {4, 0.5f, 2}, 0);
  auto* c = walker({0, 0.02f, 0}, 0.35f);
  walk(c, {0, 0, 1}, 2, 3);
  // The step's face is at z = 2 and the radius is 0.4, so the capsule stops near 1.6.
  EXPECT_LT(c->object().position().z, 2.0f - 0.39f);
  EXPECT_NEAR(c->object().position().y, 0.0f, 0.05f);
}

TEST_F(ControllerTest, DoesNotWalkUpASlopeSteeperThanItsLimit) {
  ramp(60, 2);
  auto* c = walker({0, 0.02f, 0}, 0.35f, 45);
  walk(c, {0, 0, 1}, 3, 4);
  // The allowed height is a little above the 0.35 m step offset, so a small lift at the foot of
  // the ramp passes but a real climb does not.
  EXPECT_LT(c->object().position().y, 0.4f);
  EXPECT_LT(c->object().position().z, 2.5f);
}

TEST_F(ControllerTest, WalksUpASlopeGentlerThanItsLimit) {
  ramp(25, 2);
  auto* c = walker({0, 0.02f, 0}, 0.35f, 45);
  walk(c, {0, 0, 1}, 3, 3);
  // A height of 1.5 m at 25 degrees means at least 3.2 m past the low edge, more than step
  // climbing alone could give.
  EXPECT_GT(c->object().position().y, 1.5f);
}

TEST_F(ControllerTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
  box("Wall", {0, 1, 3}, {20, 2, 0.5f}, 0);
  auto* c = walker({0, 0.02f, 0});
  walk(c, glm::normalize(Vec3(1, 0, 1)), 3, 3);
  Vec3 p = c->object().position();
  EXPECT_LT(p.z, 2.75f - 0.39f);  // stopped by the wall
  // The sideways part of the speed is about 2.1 m/s, or 6.4 m in 3 s if none is lost; 4 m allows
  // for some loss at the wall.
  EXPECT_GT(p.x, 4.0f);           // but kept going along it
}

TEST_F(ControllerTest, DoesNotPassThroughAWallAtTwentyMetresPerSecond) {
  box("Wall", {0, 1, 5}, {20, 2, 0.2f}, 0);
  auto* c = walker({0, 0.02f, 0});
  // One step may be longer than the wall is thick: with a step of 0.02 s it is 0.4 m against 0.2
  // m. Checking only the end position would miss the wall, so the path between has to be tested.
  walk(c, {0, 0, 1}, 20, 1.5f);
  EXPECT_LT(c->object().position().z, 4.9f - 0.39f);
}

TEST_F(ControllerTest, GroundedFlipsOffAcrossAJumpAndBackOnLanding) {
  auto* c = walker({0, 0.02f, 0});
  // Standing for a moment lets the character settle from its 0.02 m start, so the jump begins on
  // the ground.
  walk(c, {0, 0, 0}, 0, 0.2f);
  ASSERT_TRUE(c->is_grounded());
  float dt = world.time().fixed_dt;
  float vy = 5;  // jump: 1.27 m high, about 1 s in the air
  bool left_ground = false, grounded_in_air = false, landed = false;
  float top = 0;
  for (int i = 0; i < 100; ++i) {
    world.tick(dt);
    c->move({0, vy * dt, 0});
    // Unlike walk(), this loop speeds up the fall step by step, which gives a true jump arc with a
    // top where the speed passes through zero.
    vy -= 9.81f * dt;
    float y = c->object().position().y;
    top = std::max(top, y);
    if (!c->is_grounded() && y > 0.1f) left_ground = true;
    if (c->is_grounded() && y > 0.1f) grounded_in_air = true;
    // Landing counts only after the character has left the ground; otherwise the grounded state at
    // take-off would end the loop at once. The 0.1 m margin above ignores the first moments near
    // the floor.
    if (left_ground && c->is_grounded()) {
      landed = true;
      break;
    }
  }
  EXPECT_TRUE(left_ground);
  EXPECT_FALSE(grounded_in_air);  // not at the top either
  EXPECT_TRUE(landed);
  EXPECT_GT(top, 1.1f);
  EXPECT_NEAR(c->object().position().y, 0, 0.05f);
}

TEST_F(ControllerTest, ReportsTheWallItHits) {
  box("Wall", {0, 1, 3}, {20, 2, 0.5f}, 0);
  auto* c = walker({0, 0.02f, 0});
  Listener* ears = listen(&c->object());
  walk(c, {0, 0, 1}, 3, 2);
  ASSERT_GT(ears->count("hit:Wall"), 0);
  // The floor may be among the hits too, so the wall is looked up by name. The assertion before it
  // guards against using an empty result.
  auto it = std::find_if(ears->controller_hits.begin(), ears->controller_hits.end(),
                         [](const ControllerHit& h) { return h.object->name() == "Wall"; });
  // The normal points from the wall back to the character, against the direction of movement.
  EXPECT_NEAR(it->normal.z, -1, 0.05f);
  EXPECT_NEAR(it->move_direction.z, 1, 1e-3f);
}

TEST_F(ControllerTest, CountsAsABodyForTriggersAndBlocksBodies) {
  SceneObject* zone = box("Zone", {0, 1, 3}, {4, 2, 1}, 0, true);
  Listener* ears = listen(zone);
  auto* c = walker({0, 0.02f, 0});
  walk(c, {0, 0, 1}, 3, 2);
  EXPECT_EQ(ears->count("enter:Walker"), 1);
  // A crate dropped on the controller rests on it: it does not fall through.
  SceneObject* crate = box("Crate", c->object().position() + Vec3(0, 3, 0), {0.5f, 0.5f, 0.5f}, 1);
  simulate(1.0f);
  // The capsule's top is 1.8 m up, so a resting crate has its centre near 2.05 m; one that fell
  // through would lie at 0.25 m.
  EXPECT_GT(crate->position().y, 1.5f);
}

TEST_F(ControllerTest, GetsOutOfSceneryThatComesToOverlapItWhileItStands) {
  // The capsule (radius 0.4) stands at x = 0; each case makes a wall overlap it by 0.2 m
  // from +x, and standing still must push it back out.
  enum class How { Built, Moved, Teleported };
  for (How how : {How::Built, How::Moved, How::Teleported}) {
    World w;
    install_physics(w);
    SceneObject* floor = w.create_object("Ground");
    floor->set_position({0, -0.5f, 0});
    floor->add_component<BoxCollider>()->set_size({40, 1, 40});
    SceneObject* o = w.create_object("Walker");
    o->set_position({how == How::Teleported ? -5.0f : 0.0f, 0.02f, 0});
    auto* c = o->add_component<CharacterController>();
    c->set_height(1.8f);
    c->set_radius(0.4f);
    c->set_center({0, 0.9f, 0});
    auto stand = [&](int steps) {
      for (int i = 0; i < steps; ++i) {
        w.tick(0.02f);
        // On the ground the requested move is zero, so any sideways shift comes from the
        // controller resolving the overlap and not from walking.
        c->move({0, c->is_grounded() ? 0 : -0.2f, 0});
      }
    };
    auto wall = [&](float x) {
      SceneObject* wl = w.create_object("Wall");
      wl->set_position({x, 1, 0});
      wl->add_component<BoxCollider>()->set_size({1, 2, 4});
      return wl;
    };
    // This wall has to exist, far away, before the character settles, so that the case tests a
    // known collider being moved and not a new one.
    SceneObject* moved = how == How::Moved ? wall(5) : nullptr;
    stand(20);
    if (how == How::Built) wall(0.7f);
    if (how == How::Moved) moved->set_position({0.7f, 1, 0});
    if (how == How::Teleported) {
      wall(0.7f);
      // The character stands 5 m away while the new wall becomes part of the world, then is placed
      // into it by hand.
      stand(5);
      o->set_position({0, 0.02f, 0});
    }
    stand(5);
    // The wall's near face is at x = 0.2, so a capsule of radius 0.4 is free at x = -0.2. The
    // second bound rejects being thrown much further than needed.
    EXPECT_LT(o->position().x, -0.19f) << int(how);
    EXPECT_GT(o->position().x, -0.4f) << int(how);
  }
}

// A bullet that strikes a standing figure stops in it; the figure stays where it stands.
// Something heavy that comes into it still pushes it out.
TEST_F(ControllerTest, ALightBodyLodgedInItLeavesItStandingAHeavyOnePushesItOut) {
  struct Row {
    float mass;    // kg
    float speed;   // m/s at the capsule
    float radius;  // metres
    // Whether the character should end more than 0.05 m from where it stood.
    bool moves;
  };
  for (Row r :
       {Row{0.01f, 25, 0.02f, false}, Row{0.01f, 10, 0.02f, false}, Row{50, 10, 0.4f, true}}) {
    World w;
    install_physics(w);
    SceneObject* floor = w.create_object("Ground");
    floor->set_position({0, -0.5f, 0});
    floor->add_component<BoxCollider>()->set_size({40, 1, 40});
    SceneObject* o = w.create_object("Walker");
    o->set_position({0, 0.02f, 0});
    auto* c = o->add_component<CharacterController>();
    c->set_height(1.8f);
    c->set_radius(0.3f);
    c->set_center({0, 0.9f, 0});
    auto stand = [&](int steps) {
      for (int i = 0; i < steps; ++i) {
        w.tick(0.02f);
        c->move({0, c->is_grounded() ? 0 : -0.2f, 0});
      }
    };
    stand(10);
    // Taken after settling, so the small drop at the start does not count as being moved.
    const Vec3 stood = o->position();
    SceneObject* shot = w.create_object("Shot");
    // Starts 3 m behind at chest height and slightly off centre, and flies straight since gravity
    // is off. At 10 m/s it arrives within 0.3 s, well inside the 0.6 s that follow.
    shot->set_position({0.05f, 1.2f, -3});
    shot->add_component<SphereCollider>()->set_radius(r.radius);
    auto* body = shot->add_component<RigidBody>();
    body->set_mass(r.mass);
    body->set_use_gravity(false);
    body->set_velocity({0, 0, r.speed});
    stand(30);
    EXPECT_EQ(distance(o->position(), stood) > 0.05f, r.moves) << r.mass << " kg at " << r.speed;
  }
}

// One call that carries the capsule far from where it started still meets what
// stands at the far end: a wall ahead, the ground below, a wall beyond a push out.
TEST_F(ControllerTest, ASingleLongMoveStopsAtWhatIsFarAhead) {
  struct Case {
    const char* name;
    Vec3 feet;
    Vec3 delta;
    bool overlap_at_start;  // a crate stands in the capsule before the move
    Vec3 expect;            // where the feet end up
  };
  for (Case c :
       {Case{"wall 6 m ahead", {0, 0.02f, 0}, {0, 0, 9}, false, {0, 0, 5.9f - 0.4f}},
        Case{"ground 5 m below", {0, 5, 0}, {0, -7, 0}, false, {0, 0, 0}},
        Case{"wall beyond a push", {0, 0.02f, 0}, {-8, 0, 0}, true, {-7.9f + 0.4f, 0, 0}}}) {
    World w;
    install_physics(w);
    SceneObject* g = w.create_object("Ground");
    g->set_position({0, -0.5f, 0});
    g->add_component<BoxCollider>()->set_size({100, 1, 100});
    SceneObject* ahead = w.create_object("Ahead");
    ahead->set_position({0, 1, 6});
    ahead->add_component<BoxCollider>()->set_size({20, 2, 0.2f});
    SceneObject* left = w.create_object("Left");
    left->set_position({-8, 1, 0});
    left->add_component<BoxCollider>()->set_size({0.2f, 2, 20});
    if (c.overlap_at_start) {
      SceneObject* crate = w.create_object("Crate");
      // The crate reaches from x = 0.1 to 1.1 and overlaps the capsule by 0.3 m, so the push goes
      // the same way as the move. The wall must still be met at -7.9, although push and move
      // together would lead past it.
      crate->set_position({0.6f, 0.5f, 0});
      crate->add_component<BoxCollider>()->set_size({1, 1, 1});
    }
    SceneObject* o = w.create_object("Walker");
    o->set_position(c.feet);
    auto* cc = o->add_component<CharacterController>();
    cc->set_height(1.8f);
    cc->set_radius(0.4f);
    cc->set_center({0, 0.9f, 0});
    w.tick(w.time().fixed_dt);
    // A single call with no later steps, so a miss here cannot be corrected by the next move.
    cc->move(c.delta);
    Vec3 p = o->position();
    EXPECT_NEAR(p.x, c.expect.x, 0.05f) << c.name;
    EXPECT_NEAR(p.y, c.expect.y, 0.05f) << c.name;
    EXPECT_NEAR(p.z, c.expect.z, 0.05f) << c.name;
  }
}

TEST_F(ControllerTest, ADisabledControllerMovesFreelyThroughWalls) {
  box("Wall", {0, 1, 3}, {20, 2, 0.5f}, 0);
  auto* c = walker({0, 0.02f, 0});
  c->set_enabled(false);
  for (int i = 0; i < 50; ++i) c->move({0, 0, 0.1f});
  // The wall fills z from 2.75 to 3.25; a disabled controller adds up the 50 moves of 0.1 m
  // without any collision and ends beyond it.
  EXPECT_NEAR(c->object().position().z, 5, 1e-3f);
}

}  // namespace physics_test
