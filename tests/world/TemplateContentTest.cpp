// Every object template instantiates with the parts the game's behaviours expect.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "content/CityLayers.h"
#include "content/templates/CarRigData.h"
#include "content/templates/CharacterRigData.h"
#include "content/templates/ItemData.h"
#include "content/templates/Templates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/Wheels_Bad.h"

namespace content {
namespace {

using engine::SceneObject;

// Instantiates the object templates in a small world and checks the parts that game behaviours
// reach through their rig and data components. make() looks a template up by name and places a
// copy, and the tests then follow the references in that copy. Cars, people and guns are
// table-driven: a case struct holds the expected values, a fixture derived from Templates receives
// one case at a time, and one test body runs for each row. References are also checked to lead
// into the copy itself, since two cars sharing a wheel or door would disturb each other.
class Templates : public ::testing::Test {
 protected:
  Templates() { fx.world->load_scene_now("MainMenu"); }
  SceneObject* make(const std::string& name) {
    SceneObject* t = fx.world->find_template(name);
    // An unknown name gives null, which the table-driven tests catch with ASSERT_NE, so a missing
    // template is reported as a failure instead of a crash.
    if (!t) return nullptr;
    // The quaternion is the identity, w first. Copies stand away from the origin, so positions
    // have to be compared relative to the object or in local space.
    return fx.world->instantiate(*t, {10, 0, 10}, engine::Quat(1, 0, 0, 0));
  }
  ContentWorld fx;
};

TEST_F(Templates, every_listed_template_exists) {
  for (const auto& names : {car_template_names(), person_template_names(), item_template_names()})
    for (const std::string& n : names) EXPECT_NE(fx.world->find_template(n), nullptr) << n;
}

struct CarCase {
  const char* name;
  const char* tag;
  // Expected number of doors; 0 is valid, as for the bus, and then the door loop does not run.
  int doors;
  bool driver_seat;  // traffic and emergency cars carry a point for pooled drivers
  // Whether the rig must have an AlarmLight. Cars without a beacon must leave it empty.
  bool beacon;
};

// Templates supplies the world and make(), the parameter interface supplies GetParam().
class CarTemplates : public Templates, public ::testing::WithParamInterface<CarCase> {};

TEST_P(CarTemplates, car_has_its_wheels_doors_seats_lights_sensor_and_tagged_colliders) {
  const CarCase& c = GetParam();
  SceneObject* car = make(c.name);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->tag(), c.tag);
  EXPECT_EQ(car->layer(), layer::Vehicles);
  auto* rig = car->get_component<CarRigData>();
  ASSERT_NE(rig, nullptr);
  // The order is fixed: front left, front right, rear left, rear right. The comparisons by index
  // further down rely on it.
  const char* wheels[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
  ASSERT_EQ(rig->Wheels.size(), 4u);
  ASSERT_EQ(rig->WheelTransform.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rig->Wheels[i]->name(), wheels[i]);
    EXPECT_GE(rig->WheelTransform[i]->child_count(), 1) << "the tyre mesh is the first child";
    // A tyre on each wheel, with its own meshes, bang and a rim smaller than the tyre.
    auto* tyre = rig->Wheels[i]->get_component<game::Wheels_Bad>();
    ASSERT_NE(tyre, nullptr) << wheels[i];
    // The tyre must point at the collider on its own wheel object; a link copied from another
    // corner would fail here.
    EXPECT_EQ(tyre->ThisWheel.get(), rig->Wheels[i]->get_component<engine::WheelCollider>());
    EXPECT_EQ(tyre->WheelTrans.get(), rig->WheelTransform[i].get());
    EXPECT_EQ(tyre->WheelTransAI.get(), rig->AIWheels[i].get());
    ASSERT_NE(tyre->GetAudioSource.get(), nullptr);
    EXPECT_EQ(tyre->GetAudioSource->clip->name(), "tyre_burst");
    EXPECT_GT(tyre->PancharRadius, 0);
    // With the check above, the rim radius lies strictly between zero and the wheel's radius, so a
    // burst tyre sinks but still rolls on something.
    EXPECT_LT(tyre->PancharRadius, tyre->ThisWheel->radius);
    EXPECT_GT(tyre->SpeedPanchar, 0);
    EXPECT_LT(tyre->WheelExtremumSlip, 1) << "a burst tyre grips less";
  }
  // Front wheels ahead of the rear ones, left ones on the left.
  EXPECT_GT(rig->Wheels[0]->local_position().z, rig->Wheels[2]->local_position().z);
  EXPECT_LT(rig->Wheels[0]->local_position().x, rig->Wheels[1]->local_position().x);
  // A two-door car uses the first two names, so the front doors must come first in the rig.
  const char* doors[4] = {"Door_FL", "Door_FR", "Door_BL", "Door_BR"};
  ASSERT_EQ(rig->Doors.size(), static_cast<size_t>(c.doors));
  ASSERT_EQ(rig->DoorsMainBones.size(), static_cast<size_t>(c.doors));
  for (int i = 0; i < c.doors; ++i) {
    EXPECT_EQ(rig->Doors[i]->name(), doors[i]);
    EXPECT_EQ(rig->DoorsMainBones[i]->name(), std::string(doors[i]) + "_Bone");
    // The panel has to be the first child of the door bone, since it is fetched by index and not
    // by name.
    SceneObject* panel = rig->DoorsMainBones[i]->child(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tag(), "CollObj");
    // The marker's forward axis points out of the car's side.
    float out = glm::dot(rig->Doors[i]->forward(), rig->Doors[i]->position() - car->position());
    // The dot product is positive when the marker faces away from the car's centre. The offset is
    // taken from the car's position, so the place where the copy stands cancels out.
    EXPECT_GT(out, 0) << doors[i];
  }
  ASSERT_TRUE(rig->ChairPos);
  // Four entry points are expected on each car, whatever its number of doors; even the bus has
  // them.
  EXPECT_EQ(rig->DriverPathsEnter.size(), 4u);
  for (auto& p : rig->DriverPathsEnter)
    EXPECT_FALSE(p->active_self()) << "entry points wait inactive";
  ASSERT_TRUE(rig->ColliderAI);
  EXPECT_EQ(rig->ColliderAI->tag(), c.tag);
  // An empty list passes: the rule covers the colliders that are there, which must share the car's
  // tag and start inactive.
  for (auto& pro : rig->ColliderPro) {
    EXPECT_EQ(pro->tag(), c.tag);
    EXPECT_FALSE(pro->active_self());
  }
  EXPECT_EQ(rig->BackLights.size(), 2u);
  EXPECT_TRUE(rig->BrakeLight);
  EXPECT_TRUE(rig->ReverseLight);
  EXPECT_EQ(rig->FrontLights.size(), 2u);
  ASSERT_TRUE(rig->SensorColl);
  EXPECT_EQ(rig->SensorColl->tag(), "SensorColl");
  // Deformation bones: three across the front and the back, two a side, two under the roof,
  // each alone in a centimetre socket whose +z points into the body.
  ASSERT_EQ(rig->Bones.size(), 12u);
  for (const auto& bone : rig->Bones) {
    ASSERT_TRUE(bone);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(bone->name().rfind("DmgBone.", 0), 0u) << bone->name();
    EXPECT_FLOAT_EQ(bone->parent()->local_scale().x, 0.01f);
  }
  // The reference is turned into a bool, so a point that should not be there fails as surely as a
  // missing one.
  EXPECT_EQ(static_cast<bool>(rig->DriverSeatPoint), c.driver_seat);
  EXPECT_EQ(static_cast<bool>(rig->AlarmLight), c.beacon);
}

// Each row becomes a test of its own, named after its template. gtest wants such names unique and
// made of letters, digits and underscores, so template names must keep to that. Parked cars have
// the tag Car and no driver point.
INSTANTIATE_TEST_SUITE_P(AllCars, CarTemplates,
                         ::testing::Values(CarCase{"Car_Sedan", "CarAI", 4, true, false},
                                           CarCase{"Car_Hatch", "CarAI", 2, true, false},
                                           CarCase{"Car_Coupe", "CarAI", 2, true, false},
                                           CarCase{"Car_Taxi", "CarAI", 4, true, false},
                                           CarCase{"Car_PolicePatrol", "CarAI", 4, true, true},
                                           CarCase{"PoliceCar", "Car_AI_Police", 4, true, true},
                                           CarCase{"Ambulance", "Car_AI_Ambu", 2, true, true},
                                           CarCase{"Bus", "CarAI", 0, true, false},
                                           CarCase{"Truck", "CarAI", 2, true, false},
                                           CarCase{"Car_Sedan_Parked", "Car", 4, false, false},
                                           CarCase{"Car_Hatch_Parked", "Car", 2, false, false},
                                           CarCase{"Car_Taxi_Parked", "Car", 4, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Templates, a_copied_car_points_to_its_own_doors_and_wheels) {
  SceneObject* a = make("Car_Sedan");
  SceneObject* b = make("Car_Sedan");
  ASSERT_TRUE(a && b);
  auto* ra = a->get_component<CarRigData>();
  auto* rb = b->get_component<CarRigData>();
  // One index serves wheels and doors because the sedan has four of each; a two-door template
  // would run past the end of its door list.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(ra->Wheels[i]->is_child_of(a));
    EXPECT_TRUE(rb->Wheels[i]->is_child_of(b));
    EXPECT_NE(ra->Wheels[i].get(), rb->Wheels[i].get());
    EXPECT_TRUE(ra->Doors[i]->is_child_of(a));
    EXPECT_TRUE(ra->DoorsMainBones[i]->is_child_of(a));
  }
  EXPECT_EQ(ra->Body.get(), a);
  EXPECT_TRUE(ra->SensorColl->is_child_of(a));
  // Instantiating must redirect references from the template's children to those of the copy. A
  // link left on the template would still be non-null, so its origin is tested.
  EXPECT_FALSE(ra->SensorColl->is_template());
}

TEST_F(Templates, motorbike_has_two_wheels_and_both_mounting_points) {
  SceneObject* bike = make("Motorbike");
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(bike->tag(), "Untagged");
  auto* rig = bike->get_component<CarRigData>();
  ASSERT_EQ(rig->Wheels.size(), 2u);
  // The front wheel comes first here too, but with two wheels the rear one is at index 1, not 2.
  EXPECT_GT(rig->Wheels[0]->local_position().z, rig->Wheels[1]->local_position().z);
  ASSERT_EQ(rig->Doors.size(), 2u);
  // The motorbike has no doors: the same list holds its mounting points, left before right.
  EXPECT_EQ(rig->Doors[0]->name(), "Enter_Point_L");
  EXPECT_EQ(rig->Doors[1]->name(), "Enter_Point_R");
  EXPECT_NE(bike->find_child("Farman"), nullptr);
}

struct PersonCase {
  const char* name;
  const char* tag;
  int layer;
  const char* kind;
  // Whether Bons must hold a full set of at least eleven bodies.
  bool ragdoll;
  const char* controller;  // the animator controller the figure plays
};

// Same arrangement as for the cars: make() from Templates, one PersonCase for each run.
class PersonTemplates : public Templates, public ::testing::WithParamInterface<PersonCase> {};

TEST_P(PersonTemplates, person_has_the_figure_hit_volumes_and_animator_of_its_kind) {
  const PersonCase& c = GetParam();
  SceneObject* p = make(c.name);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tag(), c.tag);
  EXPECT_EQ(p->layer(), c.layer);
  auto* rig = p->get_component<CharacterRigData>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->Kind, c.kind);
  auto* skeleton = p->get_component<engine::Skeleton>();
  ASSERT_NE(skeleton, nullptr);
  // These bones must map to objects inside this copy, because a bone still belonging to the
  // template would not move with the figure.
  for (engine::HumanBone b :
       {engine::HumanBone::Hips, engine::HumanBone::Spine, engine::HumanBone::UpperChest,
        engine::HumanBone::Head, engine::HumanBone::RightUpperArm, engine::HumanBone::RightLowerArm,
        engine::HumanBone::RightHand, engine::HumanBone::LeftUpperLeg,
        engine::HumanBone::RightLowerLeg}) {
    SceneObject* bone = skeleton->bone(b);
    ASSERT_NE(bone, nullptr) << engine::human_bone_name(b);
    EXPECT_TRUE(bone->is_child_of(p));
  }
  // The figure is drawn by parts on the bones.
  EXPECT_GE(p->get_components_in_children<engine::MeshRenderer>().size(), 10u);
  EXPECT_TRUE(rig->Head);
  EXPECT_TRUE(rig->RayPos);
  EXPECT_TRUE(rig->BonePelvis);
  // Both sides are bools: a ragdoll needs eleven or more entries, and a figure without one must
  // have fewer, though not necessarily none.
  EXPECT_EQ(rig->Bons.size() >= 11, c.ragdoll);
  for (auto& b : rig->Bons) EXPECT_TRUE(b->is_child_of(p));
  auto* animator = p->get_component<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_TRUE(animator->controller());
  // The controller is named apart from the kind, since they can differ: both workers are of kind
  // Worker but each plays its own controller.
  EXPECT_EQ(animator->controller()->name(), c.controller);
}

