// Particles: emission by rate and on demand, lifetimes, stopping and colour over life.
#include <limits>

#include <gtest/gtest.h>

#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using test::RenderWorld;

// The component is live as soon as it is added, with its default settings. Tests change the fields
// afterwards, before they simulate or emit.
ParticleSystem* make_system(RenderWorld& w) {
  SceneObject* o = w.world.create_object("Smoke");
  o->set_position({0, 1, 0});
  auto* ps = o->add_component<ParticleSystem>();
  return ps;
}

TEST(ParticleSystem, EmitsAtItsRateWhilePlaying) {
  RenderWorld w;
  ParticleSystem* ps = make_system(w);
  ps->rate = 20;
  ps->lifetime = 10;
  EXPECT_TRUE(ps->is_playing()) << "plays on awake";
  w.simulate(1.0f);
  // 20 per second for one second gives 20. The 10 s lifetime outlasts the run, so no death lowers
  // the count, and the margin of 1 covers a particle that falls just either side of the last step.
  EXPECT_NEAR(ps->particle_count(), 20, 1);
}

TEST(ParticleSystem, OldParticlesDieSoTheCountSettles) {
  RenderWorld w;
  ParticleSystem* ps = make_system(w);
  ps->rate = 30;
  ps->lifetime = 0.5f;
  w.simulate(3.0f);
  // Births and deaths balance at rate times lifetime: 30 * 0.5 = 15. The run is six lifetimes
  // long, so the count has settled well before it is read.
  EXPECT_NEAR(ps->particle_count(), 15, 2);
  for (const Particle& p : ps->particles()) EXPECT_LT(p.age, 0.5f);
}

TEST(ParticleSystem, StoppingLetsTheLiveParticlesFinish) {
  RenderWorld w;
  ParticleSystem* ps = make_system(w);
  ps->rate = 30;
  ps->lifetime = 0.5f;
  w.simulate(0.5f);
  ps->stop();
  EXPECT_FALSE(ps->is_emitting());
  // Emitting and playing are separate states: stop() ends the first at once, while the second
  // lasts until the last particle has died.
  EXPECT_TRUE(ps->is_playing()) << "particles are still alive";
  // Longer than the 0.5 s lifetime, so even a particle born just before stop() is gone by the end.
  w.simulate(0.6f);
  EXPECT_EQ(ps->particle_count(), 0);
  EXPECT_FALSE(ps->is_playing());
}

TEST(ParticleSystem, EmitAddsParticlesAtOnceEvenWhenStopped) {
  RenderWorld w;
  ParticleSystem* ps = make_system(w);
  // With emission by rate switched off, the counts below come from the emit() calls alone.
  ps->stop();
  ps->max_particles = 8;
  ps->emit(1);
  EXPECT_EQ(ps->particle_count(), 1);
  ps->emit(0);
  EXPECT_EQ(ps->particle_count(), 1) << "skid smoke emits nothing some frames";
  // One particle is alive already, so 20 more would make 21. The burst is cut short at 8 rather
  // than refused as a whole.
  ps->emit(20);
  EXPECT_EQ(ps->particle_count(), 8) << "capped at max_particles";
}

TEST(ParticleSystem, AOneShotStopsEmittingAfterItsDuration) {
  RenderWorld w;
  ParticleSystem* ps = make_system(w);
  ps->looping = false;
  ps->duration = 0.5f;
  ps->rate = 40;
  ps->lifetime = 10;
  w.simulate(2.0f);
  EXPECT_FALSE(ps->is_emitting());
  // Emission runs for the 0.5 s duration and not for the 2 s simulated: 40 * 0.5 = 20. The long
  // lifetime keeps all of them alive to be counted.
  EXPECT_NEAR(ps->particle_count(), 20, 1);
}

