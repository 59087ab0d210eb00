#include "content/attach/CombatAttach.h"

#include <array>
#include <memory>
#include <vector>

#include "content/CityLayers.h"
#include "content/attach/ControlStyle.h"
#include "content/city/CityLogicData.h"
#include "content/parts/Parts.h"
#include "content/templates/CharacterRigData.h"
#include "content/templates/ItemData.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/player/Player.h"
#include "game/player/PlayerShooting.h"
#include "game/weapons/Pounch_Hit.h"
#include "game/weapons/WeaponPickupSpot.h"
#include "game/weapons/Weapons.h"
#include "game/weapons/WeaponsList.h"

namespace content {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kGunSoundNear = 8;  // metres within which a shot sounds at full volume
// The arm takes the spine's turn less a quarter turn about its x axis: hanging
// down in the rest pose, it then points where the spine looks.
constexpr Vec3 kArmAlongSpine{-90, 0, 0};
// The gun in the hand points along the fingers, down the hand's -y.
constexpr Vec3 kGunAlongHand{90, 0, 0};
// Slots of the player's list: the fists, the pistol, the sub-machine gun, the shotgun.
const std::array<const char*, 4> kGunBySlot = {"", "Gun_Pistol", "Gun_SMG", "Gun_Shotgun"};

// ---- Icons ------------------------------------------------------------------------------

struct Px {
  int x0, y0, x1, y1;  // pixels, from the top left, end exclusive
};

// A white silhouette on a clear ground, 64 x 32 pixels.
std::shared_ptr<engine::Texture> silhouette(const char* name, std::initializer_list<Px> parts) {
  const int w = 64, h = 32;
  auto tex = engine::Texture::create(w, h);
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 0);
  for (const Px& p : parts)
    for (int y = p.y0; y < p.y1; ++y)
      for (int x = p.x0; x < p.x1; ++x) {
        uint8_t* c = &px[static_cast<size_t>((y * w + x) * 4)];
        c[0] = c[1] = c[2] = c[3] = 255;
      }
  tex->update(px.data());
  tex->name = name;
  return tex;
}

std::shared_ptr<engine::Texture> fist_icon() {
  static auto t = silhouette("Icon_Fist", {{22, 6, 44, 26}, {18, 10, 22, 24}, {44, 12, 48, 22}});
  return t;
}

std::vector<std::shared_ptr<engine::Texture>> gun_icons() {
  static const std::vector<std::shared_ptr<engine::Texture>> icons = {
      fist_icon(), silhouette("Icon_Pistol", {{12, 8, 52, 15}, {14, 15, 24, 28}, {24, 15, 30, 20}}),
      silhouette("Icon_SMG", {{6, 9, 58, 15}, {28, 15, 34, 30}, {14, 15, 22, 26}}),
      silhouette("Icon_Shotgun", {{4, 11, 60, 15}, {2, 11, 16, 22}, {30, 15, 42, 19}})};
  return icons;
}

// ---- Buttons ------------------------------------------------------------------------------

// A control of the on-foot panel, `at` canvas units in from the lower right
// corner, calling `method` (with `arg`) on the player when pressed.
engine::UiButton* fight_button(SceneObject* b, SceneObject* player, const char* method,
                               engine::MethodArg arg, Vec2 at, const char* caption) {
  if (!b) return nullptr;
  place_control(b, {1, 0}, at, {110, 110});
  style_control(b, caption);
  make_adjustable(b, "Canvas_ControllerPlayer." + b->name());
  auto* button = b->get_component<engine::UiButton>();
  if (!button) button = b->add_component<engine::UiButton>();
  // A press, not a click: a blow lands as the finger goes down, and the fire
  // button fires at once and keeps firing while held.
  button->on_press = {player, method, std::move(arg)};
  return button;
}

SceneObject* weapon_icon(SceneObject* hud, game::WeaponsList& list) {
  SceneObject* o = hud ? hud->find_child("WeaponIcon") : nullptr;
  if (!o) return nullptr;
  place_control(o, {1, 1}, {240, 96}, {96, 48});
  auto* img = o->get_component<engine::UiImage>();
  if (!img) img = o->add_component<engine::UiImage>();
  img->color = {1, 1, 1, 0.9f};
  img->raycast_target = false;
  img->sprite = list.PounchIcon;
  list.Img = img;
  return o;
}

}  // namespace

// ---- Templates ----------------------------------------------------------------------------

void attach_weapon_template(engine::World& world, SceneObject* root) {
  // Effects are no weapons (sparks and blood get their own behaviour).
  if (root->get_component<EffectData>()) return;
  auto* d = root->get_component<WeaponData>();
  if (!d) return;
  auto* w = root->add_component<game::Weapons>();
  w->PickupGun = d->PickupGun;
  w->GunID = d->GunID;
  w->MaxDis = d->MaxDis;
  w->LyHit = masks::weapon_hit();
  w->WhiteForNextShoot = d->WhiteForNextShoot;
  w->LimitedBullets = d->LimitedBullets;
  w->NumBullet = d->NumBullet;
  w->BulletsInGun = d->NumBullet;
  w->AllBullets = d->AllBullets;
  w->ExitPoint = d->ExitPoint;
  if (d->MuzzleFlash) w->MuzzleFlash = d->MuzzleFlash->get_component<engine::ParticleSystem>();
  if (auto* source = root->get_component<engine::AudioSource>()) {
    source->spatial_blend = 1;
    source->min_distance = kGunSoundNear;
    w->GunSound = source;
  }
  w->ShootSound = parts::sound_clip(d->ShootSound);
  w->ReloadSound = parts::sound_clip(d->ReloadSound);
  w->PikupSound = parts::sound_clip(d->PikupSound);
  w->Spark = world.find_template("Fx_Spark");
  w->Bloods = world.find_template("Fx_Blood");
  if (root->name() == "Baton") {
    auto* butt = root->add_component<game::Gun_Botom>();
    butt->HandNum = 3;
  }
}

