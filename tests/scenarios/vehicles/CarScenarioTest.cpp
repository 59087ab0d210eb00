// Taking a parked car in the city, driving it and leaving it, through taps
// and the driving panel's buttons exactly as a player would.
#include "content/CityLayers.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/population/AiControl.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarDoorsInfo.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/Placing.h"
#include "tests/scenarios/PlayRun.h"
#include "tests/scenarios/vehicles/HeadRoom.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

// Counts what a car touches besides the street under its wheels.
class Bumps : public engine::Behaviour {
  ENGINE_COMPONENT(Bumps)
 public:
  int count = 0;
  void on_contact_begin(const engine::Contact& c) override {
    if (c.object && c.object->layer() != content::layer::Ground) ++count;
  }
};

class CarScenario : public PlayRun {
 protected:
  void SetUp() override {
    start_in_city();
    SceneObject* cars = world.find_with_tag("CarsController");
    model = cars ? cars->get_component<game::CarController>() : nullptr;
    ASSERT_NE(model, nullptr);
    car = parked_car_near({485, 0, 100});  // faces a long straight street
    ASSERT_NE(car, nullptr);
  }

  game::CarsInfoController* parked_car_near(Vec3 at) {
    game::CarsInfoController* best = nullptr;
    for (auto* info : world.find_components<game::CarsInfoController>()) {
      const float d = engine::distance(info->object().position(), at);
      if (d < 8 && (!best || d < engine::distance(best->object().position(), at))) best = info;
    }
    return best;
  }

  // The player stands `metres` out of the car's left side, facing it.
  void stand_left_of_car(float metres) {
    scenario::stand_left_of(*player_obj, car->object(), metres);
    simulate(1.5f);  // the camera swings round behind
  }

  // Taps the car on the screen and accepts.
  void tap_car_and_accept() {
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->Cm);
    const Vec3 px = camera->Cm->world_to_screen_point(car->object().position() + Vec3(0, 0.9f, 0));
    const std::string at =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at);
    simulate(0.1f);
    ASSERT_TRUE(player->RequastEnterCar) << "the tap reached the car";
    script("+1 click SetAcceptEnterCarBtn");
    simulate(0.1f);
    ASSERT_TRUE(player->GoinToCar);
  }

  void take_car() {
    stand_left_of_car(5);
    tap_car_and_accept();
    ASSERT_TRUE(run_until(20, [&] { return player->drivering && player->endingEnterCar; }))
        << "seated and the door shut";
    simulate(0.5f);
  }

  SceneObject* panel(const char* name) { return world.find_by_name(name); }

  // The city's traffic and crowd removed and kept away, as a level clears the streets.
  void clear_the_streets() {
    auto* population = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
    population->RemoveAllAI();
    population->set_enabled(false);
  }

  // Puts a fresh car of the template where the first parked car stood (that one gone).
  SceneObject* park_model_here(const char* template_name) {
    if (!spot_taken_) {
      spot_ = car->object().position();
      heading_ = car->object().rotation();
      world.destroy(&car->object());
      spot_taken_ = true;
    }
    SceneObject* tpl = world.find_template(template_name);
    if (!tpl) return nullptr;
    SceneObject* fresh = world.instantiate(*tpl, spot_, heading_);
    simulate(1);
    car = fresh->get_component<game::CarsInfoController>();
    return car ? fresh : nullptr;
  }

  static constexpr const char* kParkedModels[3] = {"Car_Sedan_Parked", "Car_Hatch_Parked",
                                                   "Car_Taxi_Parked"};

  game::CarController* model = nullptr;
  game::CarsInfoController* car = nullptr;

 private:
  bool spot_taken_ = false;
  Vec3 spot_{0, 0, 0};
  engine::Quat heading_{1, 0, 0, 0};
};

TEST_F(CarScenario, TappingAParkedCarWalksThePlayerToTheNearerDoorAndSeatsHim) {
  take_car();
  EXPECT_TRUE(model->enabled());
  EXPECT_EQ(model->DriverCar.get(), &car->object());
  EXPECT_TRUE(car->InCar);
  EXPECT_EQ(player->CarDoor->name(), "Door_FL") << "the door on the player's side";
  EXPECT_EQ(player_obj->parent(), &car->object());
  EXPECT_TRUE(world.find_by_name("Driver_UI") != nullptr);
  EXPECT_EQ(world.find_by_name("Canvas_ControllerPlayer"), nullptr)
      << "the on-foot panel is hidden";
  EXPECT_TRUE(camera->CarCam);
}

