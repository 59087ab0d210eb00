#pragma once
// Builds the world a run needs: every facility in frame order, the game's
// component types and the content (scenes and templates).
#include <memory>

#include "app/Options.h"

namespace engine {
class World;
}

namespace app {

// Adds the facilities to `world` as the options ask (headless: null renderer,
// silent audio, fixed frame time; --screenshot without a display: offscreen GL).
void install_facilities(engine::World& world, const Options& options);
// Registers the game's and the content's types, templates and scenes.
void install_game(engine::World& world);
// The world watch, when the options ask for it (the demo always runs it).
void install_watch(engine::World& world, const Options& options);
// Where the story starts when the play scene opens without the main menu:
// the demo roams freely; a first run begins at the first city level.
void choose_story_start(engine::World& world, const Options& options);
// After the first scene is in: the fly camera and screenshot requests.
void prepare_run(engine::World& world, const Options& options);
// Sets the game clock (the sun's and the second clock) and the atmosphere to
// `hour`:`minute` at once, as a level does.
void set_start_clock(engine::World& world, int hour, int minute);

}  // namespace app
