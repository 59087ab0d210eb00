#include "engine/physics/WheelCollider.h"

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {

constexpr float kKmh100 = 100 / 3.6f;

struct Car {
  SceneObject* root = nullptr;
  RigidBody* body = nullptr;
  WheelCollider* wheel[4] = {};  // front left, front right, rear left, rear right
  float speed() const { return glm::length(body->velocity()); }
  float forward_speed() const { return glm::dot(body->velocity(), root->forward()); }
  void drive(float rear_torque) {
    for (int i = 2; i < 4; ++i) wheel[i]->motor_torque = rear_torque;
  }
  void brake(float front, float rear) {
    for (int i = 0; i < 4; ++i) {
      wheel[i]->motor_torque = 0;
      wheel[i]->brake_torque = i < 2 ? front : rear;
    }
  }
  void steer(float degrees) { wheel[0]->steer_angle = wheel[1]->steer_angle = degrees; }
};

class WheelTest : public PhysicsFixture {
 protected:
  // A 1,200 kg box on four wheels, rear-wheel drive.
  Car car(Vec3 pos, Quat rot = Quat(1, 0, 0, 0)) {
    Car c;
    c.root = world.create_object("Car");
    c.root->set_position_and_rotation(pos, rot);
    auto* shell = c.root->add_component<BoxCollider>();
    shell->set_size({1.8f, 0.8f, 4.2f});
    shell->set_center({0, 0.6f, 0});
    c.body = c.root->add_component<RigidBody>();
    c.body->set_mass(1200);
    c.body->set_center_of_mass({0, 0.25f, 0});
    const Vec3 mounts[4] = {
        {-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}};
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
      SceneObject* w = c.root->add_child(names[i]);
      w->set_local_position(mounts[i]);
      c.wheel[i] = w->add_component<WheelCollider>();
      c.wheel[i]->radius = 0.35f;
    }
    return c;
  }
  // Runs until `done` or the time is up; returns the seconds taken.
  template <class Fn>
  float run_until(float max_seconds, Fn done) {
    float dt = world.time().fixed_dt;
    for (int i = 0; i < int(max_seconds / dt); ++i) {
      step();
      if (done()) return (i + 1) * dt;
    }
    return max_seconds;
  }
};

TEST_F(WheelTest, TheDefaultCurvesAreTheUsualOnes) {
  WheelCollider w;
  WheelFrictionCurve f = w.forward_friction(), s = w.sideways_friction();
  EXPECT_FLOAT_EQ(f.extremum_slip, 0.4f);
  EXPECT_FLOAT_EQ(f.asymptote_value, 0.5f);
  EXPECT_FLOAT_EQ(s.extremum_slip, 0.2f);
  EXPECT_FLOAT_EQ(s.asymptote_value, 0.75f);
  // The curve peaks at the extremum and levels at the asymptote.
  EXPECT_FLOAT_EQ(f.evaluate(0.4f), 1.0f);
  EXPECT_FLOAT_EQ(f.evaluate(3.0f), 0.5f);
  EXPECT_LT(f.evaluate(0.2f), 1.0f);
  f.stiffness = 0.5f;
  EXPECT_FLOAT_EQ(f.evaluate(0.4f), 0.5f);
  // Curves are copies: changing one does nothing until it is assigned.
  WheelFrictionCurve local = w.sideways_friction();
  local.stiffness = 0.2f;
  EXPECT_FLOAT_EQ(w.sideways_friction().stiffness, 1.0f);
  w.set_sideways_friction(local);
  EXPECT_FLOAT_EQ(w.sideways_friction().stiffness, 0.2f);
}

TEST_F(WheelTest, RearDriveReachesAHundredOnTheFlatInFiveToFifteenSecondsGoingStraight) {
  ground(0, 2000);
  Car c = car({0, 0.2f, 0});
  simulate(1.0f);
  c.drive(2000);
  float t = run_until(20, [&] { return c.forward_speed() >= kKmh100; });
  EXPECT_GE(t, 5.0f);
  EXPECT_LE(t, 15.0f);
  EXPECT_LT(std::fabs(c.root->position().x), 0.5f);
  EXPECT_LT(angle(c.root->forward(), Vec3(0, 0, 1)), 1.0f);
}

