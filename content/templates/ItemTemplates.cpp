/*
 * Builds the prototype objects for weapons, pickups, effects, a placeable bullet and loose broken
 * pieces in a given world. Tables of plain spec rows feed one builder per family, which creates a
 * named template and fills it with data components, visuals, sounds and colliders. The name
 * listing walks the same tables without touching a world, so a row added to a table shows up in
 * both the list and the build. Only the baton and the bullet have no table: their names are
 * written out in the listing and again in their builders, and the two must match.
 */
#include "content/CityLayers.h"
#include "content/attach/Attach.h"
#include "content/parts/Parts.h"
#include "content/templates/ItemData.h"
#include "content/templates/Templates.h"
#include "engine/physics/RigidBody.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Rows are filled by position, so a reordered field shifts the values in gun_specs(). `wait` is
// seconds between shots and `size.z` is the length along the barrel.
struct GunSpec {
  std::string name;
  int slot;
  float wait;
  int magazine, spare;
  Vec3 size;
  bool pickup;
};

// Limited ammunition, range and sound names are not in the spec, so each gun keeps the WeaponData
// defaults for them.
SceneObject* build_gun(engine::World& w, const GunSpec& g) {
  SceneObject* root = w.create_template(g.name);
  auto* d = root->add_component<WeaponData>();
  d->GunID = g.slot;
  d->WhiteForNextShoot = g.wait;
  d->NumBullet = g.magazine;
  d->AllBullets = g.spare;
  d->PickupGun = g.pickup;
  parts::box_visual(root, g.size, {0, 0, g.size.z * 0.3f}, {0.12f, 0.12f, 0.13f});
  parts::audio_source(root, "gunshot");
  SceneObject* muzzle = root->add_child("ExitPoint");
  // The box is centred at 0.3 of the length and reaches half a length further, so 0.8 lands on its
  // front face: for the 0.22 m pistol, 0.066 + 0.11 = 0.176 m.
  muzzle->set_local_position({0, 0.02f, g.size.z * 0.8f});
  d->ExitPoint = muzzle;
  SceneObject* flash = muzzle->add_child("MuzzleFlash");
  parts::particles(flash, "muzzle", {1, 0.85f, 0.4f}, false);
  d->MuzzleFlash = flash;
  if (g.pickup) {
    // The weapon behaviour gives a pickup its 2 m trigger and lights the halo.
    root->set_layer(layer::Pickup);
    SceneObject* halo = root->add_child("Halo");
    parts::point_light(halo, {1, 0.9f, 0.5f}, 3, 1);
    parts::particles(halo, "Halo", {1, 0.9f, 0.5f, 0.8f}, true);
    halo->set_active(false);
  }
  // Comes last, when the data, muzzle and any halo are already on the object.
  attach_item_template(w, root);
  return root;
}

std::vector<GunSpec> gun_specs() {
  std::vector<GunSpec> v = {
      {"Gun_Pistol", 1, 0.4f, 12, 48, {0.05f, 0.12f, 0.22f}, false},
      {"Gun_SMG", 2, 0.1f, 30, 90, {0.06f, 0.16f, 0.4f}, false},
      {"Gun_Shotgun", 3, 0.9f, 6, 24, {0.07f, 0.12f, 0.9f}, false},
  };
  // Walks a copy, because push_back on `v` may reallocate and would invalidate the loop's
  // iterators. The copy also keeps the new rows from being visited in turn.
  for (GunSpec g : std::vector<GunSpec>(v)) {
    // Drops the four characters of "Gun_", so "Gun_Pistol" gives "Pickup_Pistol"; names in the
    // first table need that prefix.
    g.name = "Pickup_" + g.name.substr(4);
    g.pickup = true;
    v.push_back(g);
  }
  // Added after the loop, so these two get no pickup twin. Their ammunition is still counted: 9999
  // spare rounds fill a magazine of 12 833 times.
  v.push_back({"Gun_Police", 1, 0.4f, 12, 9999, {0.05f, 0.12f, 0.22f}, false});
  v.push_back({"Gun_Actor", 1, 0.5f, 12, 9999, {0.05f, 0.12f, 0.22f}, false});
  return v;
}

SceneObject* build_baton(engine::World& w) {
  SceneObject* root = w.create_template("Baton");
  root->set_layer(layer::BotPol);
  auto* d = root->add_component<WeaponData>();
  d->GunID = 0;
  d->LimitedBullets = false;
  d->NumBullet = 0;
  d->AllBullets = 0;
  parts::box_visual(root, {0.04f, 0.04f, 0.6f}, {0, 0, 0.3f}, {0.05f, 0.05f, 0.05f});
  // Wider than the 0.04 m stick, reaching 3 cm past it on each side.
  parts::box_collider(root, {0.1f, 0.1f, 0.6f}, {0, 0, 0.3f}, true);
  attach_item_template(w, root);
  return root;
}

// Three strings come first, so swapping kind and sound in a row still compiles. An empty sound
// means no audio source, and a life of 0 means the effect does not remove itself.
struct EffectSpec {
  std::string name, kind, sound;
  Color colour;
  float life;
  bool loop;
  float radius;
};

