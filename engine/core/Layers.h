#pragma once
// The 32 object layers: names and which pairs of layers collide.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A set of layers as bits (bit n = layer n).
struct LayerMask {
  uint32_t bits = 0xFFFFFFFFu;
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t b) : bits(b) {}
  static constexpr LayerMask all() { return LayerMask(0xFFFFFFFFu); }
  static constexpr LayerMask none() { return LayerMask(0u); }
  static constexpr LayerMask only(int layer) { return LayerMask(1u << layer); }
  constexpr bool contains(int layer) const {
    return layer >= 0 && layer < 32 && (bits >> layer) & 1u;
  }
  constexpr LayerMask with(int layer) const { return LayerMask(bits | (1u << layer)); }
  constexpr LayerMask without(int layer) const { return LayerMask(bits & ~(1u << layer)); }
  // The mask's bits read as a plain integer (some game rules compare a layer number with it).
  constexpr int value() const { return static_cast<int>(bits); }
};

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;  // left out of the default query mask

  Layers();
  void set_name(int layer, std::string name);
  const std::string& name(int layer) const;
  // -1 when no layer has that name.
  int name_to_layer(std::string_view name) const;
  LayerMask mask(std::initializer_list<std::string_view> names) const;

  // Every layer except "Ignore Raycast".
  static constexpr LayerMask default_query_mask() {
    return LayerMask::all().without(kIgnoreRaycast);
  }

  bool collides(int a, int b) const;
  void set_collides(int a, int b, bool collide);
  // Layers that `layer` collides with.
  LayerMask collision_mask(int layer) const { return LayerMask(matrix_[layer & 31]); }

 private:
  std::array<std::string, kCount> names_;
  std::array<uint32_t, kCount> matrix_;
};

}  // namespace engine
