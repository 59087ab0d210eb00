#pragma once
// The look of the on-screen touch controls: see-through, so the street stays
// visible behind them, with a short caption.
namespace engine {
class SceneObject;
}

namespace content {

// Gives `control` its see-through face (when it has no image yet) and a centred caption.
void style_control(engine::SceneObject* control, const char* caption);

}  // namespace content
