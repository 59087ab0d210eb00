#pragma once
// Camera-facing quads emitted from the object, simulated in world space on
// the CPU (so headless runs count particles the same way).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

struct Particle {
  Vec3 position{0, 0, 0};  // world metres
  Vec3 velocity{0, 0, 0};  // metres per second
  float age = 0;           // seconds since birth
  float lifetime = 1;      // seconds
};

class ParticleSystem : public Component {
  ENGINE_COMPONENT(ParticleSystem)

  float rate = 10;        // particles per second while playing
  float lifetime = 1;     // seconds each particle lives
  float speed = 2;        // metres per second at birth
  float size = 0.5f;      // metres, quad side at birth
  float end_size = 0.5f;  // metres, quad side at death (linear over life)
  Color start_color{1, 1, 1, 1};
  Color end_color{1, 1, 1, 0};         // colour over life: start to end, linearly
  Vec3 direction{0, 1, 0};             // local emission direction
  float spread = 25;                   // degrees, half-angle of the emission cone
  float gravity = 0;                   // metres per second squared pulling down
  float duration = 5;                  // seconds of emission when not looping
  bool looping = true;                 //
  bool play_on_awake = true;           // starts playing when it first becomes live
  int max_particles = 1000;            // live particles are capped here
  bool additive = false;               // adds light instead of blending over
  float velocity_stretch = 0;          // seconds: drawn out along its motion by speed × this
  bool follow_emitter = false;         // live particles move with the object (rain round him)
  uint32_t seed = 1;                   // emission is repeatable for a given seed
  std::shared_ptr<Material> material;  // null: a soft white disc tinted by the colours

  ParticleSystem() = default;
  // Copies the settings; no particles, not playing.
  ParticleSystem(const ParticleSystem& other);

  void play();
  // Stops emitting; live particles finish their lives.
  void stop();
  // Stops and removes every particle.
  void clear();
  // Emitting, or particles still alive.
  bool is_playing() const { return playing_ || !particles_.empty(); }
  bool is_emitting() const { return playing_; }
  // Emits `count` particles now, playing or not.
  void emit(int count);
  // Advances by `dt` seconds (the render system calls it every frame).
  void simulate(float dt);

  const std::vector<Particle>& particles() const { return particles_; }
  int particle_count() const { return static_cast<int>(particles_.size()); }
  // Colour and side length of a particle at its age.
  Color color_at(const Particle& p) const;
  float size_at(const Particle& p) const;
  // Metres: how far a particle is drawn out along its motion (at least its size).
  float length_at(const Particle& p) const;

  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;

 private:
  float next_random();  // 0..1
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool awoken_ = false;
  float emit_accumulator_ = 0;  // particles owed to the rate
  float play_time_ = 0;         // seconds since play()
  uint32_t rng_ = 1;
  Vec3 emitter_at_{0, 0, 0};  // where the object was at the last step, for follow_emitter
  bool emitter_known_ = false;
};

}  // namespace engine
