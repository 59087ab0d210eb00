/*
 * Builds the keyframed moves of a humanoid in code: locomotion, air, ladder, fighting, reactions,
 * work, cars, bikes and weapons. Each move function keeps a static slot and passes it to `once`
 * with a lambda. The first call runs an `Author` that writes rotation keys, hips offsets, root
 * travel and events into a new clip, and later calls return that same clip. Angles come from small
 * helpers whose Euler results are added together, so one key can swing, raise and twist a bone.
 * Moves that follow one another often share their end and start angles, so an angle changed in one
 * usually has to change in its neighbours too.
 */
#include "engine/anim/Clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine::clips {

namespace {

using B = HumanBone;
// One full turn in radians, so phases and clip positions below are fractions of a cycle and not
// angles.
constexpr float kTau = 6.2831853f;

// Rotation helpers in each bone's rest frame. Limbs hang along -y and the
// spine rises along +y, so a forward swing of a limb is a negative turn about
// x, and a forward lean of the spine a positive one.
Vec3 fwd(float deg) {  // arm or leg swung forward (negative: backward); also elbow bend
  // Since the helpers fill separate Euler components, sums combine cleanly: fwd(55) + out_l(-20)
  // gives {-55, 0, 20}, an arm forward and drawn in across the body. A negative argument reverses
  // the direction, so fwd(-30) swings the limb backwards.
  return {-deg, 0, 0};
}
Vec3 knee(float deg) {  // lower leg folded back
  // Opposite sign to `fwd`, because a knee folds the lower leg back while an elbow brings the
  // forearm forward. Swapping the two helpers bends the joint the wrong way.
  return {deg, 0, 0};
}
Vec3 lean(float deg) {  // spine, neck or head bent forward
  return {deg, 0, 0};
}
Vec3 out_l(float deg) {  // left arm or leg raised out to the side
  // Left and right need opposite signs about z to move away from the body. Code that picks a side
  // at run time uses this: Vec3(0, 0, 20 * s) is out_r(20) for s = 1 and out_l(20) for s = -1.
  return {0, 0, -deg};
}
Vec3 out_r(float deg) {  // right arm or leg raised out to the side
  return {0, 0, deg};
}
Vec3 turn(float deg) {  // twist about the bone's length, positive to the right
  return {0, deg, 0};
}

struct Key {
  B bone;
  Vec3 euler;
};

// Writes one clip: poses at moments, waves for cycles, travel and events.
class Author {
 public:
  // The clip stays writable through `clip_` while it is being authored. Callers should finish with
  // `done`, which adds the opening keys that the calls before it cannot know about.
  Author(std::string name, float length, bool loop)
      : clip_(std::make_shared<AnimationClip>(std::move(name), length, loop)) {}

  Author& pose(float t, const std::vector<Key>& keys) {
    // Each bone has its own track, so a bone missing from `keys` gets no key at this moment and
    // moves between its own earlier and later keys. Two calls for the same moment therefore merge
    // as long as they name different bones, as `sit` does at 0.9 s.
    for (const Key& k : keys) {
      clip_->add_rotation_key(k.bone, t, k.euler);
      // Remembers the earliest key per bone, whatever order the poses are written in; `done` uses
      // it to decide which bones need an opening key.
      first_key_[static_cast<int>(k.bone)] = std::min(first_key_[static_cast<int>(k.bone)], t);
    }
    return *this;
  }
  // base + amplitude * sin(2π(u + phase)) over the clip, u = 0..1.
  Author& wave(B bone, Vec3 base, Vec3 amplitude, float phase = 0, int steps = 8) {
    // Writes steps + 1 keys, with both ends included, so the last key repeats the first and a loop
    // closes without a jump. `steps` must be above 0. A positive phase moves the wave earlier:
    // with 0.25 the bone starts at base + amplitude. Few steps can miss the peaks: 4 steps at
    // phase 0 sample 0, 1, 0, -1, 0, but 6 steps reach no more than 0.87 of the amplitude.
    for (int i = 0; i <= steps; ++i) {
      float u = static_cast<float>(i) / steps;
      float s = std::sin(kTau * (u + phase));
      clip_->add_rotation_key(bone, u * clip_->length(), base + amplitude * s);
    }
    // The first key is at time 0, so `done` must not add a rest key there, which would clash with
    // the wave's own start.
    first_key_[static_cast<int>(bone)] = 0;
    return *this;
  }
  // Hips height bobbing twice a cycle (one bob per step).
  Author& bob(float base, float amplitude, int steps = 8) {
    // The doubled frequency needs at least twice the samples of a plain wave. With 8 steps the
    // cosine reads 1, 0, -1, 0, 1, 0, -1, 0, 1; with 4 it reads 1, -1, 1, -1, 1; with 2 it would
    // read 1 throughout and the bob would vanish.
    for (int i = 0; i <= steps; ++i) {
      float u = static_cast<float>(i) / steps;
      clip_->add_hips_key(u * clip_->length(), {0, base + amplitude * std::cos(2 * kTau * u), 0});
    }
    return *this;
  }
  Author& hips(float t, Vec3 offset) {
    // Bending the legs does not lower the body by itself. A crouch, seat or fall has to key this
    // drop to suit its leg angles, or the feet leave the ground.
    clip_->add_hips_key(t, offset);
    return *this;
  }
  Author& travel(Vec3 velocity, float yaw_rate = 0) {
    // Steady travel for cycles, while `root` keys the position at chosen moments for one-shots. No
    // move below uses both.
    clip_->set_root_velocity(velocity, yaw_rate);
    return *this;
  }
  Author& root(float t, Vec3 position, float yaw = 0) {
    // Positions are measured from where the character stood when the clip began, not from the
    // previous key. Two equal keys in a row therefore mean standing still, not a second step.
    clip_->add_root_key(t, position, yaw);
    return *this;
  }
  Author& event(float t, std::string method, MethodArg arg = {}) {
    // The method is looked up by name on the behaviours of the animated object, so the compiler
    // does not check the spelling. A renamed method has to be renamed here as well, and the
    // argument must keep the type it expects.
    clip_->add_event(t, std::move(method), std::move(arg));
    return *this;
  }
  Clip done() {
    // One-shots start from the rest pose unless they key their opening pose.
    for (int i = 0; i < kHumanBoneCount; ++i)
      if (first_key_[i] > 0 && first_key_[i] < 1e8f)
        clip_->add_rotation_key(static_cast<B>(i), 0, Quat(1, 0, 0, 0));
    return clip_;
  }

 private:
  std::shared_ptr<AnimationClip> clip_;
  // Starts at 1e9, a time no clip reaches, to mean "not keyed yet". It must stay above the 1e8
  // limit tested in `done`.
  std::array<float, kHumanBoneCount> first_key_ = [] {
    std::array<float, kHumanBoneCount> a{};
    a.fill(1e9f);
    return a;
  }();
};

// Builds a clip once and hands out the same one afterwards.
Clip once(Clip& slot, const std::function<Clip()>& make) {
  // `make` runs while the slot is empty and is ignored afterwards. Moves with variants therefore
  // need one slot for each combination of values their lambda captures; sharing a slot would hand
  // out whichever variant was asked for first.
  if (!slot) slot = make();
  return slot;
}

float side_sign(Side s) {
  // The sign of the direction towards the vehicle along the character's x axis. Standing at its
  // left side and facing forward, the vehicle is to the right, at +x; multiplying sideways travel
  // and twists by this sign mirrors a move for the other side.
  return s == Side::Left ? 1.0f : -1.0f;
}

// A walking or running cycle of two steps over `length` seconds.
struct Gait {
  // The walk and run clips fill these fields by position, so reordering or inserting one shifts
  // numbers into the wrong meaning and still compiles.
  const char* name;
  float length;  // seconds per two steps
  // Independent of `stride` and `length`: nothing derives one from the other. Raising the speed
  // alone makes the feet slide, so adjust the stride or the cycle time with it.
  float speed;   // m/s forward (negative: backwards)
  // The swing goes this far to each side of the hanging leg, so 24 sweeps 48 degrees from back to
  // front.
  float stride;  // degrees of leg swing
  float knee;    // degrees of extra knee fold in the swing
  float arm;     // degrees of arm swing
  float elbow;   // degrees of elbow bend
  float lean;    // degrees of forward lean
  float hips;    // metres, hips height offset
  float bounce;  // metres of bob
};

Clip gait(const Gait& g) {
  float dir = g.speed < 0 ? -1.0f : 1.0f;  // backwards steps run the cycle in reverse
  Author a(g.name, g.length, true);
  // Going forward, the left thigh swings as a sine and passes under the body on its way forward at
  // u = 0. The knee wave is a quarter cycle ahead, so the leg is most folded just then and nearly
  // straight at u = 0.5, when it carries the weight. For `walk` the knee is 22.5 ± 17.5 degrees,
  // from 5 to 40. The right leg runs half a cycle apart, and each arm swings with the opposite
  // leg. Spine and chest twist against each other. The bob is highest as a leg passes under the
  // body and lowest with the legs apart.
  a.wave(B::LeftUpperLeg, {0, 0, 0}, fwd(g.stride * dir), 0)
      .wave(B::RightUpperLeg, {0, 0, 0}, fwd(g.stride * dir), 0.5f)
      .wave(B::LeftLowerLeg, knee(g.knee * 0.5f + 5), knee(g.knee * 0.5f), 0.25f * dir)
      .wave(B::RightLowerLeg, knee(g.knee * 0.5f + 5), knee(g.knee * 0.5f), 0.75f * dir)
      .wave(B::LeftUpperArm, out_l(6), fwd(g.arm * dir), 0.5f)
      .wave(B::RightUpperArm, out_r(6), fwd(g.arm * dir), 0)
      .wave(B::LeftLowerArm, fwd(g.elbow), fwd(g.elbow * 0.2f), 0.5f)
      .wave(B::RightLowerArm, fwd(g.elbow), fwd(g.elbow * 0.2f), 0)
      .wave(B::Spine, lean(g.lean), turn(4), 0)
      .wave(B::Chest, {0, 0, 0}, turn(-6), 0)
      .bob(g.hips, g.bounce)
      .travel({0, 0, g.speed});
  return a.done();
}

}  // namespace

