#pragma once
// The behaviours the game names but has not built yet: the one list. Calls
// aimed at them go by type and method name (game/utilities/Partner.h) and are
// expected to find nobody; every behaviour that exists is called typed. When
// one of these is built, take its name off the list: the compiler then points
// at every call to make typed.
#include <string_view>

// X(type name, the Part of the game it belongs to)
#define GAME_NOT_BUILT_YET(X)                                   \
  X(Actors_AI, "mission actors")                                \
  X(AI_Parstar, "ambulance nurses")                             \
  X(AI_PoliceCar, "police cars")                                \
  X(AI_PoliceHuman, "police officers")                          \
  X(H_AI_Combat, "mission actors' fist fights")                 \
  X(H_AI_EnterCars, "actors and passengers getting into cars")  \
  X(H_AI_ExitCars, "actors and passengers getting out of cars") \
  X(LevelSceneManager, "story levels")                          \
  X(Motor_controller_Infos, "the motorbike's record")           \
  X(MotorController, "the motorbike's driving model")           \
  X(Pointers_Look, "the objective pointer")                     \
  X(ReportCar, "the stolen-car report")

namespace game {

// The name of a behaviour not built yet; only the list below makes them.
struct NotBuilt {
  std::string_view type;
  std::string_view part;  // what it belongs to, for the log
};

namespace not_built {
#define GAME_NOT_BUILT_CONSTANT(name, part) inline constexpr NotBuilt name{#name, part};
GAME_NOT_BUILT_YET(GAME_NOT_BUILT_CONSTANT)
#undef GAME_NOT_BUILT_CONSTANT
}  // namespace not_built

// True when `type` is on the list: calls aimed at it are expected to find nobody.
bool is_not_built_yet(std::string_view type);

}  // namespace game
