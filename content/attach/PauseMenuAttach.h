#pragma once
// The money counter on the game-state object, the pause menu and its loading
// screen, and the pause buttons of the on-foot and driving panels.
namespace engine {
class World;
}

namespace content {

struct PlaySceneParts;

void attach_money_and_pause_menu(engine::World& world, const PlaySceneParts& parts);

}  // namespace content
