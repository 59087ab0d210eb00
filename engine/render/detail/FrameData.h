#pragma once
// What the front end hands the GL back end each frame: per camera, batches of
// instances already culled, sorted and lit. Internal to engine/render.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace engine {

inline constexpr int kMaxFrameLights = 32;

struct InstanceData {
  float model[16];  // column-major object to world
  float lights[4];  // indices into FrameData::lights, -1 for none
};

struct LightData {
  Vec4 position_type;   // xyz world position, w: 0 directional, 1 point, 2 spot
  Vec4 direction_cone;  // xyz forward, w: cosine of the half cone angle
  Vec4 color_range;     // rgb colour x intensity, w: range in metres
  uint32_t mask = ~0u;  // culling mask
};

struct DrawBatch {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  ShaderProgram program = ShaderProgram::Lit;
  uint32_t submesh = 0;
  uint32_t first_instance = 0;
  uint32_t instance_count = 0;
  // A skinned draw: its bone matrices in FrameData::bone_matrices (0: rigid).
  uint32_t first_bone = 0;
  uint32_t bone_count = 0;
};

struct QuadVertex {
  Vec3 position;  // world metres
  Vec2 uv;
  Vec4 color;
};

// Camera-facing particles or a projector's square: blended quads of one texture.
struct QuadBatch {
  std::shared_ptr<Texture> texture;  // null: the soft disc
  bool additive = false;
  uint32_t first_vertex = 0;
  uint32_t vertex_count = 0;
};

struct CameraPass {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 position{0, 0, 0};
  Vec4 pixel_rect{0, 0, 0, 0};      // x, y from the top left, w, h
  std::shared_ptr<Texture> target;  // null: the screen
  CameraClear clear = CameraClear::Skybox;
  Color clear_color;
  std::shared_ptr<Material> sky;              // drawn when clearing to the sky
  Vec3 environment{0, 0, 0};                  // colour shiny surfaces reflect
  bool fog = true;                            // the scene's fog applies to this camera
  uint32_t first_batch = 0, batch_count = 0;  // opaque, then transparent back to front
  uint32_t first_quad_batch = 0, quad_batch_count = 0;
};

struct FrameData {
  std::vector<LightData> lights;
  std::vector<InstanceData> instances;
  std::vector<DrawBatch> batches;
  std::vector<Mat4> bone_matrices;  // mesh space, per skinned draw
  std::vector<QuadVertex> quad_vertices;
  std::vector<QuadBatch> quad_batches;
  std::vector<CameraPass> passes;
  RenderSettings settings;
  std::shared_ptr<Texture> lut;  // colour grading of the screen, null for none
  float lut_amount = 0;
  const Overlay2D* overlay = nullptr;
  int triangles = 0;

  void clear() {
    lights.clear();
    instances.clear();
    batches.clear();
    bone_matrices.clear();
    quad_vertices.clear();
    quad_batches.clear();
    passes.clear();
    lut.reset();
    lut_amount = 0;
    overlay = nullptr;
    triangles = 0;
  }
};

}  // namespace engine
