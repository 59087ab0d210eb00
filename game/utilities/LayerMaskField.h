#pragma once
// A layer mask as a field of a behaviour: scene files and template copies
// read and write it as the mask's bits.
#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"

namespace game {

inline void add_layer_mask_field(engine::FieldList& f, const char* name, engine::LayerMask& mask) {
  f.add_custom(
      name,
      [&mask](const nlohmann::json& j) {
        if (!j.is_number_integer()) return false;
        mask = engine::LayerMask(j.get<uint32_t>());
        return true;
      },
      [&mask] { return nlohmann::json(mask.bits); });
}

}  // namespace game
