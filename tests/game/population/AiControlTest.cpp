// The population manager: caps from the stored setting, the first population,
// the placement band, one recycling move per kind per frame, the crowd's
// reaction to killings and the driver pool.
#include "engine/core/Log.h"
#include "game/population/AIDeriverPoints.h"
#include "tests/game/population/PopulationFixture.h"

namespace population_test {
namespace {

// Each test builds a small world by hand, puts templates, points, parked cars and pedestrians
// straight into the manager's public lists and slots, and then either calls one manager method or
// runs whole frames. Direct calls pin down a single rule, such as the placement distance, while
// frames show start-up, first population and recycling working together. The slot arrays get their
// size at start-up, so tests that index a slot run a frame first, and tests that call a method
// without one assign the slots themselves.
class AiControlTest : public PopulationFixture {
 protected:
  SceneObject* car_template() {
    SceneObject* t = world.create_template("TrafficCar");
    // The tag decides whether the manager keeps a car: a parked one drawn with another tag is
    // destroyed instead of placed.
    t->set_tag("CarAI");
    auto* body = t->add_component<engine::RigidBody>();
    body->set_kinematic(true);
    t->add_component<engine::BoxCollider>()->set_size({1.8f, 1.4f, 4.2f});
    t->add_component<game::CarAiBasic>();
    return t;
  }
  SceneObject* pedestrian_template() {
    SceneObject* t = world.create_template("Citizen");
    t->set_tag("Pepol_AI");
    t->add_component<game::AIPepolCity>();
    return t;
  }
  // A parked traffic car waiting in the manager's only slot.
  game::CarAiBasic* parked_car(game::AiControl* m) {
    // Half a kilometre out, the car is nowhere near the points the tests use, so a change of
    // position can only come from a placement.
    game::CarAiBasic* c = car({0, 0, -500});
    c->object().set_active(false);
    // The whole slot array is replaced by one slot, so whichever slot is drawn holds this car.
    // Slots made earlier by start-up are lost.
    m->CarDeactives.assign(1, &c->object());
    return c;
  }
};

// A stored value above 0 replaces both scene caps with the same number; without one, or with a
// negative one, the car and pedestrian caps of the scene stay separate.
struct CapCase {
  int stored;  // "MaxAI", 0 = unset
  int scene_car, scene_pep;
  int cars, pedestrians;  // caps after start-up
};

class StartUpCaps : public AiControlTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(StartUpCaps, CapsAndSlotsFollowTheStoredSettingOrTheScene) {
  const CapCase c = GetParam();
  // For 0 the key is not written at all, so those cases test a missing setting and not a stored
  // zero.
  if (c.stored) settings->set_int("MaxAI", c.stored);
  game::AiControl* m = make_manager(c.scene_car, c.scene_pep);
  // Start-up is called on its own because the end of the frame changes the pedestrian cap again.
  // With nothing stored and a scene of 7 and 9, MaxPepole is 9 here and 7 after after_frame.
  m->on_first_frame();
  EXPECT_EQ(m->MaxCar, c.cars);
  EXPECT_EQ(m->MaxPepole, c.pedestrians);
  EXPECT_EQ(m->getFristMaxPepolate, c.cars);
  // The parked slots are one more than the cap, while the active pedestrian slots match it
  // exactly: a cap of 7 cars gives 8 slots.
  EXPECT_EQ(m->CarDeactives.size(), static_cast<size_t>(c.cars + 1));
  EXPECT_EQ(m->BigCarDeactives.size(), static_cast<size_t>(m->MaxBigCar + 1));
  EXPECT_EQ(m->PepolDeactives.size(), static_cast<size_t>(c.pedestrians + 1));
  EXPECT_EQ(m->Pepolactives.size(), static_cast<size_t>(c.pedestrians));
  // At the end of the first frame with nobody wanted, the pedestrian cap is the car base.
  m->after_frame();
  EXPECT_EQ(m->MaxPepole, c.cars);
}

// The largest int is the dangerous case, since adding one for the spare slot would overflow it.
// Clamped to 200, it gives 201 slots. A negative value counts as unset and falls back to the
// scene.
INSTANTIATE_TEST_SUITE_P(Caps, StartUpCaps,
                         ::testing::Values(CapCase{0, 7, 9, 7, 9}, CapCase{5, 7, 9, 5, 5},
                                           CapCase{10, 3, 3, 10, 10},
                                           // Stored values no menu writes: clamped, not obeyed.
                                           CapCase{2147483647, 7, 9, 200, 200},
                                           CapCase{-3, 7, 9, 7, 9}));

// A float stored where the crowd size belongs, as huge as a float goes: the game starts.
TEST_F(AiControlTest, AHugeFloatStoredAsTheCrowdSizeIsClampedWithOneWarning) {
  // 1e30 is far outside the range of int, and converting such a float is undefined in C++, so the
  // limit has to be applied before the conversion.
  settings->set_float("MaxAI", 1e30f);
  engine::LogCapture log;
  game::AiControl* m = make_manager(7, 9);
  m->on_first_frame();
  EXPECT_EQ(m->MaxCar, 200);
  EXPECT_EQ(m->CarDeactives.size(), 201u);
  // This counts every captured line, not just the warning. Only on_first_frame runs for that
  // reason: a full frame with an empty AllPepol logs a line too.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("\"MaxAI\""));
}

TEST_F(AiControlTest, FirstPopulationFillsBothCapsInTheFirstFrameAtTheListedPoints) {
  settings->set_int("MaxAI", 5);
  game::AiControl* m = make_manager();
  m->AllCars.push_back(car_template());
  m->AllPepol.push_back(pedestrian_template());
  // Six points against a cap of 5 leave one over, which shows that filling stops at the cap and
  // not at the end of the list.
  for (int i = 0; i < 6; ++i) {
    game::Path* p = road_point({i * 30.0f, 1.5f, 200}, "Road_" + std::to_string(i));
    game::Path* next = road_point({i * 30.0f, 1.5f, 220}, "Next_" + std::to_string(i));
    // The next point lies 20 m further along z and carries the same number, so a car's choice of
    // next point can be checked by name.
    p->NextPath.push_back(&next->object());
    m->FristListPoint.push_back(&p->object());
    game::AIHPath* w = walk_point({i * 30.0f, 1, 150}, "Walk_" + std::to_string(i));
    m->FristListHPoint.push_back(&w->object());
  }
  frame();
  ASSERT_EQ(m->AllCarsInCity.size(), 5u);
  ASSERT_EQ(m->AllPepolInCity.size(), 5u);
  EXPECT_FALSE(m->FristPopulat);
  EXPECT_FALSE(m->FristPopulatPepole);
  // The points are used in list order: car 3 stands at x = 90 and heads for Next_3. A used point
  // has Empty cleared, which keeps other cars from being placed on it.
  for (int i = 0; i < 5; ++i) {
    SceneObject* c = m->AllCarsInCity[static_cast<size_t>(i)].get();
    EXPECT_NEAR(c->position().x, i * 30.0f, 0.01f);
    auto* ai = c->get_component<game::CarAiBasic>();
    EXPECT_EQ(ai->NextPath.get()->name(), "Next_" + std::to_string(i)) << "faces its first next";
    EXPECT_FALSE(m->FristListPoint[static_cast<size_t>(i)]->get_component<game::Path>()->Empty);
  }
  EXPECT_TRUE(m->FristListPoint[5]->get_component<game::Path>()->Empty) << "the sixth is unused";
  simulate(1);
  EXPECT_EQ(m->AllCarsInCity.size(), 5u) << "no more than the cap";
}

// The cap is 4 but only two points of each kind are listed, so the first population has to finish
// without reaching the cap and leave the other two to the rule for points in view.
TEST_F(AiControlTest, AFirstListShorterThanTheCapEndsTheFirstPopulationAndTheRestComeInView) {
  settings->set_int("MaxAI", 4);
  game::AiControl* m = make_manager();
  m->playerCamObj = camera;
  m->AllCars.push_back(car_template());
  m->AllPepol.push_back(pedestrian_template());
  for (int i = 0; i < 2; ++i) {
    m->FristListPoint.push_back(&road_point({i * 30.0f, 1.5f, 200})->object());
    m->FristListHPoint.push_back(&walk_point({i * 30.0f, 1, 150})->object());
  }
  // Points in view for the later rule: cars beyond 100 m, pedestrians anywhere.
  for (int i = 0; i < 2; ++i) {
    // At 150 m for cars and 60 m for pedestrians, these points lie outside the 80 to 100 m band
    // used for recycling, so the extra population can only be newly created.
    m->add_car_path(&road_point({i * 30.0f, 0, 150})->object());
    m->add_pepol_path(&walk_point({i * 30.0f, 0, 60})->object());
  }
  engine::LogCapture log;
  // One frame has to cover start-up, the listed points and the fill from points in view.
  frame();
  EXPECT_FALSE(m->FristPopulat);
  EXPECT_FALSE(m->FristPopulatPepole);
  EXPECT_EQ(m->AllCarsInCity.size(), 4u) << "two at the listed points, two at points in view";
  EXPECT_EQ(m->AllPepolInCity.size(), 4u);
  EXPECT_TRUE(log.contains("FristListPoint holds 2 points for a cap of 4"));
}

struct BandCase {
  float distance;  // metres from the camera to the only candidate point
  bool placed;
};

class CarPlacementBand : public AiControlTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(CarPlacementBand, AParkedCarIsPlacedOnlyStrictlyBetweenEightyAndAHundredMetres) {
  game::AiControl* m = make_manager();
  m->playerCamObj = camera;
  // With one parked car and one candidate point there is nothing left to chance, so a single call
  // settles the case.
  game::CarAiBasic* c = parked_car(m);
  game::Path* p = road_point({0, 0, GetParam().distance});
  m->add_car_path(&p->object());
  m->ChangePosCarsAI();
  EXPECT_EQ(c->object().active_self(), GetParam().placed);
  EXPECT_EQ(m->CarPaths.empty(), GetParam().placed) << "a used point leaves the candidates";
  if (GetParam().placed) {
    EXPECT_NEAR(c->object().position().z, GetParam().distance, 0.01f);
  }
}

// Both limits are tried exactly: 80 and 100 are refused, while 81 and 99 are accepted.
INSTANTIATE_TEST_SUITE_P(Band, CarPlacementBand,
                         ::testing::Values(BandCase{60, false}, BandCase{80, false},
                                           BandCase{81, true}, BandCase{99, true},
                                           BandCase{100, false}, BandCase{140, false}));

class PedestrianPlacementBand : public AiControlTest,
                                public ::testing::WithParamInterface<BandCase> {};

TEST_P(PedestrianPlacementBand, AParkedPedestrianWakesOnlyInsideTheBand) {
  game::AiControl* m = make_manager();
  m->playerCamObj = camera;
  game::AIPepolCity* pep = pedestrian({0, 0, -500});
  pep->object().set_active(false);
  // As with the cars, a single slot makes sure that this pedestrian is the one drawn.
  m->PepolDeactives.assign(1, &pep->object());
  game::AIHPath* w = walk_point({0, 1, GetParam().distance});
  m->add_pepol_path(&w->object());
  m->ChangePosPepolAI();
  EXPECT_EQ(pep->object().active_self(), GetParam().placed);
  EXPECT_EQ(m->PepolPaths.size(), 1u) << "walk points stay candidates";
}

INSTANTIATE_TEST_SUITE_P(Band, PedestrianPlacementBand,
                         ::testing::Values(BandCase{79, false}, BandCase{85, true},
                                           BandCase{101, false}));

TEST_F(AiControlTest, AnEmptySlotOrAnOccupiedPointPlacesNothing) {
  game::AiControl* m = make_manager();
  m->playerCamObj = camera;
  // 90 m is inside the band, so distance cannot be the reason when nothing is placed.
  game::Path* p = road_point({0, 0, 90});
  m->add_car_path(&p->object());
  // The slot exists but holds no car. The point must remain a candidate, because it leaves the
  // list only when a car is really placed on it.
  m->CarDeactives.assign(1, {});
  m->ChangePosCarsAI();
  EXPECT_EQ(m->CarPaths.size(), 1u);
  game::CarAiBasic* c = parked_car(m);
  // Now there is a car to place, and the occupied point alone must hold it back.
  p->Empty = false;
  m->ChangePosCarsAI();
  EXPECT_FALSE(c->object().active_self());
}

TEST_F(AiControlTest, AParkedCarNotTaggedAsTrafficIsDestroyedWhenDrawn) {
  game::AiControl* m = make_manager();
  m->playerCamObj = camera;
  game::CarAiBasic* c = car({0, 0, -500}, "Car_AI_Police");
  c->object().set_active(false);
  m->CarDeactives.assign(1, &c->object());
  game::Path* p = road_point({0, 0, 90});
  m->add_car_path(&p->object());
  // The reference becomes empty once the object is destroyed, whereas the plain pointer c would
  // dangle after the frame below.
  engine::Ref<SceneObject> ref = &c->object();
  m->ChangePosCarsAI();
  frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(m->CarDeactives[0]);
}

TEST_F(AiControlTest, RecyclingWakesAtMostOneCarAndOnePedestrianPerFrame) {
  game::AiControl* m = make_manager(2, 2);
  m->playerCamObj = camera;
  // Clearing the flags before the first frame keeps the first population from running, so only
  // recycling can wake anybody.
  m->FristPopulat = m->FristPopulatPepole = m->FristBigCarPopulat = false;
  frame();  // start-up: the slot arrays are made
  std::vector<game::CarAiBasic*> cars;
  std::vector<game::AIPepolCity*> peds;
  // A cap of 2 gives three parked slots, so three of each kind fill them all.
  for (int i = 0; i < 3; ++i) {
    cars.push_back(car({i * 10.0f, 0, -600}));
    cars.back()->object().set_active(false);
    m->CarDeactives[static_cast<size_t>(i)] = &cars.back()->object();
    peds.push_back(pedestrian({i * 10.0f, 0, -600}));
    peds.back()->object().set_active(false);
    m->PepolDeactives[static_cast<size_t>(i)] = &peds.back()->object();
  }
  // Along x the points run from -60 to 72, so some lie outside the band: at x = 36 the distance is
  // about 97 m, at x = 48 it is 102 m. Seven of the twelve are usable for each kind, more than the
  // three that need one.
  for (int i = 0; i < 12; ++i) {
    game::Path* p = road_point({i * 12.0f - 60, 0, 90}, "Band_" + std::to_string(i));
    m->add_car_path(&p->object());
    game::AIHPath* w = walk_point({i * 12.0f - 60, 1, -90}, "WalkBand_" + std::to_string(i));
    m->add_pepol_path(&w->object());
  }
  auto awake = [](const auto& list) {
    int n = 0;
    for (auto* b : list) n += b->object().active_self();
    return n;
  };
  int cars_before = 0, peds_before = 0;
  // A frame may wake nobody, when the draw hits an emptied slot or a point outside the band. The
  // 120 frames leave room for such misses before all three of each kind must be awake.
  for (int f = 0; f < 120; ++f) {
    frame();
    EXPECT_LE(awake(cars) - cars_before, 1) << "frame " << f;
    EXPECT_LE(awake(peds) - peds_before, 1) << "frame " << f;
    cars_before = awake(cars);
    peds_before = awake(peds);
  }
  EXPECT_EQ(cars_before, 3);
  EXPECT_EQ(peds_before, 3);
}

TEST_F(AiControlTest, ALoweredCapDestroysParkedCarsFirstAndKeepsTheActiveOnes) {
  game::AiControl* m = make_manager(3, 3);
  m->playerCamObj = camera;
  frame();
  game::CarAiBasic* active = car({0, 0, 50});
  game::CarAiBasic* parked_a = car({0, 0, -500});
  game::CarAiBasic* parked_b = car({5, 0, -500});
  for (auto* c : {active, parked_a, parked_b}) m->AllCarsInCity.push_back(&c->object());
  m->AllCarsInCity.push_back(&car({9, 0, 60})->object());
  parked_a->object().set_active(false);
  parked_b->object().set_active(false);
  // Slot 1 stays empty between the two parked cars, so finding both means getting past a gap.
  m->CarDeactives[0] = &parked_a->object();
  m->CarDeactives[2] = &parked_b->object();
  m->CheakingAllCarsInCityList();
  frame();
  // Destroyed objects are gone after a frame, so the list is checked again before it is counted:
  // four cars less the two parked ones leave 2.
  m->CheakingAllCarsInCityList();
  EXPECT_EQ(m->AllCarsInCity.size(), 2u);
  EXPECT_TRUE(active->object().active_self());
}

TEST_F(AiControlTest, KillingsDrawOnlookersThenPanicAndTheCountStartsOverAfterTheFourth) {
  game::AiControl* m = make_manager(2, 2);
  frame();
  game::AIPepolCity* pep = pedestrian({0, 0, 20});
  // The reaction reaches pedestrians through the active slots, so this one is entered by hand.
  m->Pepolactives[0] = &pep->object();
  SceneObject* body = world.create_object("Body");
  m->GetFozolObj = body;
  m->SelectReactionPepolDead(nullptr);  // no killer: onlookers
  EXPECT_EQ(m->DeadPepCounter, 1);
  EXPECT_EQ(pep->FozoliObj.get(), body);
  EXPECT_FALSE(pep->Endfozoli);
  EXPECT_FALSE(pep->Vahshat);
  EXPECT_TRUE(m->CallAmbulanseActive);
  // The first call has already brought the count to 1. The second and third raise it to 2 and 3,
  // the fourth wraps it to 0 and still causes panic, and the fifth starts again at 1 with
  // onlookers.
  const int expected[] = {2, 3, 0, 1};
  for (int e : expected) {
    // The flag is cleared before each killing; otherwise the panic of the fourth would still show
    // after the fifth, which must cause none.
    pep->Vahshat = false;
    m->SelectReactionPepolDead(nullptr);
    EXPECT_EQ(m->DeadPepCounter, e);
    EXPECT_EQ(pep->Vahshat, e != 1) << "the second to fourth killings make the street panic";
  }
}

TEST_F(AiControlTest, AnEmptyPedestrianTemplateListIsReportedAndCreatesNobody) {
  game::AiControl* m = make_manager();
  engine::LogCapture log;
  frame();
  EXPECT_TRUE(log.contains("AllPepol = null"));
  EXPECT_TRUE(m->AllPepolInCity.empty());
}

TEST_F(AiControlTest, ASeatPointTakesAPooledDriverAndGivesItBackToTheHoldingPoint) {
  game::AiControl* m = make_manager(1, 1);
  m->AllPepol.push_back(pedestrian_template());
  SceneObject* hold = world.create_object("Holding");
  hold->set_position({0, -100, 0});
  m->FristPepolateDriverPos = hold;
  // With both first populations off, the driver pool is the only use the frame has for the
  // pedestrian template.
  m->FristPopulat = m->FristPopulatPepole = false;
  frame();
  ASSERT_EQ(m->AllCarDrivers.size(), 1u);
  // This list holds the drivers free to be seated: seating one empties it, and DeactiveDrivers
  // fills it again.
  ASSERT_EQ(m->CarDriversDeactive.size(), 1u);
  SceneObject* driver = m->CarDriversDeactive[0].get();
  EXPECT_FALSE(driver->active_self());
  EXPECT_TRUE(driver->get_component<game::AIPepolCity>()->UseForDrivers);
  EXPECT_TRUE(driver->get_component<game::AIPepolCity>()->CarDrivering);

  game::CarAiBasic* c = car({0, 0, 30});
  SceneObject* seat_obj = c->object().add_child("DriverSeatPoint");
  seat_obj->set_local_position({-0.4f, 1.0f, 0.2f});
  auto* seat = seat_obj->add_component<game::AIDeriverPoints>();
  // The seat's link to its car is where the driver's CarDrivingObj comes from.
  seat->CarConnection = c;
  m->SetDrivers(seat_obj);
  EXPECT_EQ(seat->Driver.get(), driver);
  EXPECT_TRUE(driver->active_self());
  EXPECT_EQ(driver->parent(), seat_obj);
  // The driver's origin goes 0.55 m below the seat point: with the seat at a height of 1 m, it
  // ends up at 0.45 m.
  EXPECT_NEAR(driver->position().y, seat_obj->position().y - 0.55f, 1e-4f);
  EXPECT_EQ(driver->get_component<game::AIPepolCity>()->CarDrivingObj.get(), &c->object());
  EXPECT_TRUE(m->CarDriversDeactive.empty());

  // A second seat finds the pool empty: a driver who has got out of its car and walks the
  // street is taken back, and sits in the new car as a driver again.
  auto* pep = driver->get_component<game::AIPepolCity>();
  // These lines set by hand the state of a driver on foot: no current car, a last car remembered,
  // the flags of one who got out and flees, and no parent. Seating must undo all of it, or the
  // driver would sit in the new car while still marked as having left one.
  pep->CarDrivingObj.reset();
  pep->LastCarDrivingObj = &c->object();
  pep->CarDrivering = false;
  pep->ExitOfCar = true;
  pep->Farar = true;
  driver->set_parent(nullptr);
  seat->Driver.reset();
  game::CarAiBasic* other = car({10, 0, 30});
  SceneObject* other_seat = other->object().add_child("DriverSeatPoint");
  other_seat->add_component<game::AIDeriverPoints>()->CarConnection = other;
  m->SetDrivers(other_seat);
  EXPECT_EQ(driver->parent(), other_seat);
  EXPECT_TRUE(pep->CarDrivering);
  EXPECT_FALSE(pep->ExitOfCar);
  EXPECT_FALSE(pep->Farar);
  EXPECT_FALSE(pep->LastCarDrivingObj) << "a driver again, not one who left a car";

  m->DeactiveDrivers(driver);
  EXPECT_EQ(driver->parent(), hold);
  EXPECT_FALSE(driver->active_self());
  EXPECT_EQ(m->CarDriversDeactive.size(), 1u);
}

TEST_F(AiControlTest, AfterRemovingThePopulationNoTrafficReturnsToTheFirstPoints) {
  game::AiControl* m = make_manager(2, 2);
  m->AllCars.push_back(car_template());
  for (int i = 0; i < 2; ++i)
    m->FristListPoint.push_back(&road_point({i * 20.0f, 1.5f, 30})->object());
  frame();
  ASSERT_EQ(m->AllCarsInCity.size(), 2u);
  // FristListPoint still holds both points afterwards. If the first population could run again,
  // two cars would be back there within the half second simulated next.
  m->RemoveAllAI();
  simulate(0.5f);
  EXPECT_TRUE(m->AllCarsInCity.empty()) << "only seen points far from the camera would do";
}

}  // namespace
}  // namespace population_test
