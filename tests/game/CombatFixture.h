/*
 * Builds a complete fight scene in its constructor and hands the tests the pieces to drive it. The
 * player's blows, reactions and reload are states of a small animator controller, moved by integer
 * and bool parameters, with clip lengths held in constants that tests can time against. The limb
 * volumes hang on the player switched off, and the camera is his child, so it turns with him. A
 * test typically makes a gun, passes it to arm(), places people and then taps. Input is queued on
 * the input system and is read when a frame runs.
 */
#pragma once
// A small world for fights: a floor, the player (capsule, an animator with the
// blows, reactions and the reload, fist and kick volumes, the aim and the
// weapon list), the main camera behind him looking the way he faces, and
// helpers for guns, people to hit and taps on the screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/player/Player.h"
#include "game/player/PlayerShooting.h"
#include "game/population/AIPepolCity.h"
#include "game/weapons/Pounch_Hit.h"
#include "game/weapons/Weapons.h"
#include "game/weapons/WeaponsList.h"
#include "tests/game/GameFixture.h"

namespace game_test {

class CombatFixture : public GameFixture {
 protected:
  // The hit reactions use the same clip, so they last just as long as the blows.
  static constexpr float kBlowSeconds = 0.5f;    // each blow's clip
  static constexpr float kReloadSeconds = 0.8f;  // the reload clip
  static constexpr int kPeople = 17;             // layer of pedestrians and officers

  CombatFixture() {
    engine::install_audio(world, {false, true});
    input = engine::install_input(world, {});
    engine::SceneObject* floor = world.create_object("Floor");
    // The box is 1 m thick and centred at -0.5, which puts its upper face at height 0, where the
    // player and the people stand. It reaches 1200 m each way along z.
    floor->set_position({0, -0.5f, 0});
    floor->add_component<engine::BoxCollider>()->set_size({400, 1, 2400});
    build_player();
    engine::SceneObject* cam = player_obj->add_child("MainCamera");
    cam->set_tag("MainCamera");
    cam->set_local_position({0, 1.6f, -3});
    camera = cam->add_component<engine::Camera>();
    // Farther than the floor is long, so a target anywhere along it can be in view.
    camera->far_clip = 3000;
  }

  // Each call builds a new controller, so parameters and states are not shared between animators.
  // Blows and reactions can start from any state and fall back to Idle&Move once their clip has
  // played through.
  static std::shared_ptr<engine::AnimatorController> controller() {
    using engine::AnimationClip;
    auto c = std::make_shared<engine::AnimatorController>("CombatTest");
    c->add_float("Forward");
    c->add_float("GunLevel");
    c->add_float("Gard");
    c->add_int("Pounch");
    c->add_int("GetPounch");
    // Of these only GunReload moves the state machine here; the others can be set and read but
    // lead to no state.
    for (const char* b : {"Sit", "Jump", "EndJumping", "Fall", "Dead", "ClimbingT", "GunReload"})
      c->add_bool(b);
    c->add_state("Idle&Move", std::make_shared<AnimationClip>("idle", 1, true));
    auto blow = std::make_shared<AnimationClip>("blow", kBlowSeconds, false);
    // The value of Pounch picks the state, so 6 enters Pounch_6. The value 3 is missing from this
    // loop because it belongs to the gun butt below, which has an extra tag.
    for (int v : {1, 2, 6, 7}) {
      const std::string name = "Pounch_" + std::to_string(v);
      c->add_state(name, blow).tag("Pounching").looping(false);
      c->add_any_state_transition(name).when_equals("Pounch", v).blend(0.1f);
      // These states do not loop, so exit time 1 is the end of the clip: a blow is left after 0.5
      // s, with a 0.15 s blend.
      c->add_transition(name, "Idle&Move").exit_at(1).blend(0.15f);
    }
    c->add_state("GunButt", blow).tag("PunchGun").tag("Pounching").looping(false);
    c->add_any_state_transition("GunButt").when_equals("Pounch", 3).blend(0.1f);
    c->add_transition("GunButt", "Idle&Move").exit_at(1).blend(0.15f);
    for (int v = 1; v <= 4; ++v) {
      const std::string name = "GetPounch_" + std::to_string(v);
      // Reactions carry no tag, so code that asks for "Pounching" does not take being hit for
      // striking.
      c->add_state(name, blow).looping(false);
      c->add_any_state_transition(name).when_equals("GetPounch", v).blend(0.1f);
      c->add_transition(name, "Idle&Move").exit_at(1).blend(0.15f);
    }
    c->add_state("Reload", std::make_shared<AnimationClip>("reload", kReloadSeconds, false))
        .tag("Reloading")
        .looping(false);
    // Unlike the blows, a reload starts only from Idle&Move. One asked for during a blow has to
    // wait until the blow has returned there, with GunReload still set.
    c->add_transition("Idle&Move", "Reload").when_true("GunReload").blend(0.1f);
    c->add_transition("Reload", "Idle&Move").exit_at(1).blend(0.15f);
    c->set_default_state("Idle&Move");
    return c;
  }

