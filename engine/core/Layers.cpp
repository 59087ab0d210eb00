/*
 * Keeps layer names and a symmetric collision matrix with one 32-bit row per layer, where bit b of
 * row a tells whether a and b collide. Everything collides until set_collides() clears a pair.
 */
#include "engine/core/Layers.h"

#include <algorithm>

namespace engine {

Layers::Layers() {
  matrix_.fill(0xFFFFFFFFu);
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

void Layers::set_name(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) names_[layer] = std::move(name);
}

const std::string& Layers::name(int layer) const {
  static const std::string empty;
  return layer >= 0 && layer < kCount ? names_[layer] : empty;
}

int Layers::name_to_layer(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
  // layer 3 by default.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

LayerMask Layers::mask(std::initializer_list<std::string_view> names) const {
  uint32_t bits = 0;
  for (auto n : names) {
    int l = name_to_layer(n);
    // Unknown names add no bit: with the default names, "Water" and "Nope" give 1u << 4 = 16.
    if (l >= 0) bits |= 1u << l;
  }
  return LayerMask(bits);
}

bool Layers::collides(int a, int b) const {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
  return (matrix_[a] >> b) & 1u;
}

void Layers::set_collides(int a, int b, bool collide) {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
  if (collide) {
    // Both rows change together, so collides(a, b) and collides(b, a) agree.
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  } else {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  }
}

}  // namespace engine