// ---- Locomotion --------------------------------------------------------------------

Clip idle() {
  static Clip c;
  // A slow sway, with the arms half a cycle apart so they do not move as a pair. Sampled 6 times
  // at phase 0, the spine leans from about -0.3 to 2.3 degrees; the head, at phase 0.25, does
  // reach its full 6 degrees to each side.
  return once(c, [] {
    return Author("idle", 3.0f, true)
        .wave(B::Spine, lean(1), lean(1.5f), 0, 6)
        .wave(B::Head, {0, 0, 0}, turn(6), 0.25f, 6)
        .wave(B::LeftUpperArm, out_l(5), fwd(2), 0, 6)
        .wave(B::RightUpperArm, out_r(5), fwd(2), 0.5f, 6)
        .wave(B::LeftLowerArm, fwd(8), fwd(2), 0, 6)
        .wave(B::RightLowerArm, fwd(8), fwd(2), 0.5f, 6)
        .bob(0, 0.005f, 6)
        .done();
  });
}

Clip walk() {
  static Clip c;
  // Read in field order: 24 degrees of stride, 35 of knee fold, 18 of arm swing, 12 of elbow, 3 of
  // lean, no hips offset and 2 cm of bob.
  return once(c, [] { return gait({"walk", 1.1f, kWalkSpeed, 24, 35, 18, 12, 3, 0, 0.02f}); });
}

Clip walk_back() {
  static Clip c;
  return once(c, [] {
    // The speed constant is a positive number and is negated here; `gait` takes the direction of
    // the cycle from that sign. The lean is negative too, so the trunk tips slightly back, the way
    // he is going.
    return gait({"walk_back", 1.2f, -kWalkBackSpeed, 18, 25, 10, 12, -2, -0.02f, 0.015f});
  });
}

Clip run() {
  static Clip c;
  // The elbow bends 80 ± 16 degrees, from 64 to 96, and the knee folds from 5 to 85. The hips ride
  // 4 cm lower, since the bent legs reach less far down.
  return once(c, [] { return gait({"run", 0.7f, kRunSpeed, 40, 80, 40, 80, 10, -0.04f, 0.05f}); });
}

Clip flee() {
  static Clip c;
  return once(c, [] {
    // Written out instead of going through `gait`, whose arms hang close to the body and whose
    // head is not keyed. Here the arms are held forward and out, and the head tips back 10 degrees
    // against the spine's 18 while glancing to both sides once a cycle.
    Author a("flee", 0.65f, true);
    a.wave(B::LeftUpperLeg, {}, fwd(45), 0)
        .wave(B::RightUpperLeg, {}, fwd(45), 0.5f)
        .wave(B::LeftLowerLeg, knee(45), knee(40), 0.25f)
        .wave(B::RightLowerLeg, knee(45), knee(40), 0.75f)
        .wave(B::LeftUpperArm, fwd(40) + out_l(50), fwd(25), 0.5f)
        .wave(B::RightUpperArm, fwd(40) + out_r(50), fwd(25), 0)
        .wave(B::LeftLowerArm, fwd(110), fwd(10), 0)
        .wave(B::RightLowerArm, fwd(110), fwd(10), 0.5f)
        .wave(B::Spine, lean(18), turn(5), 0)
        .wave(B::Head, lean(-10), turn(15), 0.25f)
        .bob(-0.05f, 0.05f)
        .travel({0, 0, kFleeSpeed});
    return a.done();
  });
}

Clip crouch_idle() {
  static Clip c;
  return once(c, [] {
    // The thighs and knees hold a deep bend with a few degrees of sway, while the bob's base
    // lowers the hips 0.38 m to suit it. Change the leg angles and that base together.
    return Author("crouch_idle", 2.0f, true)
        .wave(B::LeftUpperLeg, fwd(70), fwd(2), 0, 4)
        .wave(B::RightUpperLeg, fwd(60), fwd(2), 0.5f, 4)
        .wave(B::LeftLowerLeg, knee(110), knee(2), 0, 4)
        .wave(B::RightLowerLeg, knee(100), knee(2), 0.5f, 4)
        .wave(B::LeftFoot, fwd(-40), {}, 0, 4)
        .wave(B::RightFoot, fwd(-40), {}, 0, 4)
        .wave(B::Spine, lean(25), lean(2), 0, 4)
        .wave(B::LeftUpperArm, fwd(30), fwd(3), 0, 4)
        .wave(B::RightUpperArm, fwd(30), fwd(3), 0.5f, 4)
        .wave(B::LeftLowerArm, fwd(50), {}, 0, 4)
        .wave(B::RightLowerArm, fwd(50), {}, 0, 4)
        .bob(-0.38f, 0.005f, 4)
        .done();
  });
}

Clip crouch_walk() {
  static Clip c;
  return once(c, [] {
    Author a("crouch_walk", 1.2f, true);
    // The thighs swing 55 ± 25 degrees, between 30 and 80 forward, so they stay ahead of the body
    // through the whole step. The hips ride 5 cm higher than in `crouch_idle` because the knees,
    // at 70 to 110 degrees, open further during the step.
    a.wave(B::LeftUpperLeg, fwd(55), fwd(25), 0)
        .wave(B::RightUpperLeg, fwd(55), fwd(25), 0.5f)
        .wave(B::LeftLowerLeg, knee(90), knee(20), 0.25f)
        .wave(B::RightLowerLeg, knee(90), knee(20), 0.75f)
        .wave(B::Spine, lean(30), turn(4), 0)
        .wave(B::LeftUpperArm, fwd(25), fwd(10), 0.5f)
        .wave(B::RightUpperArm, fwd(25), fwd(10), 0)
        .wave(B::LeftLowerArm, fwd(50), {}, 0)
        .wave(B::RightLowerArm, fwd(50), {}, 0)
        .bob(-0.33f, 0.02f)
        .travel({0, 0, kCrouchWalkSpeed});
    return a.done();
  });
}

Clip armed_idle() {
  static Clip c;
  return once(c, [] {
    // Both arms reach forward to hold a gun, with the left drawn across the body by out_l(-20).
    // The spine is turned 15 degrees to the right, and the head turns about 12 back so the face
    // still looks ahead.
    return Author("armed_idle", 2.5f, true)
        .wave(B::RightUpperArm, fwd(70) + out_r(5), fwd(2), 0, 4)
        .wave(B::RightLowerArm, fwd(25), {}, 0, 4)
        .wave(B::LeftUpperArm, fwd(55) + out_l(-20), fwd(2), 0, 4)
        .wave(B::LeftLowerArm, fwd(60), {}, 0, 4)
        .wave(B::Spine, lean(5) + turn(15), lean(1), 0, 4)
        .wave(B::Head, turn(-12), turn(3), 0.25f, 4)
        .bob(-0.02f, 0.005f, 4)
        .done();
  });
}

Clip armed_walk() {
  static Clip c;
  return once(c, [] {
    Author a("armed_walk", 1.1f, true);
    // The arms keep the base angles of `armed_idle`, so a change between standing and walking
    // barely moves the gun. The spine has zero amplitude here, unlike in `gait`, because a twist
    // with each step would swing the gun from side to side.
    a.wave(B::LeftUpperLeg, {}, fwd(22), 0)
        .wave(B::RightUpperLeg, {}, fwd(22), 0.5f)
        .wave(B::LeftLowerLeg, knee(20), knee(15), 0.25f)
        .wave(B::RightLowerLeg, knee(20), knee(15), 0.75f)
        .wave(B::RightUpperArm, fwd(70) + out_r(5), fwd(3), 0)
        .wave(B::RightLowerArm, fwd(25), {}, 0)
        .wave(B::LeftUpperArm, fwd(55) + out_l(-20), fwd(3), 0)
        .wave(B::LeftLowerArm, fwd(60), {}, 0)
        .wave(B::Spine, lean(6) + turn(15), {}, 0)
        .bob(-0.02f, 0.02f)
        .travel({0, 0, kArmedWalkSpeed});
    return a.done();
  });
}