TEST_F(WheelTest, TorqueTheTyreCanCarryReachesAHundredWithTheWheelsTurningNearRoadSpeed) {
  // Each rear tyre carries about 2,950 N, so up to about 1,030 N·m at the peak of the
  // default curve (1.0 x load x 0.35 m). Within that the wheel settles on the grippy
  // side of the curve: turning a little faster than the road, never running away.
  ground(0, 2000);
  for (float torque : {300.0f, 900.0f}) {
    Car c = car({torque, 0.2f, 0});
    simulate(1.0f);
    c.drive(torque);
    float t = run_until(30, [&] { return c.forward_speed() >= kKmh100; });
    ASSERT_LT(t, 30.0f) << torque << " N·m";
    float rolling = c.forward_speed() / 0.35f * 9.549296586f;  // about 760 rpm
    for (int i = 2; i < 4; ++i) {
      EXPECT_GT(c.wheel[i]->rpm(), rolling) << torque << " N·m";
      EXPECT_LT(c.wheel[i]->rpm(), rolling * (1 + 0.4f)) << torque << " N·m";
    }
    world.destroy(c.root);
  }
}

TEST_F(WheelTest, BrakingFromAHundredStopsWithinTheDistanceTheCurveAllows) {
  ground(0, 2000);
  Car c = car({0, 0.2f, 0});
  simulate(1.0f);
  // Rolling at 100 km/h (no wheelspin left over from a launch).
  c.body->set_velocity(c.root->forward() * kKmh100);
  step(10);
  float v0 = c.forward_speed();
  ASSERT_GT(v0, 26.0f);
  float start = c.root->position().z;
  c.brake(4000, 10000);
  bool locked_at_speed = false;
  run_until(20, [&] {
    if (c.speed() > 20 / 3.6f && c.wheel[2]->is_grounded() && c.wheel[2]->rpm() == 0.0f)
      locked_at_speed = true;
    return c.speed() < 0.1f;
  });
  float distance = c.root->position().z - start;
  // Both brakes lock these wheels; locked tyres slide at the forward asymptote (0.5),
  // which allows v0² / (2 · 0.5 · g): 78.7 m from 100 km/h.
  float allowed = v0 * v0 / (2 * 0.5f * 9.81f);
  EXPECT_LT(distance, allowed * 1.03f);
  EXPECT_GT(distance, allowed * 0.9f);
  EXPECT_TRUE(locked_at_speed);  // locked wheels read exactly 0 rpm
  EXPECT_LT(std::fabs(c.root->position().x), 0.2f);
}

TEST_F(WheelTest, LightBrakesTooWeakToLockStillSlowARollingCarToRest) {
  ground(0, 2000);
  Car c = car({0, 0.2f, 0});
  simulate(1.0f);
  c.body->set_velocity(c.root->forward() * 4.0f);
  step(5);
  // A coasting car's brakes: far too weak to lock a wheel against the tyre's grip.
  c.brake(750 / 9.0f, 750 / 8.0f);
  float dt = world.time().fixed_dt;
  float before = c.forward_speed();
  step(int(1.0f / dt));
  float after = c.forward_speed();
  // The brakes' whole torque reaches the street: 354 N·m on 0.35 m wheels is about 1,010 N,
  // so about 0.84 m/s² on 1,200 kg (a little rolling drag on top).
  const float torque = 2 * (750 / 9.0f) + 2 * (750 / 8.0f);
  EXPECT_NEAR(before - after, torque / 0.35f / 1200.0f, 0.3f);
  EXPECT_LT(after, before - 0.4f);
  run_until(15, [&] { return c.speed() < 0.01f; });
  EXPECT_LT(c.speed(), 0.01f) << "the car comes to rest instead of rolling on";
}

TEST_F(WheelTest, AParkedCarRestsWithoutJitter) {
  ground();
  Car c = car({0, 0.3f, 0});
  c.brake(8000, 6000);
  simulate(2.0f);
  EXPECT_LT(c.speed(), 0.01f);
  for (auto* w : c.wheel) EXPECT_TRUE(w->is_grounded());
}

TEST_F(WheelTest, AParkedCarsWheelsFindTheGroundGoneWhenItIsTakenAway) {
  SceneObject* floor = ground();
  Car c = car({0, 0.3f, 0});
  c.brake(8000, 6000);
  simulate(4.0f);
  ASSERT_TRUE(c.body->is_sleeping());
  for (auto* w : c.wheel) EXPECT_TRUE(w->is_grounded());
  world.destroy(floor);
  step();
  for (auto* w : c.wheel) {
    WheelHit hit;
    EXPECT_FALSE(w->ground_hit(hit));
  }
}