// Citizen_1 and Citizen_4 differ in the ragdoll flag alone, so pedestrians are covered with and
// without one. The layers are plain numbers here, so moving a layer means changing these rows.
INSTANTIATE_TEST_SUITE_P(
    AllPeople, PersonTemplates,
    ::testing::Values(PersonCase{"Citizen_1", "Pepol_AI", 17, "Pedestrian", true, "Pedestrian"},
                      PersonCase{"Citizen_4", "Pepol_AI", 17, "Pedestrian", false, "Pedestrian"},
                      PersonCase{"Worker_Laboi", "Pepol_AI", 17, "Worker", true, "Worker_Laboi"},
                      PersonCase{"Worker_Jaro", "Pepol_AI", 17, "Worker", true, "Worker_Jaro"},
                      PersonCase{"CityPolice", "Pepol_AI", 17, "Pedestrian", true, "Pedestrian"},
                      PersonCase{"PoliceHuman", "AI_HPolice", 17, "Officer", true, "PoliceHuman"},
                      PersonCase{"Parastar", "Untagged", 17, "Nurse", false, "Parastar"},
                      PersonCase{"Actor_Friend", "Actor_AI", 18, "Actor", true, "Actor"},
                      PersonCase{"Actor_EnemyGun", "Actor_AI", 18, "Actor", true, "Actor"},
                      PersonCase{"PlayerFigure", "Player", 8, "Player", false, "Player"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Templates, workers_carry_their_job_and_the_player_has_feet_and_limb_volumes) {
  // These strings must equal the jobsName of the city's job points, which the scene tests check
  // for walk points of kinds 3 and 4.
  EXPECT_EQ(make("Worker_Laboi")->get_component<CharacterRigData>()->Jobs, "Laboi");
  EXPECT_EQ(make("Worker_Jaro")->get_component<CharacterRigData>()->Jobs, "Jaro");
  auto* player = make("PlayerFigure")->get_component<CharacterRigData>();
  ASSERT_EQ(player->FootSteps.size(), 2u);
  for (auto& f : player->FootSteps) EXPECT_EQ(f->tag(), "FootStep");
  EXPECT_EQ(player->PounchBones.size(), 2u);
  EXPECT_EQ(player->LegsBones.size(), 2u);
  EXPECT_TRUE(player->GunPos);
}

struct GunCase {
  const char* name;
  // Compared with GunID, NumBullet and AllBullets in that order; being three ints in a row,
  // swapped values would still compile.
  int slot, magazine, spare;
  // A pickup must also lie on the Pickup layer and have a Halo child; for the other guns neither
  // is checked.
  bool pickup;
};

class GunTemplates : public Templates, public ::testing::WithParamInterface<GunCase> {};

TEST_P(GunTemplates, gun_has_its_slot_ammunition_and_muzzle) {
  const GunCase& c = GetParam();
  SceneObject* g = make(c.name);
  ASSERT_NE(g, nullptr);
  auto* d = g->get_component<WeaponData>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GunID, c.slot);
  EXPECT_EQ(d->NumBullet, c.magazine);
  EXPECT_EQ(d->AllBullets, c.spare);
  EXPECT_EQ(d->PickupGun, c.pickup);
  ASSERT_TRUE(d->ExitPoint);
  EXPECT_TRUE(d->ExitPoint->is_child_of(g));
  if (c.pickup) {
    EXPECT_EQ(g->layer(), layer::Pickup);
    EXPECT_NE(g->find_child("Halo"), nullptr);
  }
}

// Each pickup row repeats the numbers of the gun in hand, such as 1, 12, 48 for the pistol, so a
// change to a gun's ammunition belongs in both of its rows.
INSTANTIATE_TEST_SUITE_P(AllGuns, GunTemplates,
                         ::testing::Values(GunCase{"Gun_Pistol", 1, 12, 48, false},
                                           GunCase{"Gun_SMG", 2, 30, 90, false},
                                           GunCase{"Gun_Shotgun", 3, 6, 24, false},
                                           GunCase{"Pickup_Pistol", 1, 12, 48, true},
                                           GunCase{"Pickup_SMG", 2, 30, 90, true},
                                           GunCase{"Pickup_Shotgun", 3, 6, 24, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Templates, effects_say_what_they_are_and_car_parts_fall_on_their_own_layer) {
  // The loop variable hides the fixture's fx inside this loop. make() is a member function and
  // still uses the fixture's world.
  for (const char* fx :
       {"Fx_Spark", "Fx_Blood", "Fx_Smoke", "Fx_Fire", "Fx_Explosion", "Skid_Sound", "Skid_Smoke",
        "Crash_Spark", "Horn", "Water_Splash", "Fx_Rain"}) {
    SceneObject* o = make(fx);
    ASSERT_NE(o, nullptr) << fx;
    EXPECT_NE(o->get_component<EffectData>(), nullptr) << fx;
  }
  EXPECT_GT(make("Fx_Explosion")->get_component<EffectData>()->Radius, 0);
  EXPECT_EQ(make("Bullet_Phys")->tag(), "Bullet");
  for (const char* part : {"Part_Bumper", "Part_Bonnet", "Part_Door", "Part_Wheel"}) {
    SceneObject* o = make(part);
    EXPECT_EQ(o->tag(), "CarDmgObj");
    // Goes from layer number to name, while the last check goes from name to number, so the layer
    // table is used in both directions.
    EXPECT_EQ(fx.world->layers().name(o->layer()), "PartsOfCar");
  }
  EXPECT_EQ(make("Baton")->layer(), fx.world->layers().name_to_layer("Bot_Pol"));
}

}  // namespace
}  // namespace content