Clip fight_stance() {
  static Clip c;
  return once(c, [] {
    // Left foot forward and right foot back, with the knees bent and both elbows folded into a
    // guard. The head's 15 degrees to the right undo the spine's 15 to the left, so the face stays
    // straight ahead.
    return Author("fight_stance", 1.0f, true)
        .wave(B::LeftUpperLeg, fwd(20) + out_l(8), fwd(3), 0, 4)
        .wave(B::RightUpperLeg, fwd(-10) + out_r(8), fwd(3), 0.5f, 4)
        .wave(B::LeftLowerLeg, knee(25), {}, 0, 4)
        .wave(B::RightLowerLeg, knee(20), {}, 0, 4)
        .wave(B::LeftUpperArm, fwd(55) + out_l(15), fwd(4), 0, 4)
        .wave(B::RightUpperArm, fwd(45) + out_r(15), fwd(4), 0.5f, 4)
        .wave(B::LeftLowerArm, fwd(110), {}, 0, 4)
        .wave(B::RightLowerArm, fwd(120), {}, 0, 4)
        .wave(B::Spine, lean(10) + turn(-15), turn(3), 0, 4)
        .wave(B::Head, turn(15), {}, 0, 4)
        .bob(-0.06f, 0.015f, 4)
        .done();
  });
}

// ---- Air ------------------------------------------------------------------------------

Clip jump() {
  static Clip c;
  return once(c, [] {
    // Crouches by 0.1 s with the hips 0.2 m down, then stretches into a split-leg pose with the
    // arms up. There is no root travel: the clip shapes the body, and the leap itself has to come
    // from whatever moves the character.
    return Author("jump", 0.45f, false)
        .pose(0.1f, {{B::LeftUpperLeg, fwd(40)},
                     {B::RightUpperLeg, fwd(40)},
                     {B::LeftLowerLeg, knee(70)},
                     {B::RightLowerLeg, knee(70)},
                     {B::Spine, lean(20)},
                     {B::LeftUpperArm, fwd(-30)},
                     {B::RightUpperArm, fwd(-30)}})
        .pose(0.45f, {{B::LeftUpperLeg, fwd(50)},
                      {B::RightUpperLeg, fwd(10)},
                      {B::LeftLowerLeg, knee(80)},
                      {B::RightLowerLeg, knee(30)},
                      {B::Spine, lean(5)},
                      {B::LeftUpperArm, fwd(60) + out_l(30)},
                      {B::RightUpperArm, fwd(60) + out_r(30)}})
        .hips(0, {0, 0, 0})
        .hips(0.1f, {0, -0.2f, 0})
        .hips(0.45f, {0, 0, 0})
        .done();
  });
}

Clip fall() {
  static Clip c;
  return once(c, [] {
    // The legs are bent unequally and move half a cycle apart, with the arms held out at 70 ± 15
    // degrees. It carries neither travel nor hips keys, so the drop must come from outside the
    // clip.
    return Author("fall", 0.8f, true)
        .wave(B::LeftUpperLeg, fwd(30), fwd(10), 0, 4)
        .wave(B::RightUpperLeg, fwd(10), fwd(10), 0.5f, 4)
        .wave(B::LeftLowerLeg, knee(50), knee(10), 0, 4)
        .wave(B::RightLowerLeg, knee(30), knee(10), 0.5f, 4)
        .wave(B::LeftUpperArm, out_l(70), out_l(15), 0, 4)
        .wave(B::RightUpperArm, out_r(70), out_r(15), 0.5f, 4)
        .wave(B::Spine, lean(-5), lean(3), 0, 4)
        .done();
  });
}

Clip land() {
  static Clip c;
  return once(c, [] {
    // Opens close to the `fall` pose, with legs at 30 and 10 degrees and arms out, so touching
    // down does not pass through the rest pose first. The knees take the impact at 0.15 s, when
    // the hips are 0.3 m down. It ends with the arms at 5 degrees and the knees barely bent, close
    // to standing.
    return Author("land", 0.5f, false)
        .pose(0, {{B::LeftUpperLeg, fwd(30)},
                  {B::RightUpperLeg, fwd(10)},
                  {B::LeftLowerLeg, knee(40)},
                  {B::RightLowerLeg, knee(30)},
                  {B::LeftUpperArm, out_l(50)},
                  {B::RightUpperArm, out_r(50)}})
        .pose(0.15f, {{B::LeftUpperLeg, fwd(60)},
                      {B::RightUpperLeg, fwd(55)},
                      {B::LeftLowerLeg, knee(95)},
                      {B::RightLowerLeg, knee(90)},
                      {B::Spine, lean(25)},
                      {B::LeftUpperArm, fwd(20)},
                      {B::RightUpperArm, fwd(20)}})
        .pose(0.5f, {{B::LeftUpperLeg, {}},
                     {B::RightUpperLeg, {}},
                     {B::LeftLowerLeg, knee(5)},
                     {B::RightLowerLeg, knee(5)},
                     {B::Spine, {}},
                     {B::LeftUpperArm, out_l(5)},
                     {B::RightUpperArm, out_r(5)}})
        .hips(0, {0, 0, 0})
        .hips(0.15f, {0, -0.3f, 0})
        .hips(0.5f, {0, 0, 0})
        .done();
  });
}

namespace {
// Hand over hand on a ladder, one rung per hand in a pass; `dir` 1 climbs up,
// -1 runs the cycle backwards to climb down. Going up, the root leans into the
// ladder as well: the wall holds the climber to it and, over the top, the lean
// carries him onto the roof. Going down it keeps clear of the roof's edge.
Clip ladder(const char* name, float dir) {
  Author a(name, 1.0f, true);
  // The arms reach overhead between 130 and 170 degrees, half a cycle apart, and each leg steps
  // with the opposite hand. The head tips back 15 degrees against the lean of the spine to look up
  // the ladder. Vertical travel takes the sign of `dir`.
  a.wave(B::LeftUpperArm, fwd(150), fwd(20 * dir), 0)
      .wave(B::RightUpperArm, fwd(150), fwd(20 * dir), 0.5f)
      .wave(B::LeftLowerArm, fwd(35), fwd(25), 0.25f * dir)
      .wave(B::RightLowerArm, fwd(35), fwd(25), 0.75f * dir)
      .wave(B::LeftUpperLeg, fwd(40), fwd(25 * dir), 0.5f)
      .wave(B::RightUpperLeg, fwd(40), fwd(25 * dir), 0)
      .wave(B::LeftLowerLeg, knee(60), knee(30), 0.75f * dir)
      .wave(B::RightLowerLeg, knee(60), knee(30), 0.25f * dir)
      .wave(B::Spine, lean(8), turn(3), 0)
      .wave(B::Head, lean(-15), {}, 0, 4)
      .travel({0, kClimbSpeed * dir, dir > 0 ? kClimbLean : 0.0f});
  return a.done();
}
}  // namespace

Clip climb_up() {
  static Clip c;
  return once(c, [] { return ladder("climb_up", 1); });
}

Clip climb_down() {
  static Clip c;
  return once(c, [] { return ladder("climb_down", -1); });
}

Clip hold_ladder() {
  static Clip c;
  return once(c, [] {
    // The hands rest at 160 and 140 degrees, inside the 130 to 170 range of the climbing cycle, so
    // stopping part way moves the arms little. With no travel of its own, the clip does not move
    // the climber along the ladder.
    return Author("hold_ladder", 2.0f, true)
        .wave(B::LeftUpperArm, fwd(160), fwd(2), 0, 4)
        .wave(B::RightUpperArm, fwd(140), fwd(2), 0.5f, 4)
        .wave(B::LeftLowerArm, fwd(25), {}, 0, 4)
        .wave(B::RightLowerArm, fwd(45), {}, 0, 4)
        .wave(B::LeftUpperLeg, fwd(50), {}, 0, 4)
        .wave(B::RightUpperLeg, fwd(25), {}, 0, 4)
        .wave(B::LeftLowerLeg, knee(75), {}, 0, 4)
        .wave(B::RightLowerLeg, knee(40), {}, 0, 4)
        .wave(B::Spine, lean(8), lean(1), 0, 4)
        .wave(B::Head, lean(-15), turn(5), 0.25f, 4)
        .done();
  });
}

// ---- Fighting --------------------------------------------------------------------------

