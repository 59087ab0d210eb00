// Driving through street furniture at town speed, as a player does: the gas
// pedal on the driving panel, straight down an empty street where two steel
// lamp posts, two bins and a sign stand in the lane. Each one breaks or falls;
// each that the car strikes standing takes a share of its speed, never all of
// it. Once the car is far past they all stand again at their places, and still
// do when it comes back.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "game/population/AiControl.h"
#include "game/utilities/ArrayActiveDistanse_Cs.h"
#include "game/vehicles/CarController.h"
#include "game/weapons/ObjectTaggedDamage.h"
#include "tests/scenarios/vehicles/CarRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

// The frame of the car's first touch with each breakable prop.
class Strikes : public engine::Behaviour {
  ENGINE_COMPONENT(Strikes)
 public:
  std::map<const SceneObject*, uint64_t> first;
  void on_contact_begin(const engine::Contact& c) override {
    if (c.object && c.object->get_component<game::ObjectTaggedDamage>())
      first.try_emplace(c.object, time().frame_count);
  }
};

class BreakableProps : public CarRun {
 protected:
  struct Prop {
    game::ObjectTaggedDamage* prop;
    Vec3 place;
    bool fell = false;
    float speed_before = -1;  // km/h in the frame before the car struck it
    float speed_after = -1;   // km/h two frames after
    uint64_t struck_at = 0;
  };

  void SetUp() override {
    start_in_city();
    auto* population = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
    population->RemoveAllAI();  // an empty street: nothing but the props in the way
    population->set_enabled(false);
    car = parked_car_near({485, 0, 100});  // faces a long straight street
    ASSERT_NE(car, nullptr);
    model = world.find_with_tag("CarsController")->get_component<game::CarController>();
  }

  // The nearest city prop of the kind, light enough for a town street, not yet in the row.
  game::ObjectTaggedDamage* city_prop(const std::string& kind) {
    game::ObjectTaggedDamage* best = nullptr;
    const Vec3 at = car->object().position();
    for (auto* p : world.find_components<game::ObjectTaggedDamage>()) {
      if (p->object().name().find(kind) == std::string::npos || p->MaxMass > 200) continue;
      if (std::any_of(row.begin(), row.end(), [&](const Prop& r) { return r.prop == p; })) continue;
      if (!best || engine::distance(p->object().position(), at) <
                       engine::distance(best->object().position(), at))
        best = p;
    }
    return best;
  }

  // Stands a city prop in the car's lane, `metres` ahead of it.
  void stand_in_lane(const std::string& kind, float metres) {
    game::ObjectTaggedDamage* p = city_prop(kind);
    ASSERT_NE(p, nullptr) << kind;
    Vec3 at = car->object().position() + ahead * metres;
    at.y = p->object().position().y;
    p->object().set_position(at);
    row.push_back({p, at});
  }

  float speed() const { return model->Rb ? glm::length(model->Rb->velocity()) * 3.6f : 0; }
  static bool down(const Prop& p) {
    return !p.prop->object().active_self() ||
           p.prop->object().get_component<engine::RigidBody>() != nullptr;
  }
  static bool stands_at_place(const Prop& p) {
    const SceneObject& o = p.prop->object();
    return o.active_self() && !o.get_component<engine::RigidBody>() &&
           engine::distance(o.position(), p.place) < 0.05f && o.up().y > 0.999f;
  }
  game::ArrayActiveDistanse_Cs* restore_list() {
    return world.main_camera_object()->get_component<game::ArrayActiveDistanse_Cs>();
  }

  // Holds 80 km/h on the gas pedal, noting each strike, until the car is `metres` past the row.
  void drive_through(float metres) {
    bool gas = true;
    float last = speed();
    ASSERT_TRUE(run_until(20, [&] {
      if (gas != (speed() < 80)) {
        gas = !gas;
        script(gas ? "+1 press BtnGas" : "+1 release BtnGas");
      }
      const uint64_t now = world.time().frame_count;
      for (Prop& p : row) {
        if (p.struck_at == 0 && strikes->first.count(&p.prop->object())) {
          p.struck_at = now;
          p.speed_before = last;
        }
        if (p.struck_at != 0 && p.speed_after < 0 && now >= p.struck_at + 2)
          p.speed_after = speed();
        p.fell |= down(p);
      }
      last = speed();
      return glm::dot(car->object().position() - row.back().place, ahead) > metres;
    })) << "the car got past the row";
    script(gas ? "+1 release BtnGas" : "");
  }

