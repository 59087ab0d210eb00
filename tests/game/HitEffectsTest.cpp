// A shot's hit effect sounds one of its clips, picked evenly at random, and
// goes after its time; a physical bullet leaves forward, goes after its time
// if it hits nothing, and ends on the first thing it touches, leaving sparks
// on metal only.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/weapons/Bullet_Spark.h"
#include "game/weapons/Bullets.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using engine::SceneObject;
using engine::Vec3;

// Builds effects, bullets and walls by hand in the fixture's world. The builders run no frame, so
// a test can still change an object before its components first run.
class HitEffectsTest : public GameFixture {
 protected:
  HitEffectsTest() {
    engine::install_audio(world, {false, true});
    // The clips hold the same samples and differ only in name, so the tests tell them apart by
    // pointer.
    for (int i = 0; i < 3; ++i)
      clips.push_back(engine::AudioClip::from_samples(std::vector<float>(22050, 0.1f), 22050, 1,
                                                      "clip_" + std::to_string(i)));
  }
  SceneObject* effect(float seconds) {
    SceneObject* o = world.create_object("Spark");
    auto* spark = o->add_component<game::Bullet_Spark>();
    spark->Audio = o->add_component<engine::AudioSource>();
    spark->Sounds = clips;
    spark->TimeDestroy = seconds;
    return o;
  }
  // Builds a bullet that flies straight: without gravity, its only push is the one it gives
  // itself.
  SceneObject* bullet(Vec3 at, float seconds) {
    SceneObject* o = world.create_object("Bullet");
    o->set_tag("Bullet");
    o->set_position(at);
    o->add_component<engine::SphereCollider>()->set_radius(0.02f);
    auto* body = o->add_component<engine::RigidBody>();
    body->set_mass(0.5f);
    body->set_use_gravity(false);
    // At 80 m/s a 0.02 s step covers 1.6 m, while the walls are 0.2 m thick. Checking only the end
    // of each step could carry the bullet past a wall without a touch.
    body->set_continuous(true);
    auto* b = o->add_component<game::Bullets>();
    b->MaxTimeDestroy = seconds;
    // One template serves all bullets of a test. Its tag passes to the copies, which is how
    // sparks_left() counts them; the template itself must not be counted, since two tests expect
    // zero while it exists.
    if (!spark_) {
      spark_ = world.create_template("MetalSpark");
      spark_->set_tag("MetalSpark");
    }
    b->HitObjInstMetal = spark_;
    b->MetalTags = {"Car", "CollObj"};
    return o;
  }
  SceneObject* wall(const char* tag, float z) {
    SceneObject* o = world.create_object(std::string("Wall_") + tag);
    o->set_tag(tag);
    o->set_position({0, 0, z});
    o->add_component<engine::BoxCollider>()->set_size({4, 4, 0.2f});
    return o;
  }
  size_t sparks_left() const { return world.find_all_with_tag("MetalSpark").size(); }

  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  SceneObject* spark_ = nullptr;
};

TEST_F(HitEffectsTest, AnEffectSoundsOneOfItsClipsPickedEvenlyAndGoesAfterItsTime) {
  std::map<const engine::AudioClip*, int> picked;
  // Refs, not raw pointers: a Ref tests false once its object is destroyed, which the checks after
  // the effect's time rely on.
  std::vector<engine::Ref<SceneObject>> all;
  for (int i = 0; i < 300; ++i) all.push_back(effect(0.5f));
  frame();
  for (const auto& o : all) {
    auto* spark = o->get_component<game::Bullet_Spark>();
    ASSERT_TRUE(spark->Audio->is_playing());
    ASSERT_GE(spark->rndSounds, 0);
    ASSERT_LT(spark->rndSounds, 3);
    EXPECT_EQ(spark->Audio->clip, clips[static_cast<size_t>(spark->rndSounds)]);
    ++picked[spark->Audio->clip.get()];
  }
  ASSERT_EQ(picked.size(), 3u) << "every clip comes up";
  // With 300 effects and three clips, each clip should come up about 100 times. The standard
  // deviation is about 8, so 71 to 129 leaves room for chance yet catches a pick that favours one
  // clip.
  for (const auto& [clip, n] : picked) {
    EXPECT_GT(n, 70) << clip->name();
    EXPECT_LT(n, 130) << clip->name();
  }
  simulate(0.45f);
  EXPECT_TRUE(all[0]) << "still there just before its time";
  simulate(0.1f);
  for (const auto& o : all) EXPECT_FALSE(o) << "gone after its time";
}

TEST_F(HitEffectsTest, AnEffectWhoseSourceAlreadyPlaysKeepsThatSound) {
  SceneObject* o = effect(1);
  auto* spark = o->get_component<game::Bullet_Spark>();
  auto other = engine::AudioClip::from_samples(std::vector<float>(22050, 0.1f), 22050, 1, "other");
  spark->Audio->clip = other;
  // Playing starts before the first frame, so the effect finds its source busy. The clip is not in
  // Sounds, so a pick of its own would change the pointer.
  spark->Audio->play();
  frame();
  EXPECT_EQ(spark->Audio->clip, other);
}

TEST_F(HitEffectsTest, ABulletLeavesForwardAndGoesAfterItsTimeIfItHitsNothing) {
  engine::Ref<SceneObject> b = bullet({0, 1, 0}, 0.5f);
  // Turned before the first frame, because the push follows the direction the bullet faces then. A
  // quarter turn takes forward from +z to +x.
  b->set_euler({0, 90, 0});  // facing east
  frame();
  simulate(0.1f);
  ASSERT_TRUE(b);
  const Vec3 v = b->get_component<engine::RigidBody>()->velocity();
  // 2,000 N for one 0.02 s step on 0.5 kg: 80 m/s.
  EXPECT_NEAR(v.x, 80, 1);
  EXPECT_NEAR(v.z, 0, 0.1f);
  simulate(0.35f);
  EXPECT_TRUE(b) << "flying";
  simulate(0.1f);
  EXPECT_FALSE(b) << "gone after its time";
  EXPECT_EQ(sparks_left(), 0u);
}

struct BulletHit {
  const char* tag;
  size_t sparks;
};

class BulletHits : public HitEffectsTest, public ::testing::WithParamInterface<BulletHit> {};

TEST_P(BulletHits, EndItAndLeaveSparksOnlyOnMetal) {
  wall(GetParam().tag, 10);
  // At 80 m/s the wall 10 m ahead is reached after about 0.125 s. The 3 s lifetime is far beyond
  // the 0.5 s simulated, so only the hit can have ended the bullet.
  engine::Ref<SceneObject> b = bullet({0, 0, 0}, 3);
  simulate(0.5f);
  EXPECT_FALSE(b) << "the first touch ends it";
  EXPECT_EQ(sparks_left(), GetParam().sparks);
}

// The tag doubles as the test's name, so it may hold only letters, digits and underscores and must
// differ between cases.
INSTANTIATE_TEST_SUITE_P(Walls, BulletHits,
                         ::testing::Values(BulletHit{"Car", 1}, BulletHit{"CollObj", 1},
                                           BulletHit{"Builldings", 0}),
                         [](const auto& info) { return std::string(info.param.tag); });

}  // namespace
}  // namespace game_test