TEST_F(WheelTest, AParkedCarHoldsOnATenDegreeSlope) {
  SceneObject* hill = world.create_object("Hill");
  hill->set_euler({-10, 0, 0});  // rises towards +z
  hill->set_position(hill->rotation() * Vec3(0, -0.5f, 0));
  hill->add_component<BoxCollider>()->set_size({40, 1, 80});
  Car c = car(hill->rotation() * Vec3(0, 0.3f, 0), hill->rotation());
  c.brake(8000, 6000);
  simulate(2.0f);
  Vec3 parked = c.root->position();
  simulate(3.0f);
  EXPECT_LT(c.speed(), 0.01f);
  EXPECT_LT(glm::length(c.root->position() - parked), 0.02f);
}

TEST_F(WheelTest, AnUnbrakedCarComesToRestOnTheFlatWhereverItsWeightSitsAndWhateverRockedIt) {
  // A tall, short body like a small hatchback, its wheels free to roll. Leaning on its
  // springs it must not push itself along; rocked on its tyres (bumped, dropped) it must
  // settle rather than rock from side to side for ever.
  struct Case {
    const char* what;
    Vec3 centre_of_mass;  // local
    Vec3 rocked;          // rad/s, world, given once it has settled
  };
  const Case cases[] = {
      {"weight in the middle, low", {0, 0.25f, 0}, {0, 0, 0}},
      {"weight well forward", {0, 0.5f, 0.6f}, {0, 0, 0}},
      {"weight high and forward", {0, 0.93f, 0.32f}, {0, 0, 0}},
      {"weight high, rocked sideways", {0, 0.93f, 0}, {0, 0, 0.6f}},
      {"weight high and forward, rocked sideways", {0, 0.93f, 0.32f}, {0, 0, 1.2f}},
      {"weight high, rocked end to end", {0, 0.93f, 0}, {0.6f, 0, 0}},
  };
  ground(0, 2000);
  float x = 0;
  for (const Case& k : cases) {
    Car c = car({x, 0.3f, 0});
    x += 20;
    auto* shell = c.root->get_component<BoxCollider>();
    shell->set_size({1.75f, 1.25f, 3.8f});
    shell->set_center({0, 0.93f, 0});
    c.body->set_mass(1050);
    c.body->set_center_of_mass(k.centre_of_mass);
    simulate(2.0f);
    c.body->set_angular_velocity(k.rocked);
    simulate(3.0f);
    const Vec3 settled = c.root->position();
    simulate(10.0f);
    EXPECT_LT(glm::length(c.root->position() - settled), 0.02f) << k.what;
    EXPECT_LT(c.speed(), 0.01f) << k.what;
    EXPECT_TRUE(c.body->is_sleeping()) << k.what;
    world.destroy(c.root);
  }
}

TEST_F(WheelTest, SteeringAtSixtyWithSlipperyRearTyresSlidesTheTail) {
  // Built in this fixture's world twice in turn, far apart.
  ground(0, 4000);
  auto run = [&](float rear_stiffness, float x) {
    Car c = car({x, 0.2f, 0});
    simulate(0.5f);
    c.body->set_velocity(c.root->forward() * (60 / 3.6f));
    for (int i = 2; i < 4; ++i) {
      WheelFrictionCurve side = c.wheel[i]->sideways_friction();
      side.stiffness = rear_stiffness;
      c.wheel[i]->set_sideways_friction(side);
    }
    c.steer(20);
    float worst = 0;
    for (int i = 0; i < 50; ++i) {
      step();
      Vec3 v = c.body->velocity();
      v.y = 0;
      if (glm::length(v) > 1) worst = std::max(worst, angle(v, c.root->forward()));
    }
    world.destroy(c.root);
    return worst;
  };
  float grippy = run(1.0f, 0);
  float slippery = run(0.2f, 500);
  EXPECT_GT(slippery, 20.0f);
  EXPECT_GT(slippery, grippy + 10.0f);
}