TEST_F(CarScenario, WithItsRightDoorBlockedThePlayerWalksRoundToTheLeftDoor) {
  SceneObject& c = car->object();
  SceneObject* crate = world.create_object("Crate");
  crate->set_position_and_rotation(c.position() + c.right() * 1.6f + engine::Vec3(0, 0.6f, 0),
                                   c.rotation());
  crate->add_component<engine::BoxCollider>()->set_size({0.4f, 1.2f, 2.4f});
  // On the blocked side, a little ahead of the bonnet.
  Vec3 spot = c.position() + c.right() * 3.5f + c.forward() * 4.0f;
  spot.y = player_obj->position().y;
  player_obj->set_position(spot);
  Vec3 to = c.position() - spot;
  to.y = 0;
  player_obj->set_rotation(engine::look_rotation(to));
  simulate(1.5f);
  tap_car_and_accept();
  EXPECT_EQ(player->CarDoor->name(), "Door_FL");
  EXPECT_FALSE(player->GetDriverPathsEnter.empty()) << "the car is in the way: walk round it";
  bool went_round = false;
  ASSERT_TRUE(run_until(30, [&] {
    went_round = went_round || player->TargetPointDriver;
    return player->drivering && player->endingEnterCar;
  })) << "seated after walking round";
  EXPECT_TRUE(went_round);
  EXPECT_EQ(player->CarDoor->name(), "Door_FL");
}

TEST_F(CarScenario, ThroughADoorLeftOpenThePlayerClimbsInAndPullsItShut) {
  SceneObject* hinge = car->DoorsMainBones[0].get();
  ASSERT_NE(hinge, nullptr);
  car->AddCarDoorInfo_Actors(hinge);
  auto* door = hinge->get_component<game::CarDoorsInfo>();
  ASSERT_NE(door, nullptr);
  door->OpeningDoorActive(car->OpenRot);
  ASSERT_TRUE(run_until(5, [&] { return door->OpenDoor; })) << "the left front door stands open";
  take_car();
  EXPECT_TRUE(model->enabled()) << "seated at the wheel, driving";
  EXPECT_EQ(player_obj->parent(), &car->object());
  EXPECT_TRUE(run_until(2, [&] { return !door->OpenDoor; })) << "and the door shut behind him";
}

TEST_F(CarScenario, GasBrakeAndReverseOnAStraightStreet) {
  take_car();
  auto* cam = world.main_camera_object()->get_component_in_children<engine::Camera>();
  script("+1 press BtnGas\n+481 release BtnGas");
  simulate(8.1f);
  const int after_gas = model->ShowSpeed;
  EXPECT_GT(after_gas, 60) << "eight seconds of gas";
  EXPECT_LT(after_gas, car->TopSpeed);
  EXPECT_GT(cam->field_of_view, 45.3f) << "the view widens with speed";
  script("+1 press BtnBrake");
  EXPECT_TRUE(run_until(6, [&] { return model->ShowSpeed == 0; })) << "braking stops the car";
  simulate(2.5f);  // still holding the brake: reverse
  EXPECT_TRUE(model->Reversingbol);
  const float backwards = glm::dot(car->Rb->velocity(), car->object().forward()) * 3.6f;
  EXPECT_LT(backwards, -3);
  script("+1 release BtnBrake");
  simulate(0.5f);
  EXPECT_FALSE(model->Braking);
}

TEST_F(CarScenario, LeavingAtAStandstillPutsThePlayerBackOnFoot) {
  take_car();
  script("+1 click BtnExit");
  simulate(0.2f);
  EXPECT_FALSE(model->enabled());
  EXPECT_FLOAT_EQ(model->SidWay, car->SetSidWay) << "the car's own steering limit is back";
  ASSERT_TRUE(run_until(10, [&] { return player->ExitComp && !player->ExitCarBool_L; }));
  EXPECT_FALSE(player->drivering);
  EXPECT_NE(player_obj->parent(), &car->object());
  EXPECT_NE(world.find_by_name("Canvas_ControllerPlayer"), nullptr) << "the on-foot panel is back";
  EXPECT_EQ(world.find_by_name("Driver_UI"), nullptr);
  EXPECT_FALSE(camera->CarCam);
  EXPECT_GT(engine::distance(player_obj->position(), car->object().position()), 1.0f);
  // Handed back parked with its brakes on: no jitter, no creep.
  const Vec3 parked = car->object().position();
  simulate(2);
  EXPECT_LT(engine::distance(car->object().position(), parked), 0.02f);
}

