#include "app/DemoDamage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/RouteDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderSystem.h"
#include "game/vehicles/CarDamagedBones.h"

namespace app {

namespace {

constexpr int kBuildings = 10, kProps = 19;  // what stands at the side of a street
constexpr float kReach = 30;                 // metres to the side it looks for something
constexpr float kAimSlack = 4;               // degrees off the target before it steers
constexpr int kRams = 2;
constexpr uint64_t kBackFrames = 100;   // frames it reverses after a hit
constexpr uint64_t kPictureAfter = 45;  // frames into the second reverse the picture is taken
constexpr uint64_t kRamFrames = 300;    // frames a run may take before it gives up

// km/h along the car's heading: negative while it reverses.
float kmh_of(engine::SceneObject& car) {
  auto* body = car.get_component<engine::RigidBody>();
  return body ? glm::dot(body->velocity(), car.forward()) * 3.6f : 0;
}

}  // namespace

int cars_damaged(engine::World& world) {
  int n = 0;
  for (auto* d : world.find_components<game::CarDamagedBones>())
    if (d->Health < 100) ++n;
  return n;
}

bool DemoDamage::find_target(engine::World& world, engine::SceneObject& car) {
  auto* physics = world.system<engine::PhysicsWorld>();
  if (!physics) return false;
  const engine::LayerMask mask(1u << kBuildings | 1u << kProps);
  const engine::Vec3 from = car.position() + engine::Vec3(0, 0.8f, 0);
  float best = kReach;
  bool found = false;
  for (float side : {1.0f, -1.0f})
    if (auto hit = physics->raycast(from, car.right() * side, kReach, mask);
        hit && hit->distance < best) {
      best = hit->distance;
      target_ = hit->point;
      found = true;
    }
  return found;
}

void DemoDamage::hold(engine::InputSystem& input, const char* button, bool down, bool& state) {
  if (state == down) return;
  state = down;
  input.queue(panel_button(button, down));
}

void DemoDamage::let_go(engine::InputSystem& input) {
  hold(input, "BtnGas", false, gas_);
  hold(input, "BtnBrake", false, brake_);
  hold(input, "BtnLeft", false, left_);
  hold(input, "BtnRight", false, right_);
}

void DemoDamage::steer(engine::InputSystem& input, engine::SceneObject& car) {
  const float turn = turn_towards(car.forward(), target_ - car.position());
  hold(input, "BtnRight", turn > kAimSlack, right_);
  hold(input, "BtnLeft", turn < -kAimSlack, left_);
}

bool DemoDamage::step(engine::World& world, engine::InputSystem& input, engine::SceneObject& car,
                      uint64_t frame) {
  if (phase_ == Phase::Aim && start_ == 0) {
    start_ = phase_start_ = frame;
    if (!find_target(world, car)) {
      engine::log::info("demo: nothing at the side of the street to drive into");
      phase_ = Phase::Done;
      return false;
    }
    char b[160];
    std::snprintf(b, sizeof b,
                  "demo: driving into the side of the street at %.0f, %.0f (frame %llu)", target_.x,
                  target_.z, static_cast<unsigned long long>(frame));
    engine::log::info(b);
    phase_ = Phase::Ram;
    top_kmh_ = 0;
  }
  const uint64_t t = frame - phase_start_;
  const float kmh = kmh_of(car);
  if (phase_ != Phase::Done && frame - start_ > kLongest) phase_ = Phase::Done;
  switch (phase_) {
    case Phase::Ram: {
      hold(input, "BtnGas", true, gas_);
      steer(input, car);
      top_kmh_ = std::max(top_kmh_, kmh);
      const bool hit = top_kmh_ > 15 && kmh < top_kmh_ - 12;
      if (hit || t > kRamFrames) {
        // A run held up short of the side (a car in the way) is no hit: back off further and
        // take a longer run at it.
        if (hit) ++rams_;
        back_for_ = hit ? kBackFrames : 2 * kBackFrames;
        let_go(input);
        char b[160];
        std::snprintf(b, sizeof b, "demo: hit it at %.0f km/h at %.0f, %.0f (frame %llu)", top_kmh_,
                      car.position().x, car.position().z, static_cast<unsigned long long>(frame));
        engine::log::info(b);
        phase_ = Phase::Back;
        phase_start_ = frame;
      }
      break;
    }
    case Phase::Back:
      hold(input, "BtnBrake", true, brake_);  // held at a standstill it reverses
      if (rams_ >= 1 && picture_frame_ == 0 && t == kPictureAfter && !picture_.empty())
        if (auto* render = world.system<engine::RenderSystem>(); render && render->gl_available()) {
          render->request_screenshot(picture_, frame + 1);
          picture_frame_ = frame + 1;
        }
      if (t >= back_for_) {
        let_go(input);
        if (rams_ >= kRams) {
          phase_ = Phase::Done;
        } else {
          phase_ = Phase::Ram;
          phase_start_ = frame;
          top_kmh_ = 0;
        }
      }
      break;
    case Phase::Aim:
    case Phase::Done:
      break;
  }
  if (phase_ != Phase::Done) return true;
  let_go(input);
  // It rolls to a stop before the driver gets out.
  return std::fabs(kmh) > 1 && frame - start_ <= kLongest + 120;
}

}  // namespace app