namespace {
Clip punch(const char* name, bool right, int hand) {
  // One body of code serves both fists: the striking and the guarding arm are picked here, and `s`
  // mirrors the sideways angles. Vec3(0, 0, 20 * s) lifts whichever elbow is striking away from
  // the body.
  B upper = right ? B::RightUpperArm : B::LeftUpperArm;
  B lower = right ? B::RightLowerArm : B::LeftLowerArm;
  B other_upper = right ? B::LeftUpperArm : B::RightUpperArm;
  B other_lower = right ? B::LeftLowerArm : B::RightLowerArm;
  float s = right ? 1.0f : -1.0f;
  // The striking elbow folds to 120 degrees by 0.12 s and opens to 5 at 0.25 s, the same moment as
  // the event, so the blow counts when the arm is straight. Move the key and the event together.
  // The other arm is keyed alike at 0.12 and 0.6 s and so holds its guard. `hand` is passed on
  // with the event to tell the blows apart: 1 left, 2 right, and 3 for the gun butt and the baton.
  return Author(name, 0.6f, false)
      .pose(0.12f, {{upper, fwd(40) + Vec3(0, 0, 20 * s)},
                    {lower, fwd(120)},
                    {other_upper, fwd(50)},
                    {other_lower, fwd(110)},
                    {B::Spine, turn(-20 * s)}})
      .pose(0.25f, {{upper, fwd(90)}, {lower, fwd(5)}, {B::Spine, turn(25 * s) + lean(10)}})
      .pose(0.6f, {{upper, fwd(45)},
                   {lower, fwd(110)},
                   {other_upper, fwd(50)},
                   {other_lower, fwd(110)},
                   {B::Spine, {}}})
      .event(0.25f, "AttackPounch", hand)
      .done();
}
Clip kick(const char* name, bool side, int leg) {
  // The side kick lifts the leg 75 degrees outwards and 20 forward; the front kick lifts it 85
  // straight ahead.
  Vec3 lift = side ? out_r(75) + fwd(20) : fwd(85);
  // Both kicks use the right leg, whatever `leg` holds; that number just goes out with the event.
  // The knee is drawn up at 100 degrees by 0.2 s and snaps to 5 at 0.35 s, when the event is due.
  // The left leg has no keys and stays straight as support, while the trunk leans back further for
  // the side kick, 25 degrees against 15.
  return Author(name, 0.8f, false)
      .pose(0.2f, {{B::RightUpperLeg, fwd(60)},
                   {B::RightLowerLeg, knee(100)},
                   {B::Spine, lean(side ? -10.0f : -5.0f)},
                   {B::LeftUpperArm, out_l(30)},
                   {B::RightUpperArm, out_r(30)}})
      .pose(0.35f, {{B::RightUpperLeg, lift},
                    {B::RightLowerLeg, knee(5)},
                    {B::Spine, lean(side ? -25.0f : -15.0f)}})
      .pose(0.8f, {{B::RightUpperLeg, {}},
                   {B::RightLowerLeg, {}},
                   {B::Spine, {}},
                   {B::LeftUpperArm, out_l(5)},
                   {B::RightUpperArm, out_r(5)}})
      .event(0.35f, "AttackLegs", leg)
      .done();
}
}  // namespace

Clip punch_left() {
  static Clip c;
  return once(c, [] { return punch("punch_left", false, 1); });
}

Clip punch_right() {
  static Clip c;
  return once(c, [] { return punch("punch_right", true, 2); });
}

Clip gun_butt() {
  static Clip c;
  return once(c, [] {
    // Both arms lift the gun and bring it down by 0.35 s, when the event is due. The last pose is
    // close to `armed_idle`, so the gun is back in its carrying position when the move ends.
    return Author("gun_butt", 0.7f, false)
        .pose(0.2f, {{B::RightUpperArm, fwd(120) + out_r(20)},
                     {B::RightLowerArm, fwd(90)},
                     {B::LeftUpperArm, fwd(110)},
                     {B::LeftLowerArm, fwd(80)},
                     {B::Spine, lean(-10)}})
        .pose(0.35f, {{B::RightUpperArm, fwd(60)},
                      {B::RightLowerArm, fwd(40)},
                      {B::LeftUpperArm, fwd(60)},
                      {B::LeftLowerArm, fwd(50)},
                      {B::Spine, lean(25)}})
        .pose(0.7f, {{B::RightUpperArm, fwd(60)},
                     {B::RightLowerArm, fwd(25)},
                     {B::LeftUpperArm, fwd(50)},
                     {B::LeftLowerArm, fwd(60)},
                     {B::Spine, {}}})
        .event(0.35f, "AttackPounch", 3)
        .done();
  });
}

Clip kick_front() {
  static Clip c;
  // Kicks are numbered 6 and 7, apart from the 1 to 3 of the arm blows. The behaviour answering
  // the event has to use the same numbers.
  return once(c, [] { return kick("kick_front", false, 6); });
}

Clip kick_side() {
  static Clip c;
  return once(c, [] { return kick("kick_side", true, 7); });
}

Clip baton_strike() {
  static Clip c;
  return once(c, [] {
    // The left arm is not keyed, since the baton is swung one-handed. The arm comes down from 150
    // to 60 degrees, and the event is due at 0.4 s, at the bottom of the swing. It sends the same
    // method and number as `gun_butt`.
    return Author("baton_strike", 0.8f, false)
        .pose(0.25f, {{B::RightUpperArm, fwd(150) + out_r(30)},
                      {B::RightLowerArm, fwd(70)},
                      {B::Spine, lean(-8) + turn(-10)}})
        .pose(0.4f, {{B::RightUpperArm, fwd(60)},
                     {B::RightLowerArm, fwd(10)},
                     {B::Spine, lean(20) + turn(15)}})
        .pose(0.8f, {{B::RightUpperArm, out_r(5)}, {B::RightLowerArm, fwd(15)}, {B::Spine, {}}})
        .event(0.4f, "AttackPounch", 3)
        .done();
  });
}

Clip hit_reaction(int which) {
  static std::array<Clip, 4> c;
  // Must come before the slot is indexed. Numbers outside 1 to 4 are not clamped as in
  // `shot_reaction` but become the heavy fall, so 0 or 5 knocks the character down.
  if (which < 1 || which > 4) return knocked_down();
  return once(c[which - 1], [which] {
    // Face, body, left and right: the body gives way away from the blow.
    Vec3 spine[4] = {lean(-25), lean(30), Vec3(0, 0, -25) + turn(20), Vec3(0, 0, 25) + turn(-20)};
    // These tables share one index. For a blow from the left, which = 3, the spine and head tip to
    // the right and the root moves 0.15 m to the right. A blow to the body folds the trunk forward
    // by 30 degrees while the root still moves back 0.2 m.
    Vec3 head[4] = {lean(-30), lean(15), Vec3(0, 0, -20), Vec3(0, 0, 20)};
    float back[4] = {-0.3f, -0.2f, 0, 0};
    float side[4] = {0, 0, 0.15f, -0.15f};
    int i = which - 1;
    // The root reaches its new place by 0.25 s and is keyed there again at 0.7 s. Without that
    // second key's equal value, the body would slide on while it straightens up. The character
    // ends where the blow put him, not where he started.
    return Author("hit_" + std::to_string(which), 0.7f, false)
        .pose(0.1f, {{B::Spine, spine[i]},
                     {B::Head, head[i]},
                     {B::LeftUpperArm, out_l(35)},
                     {B::RightUpperArm, out_r(35)},
                     {B::LeftLowerArm, fwd(40)},
                     {B::RightLowerArm, fwd(40)}})
        .pose(0.7f, {{B::Spine, {}},
                     {B::Head, {}},
                     {B::LeftUpperArm, out_l(5)},
                     {B::RightUpperArm, out_r(5)},
                     {B::LeftLowerArm, fwd(8)},
                     {B::RightLowerArm, fwd(8)}})
        .root(0, {0, 0, 0})
        .root(0.25f, {side[i], 0, back[i]})
        .root(0.7f, {side[i], 0, back[i]})
        .done();
  });
}

Clip knocked_down() {
  static Clip c;
  return once(c, [] {
    // The fall turns the hips bone, which tips the whole body, to 90 degrees back, while the hips
    // sink 0.85 m to lie near the ground. The root travels 0.9 m backwards, so the character's own
    // position follows the body. The last pose is lying down, and getting up needs another clip.
    return Author("knocked_down", 1.4f, false)
        .pose(0.2f, {{B::Spine, lean(-35)},
                     {B::Head, lean(-30)},
                     {B::LeftUpperArm, out_l(80)},
                     {B::RightUpperArm, out_r(80)},
                     {B::LeftUpperLeg, fwd(30)},
                     {B::RightUpperLeg, fwd(20)}})
        .pose(0.6f, {{B::Hips, lean(-85)},
                     {B::Spine, lean(-5)},
                     {B::Head, lean(10)},
                     {B::LeftUpperArm, out_l(100)},
                     {B::RightUpperArm, out_r(90)},
                     {B::LeftUpperLeg, fwd(15)},
                     {B::RightUpperLeg, fwd(5)},
                     {B::LeftLowerLeg, knee(20)}})
        .pose(1.4f, {{B::Hips, lean(-90)}, {B::Spine, {}}, {B::Head, turn(30)}})
        .hips(0, {0, 0, 0})
        .hips(0.6f, {0, -0.82f, -0.2f})
        .hips(1.4f, {0, -0.85f, -0.2f})
        .root(0, {0, 0, 0})
        .root(0.6f, {0, 0, -0.8f})
        .root(1.4f, {0, 0, -0.9f})
        .done();
  });
}

Clip shot_reaction(int which) {
  static std::array<Clip, 3> c;
  // Out-of-range numbers take the nearest variant: 0 plays 1 and 9 plays 3. The clamp also keeps
  // the slot index within the array.
  which = std::clamp(which, 1, 3);
  return once(c[which - 1], [which] {
    // The first variant doubles forward, the second tips to the left and the third to the right.
    // The arms and the hips dip are the same in all three, and there is no root travel, so the
    // character staggers on the spot.
    Vec3 spine = which == 1 ? lean(35) : which == 2 ? Vec3(0, 0, 25) : Vec3(0, 0, -25);
    return Author("shot_" + std::to_string(which), 0.9f, false)
        .pose(0.12f, {{B::Spine, spine},
                      {B::Head, lean(20)},
                      {B::LeftUpperArm, fwd(40)},
                      {B::LeftLowerArm, fwd(100)},
                      {B::RightUpperArm, out_r(30)}})
        .pose(0.9f, {{B::Spine, {}},
                     {B::Head, {}},
                     {B::LeftUpperArm, out_l(5)},
                     {B::LeftLowerArm, fwd(8)},
                     {B::RightUpperArm, out_r(5)}})
        .hips(0, {0, 0, 0})
        .hips(0.2f, {0, -0.1f, 0})
        .hips(0.9f, {0, 0, 0})
        .done();
  });
}