TEST_F(CarScenario, AtSpeedThePlayerJumpsOut) {
  take_car();
  script("+1 press BtnGas");
  ASSERT_TRUE(run_until(15, [&] { return model->ShowSpeed >= 50; }));
  script("+1 release BtnGas\n+2 click BtnExit");
  simulate(0.2f);
  EXPECT_TRUE(player->JumpExitCar);
  EXPECT_TRUE(run_until(10, [&] { return player->ExitComp && !player->drivering; }));
  EXPECT_NE(player_obj->parent(), &car->object());
}

TEST_F(CarScenario, DivingOutAt100ThePlayerFliesOnWithTheCarRollsAndGetsUp) {
  // An empty street, as a level clears it: a car waiting in the lane ahead would stop him.
  clear_the_streets();
  take_car();
  script("+1 press BtnGas");
  ASSERT_TRUE(run_until(20, [&] { return model->ShowSpeed >= 100; }));
  script("+1 release BtnGas\n+2 click BtnExit");
  ASSERT_TRUE(run_until(0.2f, [&] { return player->JumpExitCar; }));
  EXPECT_EQ(panel("Driver_UI"), nullptr) << "the driving controls leave as the dive starts";
  ASSERT_TRUE(run_until(0.5f, [&] { return player_obj->parent() != &car->object(); }));
  const Vec3 out = player_obj->position();

  auto* physics = world.system<engine::PhysicsWorld>();
  const int ground = world.layers().name_to_layer("Ground");
  auto feet_up = [&] {
    const Vec3 p = player_obj->position();
    auto hit =
        physics->raycast(p + Vec3(0, 2, 0), Vec3(0, -1, 0), 12, engine::LayerMask::only(ground));
    return hit ? p.y - hit->point.y : 100.0f;
  };
  SceneObject* hips = player->Anim->humanoid_bone(engine::HumanBone::Hips);
  ASSERT_NE(hips, nullptr);
  float after_half_second = 0, highest = 0;
  bool tumbled = false, head_over_heels = false, panel_back_early = false;
  int frame = 0;
  ASSERT_TRUE(run_until(10, [&] {
    if (++frame == 30) after_half_second = engine::distance(player_obj->position(), out);
    highest = std::max(highest, feet_up());
    tumbled = tumbled || player->Anim->current_state(0).is_name("Tumble");
    head_over_heels = head_over_heels || glm::dot(hips->up(), Vec3(0, 1, 0)) < -0.5f;
    panel_back_early = panel_back_early || (panel("Driver_UI") != nullptr);
    return player->ExitComp && !player->JumpExitCar;
  })) << "back on his feet";
  EXPECT_GT(after_half_second, 8) << "half a second out he still flies on at the car's speed";
  Vec3 rolled = player_obj->position() - out;
  rolled.y = 0;
  EXPECT_GT(glm::length(rolled), 25) << "and rolls far along the street before he stops";
  EXPECT_GT(glm::dot(rolled, car->object().forward()), 0) << "the way the car went";
  EXPECT_TRUE(tumbled);
  EXPECT_TRUE(head_over_heels) << "rolling head over heels";
  EXPECT_LT(highest, 1.5f) << "thrown along the street, not up into the air";
  EXPECT_FALSE(panel_back_early) << "the driving panel stays away";
  EXPECT_FALSE(player->Tumbling);
  EXPECT_TRUE(player->Anim->current_state(0).is_name("Idle&Move")) << "standing again";
  EXPECT_LT(feet_up(), 0.1f);
  EXPECT_NE(panel("Canvas_ControllerPlayer"), nullptr) << "the on-foot panel is back";
  EXPECT_FALSE(camera->CarCam);
}

TEST_F(CarScenario, AtSpeedTheSteeringFollowsTheNarrowerLimit) {
  take_car();
  script("+1 press BtnGas");
  ASSERT_TRUE(run_until(15, [&] { return model->ShowSpeed >= 88; }));
  script("+1 release BtnGas\n+2 press BtnLeft\n+20 release BtnLeft");
  simulate(0.2f);
  ASSERT_GT(model->carSpeed, 80);
  ASSERT_LT(model->carSpeed, 110);
  EXPECT_FLOAT_EQ(model->SidWay, car->SetSidWay - 7);
  EXPECT_LT(model->Wheels[0]->steer_angle, 0) << "steering left";
  EXPECT_GE(model->Wheels[0]->steer_angle, -(car->SetSidWay - 7) * 1.05f);
  simulate(1);
}

