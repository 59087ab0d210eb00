#include "content/attach/Attach.h"
#include "content/attach/CombatAttach.h"
#include "content/attach/DamageAttach.h"
#include "content/attach/HitAttach.h"
#include "content/attach/PopulationAttach.h"
#include "content/attach/VehicleAttach.h"

namespace content {

void attach_car_template(engine::World& world, engine::SceneObject* root, const std::string& role) {
  if (role != "Motorbike") attach_car_record(world, root, role);
  attach_population_car(world, root, role);
  if (role != "Motorbike") attach_tyres(root);
  attach_car_damage(world, root, role);
  // CarsInfoController and CarDamagedBones on every car; CarAiBasic on traffic cars and
  // AIDeriverPoints on their DriverSeatPoint; AI_PoliceCar, AI_Ambulanse with their sensors;
  // Wheels_Bad on the wheels; Motor_controller_Infos on the motorbike.
}

void attach_person_template(engine::World& world, engine::SceneObject* root,
                            const std::string& kind) {
  attach_population_person(world, root, kind);
  attach_limb_volumes(root, kind);
  // AIPepolCity on pedestrians and workers, AI_PoliceHuman on officers, AI_Parstar on nurses,
  // Actors_AI on mission actors, Pounch_Hit on every fist, BodyDead on ragdolls.
}

void attach_item_template(engine::World& world, engine::SceneObject* root) {
  attach_weapon_template(world, root);
  attach_hit_effect(root);
  attach_bullet(world, root);
  attach_damage_effect(world, root);
  // Weapons, Gun_Botom, Bullet_Spark, Bullets, Explosions and the effect behaviours go here.
}

}  // namespace content
