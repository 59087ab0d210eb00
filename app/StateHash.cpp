/*
 * Folds the world's objects into one 64-bit number by feeding their raw bytes, in the order the
 * world lists them, through a single running hash. Values are not rounded first, so even 0.0 and
 * -0.0 count as different.
 */
#include "app/StateHash.h"

#include <cstdio>
#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#if APP_HAS_ENGINE_PHYSICS
#include "engine/physics/RigidBody.h"
#endif

namespace app {
namespace {

// FNV-1a, 64 bits: small, and every byte counts.
class Fnv {
 public:
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The xor comes before the multiply, as FNV-1a requires; the unsigned product wraps at 64 bits
    // by design.
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
  }
  void text(const std::string& s) {
    bytes(s.data(), s.size());
    // The closing zero byte keeps neighbours apart: "ab" then "c" differs from "a" then "bc".
    bytes("\0", 1);
  }
  template <class T>
  void value(const T& v) {
    // Use it only for types without padding, whose bytes could vary between equal values.
    bytes(&v, sizeof v);
  }
  uint64_t get() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t world_state_hash(const engine::World& world) {
  Fnv h;
  for (const engine::SceneObject* o : world.objects()) {
    if (!o) continue;
    h.text(o->name());
    h.value(o->active_self());
    const engine::Vec3 p = o->local_position(), s = o->local_scale();
    const engine::Quat q = o->local_rotation();
    const float t[10] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z};
    h.bytes(t, sizeof t);
#if APP_HAS_ENGINE_PHYSICS
    if (const auto* body = o->get_component<engine::RigidBody>()) {
      const engine::Vec3 v = body->velocity(), w = body->angular_velocity();
      const float b[6] = {v.x, v.y, v.z, w.x, w.y, w.z};
      h.bytes(b, sizeof b);
    }
#endif
  }
  return h.get();
}

std::string hash_text(uint64_t hash) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

}  // namespace app