TEST(ParticleSystem, ParticlesLeaveAlongTheObjectsDirectionWithinTheCone) {
  RenderWorld w;
  ParticleSystem* ps = make_system(w);
  ps->object().set_euler({90, 0, 0});  // local up now points along +z... pitched: up -> +z
  ps->stop();
  ps->spread = 10;
  ps->speed = 4;
  ps->emit(50);
  // The expected axis is read back from the object, so the check does not depend on which way the
  // rotation turns it.
  Vec3 axis = ps->object().up();
  for (const Particle& p : ps->particles()) {
    EXPECT_NEAR(glm::length(p.velocity), 4, 1e-4f);
    // The spread is the largest angle from the axis, in degrees. The extra 0.01 allows for
    // rounding when the angle is worked out again from the velocity.
    EXPECT_LE(angle(p.velocity, axis), 10.01f);
  }
}

TEST(ParticleSystem, ColourAndSizeChangeOverLife) {
  RenderWorld w;
  ParticleSystem* ps = make_system(w);
  ps->start_color = {1, 0, 0, 1};
  ps->end_color = {0, 0, 1, 0};
  ps->size = 1;
  ps->end_size = 3;
  // This particle is built by hand and never joins the system, since color_at and size_at need
  // just its age and lifetime. At age 1 of 2 it is halfway: the size is midway from 1 to 3, and
  // alpha fades along with the colour.
  Particle p;
  p.lifetime = 2;
  p.age = 1;
  EXPECT_EQ(ps->color_at(p), Color(0.5f, 0, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(ps->size_at(p), 2);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameBurst) {
  // Two separate worlds with the same setup, stepped alike. If the random state were shared
  // between systems, the second would continue the first one's sequence and the positions would
  // differ.
  RenderWorld a, b;
  ParticleSystem* pa = make_system(a);
  ParticleSystem* pb = make_system(b);
  a.simulate(0.5f);
  b.simulate(0.5f);
  // This has to be an ASSERT, because the loop indexes both lists by the first one's count.
  ASSERT_EQ(pa->particle_count(), pb->particle_count());
  for (int i = 0; i < pa->particle_count(); ++i)
    EXPECT_EQ(pa->particles()[i].position, pb->particles()[i].position);
}

}  // namespace

TEST(ParticleSystem, FastParticlesAreDrawnOutAlongTheirMotionWhenAsked) {
  RenderWorld w;
  ParticleSystem* ps = make_system(w);
  ps->size = ps->end_size = 0.02f;
  Particle drop;
  drop.velocity = {0, -20, 0};
  drop.lifetime = 1;
  struct Case {
    float stretch, length;
  };
  // The drop moves at 20, so a stretch of 0.04 draws it 0.04 * 20 = 0.8 long, while 0.0001 gives
  // 0.002 and is raised to the size of 0.02. Negative, NaN and infinite stretches also end at the
  // plain size, so a bad setting cannot produce a broken quad.
  const Case cases[] = {{0, 0.02f},
                        {0.04f, 0.8f},
                        {0.0001f, 0.02f},  // never shorter than the particle's size
                        {-1, 0.02f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.02f},
                        {std::numeric_limits<float>::infinity(), 0.02f}};
  for (const Case& c : cases) {
    ps->velocity_stretch = c.stretch;
    EXPECT_NEAR(ps->length_at(drop), c.length, 1e-5f) << "stretch " << c.stretch;
  }
}

TEST(ParticleSystem, ParticlesThatFollowTheEmitterMoveWithIt) {
  for (bool follow : {false, true}) {
    RenderWorld w;
    ParticleSystem* ps = make_system(w);
    ps->follow_emitter = follow;
    // With no speed of its own, the particle can be carried in x by nothing but the emitter. The
    // long lifetime keeps it alive through both runs.
    ps->speed = 0;
    ps->lifetime = 10;
    ps->emit(1);
    w.simulate(0.1f);
    ps->object().set_position({30, 1, 0});  // carried away at speed
    w.simulate(0.1f);
    ASSERT_FALSE(ps->particles().empty());
    EXPECT_NEAR(ps->particles().front().position.x, follow ? 30 : 0, 1e-4f) << follow;
  }
}