void attach_limb_volumes(SceneObject* root, const std::string& kind) {
  auto* rig = root->get_component<CharacterRigData>();
  if (!rig) return;
  auto add = [root](const engine::Ref<SceneObject>& limb, int hand) {
    if (!limb) return;
    auto* hit = limb->add_component<game::Pounch_Hit>();
    hit->HandNum = hand;
    hit->MainBody = root;
  };
  int hand = 1;
  for (const auto& fist : rig->PounchBones) add(fist, hand++);
  if (kind != "Player") return;
  hand = 3;
  for (const auto& kick : rig->LegsBones) add(kick, hand++);
}

// ---- The player -------------------------------------------------------------------------

void attach_player_combat(engine::World& world, const PlaySceneParts& p, SceneObject* panel,
                          game::Player& player) {
  SceneObject* o = p.player;
  auto* rig = o->get_component<CharacterRigData>();
  if (rig) {
    player.PounchBones = rig->PounchBones;
    player.LegsBones = rig->LegsBones;
  }
  player.lyAttackPounch = masks::attack_punch();

  auto* shooting = o->add_component<game::PlayerShooting>();
  shooting->armBoneOffset = shooting->LowerArmBoneOffset = shooting->RightHandBoneOffset =
      kArmAlongSpine;

  auto* list = o->add_component<game::WeaponsList>();
  if (rig && rig->GunPos) {
    list->GunPos = rig->GunPos;
    rig->GunPos->set_local_euler(kGunAlongHand);
  }
  list->WeaponsLists.assign(kGunBySlot.size(), {});
  for (const char* name : kGunBySlot) list->ListGunInst.push_back(world.find_template(name));
  list->WeaponIcons = gun_icons();
  list->PounchIcon = fist_icon();
  SceneObject* hud = p.ui_root ? p.ui_root->find_child("HUD") : nullptr;
  weapon_icon(hud, *list);
  if (SceneObject* txt = hud ? hud->find_child("TxtCountBull") : nullptr)
    list->TxtCountBull = txt->get_component<engine::UiText>();

  if (!panel) return;
  // The fight buttons stand in a row above the run, jump and crouch buttons;
  // fire and reload above them, under the look-back button.
  struct Blow {
    const char* button;
    const char* method;
    int arg;
    float x;
    const char* caption;
  };
  const Blow blows[4] = {{"BtnPunch1", "BtnPunchs", 1, 60, "JAB"},
                         {"BtnPunch2", "BtnPunchs", 2, 180, "HOOK"},
                         {"BtnKick6", "BtnLegsHit", 6, 300, "KICK"},
                         {"BtnKick7", "BtnLegsHit", 7, 420, "SWEEP"}};
  for (const Blow& b : blows) {
    SceneObject* btn = panel->find_child(b.button);
    if (!fight_button(btn, o, b.method, b.arg, {b.x, 180}, b.caption)) continue;
    player.CombatBtns.push_back(btn);
    btn->set_active(false);  // shown while a fist-fight target is set
  }
  if (SceneObject* fire = panel->find_child("ShootBtns")) {
    player.BtnShoot = shooting->ShootBtn =
        fight_button(fire, o, "ShootBtns", {}, {60, 300}, "FIRE");
    fire->set_active(false);  // shown while aiming
  }
  if (SceneObject* reload = panel->find_child("Reloadbtn")) {
    player.BtnReload = fight_button(reload, o, "Reloadbtn", {}, {180, 300}, "RELOAD");
    reload->set_active(false);  // shown while a gun is drawn
  }
  // Outside a fight: run, jump, crouch and the next weapon.
  for (const char* n : {"BtnSpeed", "BtnJump", "BtnSit"})
    if (SceneObject* b = panel->find_child(n)) player.NormalsBtns.push_back(b);
  if (SceneObject* next = panel->find_child("BtnNextWeapon")) {
    fight_button(next, o, "CurrentGuns", {}, {420, 60}, "WEAPON");
    player.NormalsBtns.push_back(next);
  }
}

// ---- The city ---------------------------------------------------------------------------

void attach_weapon_spot(engine::World& world, SceneObject* marker) {
  auto* m = marker ? marker->get_component<CityMarkerData>() : nullptr;
  if (!m || m->kind != "WeaponSpot") return;
  auto* spot = marker->add_component<game::WeaponPickupSpot>();
  spot->PickupTemplate = world.find_template(m->value);
}

}  // namespace content