TEST_F(WheelTest, LockedFrontWheelsSteerTheCarFarLessThanRollingOnes) {
  ground(0, 4000);
  auto turned = [&](bool locked, float x) {
    Car c = car({x, 0.2f, 0});
    simulate(0.5f);
    c.body->set_velocity(c.root->forward() * 20.0f);
    c.steer(20);
    if (locked) c.brake(20000, 0);
    step(25);
    float yaw = angle(c.root->forward(), Vec3(0, 0, 1));
    world.destroy(c.root);
    return yaw;
  };
  float rolling = turned(false, 0);
  float locked = turned(true, 500);
  EXPECT_GT(rolling, 10.0f);
  EXPECT_LT(locked, rolling * 0.5f);
}

TEST_F(WheelTest, ADrivenTyreSlidingSidewaysSpinsUpInsteadOfDrivingTheCarOn) {
  // The same rear-wheel torque, the car rolling straight or sliding 25 degrees sideways.
  ground(0, 4000);
  struct Run {
    float rear_slip = 0;   // forward slip of the rear wheels at the end
    float speed_gain = 0;  // m/s gained over the half second
  };
  auto run = [&](float slide_degrees, float x) {
    Car c = car({x, 0.2f, 0});
    simulate(0.5f);
    Vec3 way = angle_axis(slide_degrees, Vec3(0, 1, 0)) * c.root->forward();
    c.body->set_velocity(way * 25.0f);
    c.drive(900);
    step(2);
    float before = c.speed();
    step(25);
    Run r;
    WheelHit hit;
    if (c.wheel[2]->ground_hit(hit)) r.rear_slip = hit.forward_slip;
    r.speed_gain = c.speed() - before;
    world.destroy(c.root);
    return r;
  };
  Run straight = run(0, 0);
  Run sliding = run(25, 500);
  EXPECT_GT(straight.speed_gain, 0.5f);
  EXPECT_LT(straight.rear_slip, 0.4f) << "on the grippy side of the curve";
  EXPECT_GT(sliding.rear_slip, straight.rear_slip + 0.2f) << "the wheel spins up";
  EXPECT_LT(sliding.speed_gain, 0) << "the slide costs more than the wheels give";
}

TEST_F(WheelTest, AMotorsPowerCapsItsPushAtSpeed) {
  // Far more torque than the tyres carry at a standstill, behind 30 kW at each rear wheel.
  ground(0, 4000);
  Car c = car({0, 0.2f, 0});
  for (int i = 2; i < 4; ++i) c.wheel[i]->motor_power = 30000;
  simulate(0.5f);
  c.body->set_velocity(c.root->forward() * 25.0f);
  step(5);
  c.drive(3000);
  step(5);
  float before = c.forward_speed();
  step(50);  // one second
  float gained = c.forward_speed() - before;
  // 60 kW at about 26 m/s pushes about 2,300 N: under 2 m/s² on 1,200 kg.
  EXPECT_GT(gained, 1.0f);
  EXPECT_LT(gained, 60000 / before / 1200 + 0.1f);
  for (int i = 2; i < 4; ++i) EXPECT_LE(c.wheel[i]->driving_torque(), 30000 / (before / 0.35f));
}

TEST_F(WheelTest, HardCorneringShowsMoreSidewaysSlipThanDrivingStraight) {
  ground(0, 4000);
  auto mean_front_slip = [&](float steer, float x) {
    Car c = car({x, 0.2f, 0});
    simulate(0.5f);
    c.body->set_velocity(c.root->forward() * (60 / 3.6f));
    c.steer(steer);
    float sum = 0;
    int n = 0;
    for (int i = 0; i < 40; ++i) {
      step();
      WheelHit hit;
      if (c.wheel[0]->ground_hit(hit)) {
        sum += std::fabs(hit.sideways_slip);
        ++n;
      }
    }
    world.destroy(c.root);
    return n ? sum / n : 0.0f;
  };
  float straight = mean_front_slip(0, 0);
  float corner = mean_front_slip(25, 500);
  EXPECT_LT(straight, 0.02f);
  EXPECT_GT(corner, straight + 0.05f);
}