Clip shoved(bool from_front, int which) {
  static std::array<Clip, 6> c;
  which = std::clamp(which, 1, 3);
  // Slots 0 to 2 hold the pushes from the front and 3 to 5 those from behind: from behind with
  // which = 2 is slot 3 + 2 - 1 = 4. `which` has to be clamped first for the index to stay inside
  // the array.
  int slot = (from_front ? 0 : 3) + which - 1;
  return once(c[slot], [from_front, which] {
    float away = from_front ? -1.0f : 1.0f;  // the body goes with the push
    // Variants 1, 2 and 3 twist the trunk by -20, 0 and 20 degrees.
    float twist = (which - 2) * 20.0f;
    // Most of the travel happens early: 0.4 m by 0.35 s and a further 0.1 m by 0.8 s, so the
    // stumble slows down. The root keeps the 0.5 m at the end.
    return Author(
               std::string(from_front ? "shoved_front_" : "shoved_back_") + std::to_string(which),
               0.8f, false)
        .pose(0.15f, {{B::Spine, lean(-20 * away) + turn(twist)},
                      {B::LeftUpperArm, out_l(40)},
                      {B::RightUpperArm, out_r(40)},
                      {B::Head, lean(-15 * away)}})
        .pose(0.8f, {{B::Spine, {}},
                     {B::LeftUpperArm, out_l(5)},
                     {B::RightUpperArm, out_r(5)},
                     {B::Head, {}}})
        .root(0, {0, 0, 0})
        .root(0.35f, {0, 0, 0.4f * away})
        .root(0.8f, {0, 0, 0.5f * away})
        .done();
  });
}

// ---- Reactions and idles --------------------------------------------------------------

Clip startle(int which) {
  static std::array<Clip, 6> c;
  which = std::clamp(which, 1, 6);
  return once(c[which - 1], [which] {
    // The variants key their gesture early in the 1.2 s and, except for the look round, have a
    // single pose. None has a key that returns to rest, so straightening up is left to the fade
    // into the next state.
    Author a("startle_" + std::to_string(which), 1.2f, false);
    switch (which) {
      case 1:  // flinch
        a.pose(0.1f, {{B::Spine, lean(-15)},
                      {B::Head, lean(-20)},
                      {B::LeftUpperArm, fwd(60)},
                      {B::RightUpperArm, fwd(60)},
                      {B::LeftLowerArm, fwd(90)},
                      {B::RightLowerArm, fwd(90)}});
        break;
      case 2:  // cower
        // The legs fold together with a 0.25 m drop of the hips; the duck below folds them deeper
        // and drops 0.45 m.
        a.pose(0.25f, {{B::Spine, lean(40)},
                       {B::Head, lean(30)},
                       {B::LeftUpperArm, fwd(120)},
                       {B::RightUpperArm, fwd(120)},
                       {B::LeftLowerArm, fwd(120)},
                       {B::RightLowerArm, fwd(120)},
                       {B::LeftUpperLeg, fwd(40)},
                       {B::RightUpperLeg, fwd(40)},
                       {B::LeftLowerLeg, knee(70)},
                       {B::RightLowerLeg, knee(70)}})
            .hips(0, {})
            .hips(0.25f, {0, -0.25f, 0});
        break;
      case 3:  // look round sharply
        // The head's turn adds to the spine's, so the face points about 80 degrees to the left and
        // half a second later 75 to the right.
        a.pose(0.2f, {{B::Spine, turn(-35)}, {B::Head, turn(-45)}})
            .pose(0.7f, {{B::Spine, turn(30)}, {B::Head, turn(45)}});
        break;
      case 4:  // hands up
        // Raised out to the side, 90 degrees is level; 150 brings the arms 30 short of straight
        // up.
        a.pose(0.25f, {{B::LeftUpperArm, out_l(150)},
                       {B::RightUpperArm, out_r(150)},
                       {B::LeftLowerArm, fwd(40)},
                       {B::RightLowerArm, fwd(40)},
                       {B::Spine, lean(-8)}});
        break;
      case 5:  // step back
        // The one variant that moves the character: 0.6 m backwards over 0.6 s.
        a.pose(0.2f, {{B::Spine, lean(-20)},
                      {B::RightUpperLeg, fwd(-25)},
                      {B::LeftUpperArm, fwd(45)},
                      {B::RightUpperArm, fwd(45)}})
            .root(0, {})
            .root(0.6f, {0, 0, -0.6f});
        break;
      default:  // duck
        a.pose(0.15f, {{B::Spine, lean(50)},
                       {B::Head, lean(20)},
                       {B::LeftUpperArm, fwd(150)},
                       {B::RightUpperArm, fwd(150)},
                       {B::LeftLowerArm, fwd(130)},
                       {B::RightLowerArm, fwd(130)},
                       {B::LeftUpperLeg, fwd(70)},
                       {B::RightUpperLeg, fwd(70)},
                       {B::LeftLowerLeg, knee(110)},
                       {B::RightLowerLeg, knee(110)}})
            .hips(0, {})
            .hips(0.15f, {0, -0.45f, 0});
        break;
    }
    return a.done();
  });
}

Clip look_around(int which) {
  static std::array<Clip, 6> c;
  which = std::clamp(which, 1, 6);
  return once(c[which - 1], [which] {
    // The variants come from arithmetic on the number. For which = 4 the pass lasts 3.2 s, the
    // head is bent 2.5 degrees with a 40 degree turn amplitude, the spine leans 5 because 4 is
    // even, and the right arm is raised because 4 is above 3. The lengths differ, so people
    // playing different variants do not stay in step.
    float w = static_cast<float>(which);
    return Author("look_around_" + std::to_string(which), 2.0f + 0.3f * w, true)
        .wave(B::Head, lean(5 * (w - 3.5f)), turn(20 + 5 * w), 0, 6)
        .wave(B::Spine, lean(which % 2 ? 20.0f : 5.0f), turn(10), 0.25f, 6)
        .wave(B::RightUpperArm, out_r(5) + fwd(which > 3 ? 40.0f : 0.0f), fwd(5), 0, 6)
        .wave(B::RightLowerArm, fwd(which > 3 ? 70.0f : 10.0f), {}, 0, 6)
        .done();
  });
}

Clip talk() {
  static Clip c;
  return once(c, [] {
    // The four arm waves are spread over phases 0, 0.25, 0.5 and 0.75, so the hands do not gesture
    // in unison. The head nods once per pass.
    return Author("talk", 2.4f, true)
        .wave(B::RightUpperArm, fwd(25) + out_r(10), fwd(15), 0, 8)
        .wave(B::RightLowerArm, fwd(70), fwd(20), 0.25f, 8)
        .wave(B::LeftUpperArm, fwd(15) + out_l(8), fwd(10), 0.5f, 8)
        .wave(B::LeftLowerArm, fwd(60), fwd(15), 0.75f, 8)
        .wave(B::Head, {}, lean(6), 0, 8)
        .wave(B::Spine, {}, turn(5), 0.3f, 8)
        .done();
  });
}

Clip work_hammer() {
  static Clip c;
  return once(c, [] {
    // The upper arm swings between 35 and 125 degrees, and the forearm wave runs a tenth of a
    // cycle ahead of it. The left arm has zero amplitude and holds steady. The clip has no event,
    // so a sound or spark at the blow would need one added.
    return Author("work_hammer", 1.0f, true)
        .wave(B::RightUpperArm, fwd(80), fwd(45), 0, 8)
        .wave(B::RightLowerArm, fwd(60), fwd(30), 0.1f, 8)
        .wave(B::LeftUpperArm, fwd(50), {}, 0, 8)
        .wave(B::LeftLowerArm, fwd(60), {}, 0, 8)
        .wave(B::Spine, lean(25), lean(5), 0, 8)
        .wave(B::Head, lean(20), {}, 0, 8)
        .done();
  });
}

Clip work_sweep() {
  static Clip c;
  return once(c, [] {
    // out_r(15) and out_l(-15) are the same turn about z, so both arms sweep to the same side
    // together, and the spine turns that way at the same time.
    return Author("work_sweep", 1.6f, true)
        .wave(B::RightUpperArm, fwd(35), out_r(15), 0, 8)
        .wave(B::LeftUpperArm, fwd(45), out_l(-15), 0, 8)
        .wave(B::RightLowerArm, fwd(30), {}, 0, 8)
        .wave(B::LeftLowerArm, fwd(40), {}, 0, 8)
        .wave(B::Spine, lean(20), turn(20), 0, 8)
        .done();
  });
}

Clip work_dig() {
  static Clip c;
  return once(c, [] {
    // Both arms share a phase because both hands hold one tool, and the spine bends between 20 and
    // 50 degrees along with them. The right leg alone is keyed, giving slightly as the body leans.
    return Author("work_dig", 1.8f, true)
        .wave(B::RightUpperArm, fwd(50), fwd(30), 0, 8)
        .wave(B::LeftUpperArm, fwd(70), fwd(30), 0, 8)
        .wave(B::RightLowerArm, fwd(40), fwd(20), 0.25f, 8)
        .wave(B::LeftLowerArm, fwd(40), fwd(20), 0.25f, 8)
        .wave(B::Spine, lean(35), lean(15), 0, 8)
        .wave(B::RightUpperLeg, fwd(20), fwd(10), 0, 8)
        .wave(B::RightLowerLeg, knee(25), knee(10), 0, 8)
        .done();
  });
}

