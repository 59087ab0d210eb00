// Meshes: primitives, arrays and glTF import.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace {

using namespace engine;

// One primitive and what is expected of it. The mesh is built through a function so that this
// happens inside the test, not while the test cases are being registered.
struct PrimitiveCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vec3 size;  // expected size of the local bounds
  // True for solids centred on the origin, where each face must point away from it. A plane
  // through the origin has to say false: its triangles' midpoints lie in the plane, so their dot
  // product with the face normal is 0, not above it.
  bool closed;
};

class Primitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, HasTheAskedSizeAndFacesOutwards) {
  const PrimitiveCase& c = GetParam();
  auto m = c.make();
  ASSERT_TRUE(m);
  ASSERT_GT(m->triangle_count(), 0);
  Vec3 size = m->bounds().size();
  EXPECT_NEAR(size.x, c.size.x, 1e-3f);
  EXPECT_NEAR(size.y, c.size.y, 1e-3f);
  EXPECT_NEAR(size.z, c.size.z, 1e-3f);
  const auto& p = m->positions();
  const auto& n = m->normals();
  const auto& idx = m->indices();
  // Indices come in threes, one triangle per step. A triangle wound the wrong way, or normals
  // pointing inwards, turns one of the dot products negative.
  for (size_t t = 0; t < idx.size(); t += 3) {
    Vec3 a = p[idx[t]], b = p[idx[t + 1]], d = p[idx[t + 2]];
    Vec3 face = glm::cross(b - a, d - a);
    // Clockwise seen from the front in our axes: the cross product points out.
    EXPECT_GT(glm::dot(face, n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]]), 0) << "triangle " << t / 3;
    if (c.closed) {
      EXPECT_GT(glm::dot(face, (a + b + d) / 3.0f), 0) << "points away from the centre";
    }
  }
  // Normals must have unit length; the sign checks above would accept any length.
  for (Vec3 v : n) EXPECT_NEAR(glm::length(v), 1, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Primitive,
    ::testing::Values(
        PrimitiveCase{"Box",
                      [] {
                        return Mesh::box({2, 3, 4});
                      },
                      {2, 3, 4},
                      true},
        PrimitiveCase{"Plane",
                      [] {
                        return Mesh::plane({6, 8});
                      },
                      {6, 0, 8},
                      false},
        PrimitiveCase{"Cylinder", [] { return Mesh::cylinder(0.5f, 2, 24); }, {1, 2, 1}, true},
        PrimitiveCase{"Sphere", [] { return Mesh::sphere(1.5f, 16); }, {3, 3, 3}, true},
        PrimitiveCase{
            "Capsule", [] { return Mesh::capsule(0.4f, 1.8f, 16); }, {0.8f, 1.8f, 0.8f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each call breaks one rule: one normal for three vertices, index 3 where the last vertex is 2,
// and two indices that make no whole triangle. A refusal returns null and logs the reason.
TEST(Mesh, ArraysThatDisagreeAreRefusedWithAReason) {
  LogCapture log;
  std::vector<Vec3> tri = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  EXPECT_FALSE(Mesh::from_arrays(tri, {{0, 0, 1}}, {}, {}, {0, 1, 2}));
  EXPECT_TRUE(log.contains("normal count"));
  EXPECT_FALSE(Mesh::from_arrays(tri, {}, {}, {}, {0, 1, 3}));
  EXPECT_TRUE(log.contains("past the last vertex"));
  EXPECT_FALSE(Mesh::from_arrays(tri, {}, {}, {}, {0, 1}));
  EXPECT_TRUE(log.contains("multiple of three"));
}

TEST(Mesh, MissingNormalsAreComputedFromTheTriangles) {
  // Clockwise seen from -z, so it faces -z.
  auto m = Mesh::from_arrays({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {}, {}, {0, 1, 2});
  ASSERT_TRUE(m);
  // The edges (0, 1, 0) and (1, 0, 0) have the cross product (0, 0, -1), which is the normal that
  // every corner receives.
  for (Vec3 n : m->normals()) {
    EXPECT_NEAR(n.z, -1, 1e-5f);
  }
  // Colours left out are filled in as white, and the whole index list becomes a single submesh.
  EXPECT_EQ(m->colours()[0], Color(1, 1, 1, 1));
  ASSERT_EQ(m->submeshes().size(), 1u);
  EXPECT_EQ(m->submeshes()[0].index_count, 3u);
}

// The version tells holders of derived data that the geometry has changed, so set_arrays must
// raise it. The bounds have to follow too: corners at 2 on x and y give a maximum of (2, 2, 0).
TEST(Mesh, ChangingTheGeometryRaisesTheVersion) {
  auto m = Mesh::box();
  uint64_t v = m->version();
  ASSERT_TRUE(m->set_arrays({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}}, {}, {}, {}, {0, 1, 2}));
  EXPECT_GT(m->version(), v);
  EXPECT_EQ(m->bounds().max, Vec3(2, 2, 0));
}

// Encodes bytes as base64 text so that the glTF below can carry its buffer inside the JSON.
std::string base64(const std::vector<uint8_t>& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    // Packs up to three bytes into 24 bits, using zeros for those past the end, so the last group
    // never reads outside the input.
    uint32_t v = in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) |
                 (i + 2 < in.size() ? in[i + 2] : 0);
    // Cuts the 24 bits into four 6-bit table indices, highest first. Places that hold no input
    // become '=': the 44 bytes used below leave two for the last group, so it ends in one '='.
    out += t[v >> 18 & 63];
    out += t[v >> 12 & 63];
    out += i + 1 < in.size() ? t[v >> 6 & 63] : '=';
    out += i + 2 < in.size() ? t[v & 63] : '=';
  }
  return out;
}

// One triangle facing +z in glTF's right-handed axes, moved 2 m along +z by its node.
std::string write_triangle_gltf() {
  const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Only three indices are used. The fourth is padding that brings the index data from 6 to 8
  // bytes, so the buffer is 36 + 8 = 44 bytes, the byteLength written in the JSON.
  const uint16_t idx[4] = {0, 1, 2, 0};
  std::vector<uint8_t> bytes(sizeof pos + sizeof idx);
  std::memcpy(bytes.data(), pos, sizeof pos);
  std::memcpy(bytes.data() + sizeof pos, idx, sizeof idx);
  // The numbers in the JSON follow the arrays above: positions fill bytes 0 to 35 and the indices
  // start at 36. Changing either array means changing the lengths, offsets and counts here as
  // well.
  std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
    "nodes":[{"mesh":0,"translation":[0,0,2]}],
    "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
    "buffers":[{"byteLength":44,"uri":"data:application/octet-stream;base64,)" +
                     base64(bytes) + R"("}],
    "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
    "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
                 {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";
  auto path = std::filesystem::temp_directory_path() / "boulevard_triangle.gltf";
  // The unnamed stream is closed at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path) << json;
  return path.string();
}

// Import has to apply the node's translation, mirror z and keep the visible side of the triangle.
TEST(Mesh, AGltfFileArrivesInOurAxesFacingTheSameWay) {
  auto m = Mesh::load_gltf(write_triangle_gltf());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->triangle_count(), 1);
  // The node moves the triangle to z = 2, and mirroring makes that -2. A result of 0 would mean
  // the node's translation was lost.
  EXPECT_NEAR(m->bounds().min.z, -2, 1e-5f) << "glTF's +z is our -z";
  const auto& p = m->positions();
  const auto& i = m->indices();
  // Mirroring z alone would leave this cross product at +z, because the corners differ only in x
  // and y. The index order must be reversed as well for the face to turn to -z.
  Vec3 face = glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]);
  // It faced the viewer on glTF's +z side, which is our -z side.
  EXPECT_LT(face.z, 0);
  EXPECT_LT(m->normals()[0].z, 0);
}

// Unreadable content and a missing file both give null and a log line with the path, so a bad
// asset can be found from the log.
TEST(Mesh, ABrokenGltfFileIsReportedByName) {
  auto path = std::filesystem::temp_directory_path() / "boulevard_broken.gltf";
  std::ofstream(path) << "{ not json";
  LogCapture log;
  EXPECT_FALSE(Mesh::load_gltf(path.string()));
  EXPECT_TRUE(log.contains("boulevard_broken.gltf"));
  EXPECT_FALSE(Mesh::load_gltf("no/such/file.glb"));
  EXPECT_TRUE(log.contains("no/such/file.glb"));
}

}  // namespace
