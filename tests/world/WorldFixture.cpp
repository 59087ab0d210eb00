/*
 * Builds the world that content tests run in: one engine world, given the engine's facilities only
 * on request, then the content registration.
 */
#include "WorldFixture.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/media/MediaSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace content {

ContentWorld::ContentWorld(bool facilities) : world(std::make_unique<engine::World>(7)) {
  if (facilities) {
    // The same facilities in the same order as the game's executable.
    engine::install_input(*world, engine::InputOptions{});
    engine::install_ui(*world);
    engine::install_physics(*world);
    engine::install_animation(*world);
    engine::install_media(*world);
    engine::AudioOptions audio;
    audio.silent = true;
    engine::install_audio(*world, audio);
    engine::install_render(*world, engine::RenderOptions{});
  }
  // Runs with or without facilities; when they are requested, they are already installed by the
  // time content registers.
  register_content(*world);
}

}  // namespace content