SceneObject* build_effect(engine::World& w, const EffectSpec& e) {
  SceneObject* root = w.create_template(e.name);
  auto* d = root->add_component<EffectData>();
  d->Kind = e.kind;
  d->TimeDestroy = e.life;
  d->Loop = e.loop;
  // Kept for explosions too: Fx_Explosion carries 16 here although it gets no collider below.
  d->Radius = e.radius;
  d->Sound = e.sound;
  // Sound-only effects (the skid loop, the horn) have nothing to show.
  if (e.kind != "SkidSound" && e.kind != "Horn") parts::particles(root, e.kind, e.colour, e.loop);
  // An explosion waits for its fuse: its flash, its bang and its blast sphere come when it goes
  // off.
  const bool fused = e.kind == "Explosion";
  if (!e.sound.empty()) parts::audio_source(root, e.sound, e.loop, !fused);
  if (e.radius > 0 && !fused) parts::sphere_collider(root, e.radius, true);
  attach_item_template(w, root);
  return root;
}

// Life and loop are independent: "Skid_Smoke" and "Horn" do not loop, yet with a life of 0 they
// stay until something else removes them.
std::vector<EffectSpec> effect_specs() {
  return {
      {"Fx_Spark", "Spark", "ricochet", {1, 0.8f, 0.3f}, 1.5f, false, 0},
      {"Fx_Blood", "Blood", "flesh_hit", {0.6f, 0.02f, 0.02f}, 1.5f, false, 0},
      {"Fx_Smoke", "Smoke", "", {0.3f, 0.3f, 0.3f}, 0, true, 0},
      {"Fx_Fire", "Fire", "fire_loop", {1, 0.45f, 0.1f}, 0, true, 0},
      {"Fx_Explosion", "Explosion", "explosion", {1, 0.6f, 0.2f}, 4, false, 16},
      {"Skid_Sound", "SkidSound", "skid", {0, 0, 0}, 0, true, 0},
      {"Skid_Smoke", "SkidSmoke", "", {0.8f, 0.8f, 0.8f}, 0, false, 0},
      {"Crash_Spark", "CrashSpark", "crash_1", {1, 0.8f, 0.4f}, 2, false, 0},
      {"Horn", "Horn", "horn", {0, 0, 0}, 0, false, 0},
      {"Water_Splash", "Splash", "splash", {0.7f, 0.8f, 0.9f}, 3, false, 0},
      {"Fx_Rain", "Rain", "rain", {0.6f, 0.65f, 0.75f}, 0, true, 0},
  };
}

// A physical bullet a scene can place: pushed off along its forward axis, it
// leaves at 40 m/s (its push lasts one physics step), slow enough to be seen.
SceneObject* build_bullet(engine::World& w) {
  SceneObject* root = w.create_template("Bullet_Phys");
  root->set_tag("Bullet");
  auto* d = root->add_component<EffectData>();
  d->Kind = "Bullet";
  // At 40 m/s, three seconds allow roughly 120 m of flight.
  d->TimeDestroy = 3;
  parts::rigid_body(root, 1);
  root->get_component<engine::RigidBody>()->set_continuous(true);  // thin walls stop it
  parts::sphere_collider(root, 0.02f);
  parts::box_visual(root, {0.02f, 0.02f, 0.06f}, {}, {0.8f, 0.7f, 0.3f});
  attach_item_template(w, root);
  return root;
}

struct PieceSpec {
  std::string name, tag;
  int layer;
  Vec3 size;
  Color colour;
  float mass;
};

// Broken props and car parts: loose pieces with bodies.
SceneObject* build_piece(engine::World& w, const PieceSpec& p) {
  // Pieces carry no data component and skip attach_item_template, so nothing here limits their
  // lifetime.
  SceneObject* root = w.create_template(p.name);
  root->set_tag(p.tag);
  root->set_layer(p.layer);
  parts::rigid_body(root, p.mass);
  parts::box_visual(root, p.size, {}, p.colour);
  parts::box_collider(root, p.size);
  return root;
}

std::vector<PieceSpec> piece_specs() {
  return {
      {"Hydrant_Broken", "Untagged", layer::Props, {0.3f, 0.5f, 0.3f}, {0.8f, 0.1f, 0.1f}, 20},
      {"Sign_Bent", "Untagged", layer::Props, {0.6f, 0.6f, 0.05f}, {0.9f, 0.9f, 0.9f}, 8},
      {"Part_Bumper", "CarDmgObj", layer::PartsOfCar, {1.7f, 0.25f, 0.2f}, {0.2f, 0.2f, 0.2f}, 10},
      {"Part_Bonnet", "CarDmgObj", layer::PartsOfCar, {1.5f, 0.05f, 1.1f}, {0.6f, 0.6f, 0.6f}, 15},
      {"Part_Door", "CarDmgObj", layer::PartsOfCar, {0.06f, 0.9f, 1.0f}, {0.6f, 0.6f, 0.6f}, 20},
      {"Part_Wheel",
       "CarDmgObj",
       layer::PartsOfCar,
       {0.25f, 0.68f, 0.68f},
       {0.08f, 0.08f, 0.08f},
       15},
  };
}

}  // namespace

// Lists guns before effects, which is not the build order.
std::vector<std::string> item_template_names() {
  std::vector<std::string> names;
  for (const GunSpec& g : gun_specs()) names.push_back(g.name);
  names.push_back("Baton");
  for (const EffectSpec& e : effect_specs()) names.push_back(e.name);
  names.push_back("Bullet_Phys");
  for (const PieceSpec& p : piece_specs()) names.push_back(p.name);
  return names;
}

void build_item_templates(engine::World& world) {
  // The effects first: the guns name the spark and the blood their shots leave.
  for (const EffectSpec& e : effect_specs()) build_effect(world, e);
  for (const GunSpec& g : gun_specs()) build_gun(world, g);
  build_baton(world);
  build_bullet(world);
  for (const PieceSpec& p : piece_specs()) build_piece(world, p);
}

}  // namespace content
