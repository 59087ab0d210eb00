#pragma once
// The screen the game draws to, in pixels. Headless runs keep a virtual
// screen of the same size so that UI layout and camera rays work the same.
namespace engine {

struct Screen {
  int width = 1280;
  int height = 720;
  float dpi = 160;       // dots per inch, for touch control sizes
  bool headless = true;  // no window: null renderer, fixed frame time
};

}  // namespace engine