  game::CarsInfoController* car = nullptr;
  game::CarController* model = nullptr;
  std::vector<Prop> row;
  Strikes* strikes = nullptr;
  Vec3 ahead{0, 0, 1};  // down the street, the way the car faced when taken
};

TEST_F(BreakableProps, AtEightyTheyFallOneByOneAndTheCarDrivesOnThenTheyStandAgain) {
  take(*car);
  ahead = car->object().forward();
  stand_in_lane("Sign", 80);
  stand_in_lane("Lamp_", 120);
  stand_in_lane("TrashBin", 160);
  stand_in_lane("Lamp_", 200);
  stand_in_lane("TrashBin", 240);
  const double broken_before = world.metrics().get("props_broken");
  strikes = car->object().add_component<Strikes>();

  script("+1 press BtnGas");
  ASSERT_TRUE(run_until(15, [&] { return speed() >= 80; })) << "up to 80 km/h";
  drive_through(5);

  int struck = 0;
  for (const Prop& p : row) {
    SCOPED_TRACE(p.prop->object().name());
    EXPECT_TRUE(p.fell) << "it broke or fell";
    if (p.struck_at == 0) continue;  // knocked down ahead of the car by what it threw
    ++struck;
    EXPECT_GT(p.speed_before, 50) << "struck at speed";
    EXPECT_LT(p.speed_after, p.speed_before - 0.3f) << "it took some of the speed";
    EXPECT_GT(p.speed_after, p.speed_before * 0.8f) << "not all of it";
  }
  EXPECT_GE(struck, 3) << "the car itself struck most of them";
  EXPECT_GT(speed(), 45) << "still going after the whole row";
  EXPECT_EQ(world.metrics().get("props_broken") - broken_before, 5);

  // On down the street, 100 m past the last of them, and stopped; then back to the row, 30 m
  // short of it: every one stands again at its place, the broken sign's pieces are gone.
  script("+1 press BtnGas");
  ASSERT_TRUE(run_until(
      10, [&] { return glm::dot(car->object().position() - row.back().place, ahead) > 100; }));
  script("+1 release BtnGas\n+1 press BtnBrake");
  ASSERT_TRUE(run_until(10, [&] { return speed() < 1; }));
  script("+1 release BtnBrake");
  const Vec3 back = row.front().place - ahead * 30.0f;
  car->object().set_position({back.x, car->object().position().y, back.z});
  simulate(1);
  for (const Prop& p : row)
    EXPECT_TRUE(stands_at_place(p))
        << p.prop->object().name() << " lies at " << p.prop->object().position().x << " "
        << p.prop->object().position().z;
  EXPECT_EQ(restore_list()->indexItem, 0);
  EXPECT_FALSE(restore_list()->enabled()) << "nothing left to watch";
  for (SceneObject* o : world.objects())
    EXPECT_NE(o->name().rfind("Prop_SignBroken", 0), 0u) << "the broken sign's pieces";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

// The case: a lamp post at full speed no longer stops the car dead like a wall.
TEST_F(BreakableProps, AtFullSpeedALampPostTakesItsShareAndTheCarGoesOn) {
  take(*car);
  ahead = car->object().forward();
  stand_in_lane("Lamp_", 300);
  strikes = car->object().add_component<Strikes>();
  script("+1 press BtnGas");
  float last = speed(), before = -1, after = -1;
  uint64_t struck_at = 0;
  ASSERT_TRUE(run_until(30, [&] {
    const uint64_t now = world.time().frame_count;
    if (!struck_at && strikes->first.count(&row[0].prop->object())) {
      struck_at = now;
      before = last;
    }
    if (struck_at && now >= struck_at + 2) after = speed();
    last = speed();
    return after >= 0;
  })) << "the car reached the lamp post";
  EXPECT_GT(before, 120) << "at full speed";
  EXPECT_GT(after, before * 0.8f) << "not stopped like at a wall";
  EXPECT_LT(after, before - 1) << "it took its share";
  EXPECT_TRUE(down(row[0]));
  simulate(2);
  EXPECT_GT(speed(), 60) << "and the car drives on";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

}  // namespace
}  // namespace scenario
