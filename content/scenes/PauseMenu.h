#pragma once
// The play scene's pause menu and loading screen: panels, map, slider and
// buttons, laid out for a 1280 x 720 canvas and scaled to the screen.
namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace content {

// Builds "GameMenu" under the UI root with "PauseMenuObj" (map, zoom, save slots,
// restart, main menu) and "LoadingScreen", and the world objects "MiniMapCam"
// (the map's camera) and "PlayerPointer" (the player's arrow on the map).
engine::SceneObject* build_pause_menu(engine::World& w, engine::SceneObject* ui_root);

// The save slots the menu offers, one button each ("BtnSaveProf_1" first).
inline constexpr int kSaveSlots = 4;

}  // namespace content
