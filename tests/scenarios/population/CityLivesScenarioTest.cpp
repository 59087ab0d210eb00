// The city lives round the walking player: traffic and pedestrians up to the
// caps, cars on their lanes, pedestrians on the sidewalks.
#include "game/population/Path.h"
#include "tests/scenarios/population/PopulationRun.h"

namespace population_scenario {
namespace {

TEST_F(PopulationRun, DISABLED_Probe) {
  start(7);
  script("+1 joystick MoveJoy 0 1");
  for (int s = 0; s < 20; ++s) {
    simulate(1);
    int active_cars = 0, active_peds = 0;
    for (auto* c : cars()) active_cars += c->object().active_self();
    for (auto* p : pedestrians()) active_peds += p->object().active_self();
    std::printf(
        "t=%d cars %zu (%d active) peds %zu (%d active) carpaths %zu peds paths %zu player %.1f "
        "%.1f cam %.1f %.1f\n",
        s, cars().size(), active_cars, pedestrians().size(), active_peds, manager->CarPaths.size(),
        manager->PepolPaths.size(), player->position().x, player->position().z, camera_position().x,
        camera_position().z);
  }
  for (auto* c : cars())
    std::printf("car %s at %.1f %.1f speed %.1f dis %.1f next %s brake %d\n",
                c->object().name().c_str(), c->object().position().x, c->object().position().z,
                c->Speed, c->Dis, c->NextPath ? c->NextPath->name().c_str() : "-", c->brakeing);
  for (auto* p : pedestrians())
    std::printf("ped %s at %.1f %.1f %.1f act %s next %s vis %d\n", p->object().name().c_str(),
                p->object().position().x, p->object().position().y, p->object().position().z,
                p->GetAction.c_str(), p->NextPath ? p->NextPath->name().c_str() : "-", p->Visible);
}

}  // namespace
}  // namespace population_scenario