// ---- Sitting, driving and cars -----------------------------------------------------------

namespace {
// The seated pose: thighs forward, shins down, hips at seat height.
constexpr float kSeatDrop = -0.45f;  // metres the hips sink from standing to a car seat
std::vector<Key> seated_legs() {
  // Equal angles cancel: the thigh goes 85 degrees forward and the knee folds 85 back, which
  // leaves the shin upright. The sitting, driving, boarding and leaving moves share these keys, so
  // a change here moves the legs in all of them.
  return {{B::LeftUpperLeg, fwd(85)},
          {B::RightUpperLeg, fwd(85)},
          {B::LeftLowerLeg, knee(85)},
          {B::RightLowerLeg, knee(85)}};
}
}  // namespace

Clip sit() {
  static Clip c;
  return once(c, [] {
    // The trunk leans forward 25 degrees half way down and settles at -5. The last pose matches
    // `sit_idle` in legs, arms and hips offset, so the idle can take over without a shift. There
    // is no root travel: the character has to be standing at the seat already.
    return Author("sit", 0.9f, false)
        .pose(0.9f, seated_legs())
        .pose(0.9f, {{B::LeftUpperArm, fwd(25)},
                     {B::RightUpperArm, fwd(25)},
                     {B::LeftLowerArm, fwd(40)},
                     {B::RightLowerArm, fwd(40)}})
        .pose(0.45f, {{B::Spine, lean(25)}})
        .pose(0.9f, {{B::Spine, lean(-5)}})
        .hips(0, {})
        .hips(0.9f, {0, kSeatDrop, -0.1f})
        .done();
  });
}

Clip sit_idle() {
  static Clip c;
  return once(c, [] {
    Author a("sit_idle", 3.0f, true);
    // The same leg keys at both ends hold the legs still through the loop, and the single hips key
    // keeps the body at seat height for the whole pass. Without that key the hips would go back up
    // to standing height.
    a.pose(0, seated_legs())
        .pose(3.0f, seated_legs())
        .wave(B::Spine, lean(-5), lean(2), 0, 6)
        .wave(B::Head, {}, turn(10), 0.2f, 6)
        .wave(B::LeftUpperArm, fwd(25), {}, 0, 4)
        .wave(B::RightUpperArm, fwd(25), {}, 0, 4)
        .wave(B::LeftLowerArm, fwd(40), {}, 0, 4)
        .wave(B::RightLowerArm, fwd(40), {}, 0, 4)
        .hips(0, {0, kSeatDrop, -0.1f});
    return a.done();
  });
}

Clip drive() {
  static Clip c;
  return once(c, [] {
    Author a("drive", 2.0f, true);
    // The arms move 5 degrees each way, half a cycle apart, like small corrections at a wheel. The
    // seat height and legs are those of `sit_idle`, so the two differ from the waist up.
    a.pose(0, seated_legs())
        .pose(2.0f, seated_legs())
        .wave(B::LeftUpperArm, fwd(55) + out_l(10), fwd(5), 0, 8)
        .wave(B::RightUpperArm, fwd(55) + out_r(10), fwd(5), 0.5f, 8)
        .wave(B::LeftLowerArm, fwd(35), {}, 0, 4)
        .wave(B::RightLowerArm, fwd(35), {}, 0, 4)
        .wave(B::Spine, lean(-8), turn(3), 0, 8)
        .wave(B::Head, {}, turn(8), 0.3f, 8)
        .hips(0, {0, kSeatDrop, -0.1f});
    return a.done();
  });
}

namespace {
Clip door_move(const std::string& name, Side side, bool opening) {
  // The door is beside the character on the car's side: reach toward the car.
  float s = side_sign(side);
  // Pulling a door open and pushing it shut share this code. Opening starts from 60 degrees of
  // reach and closing from 70.
  Vec3 reach = fwd(opening ? 60.0f : 70.0f) + Vec3(0, 0, -25 * s);
  // The hand next to the car works the door: the right one at the car's left side, the left one at
  // its right side.
  B arm = side == Side::Left ? B::RightUpperArm : B::LeftUpperArm;
  B fore = side == Side::Left ? B::RightLowerArm : B::LeftLowerArm;
  const char* event = opening ? "DoorOpened" : "DoorClosed";
  // Opening draws the arm back from 60 to 20 degrees forward with the elbow folding, and the root
  // steps 0.3 m back. Closing pushes from 70 to 90 with the elbow nearly straight, and the root
  // steps 0.25 m forward. The event is due at 0.6 s, at the end of the pull or push, and the
  // remaining time lowers the arm.
  return Author(name, 1.0f, false)
      .pose(0.3f, {{arm, reach}, {fore, fwd(opening ? 30.0f : 10.0f)}, {B::Spine, turn(15 * s)}})
      .pose(0.6f,
            {{arm, reach + fwd(opening ? -40.0f : 20.0f)}, {fore, fwd(opening ? 60.0f : 5.0f)}})
      .pose(1.0f, {{arm, out_r(0)}, {fore, fwd(8)}, {B::Spine, {}}})
      .root(0, {})
      .root(0.6f, {0, 0, opening ? -0.25f : 0.2f})
      .root(1.0f, {0, 0, opening ? -0.3f : 0.25f})
      .event(0.6f, event)
      .done();
}
}  // namespace

Clip open_door(Side side) {
  static std::array<Clip, 2> c;
  return once(c[side == Side::Left ? 0 : 1], [side] {
    // The last argument selects opening. It decides the reach, the direction of the step and which
    // event is sent, so it has to agree with the clip's name.
    return door_move(side == Side::Left ? "open_door_left" : "open_door_right", side, true);
  });
}

Clip close_door(Side side) {
  static std::array<Clip, 2> c;
  return once(c[side == Side::Left ? 0 : 1], [side] {
    return door_move(side == Side::Left ? "close_door_left" : "close_door_right", side, false);
  });
}

Clip enter_car(Side side) {
  static std::array<Clip, 2> c;
  return once(c[side == Side::Left ? 0 : 1], [side] {
    // Standing in the open door facing forward; the seat is toward the car (+x on the left side).
    float s = side_sign(side);
    // The leg nearer the car goes in first, picked by the sign of `s`. The root slides 0.6 m
    // towards the car and turns by nothing, so he must already face the way the car does. The last
    // pose takes the legs, arms and hips offset of `drive`. "Seated" sits on the final moment, so
    // it is due once the whole move has played.
    return Author(side == Side::Left ? "enter_car_left" : "enter_car_right", 1.4f, false)
        .pose(0.4f, {{B::Spine, lean(35) + turn(20 * s)},
                     {B::Head, lean(15)},
                     {s > 0 ? B::RightUpperLeg : B::LeftUpperLeg, fwd(70) + Vec3(0, 0, 20 * s)},
                     {s > 0 ? B::RightLowerLeg : B::LeftLowerLeg, knee(80)}})
        .pose(1.4f, seated_legs())
        .pose(1.4f, {{B::Spine, lean(-5)},
                     {B::Head, {}},
                     {B::LeftUpperArm, fwd(55)},
                     {B::RightUpperArm, fwd(55)},
                     {B::LeftLowerArm, fwd(35)},
                     {B::RightLowerArm, fwd(35)}})
        .hips(0, {})
        .hips(0.4f, {0, -0.25f, 0})
        .hips(1.4f, {0, kSeatDrop, -0.1f})
        .root(0, {})
        .root(1.0f, {0.55f * s, 0, 0.1f})
        .root(1.4f, {0.6f * s, 0, 0.1f})
        .event(1.4f, "Seated")
        .done();
  });
}

Clip exit_car(Side side) {
  static std::array<Clip, 2> c;
  return once(c[side == Side::Left ? 0 : 1], [side] {
    float s = side_sign(side);
    Author a(side == Side::Left ? "exit_car_left" : "exit_car_right", 1.4f, false);
    // Starts with seated legs and the hips at seat height, then leans away from the car and stands
    // up. The root moves 0.65 m out, against 0.6 m in for `enter_car`, so a round trip ends about
    // 5 cm further from the car. "OutOfCar" is due at the very end, when he is upright.
    a.pose(0, seated_legs())
        .pose(0, {{B::Spine, lean(-5)}, {B::LeftUpperArm, fwd(55)}, {B::RightUpperArm, fwd(55)}})
        .pose(0.6f, {{B::Spine, lean(35) + turn(-20 * s)},
                     {B::LeftUpperLeg, fwd(60)},
                     {B::RightUpperLeg, fwd(60)},
                     {B::LeftLowerLeg, knee(60)},
                     {B::RightLowerLeg, knee(60)}})
        .pose(1.4f, {{B::Spine, {}},
                     {B::LeftUpperLeg, {}},
                     {B::RightUpperLeg, {}},
                     {B::LeftLowerLeg, {}},
                     {B::RightLowerLeg, {}},
                     {B::LeftUpperArm, out_l(5)},
                     {B::RightUpperArm, out_r(5)}})
        .hips(0, {0, kSeatDrop, -0.1f})
        .hips(0.6f, {0, -0.25f, 0})
        .hips(1.4f, {})
        .root(0, {})
        .root(0.8f, {-0.55f * s, 0, -0.05f})
        .root(1.4f, {-0.65f * s, 0, -0.1f})
        .event(1.4f, "OutOfCar");
    return a.done();
  });
}