TEST_F(CarScenario, TheHandBrakeInATurnAt60SlidesTheTail) {
  take_car();
  script("+1 press BtnGas");
  ASSERT_TRUE(run_until(15, [&] { return model->ShowSpeed >= 60; }));
  script("+1 release BtnGas\n+1 press BtnLeft\n+10 press BtnHandBrake");
  float widest = 0;  // degrees between the heading and the way the car travels
  run_until(1.2f, [&] {
    engine::Vec3 v = car->Rb->velocity();
    engine::Vec3 f = car->object().forward();
    v.y = f.y = 0;
    if (glm::length(v) > 1) widest = std::max(widest, engine::angle(v, f));
    return false;
  });
  script("+1 release BtnHandBrake\n+1 release BtnLeft\n+2 press BtnBrake");
  EXPECT_GT(widest, 15) << "the rear steps out";
  simulate(3);
}

TEST_F(CarScenario, AtFullLockAt120EachParkedModelSlidesAndLosesSpeed) {
  // Each model the city parks, in turn where the first stands: north up the city's east
  // edge to 120 km/h, then the wheel hard right onto the open ground beyond it, the gas
  // still held. Sliding tyres cost speed: the car must not drive on faster through it.
  // The city's traffic switched off, as a level does: the car runs on an empty street.
  clear_the_streets();
  for (const char* model_name : kParkedModels) {
    SCOPED_TRACE(model_name);
    SceneObject* fresh = park_model_here(model_name);
    ASSERT_NE(fresh, nullptr);
    take_car();
    auto* bumps = fresh->add_component<Bumps>();
    script("+1 press BtnGas");
    // Past the lamp post at 326 m on the far kerb, with 60 m clear to the next.
    ASSERT_TRUE(run_until(25, [&] { return model->carSpeed >= 120 && fresh->position().z > 330; }));
    script("+1 press BtnRight");
    simulate(0.6f);  // the wheel turns to its lock
    const double at_lock = model->carSpeed;
    float widest = 0;  // degrees between the heading and the way the car travels
    double fastest = at_lock;
    run_until(1.6f, [&] {
      engine::Vec3 v = car->Rb->velocity();
      engine::Vec3 f = fresh->forward();
      v.y = f.y = 0;
      widest = std::max(widest, engine::angle(v, f));
      fastest = std::max(fastest, model->carSpeed);
      return false;
    });
    EXPECT_EQ(bumps->count, 0) << "nothing in the way";
    EXPECT_GT(widest, 4) << "the tyres slide";
    EXPECT_LT(model->carSpeed, at_lock - 2) << "the slide costs speed";
    EXPECT_LT(fastest, at_lock + 1) << "and never gains any";
    // Stopped on the open ground with the wheel still hard over, and left there.
    script("+1 release BtnGas\n+2 press BtnBrake");
    ASSERT_TRUE(run_until(8, [&] { return model->ShowSpeed == 0; }));
    script("+1 release BtnBrake\n+1 release BtnRight\n+2 click BtnExit");
    ASSERT_TRUE(run_until(10, [&] { return player->ExitComp && !player->drivering; }));
    world.destroy(fresh);
    simulate(0.2f);
  }
}

TEST_F(CarScenario, AtTheWheelOfEachParkedModelThePlayersHeadStaysUnderTheRoof) {
  // No traffic: a truck passing as the player taps would be the car he boards.
  clear_the_streets();
  for (const char* model_name : kParkedModels) {
    SCOPED_TRACE(model_name);
    SceneObject* fresh = park_model_here(model_name);
    ASSERT_NE(fresh, nullptr);
    take_car();
    simulate(2);  // settled in the seat, the door shut
    const HeadRoom h = head_room(*player_obj, *fresh);
    EXPECT_GT(h.room(), 0.03f) << "head top " << h.head_top << ", roof " << h.roof_bottom;
    EXPECT_TRUE(h.over_cabin) << "the head inside the cabin";
    script("+1 click BtnExit");
    ASSERT_TRUE(run_until(10, [&] { return player->ExitComp && !player->drivering; }));
    world.destroy(fresh);
    simulate(0.2f);
  }
}

TEST_F(CarScenario, AnOverturnedCarIsLeftByTheFastExit) {
  take_car();
  SceneObject& c = car->object();
  c.set_position_and_rotation(c.position() + engine::Vec3(0, 1.5f, 0),
                              engine::quat_from_euler({0, c.euler().y, 180}));
  simulate(2);
  script("+1 click BtnExit");
  ASSERT_TRUE(run_until(10, [&] { return player->ExitComp && !player->drivering; }));
  EXPECT_TRUE(player->GetCarChap);
  EXPECT_NE(player_obj->parent(), &car->object());
  EXPECT_FALSE(model->enabled());
  EXPECT_NE(world.find_by_name("Canvas_ControllerPlayer"), nullptr);
}

}  // namespace
}  // namespace scenario