  void build_player() {
    player_obj = world.create_object("Player");
    player_obj->set_tag("Player");
    player_obj->set_layer(8);
    cc = player_obj->add_component<engine::CharacterController>();
    cc->set_height(1.8f);
    cc->set_radius(0.3f);
    cc->set_center({0, 0.9f, 0});
    anim = player_obj->add_component<engine::Animator>();
    anim->set_controller(controller());
    player = player_obj->add_component<game::Player>();
    shooting = player_obj->add_component<game::PlayerShooting>();
    list = player_obj->add_component<game::WeaponsList>();
    // The mask holds layers 17 and 18. The player and his limbs are on layer 8, outside it, so his
    // own body is not among the targets.
    player->lyAttackPounch = engine::LayerMask::only(kPeople).with(18);
    // Limb numbers run on across both lists: the fists are 1 and 2, the kicks 3 and 4. Both limbs
    // of a pair sit at the same point, so the hand used makes no difference to the reach.
    for (int i = 0; i < 2; ++i) player->PounchBones.push_back(limb("Fist", i + 1, {0, 1.3f, 0.5f}));
    for (int i = 0; i < 2; ++i) player->LegsBones.push_back(limb("Kick", i + 3, {0, 0.4f, 0.6f}));
    player->WaitingFalling = false;
  }

  // A limb volume of the player, off until a blow.
  engine::SceneObject* limb(const std::string& name, int hand, engine::Vec3 at) {
    engine::SceneObject* o = player_obj->add_child(name + std::to_string(hand));
    o->set_local_position(at);
    o->set_layer(8);
    auto* s = o->add_component<engine::SphereCollider>();
    s->set_radius(0.15f);
    // A trigger reports what it overlaps without pushing it, so a blow does not shove its target
    // through the physics.
    s->set_trigger(true);
    auto* hit = o->add_component<game::Pounch_Hit>();
    hit->HandNum = hand;
    hit->MainBody = player_obj;
    o->set_active(false);
    return o;
  }

  // Someone standing `at`, tagged `tag` on layer `layer`, with a box body (and a
  // pedestrian's behaviour, asleep, for "Pepol_AI").
  engine::SceneObject* person(engine::Vec3 at, const std::string& tag, int layer = kPeople) {
    // The running number keeps names apart, as in Pepol_AI_1 and then CarAI_2; it counts everyone,
    // not each tag.
    engine::SceneObject* o = world.create_object(tag + "_" + std::to_string(++people_));
    o->set_tag(tag);
    o->set_layer(layer);
    o->set_position(at);
    o->add_component<engine::BoxCollider>()->set_size({0.5f, 1.8f, 0.4f});
    // Half of the 1.8 m height, so `at` is where the feet stand.
    o->get_component<engine::BoxCollider>()->set_center({0, 0.9f, 0});
    if (tag == "Pepol_AI") o->add_component<game::AIPepolCity>()->set_enabled(false);
    return o;
  }

  static std::shared_ptr<engine::AudioClip> clip(float seconds) {
    // The clip is a constant level, and its length is the sample count over the rate: 0.3 s gives
    // 2400 samples.
    const int rate = 8000;
    return engine::AudioClip::from_samples(
        std::vector<float>(static_cast<size_t>(seconds * rate), 0.1f), rate, 1, "test");
  }

  // A gun: `magazine` rounds and `spare` more; a shot sounds for `shot_sound` seconds.
  game::Weapons* gun(int magazine, int spare, float wait = 0.2f, float shot_sound = 0.1f,
                     engine::SceneObject* parent = nullptr) {
    engine::SceneObject* o = parent ? parent->add_child("Gun") : world.create_object("Gun");
    engine::SceneObject* muzzle = o->add_child("ExitPoint");
    auto* source = o->add_component<engine::AudioSource>();
    auto* w = o->add_component<game::Weapons>();
    // Both counts start at `magazine`, so the gun begins full: gun(6, 12) has 6 rounds loaded and
    // 12 spare.
    w->NumBullet = w->BulletsInGun = magazine;
    w->AllBullets = spare;
    w->WhiteForNextShoot = wait;
    w->LimitedBullets = true;
    w->LyHit = engine::LayerMask::all();
    w->ExitPoint = muzzle;
    w->GunSound = source;
    w->ShootSound = clip(shot_sound);
    w->ReloadSound = clip(0.3f);
    w->PikupSound = clip(0.25f);
    return w;
  }

  // Gives the player `w` in slot 1 and draws it.
  void arm(game::Weapons* w) {
    w->GunID = 1;
    // GunID is the index in this list, so slot 0 is left empty and the gun goes in at 1. The whole
    // list is replaced, which drops a gun given earlier; CurrentGuns comes last because it works
    // from the list.
    list->WeaponsLists = {{}, &w->object()};
    list->CurrentGuns();
  }

  // A tap on the screen at `px` (the middle by default), down and up.
  void tap(engine::Vec2 px = {-1, -1}) {
    // A negative x stands for the middle: on an 800 by 600 view the tap lands at 400, 300.
    if (px.x < 0) px = {camera->pixel_rect().z * 0.5f, camera->pixel_rect().w * 0.5f};
    engine::InputEvent e;
    e.type = engine::InputEventType::PointerDown;
    e.pointer = 1;
    e.position = px;
    input->queue(e);
    // Press and release each get a frame of their own, so the game sees the finger down before it
    // lifts. A tap therefore moves the world on by two frames.
    frame();
    e.type = engine::InputEventType::PointerUp;
    input->queue(e);
    frame();
  }

  // Only queues the event. Unlike tap() it runs no frame, so the caller has to step the world
  // before the key counts, and can queue several keys for the same frame.
  void key(engine::Key k, bool down) {
    engine::InputEvent e;
    e.type = down ? engine::InputEventType::KeyDown : engine::InputEventType::KeyUp;
    e.key = k;
    input->queue(e);
  }

  engine::InputSystem* input = nullptr;
  engine::SceneObject* player_obj = nullptr;
  engine::CharacterController* cc = nullptr;
  engine::Animator* anim = nullptr;
  game::Player* player = nullptr;
  game::PlayerShooting* shooting = nullptr;
  game::WeaponsList* list = nullptr;
  engine::Camera* camera = nullptr;
  int people_ = 0;
};

}  // namespace game_test