namespace {
// Curled up into a ball: chin on the chest, knees drawn up, arms round the shins.
std::vector<Key> curled_up() {
  // The hips bone is left out on purpose of the callers' own turns: `jump_out_of_car` and `tumble`
  // key it separately, and a hips key in this list would collide with theirs at the same moment.
  return {{B::Spine, lean(60)},         {B::Head, lean(40)},          {B::LeftUpperArm, fwd(80)},
          {B::RightUpperArm, fwd(80)},  {B::LeftLowerArm, fwd(90)},   {B::RightLowerArm, fwd(90)},
          {B::LeftUpperLeg, fwd(120)},  {B::RightUpperLeg, fwd(120)}, {B::LeftLowerLeg, knee(140)},
          {B::RightLowerLeg, knee(140)}};
}
}  // namespace

Clip jump_out_of_car(Side side) {
  static std::array<Clip, 2> c;
  return once(c[side == Side::Left ? 0 : 1], [side] {
    // Mirrors the twist of the hips, so the body turns away from the car on either side.
    float s = side_sign(side);
    // No travel of its own: the body flies on with the car's speed, moved by the game.
    return Author(side == Side::Left ? "jump_out_left" : "jump_out_right", 0.45f, false)
        .pose(0, seated_legs())
        .pose(0.2f, {{B::Hips, lean(30) + turn(-20 * s)},
                     {B::Spine, lean(20)},
                     {B::LeftUpperArm, fwd(150)},
                     {B::RightUpperArm, fwd(150)},
                     {B::LeftUpperLeg, fwd(20)},
                     {B::RightUpperLeg, fwd(10)},
                     {B::LeftLowerLeg, knee(30)},
                     {B::RightLowerLeg, knee(40)}})
        .pose(0.45f, curled_up())
        .pose(0.45f, {{B::Hips, lean(80)}})
        .hips(0, {0, kSeatDrop, -0.1f})
        .hips(0.2f, {0, -0.3f, 0})
        .hips(0.45f, {0, -0.5f, 0})
        .done();
  });
}

Clip tumble() {
  static Clip c;
  return once(c, [] {
    // Head over heels about the hips once a cycle, the ball's lowest point on the street:
    // the hips ride higher while the head and shoulders are underneath.
    constexpr float kLength = 0.6f;
    // Nine hips keys stand 45 degrees apart. The spacing matters because 0 and 360 degrees are the
    // same orientation: keys at the two ends alone would give no turn at all.
    constexpr int kSteps = 8;
    Author a("tumble", kLength, true);
    for (int i = 0; i <= kSteps; ++i) {
      const float u = static_cast<float>(i) / kSteps;
      // Zero while the body is less than a quarter turn from upright and 1 when it is head down.
      // The hips offset is then -0.55 m at u = 0 and 0.25, about -0.37 at u = 0.375 and -0.30 at u
      // = 0.5.
      const float upside_down = std::max(0.0f, -std::cos(kTau * u));
      a.pose(u * kLength, {{B::Hips, lean(360 * u)}})
          .hips(u * kLength, {0, -0.55f + 0.25f * upside_down, 0});
    }
    // The same curl at both ends keeps the limbs fixed while the hips turn. The last hips key, at
    // 360 degrees, shows the same pose as the first, so the loop joins up.
    return a.pose(0, curled_up()).pose(kLength, curled_up()).done();
  });
}

Clip get_up() {
  static Clip c;
  return once(c, [] {
    // Starts from the curl and the -0.55 m hips offset with which a pass of `tumble` ends, so it
    // follows best at the end of a turn. The body unfolds through a crouch at 0.35 s and finishes
    // standing.
    return Author("get_up", 0.8f, false)
        .pose(0, curled_up())
        .pose(0.35f, {{B::Spine, lean(35)},
                      {B::Head, lean(10)},
                      {B::LeftUpperArm, out_l(30)},
                      {B::RightUpperArm, out_r(30)},
                      {B::LeftLowerArm, {}},
                      {B::RightLowerArm, {}},
                      {B::LeftUpperLeg, fwd(80)},
                      {B::RightUpperLeg, fwd(60)},
                      {B::LeftLowerLeg, knee(110)},
                      {B::RightLowerLeg, knee(90)}})
        .pose(0.8f, {{B::Spine, {}},
                     {B::Head, {}},
                     {B::LeftUpperArm, out_l(5)},
                     {B::RightUpperArm, out_r(5)},
                     {B::LeftUpperLeg, {}},
                     {B::RightUpperLeg, {}},
                     {B::LeftLowerLeg, knee(5)},
                     {B::RightLowerLeg, knee(5)}})
        .hips(0, {0, -0.55f, 0})
        .hips(0.35f, {0, -0.35f, 0})
        .hips(0.8f, {0, 0, 0})
        .done();
  });
}

Clip pulled_out_of_car(Side side) {
  static std::array<Clip, 2> c;
  return once(c[side == Side::Left ? 0 : 1], [side] {
    float s = side_sign(side);
    Author a(side == Side::Left ? "pulled_out_left" : "pulled_out_right", 1.6f, false);
    // The body is dragged 1.3 m away from the car and lands on its back, the hips bone turned 85
    // degrees and the hips 0.85 m down. The clip has no event, so its end has to be noticed by
    // other means, such as the state's time.
    a.pose(0, seated_legs())
        .pose(0.4f, {{B::Spine, lean(-20) + turn(-25 * s)},
                     {B::LeftUpperArm, out_l(70)},
                     {B::RightUpperArm, out_r(70)},
                     {B::Head, lean(-20)}})
        .pose(1.0f, {{B::Hips, lean(-60)},
                     {B::LeftUpperLeg, fwd(40)},
                     {B::RightUpperLeg, fwd(30)},
                     {B::LeftLowerLeg, knee(30)},
                     {B::RightLowerLeg, knee(20)}})
        .pose(1.6f, {{B::Hips, lean(-85)}, {B::Spine, {}}, {B::Head, turn(20)}})
        .hips(0, {0, kSeatDrop, -0.1f})
        .hips(1.0f, {0, -0.6f, 0})
        .hips(1.6f, {0, -0.85f, 0})
        .root(0, {})
        .root(1.0f, {-1.0f * s, 0, 0})
        .root(1.6f, {-1.3f * s, 0, 0});
    return a.done();
  });
}

Clip mount_bike(Side side) {
  static std::array<Clip, 2> c;
  return once(c[side == Side::Left ? 0 : 1], [side] {
    float s = side_sign(side);
    // The leg nearer the bike swings over it, while the other stays as support until the final
    // pose.
    B swing_leg = side == Side::Left ? B::RightUpperLeg : B::LeftUpperLeg;
    B swing_knee = side == Side::Left ? B::RightLowerLeg : B::LeftLowerLeg;
    // out_r(60 * s) lifts whichever leg was chosen towards the bike: for the left leg s is -1,
    // which equals out_l(60). The final legs, spine, upper arms and the 0.2 m hips drop are those
    // of `ride_bike`, so riding can start from there.
    return Author(side == Side::Left ? "mount_bike_left" : "mount_bike_right", 1.2f, false)
        .pose(0.5f, {{swing_leg, out_r(60 * s) + fwd(20)},
                     {swing_knee, knee(40)},
                     {B::Spine, lean(20) + Vec3(0, 0, -10 * s)}})
        .pose(1.2f, {{B::LeftUpperLeg, fwd(60) + out_l(15)},
                     {B::RightUpperLeg, fwd(60) + out_r(15)},
                     {B::LeftLowerLeg, knee(70)},
                     {B::RightLowerLeg, knee(70)},
                     {B::Spine, lean(25)},
                     {B::LeftUpperArm, fwd(65)},
                     {B::RightUpperArm, fwd(65)}})
        .hips(0, {})
        .hips(1.2f, {0, -0.2f, 0})
        .root(0, {})
        .root(1.2f, {0.45f * s, 0, 0})
        .done();
  });
}

Clip ride_bike() {
  static Clip c;
  return once(c, [] {
    // The legs are held still on the bike, while the arms and trunk move by 2 or 3 degrees. The
    // head tips back 15 degrees to look up from the 25 degree forward lean. The bob's base of -0.2
    // m is the riding height `mount_bike` ends at.
    return Author("ride_bike", 2.0f, true)
        .wave(B::LeftUpperLeg, fwd(60) + out_l(15), {}, 0, 4)
        .wave(B::RightUpperLeg, fwd(60) + out_r(15), {}, 0, 4)
        .wave(B::LeftLowerLeg, knee(70), {}, 0, 4)
        .wave(B::RightLowerLeg, knee(70), {}, 0, 4)
        .wave(B::LeftUpperArm, fwd(65), fwd(3), 0, 4)
        .wave(B::RightUpperArm, fwd(65), fwd(3), 0.5f, 4)
        .wave(B::Spine, lean(25), lean(2), 0, 4)
        .wave(B::Head, lean(-15), turn(6), 0.2f, 4)
        .bob(-0.2f, 0.005f, 4)
        .done();
  });
}

