#pragma once
// A small scene whose behaviours log each callback they receive: the run
// that the executable makes when no game content is built in.
namespace engine {
class World;
}

namespace app {

inline constexpr const char* kCallbackScene = "CallbackTest";
void register_callback_scene(engine::World& world);

}  // namespace app