TEST_F(WheelTest, WheelsLoseTheGroundOverAJumpAndFindItOnLanding) {
  ground(0, 2000);
  SceneObject* ramp = world.create_object("Ramp");
  ramp->set_euler({-15, 0, 0});
  ramp->set_position({0, 0.3f, 30});
  ramp->add_component<BoxCollider>()->set_size({8, 1, 8});
  Car c = car({0, 0.2f, 0});
  simulate(0.5f);
  c.body->set_velocity({0, 0, 20});
  c.drive(800);
  bool airborne = false, landed = false;
  for (int i = 0; i < 300 && !landed; ++i) {
    step();
    bool any = false;
    for (auto* w : c.wheel) any |= w->is_grounded();
    if (!any && c.root->position().z > 30) airborne = true;
    bool all = true;
    for (auto* w : c.wheel) all &= w->is_grounded();
    if (airborne && all) landed = true;
  }
  EXPECT_TRUE(airborne);
  EXPECT_TRUE(landed);
}

TEST_F(WheelTest, AWheelOnAnInactiveObjectDoesNothing) {
  ground();
  Car c = car({0, 0.3f, 0});
  c.wheel[0]->object().set_active(false);
  simulate(1.0f);
  EXPECT_FALSE(c.wheel[0]->is_grounded());
  EXPECT_TRUE(c.wheel[1]->is_grounded());
  // The car leans onto its missing corner.
  EXPECT_LT(c.root->transform_point({-0.9f, 0.2f, 2.1f}).y,
            c.root->transform_point({0.9f, 0.2f, 2.1f}).y - 0.05f);
}

TEST_F(WheelTest, AWheelMovedOntoAnotherCarHoldsUpThatCarInstead) {
  ground();
  Car a = car({0, 0.3f, 0});
  Car b = car({10, 0.3f, 0});
  simulate(1.0f);
  a.wheel[0]->object().set_parent(b.root, false);  // to the same corner of the other car
  simulate(1.0f);
  EXPECT_EQ(a.wheel[0]->attached_body(), b.body);
  EXPECT_TRUE(a.wheel[0]->is_grounded());
  auto corners = [](const Car& c) {  // heights of the front left and front right corners
    return std::pair(c.root->transform_point({-0.9f, 0.2f, 2.1f}).y,
                     c.root->transform_point({0.9f, 0.2f, 2.1f}).y);
  };
  // The first car leans onto its missing corner, still on its other wheels; the
  // second stands a little higher on the corner with two wheels.
  auto [a_left, a_right] = corners(a);
  EXPECT_LT(a_left, a_right - 0.05f);
  EXPECT_LT(a_right, 0.5f);
  auto [b_left, b_right] = corners(b);
  EXPECT_GT(b_left, b_right + 0.01f);
  EXPECT_LT(b_left, b_right + 0.1f);
}

TEST_F(WheelTest, RollingResistanceSlowsACoastingCarAndOnOneFrontWheelPullsItToThatSide) {
  ground(0, 2000);
  Car free_rolling = car({-20, 0.3f, 0});
  Car dragging = car({20, 0.3f, 0});
  dragging.wheel[0]->rolling_resistance = 0.15f;  // the front left drags
  simulate(1.0f);
  for (Car* c : {&free_rolling, &dragging}) c->body->set_velocity({0, 0, 15});
  simulate(3.0f);
  // 0.15 x about 2,900 N on the one wheel: some 0.35 m/s² off the speed.
  EXPECT_LT(dragging.forward_speed(), free_rolling.forward_speed() - 0.7f)
      << "the drag takes speed off";
  // Hands off the wheel: the dragging corner holds back and the car turns its way.
  const float heading = engine::euler_from_quat(dragging.root->rotation()).y;
  EXPECT_GT(engine::delta_angle(heading, 0), 2) << "turned towards the left (negative yaw)";
  EXPECT_LT(dragging.root->position().x, 20 - 0.8f) << "and drifted left";
  EXPECT_NEAR(free_rolling.root->position().x, -20, 0.05f) << "the twin runs straight";
}

TEST_F(WheelTest, TheWheelMeshPoseFollowsTheSuspensionAndSpin) {
  ground();
  Car c = car({0, 0.3f, 0});
  simulate(1.0f);
  Vec3 p;
  Quat q;
  c.wheel[2]->world_pose(p, q);
  EXPECT_NEAR(p.y, 0.35f, 0.05f);  // the wheel's middle sits one radius above the ground
  c.body->set_velocity({0, 0, 5});
  step(10);
  Quat q2;
  c.wheel[2]->world_pose(p, q2);
  EXPECT_GT(c.wheel[2]->rpm(), 100.0f);  // 5 m/s on a 0.35 m wheel is about 136 rpm
  EXPECT_GT(angle_between(q, q2), 1.0f);
}

}  // namespace physics_test
