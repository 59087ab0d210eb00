#pragma once
// The car fixture with body damage: twelve deformation bones in centimetre
// sockets (three across the front, three across the back, two a side, two
// under the roof), the cars object's smoke, fire and explosion templates, and
// contacts made up here as the physics would report them.
#include <initializer_list>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/render/ParticleSystem.h"
#include "game/vehicles/CarDamagedBones.h"
#include "game/weapons/Explosions.h"
#include "tests/game/vehicles/CarFixture.h"

namespace game_test {

struct DamagedCar {
  FixtureCar car;
  game::CarDamagedBones* damage = nullptr;
  SceneObject* bone[12] = {};
};

class DamageFixture : public CarFixture {
 protected:
  DamageFixture() {
    for (const char* name : {"Smoke", "Fire"}) {
      SceneObject* t = world.create_template(name);
      t->add_component<engine::ParticleSystem>();
      model->ParticlesDmg.push_back(t);
    }
    SceneObject* blast = world.create_template("Explosion");
    blast->add_component<engine::ParticleSystem>()->play_on_awake = false;
    blast->add_component<game::Explosions>();
    model->ParticlesDmg.push_back(blast);
    wall_obj = wall({0, 1, 50}, {20, 4, 1});
    wall_obj->set_layer(10);
  }

  // A car whose damage sees it on screen, with the game's settings: 1 m/s of contact
  // per point of power here, for round numbers.
  DamagedCar make_damaged_car(Vec3 at, float yaw = 0, const std::string& name = "Car") {
    DamagedCar d;
    d.car = make_car(at, yaw, name);
    SceneObject* holder = d.car.root->add_child("DamageBones");
    struct Spot {
      Vec3 at, inward;
    };
    const Vec3 in_x{1, 0, 0}, in_z{0, 0, 1}, down{0, -1, 0};
    const Spot spots[12] = {
        {{-0.7f, 0.6f, 2.1f}, -in_z}, {{0, 0.6f, 2.1f}, -in_z},  {{0.7f, 0.6f, 2.1f}, -in_z},
        {{-0.7f, 0.6f, -2.1f}, in_z}, {{0, 0.6f, -2.1f}, in_z},  {{0.7f, 0.6f, -2.1f}, in_z},
        {{-0.9f, 0.6f, 1}, in_x},     {{-0.9f, 0.6f, -1}, in_x}, {{0.9f, 0.6f, 1}, -in_x},
        {{0.9f, 0.6f, -1}, -in_x},    {{0, 1.0f, 0.5f}, down},   {{0, 1.0f, -0.5f}, down}};
    d.damage = d.car.root->add_component<game::CarDamagedBones>();
    for (int i = 0; i < 12; ++i) {
      SceneObject* socket = holder->add_child("DmgSocket." + std::to_string(i));
      socket->set_local_position(spots[i].at);
      socket->set_local_rotation(engine::look_rotation(
          spots[i].inward, spots[i].inward.y != 0 ? Vec3(0, 0, 1) : Vec3(0, 1, 0)));
      socket->set_local_scale(Vec3(0.01f));
      d.bone[i] = socket->add_child("DmgBone." + std::to_string(i));
      d.bone[i]->set_local_euler({90, 0, 0});
      d.damage->Bones.push_back(d.bone[i]);
    }
    d.damage->ResistanceBody = 1;
    d.damage->DisNeed = 1.0f;
    d.damage->MaxHitPower = 15;
    d.damage->MaxDmgBones = 60;
    d.damage->MinDmgPower = 20;
    d.damage->IngoreLy = engine::LayerMask::only(27);
    frame();  // its first frame
    d.damage->on_became_visible();
    return d;
  }

  // A contact of the car with `other` at a world point, `speed` m/s head-on.
  engine::Contact contact(SceneObject* other, Vec3 point, float speed) {
    engine::Contact c;
    c.object = other;
    c.root = other->root();
    c.collider = other->get_component<engine::Collider>();
    c.relative_velocity = {0, 0, -speed};
    c.contacts.push_back({point, {0, 0, -1}, 0});
    return c;
  }
  // The front left corner of a car at the origin facing +z.
  static Vec3 front_left() { return {-0.75f, 0.6f, 2.15f}; }

  float depth(SceneObject* bone) const { return bone->local_position().z; }

  SceneObject* wall_obj = nullptr;
};

}  // namespace game_test
