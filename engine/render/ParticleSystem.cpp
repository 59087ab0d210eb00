/*
 * Emits particles in a cone around the object's direction and ages them on the CPU. play() only
 * switches emission on; each simulate() call moves the living particles, removes the expired ones,
 * then turns the elapsed time into a whole number of births for emit(). Random numbers come from a
 * per-system state, so the same seed and steps repeat the same spray. Colour, size and length are
 * worked out from a particle's age and velocity when asked for.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      rate(o.rate),
      lifetime(o.lifetime),
      speed(o.speed),
      size(o.size),
      end_size(o.end_size),
      start_color(o.start_color),
      end_color(o.end_color),
      direction(o.direction),
      spread(o.spread),
      gravity(o.gravity),
      duration(o.duration),
      looping(o.looping),
      play_on_awake(o.play_on_awake),
      max_particles(o.max_particles),
      additive(o.additive),
      velocity_stretch(o.velocity_stretch),
      follow_emitter(o.follow_emitter),
      seed(o.seed),
      material(o.material) {}

// awoken_ is never reset, so play_on_awake acts once; going live again does not restart a stopped
// system.
void ParticleSystem::on_live_changed(bool live) {
  if (RenderSystem* rs = world().system<RenderSystem>()) rs->particles_live(this, live);
  if (live && !awoken_) {
    awoken_ = true;
    if (play_on_awake) play();
  }
}

float ParticleSystem::next_random() {
  // xorshift32: small, and the same sequence on every platform.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits divided by 2^24 fit a float exactly, so the result can be 0 but never reaches
  // 1.
  return (rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::play() {
  if (!playing_) {
    playing_ = true;
    play_time_ = 0;
    emit_accumulator_ = 0;
    // xorshift would stay at zero for good, so seed 0 becomes 1. While old particles live, the
    // sequence continues instead of restarting.
    if (particles_.empty()) rng_ = seed ? seed : 1;
  }
}

void ParticleSystem::stop() {
  playing_ = false;
}

void ParticleSystem::clear() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::emit(int count) {
  if (count <= 0 || !attached()) return;
  const SceneObject& o = object();
  const Vec3 origin = o.position();
  // A zero direction cannot be normalised, so it falls back to local up.
  Vec3 axis =
      o.transform_direction(glm::length(direction) > 0 ? glm::normalize(direction) : Vec3(0, 1, 0));
  // Two directions across the axis, for spreading inside the cone.
  Vec3 side = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, Vec3(0, 1, 0)))
                                      : glm::normalize(glm::cross(axis, Vec3(1, 0, 0)));
  Vec3 other = glm::cross(axis, side);
  const float cos_spread = std::cos(std::clamp(spread, 0.0f, 180.0f) * kDegToRad);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles; ++i) {
    // Drawing the cosine evenly spreads directions evenly over the cone's cap instead of crowding
    // its axis. A spread of 60 degrees gives cosines from 1 down to 0.5; 0 sends everything along
    // the axis.
    float cos_t = 1 - next_random() * (1 - cos_spread);
    float sin_t = std::sqrt(std::max(0.0f, 1 - cos_t * cos_t));
    float phi = next_random() * 6.2831853f;
    Vec3 dir = axis * cos_t + (side * std::cos(phi) + other * std::sin(phi)) * sin_t;
    Particle p;
    p.position = origin;
    p.velocity = dir * speed;
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(lifetime, 0.001f);
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  if (follow_emitter && attached()) {
    const Vec3 at = object().position();
    // The first step only records the position; without a previous one, particles would jump by
    // the object's whole distance from the origin.
    if (emitter_known_)
      for (Particle& p : particles_) p.position += at - emitter_at_;
    emitter_at_ = at;
    emitter_known_ = true;
  }
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  // Expired particles go before new ones are born, which frees room under max_particles.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) return;
  float emitting = dt;
  if (!looping) {
    // The last step emits only for the time left: at 4.9 of 5 seconds, a step of 0.25 counts as
    // 0.1.
    emitting = std::min(dt, std::max(duration - play_time_, 0.0f));
    play_time_ += dt;
    if (play_time_ >= duration) playing_ = false;
  } else {
    play_time_ += dt;
  }
  // Fractions carry over between steps. At rate 10 and steps of 0.016 each adds 0.16, so the
  // seventh reaches 1.12, emits one and keeps 0.12.
  emit_accumulator_ += std::max(rate, 0.0f) * emitting;
  int n = static_cast<int>(emit_accumulator_);
  emit_accumulator_ -= n;
  emit(n);
}

Color ParticleSystem::color_at(const Particle& p) const {
  return lerp(start_color, end_color, p.age / p.lifetime);
}

float ParticleSystem::size_at(const Particle& p) const {
  return lerp(size, end_size, p.age / p.lifetime);
}

void ParticleSystem::list_fields(FieldList& f) {
  f.add("rate", rate);
  f.add("lifetime", lifetime);
  f.add("speed", speed);
  f.add("size", size);
  f.add("end_size", end_size);
  f.add("start_color", start_color);
  f.add("end_color", end_color);
  f.add("direction", direction);
  f.add("spread", spread);
  f.add("gravity", gravity);
  f.add("duration", duration);
  f.add("looping", looping);
  f.add("play_on_awake", play_on_awake);
  f.add("max_particles", max_particles);
  f.add("additive", additive);
  f.add("velocity_stretch", velocity_stretch);
  f.add("follow_emitter", follow_emitter);
}

float ParticleSystem::length_at(const Particle& p) const {
  const float size = size_at(p);
  // Written as a negated test so that NaN also ends up here.
  if (!(velocity_stretch > 0) || !std::isfinite(velocity_stretch)) return size;
  // At 20 metres per second a stretch of 0.05 draws 1 metre, which wins over a size of 0.5.
  const float drawn = glm::length(p.velocity) * velocity_stretch;
  return std::isfinite(drawn) ? std::max(size, drawn) : size;
}

}  // namespace engine
