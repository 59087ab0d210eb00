#pragma once
// The weather controller on the play scene's water control, with its five
// weather records, day reflection probes and the street materials rain wets.
#include "content/attach/Attach.h"

namespace content {

void attach_weather(engine::World& world, const PlaySceneParts& parts);

}  // namespace content
