#pragma once
// The city's breakable street furniture: lamp posts, bollards, bins, hydrants and signs.
#include "content/attach/Attach.h"

namespace content {

void attach_breakable_props(engine::World& world, const CityPartObjects& city);

}  // namespace content