Clip thrown_off_bike() {
  static Clip c;
  return once(c, [] {
    // Opens with the thighs, spine and hips height of riding, then pitches the hips bone forward
    // to 90 degrees, so he lands face down. The 0.3 m forward is a hips offset and not root
    // travel: the character's own position stays put unless something else moves it.
    return Author("thrown_off_bike", 1.5f, false)
        .pose(0, {{B::LeftUpperLeg, fwd(60)}, {B::RightUpperLeg, fwd(60)}, {B::Spine, lean(25)}})
        .pose(0.4f, {{B::Hips, lean(60)},
                     {B::LeftUpperArm, fwd(160)},
                     {B::RightUpperArm, fwd(160)},
                     {B::LeftUpperLeg, fwd(-20)},
                     {B::RightUpperLeg, fwd(-10)}})
        .pose(1.0f, {{B::Hips, lean(90)},
                     {B::LeftUpperArm, out_l(100)},
                     {B::RightUpperArm, out_r(100)},
                     {B::Spine, {}}})
        .pose(1.5f, {{B::Hips, lean(90)}, {B::Head, turn(-25)}})
        .hips(0, {0, -0.2f, 0})
        .hips(1.0f, {0, -0.85f, 0.3f})
        .hips(1.5f, {0, -0.85f, 0.3f})
        .done();
  });
}

// ---- Police and weapons ------------------------------------------------------------------

Clip arrest() {
  static Clip c;
  return once(c, [] {
    // The officer steps 0.3 m forward in the first half second, and the repeated root key holds
    // him there. The hands come together at 1.2 s through out_l(-10) and out_r(-10), and "Cuffed"
    // is due then, on the officer's own behaviours and not the prisoner's.
    return Author("arrest", 2.0f, false)
        .pose(0.5f, {{B::LeftUpperArm, fwd(60)},
                     {B::RightUpperArm, fwd(60)},
                     {B::LeftLowerArm, fwd(50)},
                     {B::RightLowerArm, fwd(50)},
                     {B::Spine, lean(20)}})
        .pose(1.2f, {{B::LeftUpperArm, fwd(50) + out_l(-10)},
                     {B::RightUpperArm, fwd(50) + out_r(-10)},
                     {B::LeftLowerArm, fwd(70)},
                     {B::RightLowerArm, fwd(70)},
                     {B::Spine, lean(25)}})
        .pose(2.0f, {{B::LeftUpperArm, fwd(45)},
                     {B::RightUpperArm, fwd(45)},
                     {B::LeftLowerArm, fwd(60)},
                     {B::RightLowerArm, fwd(60)},
                     {B::Spine, lean(10)}})
        .root(0, {})
        .root(0.5f, {0, 0, 0.3f})
        .root(2.0f, {0, 0, 0.3f})
        .event(1.2f, "Cuffed")
        .done();
  });
}

Clip be_arrested() {
  static Clip c;
  return once(c, [] {
    // The upper arms go back and inwards and the forearms turn towards each other, which puts the
    // hands behind the back. It loops, so it can last as long as the arrest does.
    return Author("be_arrested", 2.0f, true)
        .wave(B::LeftUpperArm, fwd(-35) + out_l(-10), {}, 0, 4)
        .wave(B::RightUpperArm, fwd(-35) + out_r(-10), {}, 0, 4)
        .wave(B::LeftLowerArm, fwd(80) + turn(40), {}, 0, 4)
        .wave(B::RightLowerArm, fwd(80) + turn(-40), {}, 0, 4)
        .wave(B::Spine, lean(15), lean(2), 0, 4)
        .wave(B::Head, lean(30), turn(5), 0.3f, 4)
        .done();
  });
}

Clip aim() {
  static Clip c;
  return once(c, [] {
    // The right arm is held almost level, with 1 degree of sway, and the left comes across to
    // support it. `shoot` starts and ends on these base angles, so change the two together.
    return Author("aim", 2.0f, true)
        .wave(B::RightUpperArm, fwd(88), fwd(1), 0, 4)
        .wave(B::RightLowerArm, fwd(2), {}, 0, 4)
        .wave(B::LeftUpperArm, fwd(80) + out_l(-25), fwd(1), 0, 4)
        .wave(B::LeftLowerArm, fwd(35), {}, 0, 4)
        .wave(B::Spine, turn(10), lean(1), 0, 4)
        .wave(B::Head, turn(-5), {}, 0, 4)
        .done();
  });
}

Clip shoot() {
  static Clip c;
  return once(c, [] {
    // The event is due at 0.02 s, before the recoil peaks at 0.08 s, so the shot goes off while
    // the arm is still close to level. The arm then kicks up from 88 to 100 degrees and returns to
    // the aiming pose, ready for another shot or for `aim`.
    return Author("shoot", 0.4f, false)
        .pose(0, {{B::RightUpperArm, fwd(88)},
                  {B::RightLowerArm, fwd(2)},
                  {B::LeftUpperArm, fwd(80) + out_l(-25)},
                  {B::LeftLowerArm, fwd(35)},
                  {B::Spine, turn(10)}})
        .pose(0.08f, {{B::RightUpperArm, fwd(100)},
                      {B::RightLowerArm, fwd(15)},
                      {B::Spine, turn(10) + lean(-4)}})
        .pose(0.4f, {{B::RightUpperArm, fwd(88)}, {B::RightLowerArm, fwd(2)}, {B::Spine, turn(10)}})
        .event(0.02f, "Shoot")
        .done();
  });
}

Clip reload() {
  static Clip c;
  return once(c, [] {
    // The left hand drops to the side by 0.8 s and comes back up to the gun by 1.2 s, while the
    // right holds it close. The final arms nearly match `armed_idle`. "Reloaded" sits on the last
    // moment, so a reload cut short before then does not reach it.
    return Author("reload", 1.6f, false)
        .pose(0.3f, {{B::RightUpperArm, fwd(40)},
                     {B::RightLowerArm, fwd(90)},
                     {B::LeftUpperArm, fwd(30)},
                     {B::LeftLowerArm, fwd(100)},
                     {B::Head, lean(25)}})
        .pose(0.8f, {{B::LeftUpperArm, fwd(-10)}, {B::LeftLowerArm, fwd(60)}})
        .pose(1.2f, {{B::LeftUpperArm, fwd(35)}, {B::LeftLowerArm, fwd(100)}})
        .pose(1.6f, {{B::RightUpperArm, fwd(70)},
                     {B::RightLowerArm, fwd(25)},
                     {B::LeftUpperArm, fwd(55) + out_l(-20)},
                     {B::LeftLowerArm, fwd(60)},
                     {B::Head, {}}})
        .event(1.6f, "Reloaded")
        .done();
  });
}

Clip kneel() {
  static Clip c;
  return once(c, [] {
    // One pose reached at 1 s from the rest pose that `done` adds at 0. The left thigh is level
    // with its shin upright, and the right shin folds back beneath him. Nothing brings him up
    // again, so standing needs a fade or another clip.
    return Author("kneel", 1.0f, false)
        .pose(1.0f, {{B::LeftUpperLeg, fwd(90)},
                     {B::LeftLowerLeg, knee(90)},
                     {B::RightUpperLeg, fwd(-5)},
                     {B::RightLowerLeg, knee(100)},
                     {B::RightFoot, fwd(-30)},
                     {B::Spine, lean(20)},
                     {B::Head, lean(20)},
                     {B::LeftUpperArm, fwd(50)},
                     {B::RightUpperArm, fwd(50)},
                     {B::LeftLowerArm, fwd(50)},
                     {B::RightLowerArm, fwd(50)}})
        .hips(0, {})
        .hips(1.0f, {0, -0.45f, 0})
        .done();
  });
}

Clip die() {
  static Clip c;
  return once(c, [] {
    // The knees give way first, dropping the hips 0.35 m by 0.3 s, and then the hips bone tips the
    // body forward until it lies face down at 90 degrees. The body ends 0.35 m ahead by hips
    // offset, while the root stays where he stood, unlike in `knocked_down`. "Died" is due on the
    // last moment, once the body is on the ground.
    return Author("die", 1.6f, false)
        .pose(0.3f, {{B::Spine, lean(30)},
                     {B::Head, lean(30)},
                     {B::LeftUpperLeg, fwd(40)},
                     {B::RightUpperLeg, fwd(30)},
                     {B::LeftLowerLeg, knee(80)},
                     {B::RightLowerLeg, knee(70)},
                     {B::LeftUpperArm, fwd(30)},
                     {B::RightUpperArm, fwd(20)}})
        .pose(0.9f, {{B::Hips, lean(70)},
                     {B::Spine, lean(10)},
                     {B::LeftUpperArm, fwd(140)},
                     {B::RightUpperArm, fwd(120)},
                     {B::LeftUpperLeg, fwd(10)},
                     {B::RightUpperLeg, fwd(0)},
                     {B::LeftLowerLeg, knee(20)},
                     {B::RightLowerLeg, knee(10)}})
        .pose(1.6f, {{B::Hips, lean(90)},
                     {B::Spine, {}},
                     {B::Head, turn(40)},
                     {B::LeftUpperArm, fwd(160) + out_l(20)},
                     {B::RightUpperArm, fwd(100) + out_r(40)}})
        .hips(0, {})
        .hips(0.3f, {0, -0.35f, 0})
        .hips(0.9f, {0, -0.8f, 0.3f})
        .hips(1.6f, {0, -0.85f, 0.35f})
        .event(1.6f, "Died")
        .done();
  });
}

}  // namespace engine::clips
