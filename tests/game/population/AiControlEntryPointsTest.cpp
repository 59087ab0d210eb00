// The population manager's entry points for others: street workers placed by
// their work points, the taxi job's passengers and destinations, and switching
// the crowd off inside interiors.
#include "tests/game/population/PopulationFixture.h"

namespace population_test {
namespace {

class AiControlEntryPoints : public PopulationFixture {
 protected:
  SceneObject* person_template(const std::string& name, const std::string& job = "") {
    SceneObject* t = world.create_template(name);
    t->set_tag("Pepol_AI");
    t->add_component<game::AIPepolCity>()->Jobs = job;
    return t;
  }
  SceneObject* marker(const std::string& name, Vec3 at) {
    SceneObject* o = world.create_object(name);
    o->set_position(at);
    return o;
  }
  static game::AIPepolCity* pep(SceneObject* o) {
    return o ? o->get_component<game::AIPepolCity>() : nullptr;
  }
};

TEST_F(AiControlEntryPoints, AWorkPointGetsAWorkerOfItsJobReusingAParkedOneBeforeMakingOne) {
  game::AiControl* m = make_manager();
  m->AllPepol = {person_template("Citizen"), person_template("Digger", "Laboi"),
                 person_template("Sweeper", "Jaro")};
  frame();
  SceneObject* corner = marker("WorkCorner", {10, 0, 10});
  m->WorkersPepols(corner, "Jaro");
  ASSERT_EQ(m->Workers.size(), 1u);
  SceneObject* sweeper = m->Workers[0].get();
  ASSERT_NE(sweeper, nullptr);
  EXPECT_EQ(pep(sweeper)->Jobs, "Jaro") << "the first template with that job";
  EXPECT_TRUE(pep(sweeper)->InWorking);
  EXPECT_TRUE(sweeper->active_self());
  EXPECT_EQ(engine::distance(sweeper->position(), corner->position()), 0.0f);
  EXPECT_TRUE(m->AllPepolInCity.empty()) << "workers do not count against the crowd";

  // Parked, the sweeper is taken for the next point that needs one, and leaves the list.
  sweeper->set_active(false);
  SceneObject* square = marker("WorkSquare", {40, 0, 10});
  m->WorkersPepols(square, "Jaro");
  EXPECT_TRUE(sweeper->active_self());
  EXPECT_EQ(engine::distance(sweeper->position(), square->position()), 0.0f);
  EXPECT_TRUE(m->Workers.empty());

  // Another job makes a new worker even while a parked worker of another job waits.
  sweeper->set_active(false);
  m->Workers.push_back(sweeper);
  m->WorkersPepols(corner, "Laboi");
  ASSERT_EQ(m->Workers.size(), 2u);
  EXPECT_EQ(pep(m->Workers[1].get())->Jobs, "Laboi");
  EXPECT_FALSE(sweeper->active_self()) << "the sweeper was not taken for road works";
}

TEST_F(AiControlEntryPoints, APassengerWaitsAtTheFirstStopPastFiftyMetresAndIsSentFarAway) {
  game::AiControl* m = make_manager();
  m->AllPepol = {person_template("Citizen")};
  SceneObject* player = marker("Player", {0, 0, 0});
  m->playerTransform = player;
  SceneObject* near_stop = marker("StopNear", {0, 0, 30});
  SceneObject* mid_stop = marker("StopMid", {0, 0, 120});
  SceneObject* far_stop = marker("StopFar", {0, 0, 400});
  m->TaxiStopPoints = {near_stop, mid_stop, far_stop};
  frame();

  m->SelectNewPassenger();
  SceneObject* passenger = m->Passenger.get();
  ASSERT_NE(passenger, nullptr);
  EXPECT_EQ(engine::distance(passenger->position(), mid_stop->position()), 0.0f)
      << "the stop 30 m away is too close, the one at 120 m is the first past 50 m";
  EXPECT_TRUE(pep(passenger)->Passenger);

  // Only the stop 400 m away lies more than 200 m from the player, whatever is drawn.
  for (int i = 0; i < 5; ++i) {
    m->PassengerDestination(passenger);
    EXPECT_EQ(pep(passenger)->TaxiDestination.get(), far_stop);
    EXPECT_FALSE(m->FindPassanger) << "the search is over";
  }
  // With no stop far enough, the search still ends: at the farthest stop.
  far_stop->set_position({0, 0, 150});
  m->PassengerDestination(passenger);
  EXPECT_EQ(pep(passenger)->TaxiDestination.get(), far_stop);
  EXPECT_FALSE(m->FindPassanger);

  // Every stop within 50 m: nobody is created.
  m->Passenger.reset();
  for (SceneObject* s : {mid_stop, far_stop}) s->set_position({0, 0, 20});
  m->SelectNewPassenger();
  EXPECT_FALSE(m->Passenger);
}

TEST_F(AiControlEntryPoints, EnteringAnInteriorRemovesTheCrowdAndStopsItLeavingStartsItAgain) {
  game::AiControl* m = make_manager(2, 2);
  SceneObject* car_tpl = world.create_template("TrafficCar");
  car_tpl->set_tag("CarAI");
  car_tpl->add_component<game::CarAiBasic>();
  m->AllCars = {car_tpl};
  m->AllPepol = {person_template("Citizen")};
  for (int i = 0; i < 2; ++i) {
    m->FristListPoint.push_back(&road_point({i * 20.0f, 1.5f, 30})->object());
    m->FristListHPoint.push_back(&walk_point({i * 20.0f, 1, 20})->object());
  }
  frame();
  ASSERT_EQ(m->AllCarsInCity.size(), 2u);
  ASSERT_EQ(m->AllPepolInCity.size(), 2u);
  std::vector<engine::Ref<SceneObject>> crowd;
  for (const auto& r : m->AllCarsInCity) crowd.emplace_back(r.get());
  for (const auto& r : m->AllPepolInCity) crowd.emplace_back(r.get());

  m->ChakeScene(true);
  frame();
  for (const auto& r : crowd) EXPECT_FALSE(r) << "destroyed";
  EXPECT_FALSE(m->enabled());
  // A point far enough away comes into view: nothing is created inside.
  m->add_car_path(&road_point({0, 0, 150})->object());
  simulate(0.5f);
  EXPECT_TRUE(m->AllCarsInCity.empty());

  m->ChakeScene(false);
  EXPECT_TRUE(m->enabled());
  simulate(0.5f);
  EXPECT_FALSE(m->AllCarsInCity.empty()) << "back outside, the traffic comes back in view";
}

}  // namespace
}  // namespace population_test
