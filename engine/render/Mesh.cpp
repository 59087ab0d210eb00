/*
 * Builds and validates triangle meshes. The primitives gather vertices and indices in a Builder,
 * whose finish() hands them to set_arrays(), the same entry from_arrays() uses. set_arrays()
 * checks everything, fills in absent normals, uvs and colours, then replaces the geometry and
 * resets sub-meshes and skin, so set_submeshes() and set_bone_weights() must come after it. Each
 * successful change raises the version.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::atomic<uint64_t> g_next_mesh_id{1};
constexpr float kPi = 3.14159265358979f;

// Collects vertices and triangles for the primitives. Every triangle is wound
// so that it faces along its vertices' normals (clockwise seen from the front).
struct Builder {
  // p, n and uv grow together, one entry per vertex, so a single index serves all three.
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;

  uint32_t vertex(Vec3 pos, Vec3 normal, Vec2 t) {
    p.push_back(pos);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<uint32_t>(p.size() - 1);
  }
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    // The cross product's length is twice the triangle's area, so this drops areas below about
    // 5e-11.
    if (glm::dot(face, face) < 1e-20f) return;  // degenerate (a pole)
    // Callers need not care about corner order. With a (0,0,0), b (0,0,1), c (1,0,0) and normals
    // +y, the cross product is (0,1,0) and the order stays; with b and c exchanged it is (0,-1,0)
    // and they are swapped back.
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // A rectangle facing `normal`, `right` and `up` being half its sides.
  void face(Vec3 center, Vec3 normal, Vec3 right, Vec3 up) {
    // uv (0, 0) is the image's top left.
    uint32_t bl = vertex(center - right - up, normal, {0, 1});
    uint32_t tl = vertex(center - right + up, normal, {0, 0});
    uint32_t tr = vertex(center + right + up, normal, {1, 0});
    uint32_t br = vertex(center + right - up, normal, {1, 1});
    quad(bl, tl, tr, br);
  }
  // A ring-by-ring surface of revolution around y: profile(t) gives (radius, y, normal r, normal
  // y).
  template <class F>
  void revolve(int rings, int segments, F profile) {
    uint32_t base = static_cast<uint32_t>(p.size());
    for (int i = 0; i <= rings; ++i) {
      float t = static_cast<float>(i) / rings;
      Vec4 pr = profile(t);
      // Runs one past the last segment, so the seam has two vertices at the same place, with u 0
      // and u 1. Sharing one would squeeze the whole texture backwards into the last segment.
      for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        Vec3 dir(std::cos(a), 0, std::sin(a));
        vertex(Vec3(dir.x * pr.x, pr.y, dir.z * pr.x),
               glm::normalize(Vec3(dir.x * pr.z, pr.w, dir.z * pr.z)),
               {static_cast<float>(s) / segments, 1 - t});
      }
    }
    const uint32_t row = segments + 1;
    for (int i = 0; i < rings; ++i)
      for (int s = 0; s < segments; ++s) {
        // With 16 segments a row is 17 vertices, so ring 1, segment 0 joins base + 17, 18, 35 and
        // 34.
        uint32_t a = base + i * row + s;
        quad(a, a + 1, a + row + 1, a + row);
      }
  }
  void disc(float y, float radius, int segments, float facing) {
    Vec3 normal(0, facing, 0);
    // The disc has its own rim vertices because its normals point along y while the side's point
    // outwards; sharing them would blur the edge.
    uint32_t c = vertex({0, y, 0}, normal, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(p.size());
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      vertex({std::cos(a) * radius, y, std::sin(a) * radius}, normal,
             {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) triangle(c, first + s, first + s + 1);
  }
  std::shared_ptr<Mesh> finish(const char* name) {
    auto m = std::make_shared<Mesh>();
    // Moves the arrays out, so a Builder makes one mesh.
    m->set_arrays(std::move(p), std::move(n), std::move(uv), {}, std::move(idx));
    m->name = name;
    return m;
  }
};

}  // namespace

Mesh::Mesh() : id_(g_next_mesh_id++) {}

bool Mesh::set_arrays(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
                      std::vector<Color> colours, std::vector<uint32_t> indices) {
  const size_t n = positions.size();
  // Every check runs before a member is written, which is what keeps the old geometry intact on
  // failure.
  auto reject = [&](const std::string& why) {
    log::error("mesh '" + name + "': " + why + "; geometry left unchanged");
    return false;
  };
  if (!normals.empty() && normals.size() != n) return reject("normal count differs from vertices");
  if (!uvs.empty() && uvs.size() != n) return reject("uv count differs from vertices");
  if (!colours.empty() && colours.size() != n) return reject("colour count differs from vertices");
  if (indices.size() % 3 != 0) return reject("index count is not a multiple of three");
  for (uint32_t i : indices)
    if (i >= n) return reject("index " + std::to_string(i) + " past the last vertex");

  if (normals.empty()) {
    // Area-weighted face normals, summed per vertex.
    normals.assign(n, Vec3(0));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      Vec3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
      // Left unnormalised: its length is twice the triangle's area, so larger triangles pull
      // harder on the shared normal.
      Vec3 f = glm::cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) normals[indices[t + k]] += f;
    }
    // A vertex in no triangle, or whose faces cancel out, has a zero sum; normalising that would
    // give NaN, so it gets +y.
    for (Vec3& v : normals) v = glm::dot(v, v) > 0 ? glm::normalize(v) : Vec3(0, 1, 0);
  }
  if (uvs.empty()) uvs.assign(n, Vec2(0));
  if (colours.empty()) colours.assign(n, Color());

  positions_ = std::move(positions);
  normals_ = std::move(normals);
  uvs_ = std::move(uvs);
  colours_ = std::move(colours);
  indices_ = std::move(indices);
  // Old ranges and weights describe the old arrays, so both are reset here.
  submeshes_ = {SubMesh{0, static_cast<uint32_t>(indices_.size())}};
  bone_weights_.clear();
  bones_needed_ = 0;
  bounds_ = Bounds{};
  if (!positions_.empty()) {
    // Seeded from a real vertex so that the box holds nothing but the vertices.
    bounds_ = {positions_[0], positions_[0]};
    for (const Vec3& v : positions_) bounds_.encapsulate(v);
  }
  ++version_;
  return true;
}

void Mesh::set_submeshes(std::vector<SubMesh> submeshes) {
  std::vector<SubMesh> kept;
  // A range must start and end on a triangle boundary. With 36 indices, first 30 and count 6 fits
  // exactly, while first 33 and count 6 would reach 39 and is dropped.
  for (const SubMesh& s : submeshes)
    if (s.first_index % 3 == 0 && s.index_count % 3 == 0 &&
        s.first_index + s.index_count <= indices_.size())
      kept.push_back(s);
    else
      log::warn("mesh '" + name + "': sub-mesh outside the index list ignored");
  // An empty or wholly refused list falls back to one sub-mesh over all the indices.
  if (kept.empty()) kept = {SubMesh{0, static_cast<uint32_t>(indices_.size())}};
  submeshes_ = std::move(kept);
  ++version_;
}

bool Mesh::set_bone_weights(std::vector<BoneWeights> weights) {
  if (weights.size() != positions_.size()) {
    log::error("mesh '" + name + "': " + std::to_string(weights.size()) + " bone weights for " +
               std::to_string(positions_.size()) + " vertices; skin left unchanged");
    return false;
  }
  // weights is this function's own copy, so it can be scaled in place and abandoned on a bad entry
  // without touching the current skin.
  int needed = 0;
  for (size_t v = 0; v < weights.size(); ++v) {
    BoneWeights& w = weights[v];
    float sum = 0;
    for (int k = 0; k < 4; ++k) {
      const float x = w.weights[k];
      if (!std::isfinite(x) || x < 0) {
        log::error("mesh '" + name + "': vertex " + std::to_string(v) +
                   " has a negative or non-finite bone weight; skin left unchanged");
        return false;
      }
      sum += x;
    }
    // Skips the division by zero; such a vertex adds nothing to the bones needed.
    if (sum <= 0) {
      w.weights = Vec4(0);
      continue;
    }
    // Weights 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0.
    w.weights /= sum;
    // Only bones that pull count: weighted indices 0 and 7 need a list of 8, whatever index sits
    // beside a zero weight.
    for (int k = 0; k < 4; ++k)
      if (w.weights[k] > 0) needed = std::max(needed, w.bones[k] + 1);
  }
  bone_weights_ = std::move(weights);
  bones_needed_ = needed;
  ++version_;
  return true;
}

std::shared_ptr<Mesh> Mesh::from_arrays(std::vector<Vec3> positions, std::vector<Vec3> normals,
                                        std::vector<Vec2> uvs, std::vector<Color> colours,
                                        std::vector<uint32_t> indices) {
  auto m = std::make_shared<Mesh>();
  m->name = "mesh";
  if (!m->set_arrays(std::move(positions), std::move(normals), std::move(uvs), std::move(colours),
                     std::move(indices)))
    return nullptr;
  return m;
}

std::shared_ptr<Mesh> Mesh::box(Vec3 size) {
  Builder b;
  // A negative size gives the same box as its positive.
  Vec3 h = glm::abs(size) * 0.5f;
  const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // Each face's right vector is the one seen by a viewer in front of it, so no image is mirrored.
  // Faces share no vertices, giving 24 in all, which keeps the edges hard.
  b.face(z * h.z, z, -x * h.x, y * h.y);   // front (+z)
  b.face(-z * h.z, -z, x * h.x, y * h.y);  // back
  b.face(x * h.x, x, z * h.z, y * h.y);    // right
  b.face(-x * h.x, -x, -z * h.z, y * h.y);
  b.face(y * h.y, y, x * h.x, z * h.z);  // top
  b.face(-y * h.y, -y, x * h.x, -z * h.z);
  return b.finish("box");
}

std::shared_ptr<Mesh> Mesh::plane(Vec2 size) {
  Builder b;
  b.face({0, 0, 0}, {0, 1, 0}, {std::abs(size.x) * 0.5f, 0, 0}, {0, 0, std::abs(size.y) * 0.5f});
  return b.finish("plane");
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  Builder b;
  segments = std::max(segments, 3);
  float h = height * 0.5f;
  b.revolve(1, segments, [&](float t) { return Vec4(radius, -h + t * height, 1, 0); });
  b.disc(h, radius, segments, 1);
  b.disc(-h, radius, segments, -1);
  return b.finish("cylinder");
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments) {
  Builder b;
  segments = std::max(segments, 4);
  // Half as many rings as segments, since latitude spans 180 degrees and not 360: 16 segments give
  // 8 rings, both in steps of 22.5 degrees.
  b.revolve(segments / 2, segments, [&](float t) {
    float a = kPi * (t - 0.5f);  // -90..90 degrees of latitude
    return Vec4(radius * std::cos(a), radius * std::sin(a), std::cos(a), std::sin(a));
  });
  return b.finish("sphere");
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments) {
  Builder b;
  segments = std::max(segments, 4);
  // A height below twice the radius leaves no body, and the shape becomes a sphere of that radius.
  float half_body = std::max(height * 0.5f - radius, 0.0f);
  int cap_rings = std::max(segments / 4, 2);
  // Lower cap, body, upper cap: one profile from the bottom pole to the top pole.
  int rings = cap_rings * 2 + 1;
  // With 16 segments cap_rings is 4 and rings is 9: rows 0 to 4 form the lower cap, 5 to 9 the
  // upper, and the body is the single band between rows 4 and 5.
  b.revolve(rings, segments, [&](float t) {
    float r = t * rings;
    if (r <= cap_rings) {
      float a = kPi * 0.5f * (r / cap_rings - 1);  // -90..0
      return Vec4(radius * std::cos(a), -half_body + radius * std::sin(a), std::cos(a),
                  std::sin(a));
    }
    if (r >= cap_rings + 1) {
      float a = kPi * 0.5f * ((r - cap_rings - 1) / cap_rings);  // 0..90
      return Vec4(radius * std::cos(a), half_body + radius * std::sin(a), std::cos(a), std::sin(a));
    }
    // Meets both caps at their equators, so a row that rounding puts just between them still lands
    // on the side.
    return Vec4(radius, -half_body + (r - cap_rings) * 2 * half_body, 1, 0);
  });
  return b.finish("capsule");
}

}  // namespace engine
