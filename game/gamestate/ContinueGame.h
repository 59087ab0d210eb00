#pragma once
// Starts a game run the way the main menu's Continue does: no slot to load,
// so the run resumes from the continue record ("SaveContineu"), and the play
// scene "LightAndPlayerSens" replaces whatever is loaded.
namespace engine {
class World;
}

namespace game {

void continue_game(engine::World& world);

}  // namespace game
