#pragma once
// A view of the world along its object's forward (+z): perspective or
// orthographic, drawn to the screen (a viewport rectangle of it) or into a
// texture. Screen points are in pixels from the top left of the screen.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/render/Frustum.h"
#include "engine/render/Texture.h"

namespace engine {

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 point(float distance) const { return origin + direction * distance; }
};

enum class CameraClear {
  Skybox,      // the render settings' sky material (fog colour when none)
  SolidColor,  // `background`
  DepthOnly,   // keeps what earlier cameras drew
};

class Camera : public Component {
  ENGINE_COMPONENT(Camera)

  float field_of_view = 60;  // degrees, vertical, perspective only
  float near_clip = 0.3f;    // metres
  float far_clip = 1000;     // metres
  // Metres per layer beyond which renderers on that layer are not drawn or
  // seen, along the view like the far clip; 0 keeps the far clip.
  std::array<float, 32> layer_cull_distances{};
  // True: the layer cull distances are measured from the camera in every
  // direction, so what lies beside the view is culled as near as what lies ahead.
  bool layer_cull_spherical = false;
  LayerMask culling_mask;       // layers this camera draws and sees
  bool orthographic = false;    //
  float orthographic_size = 5;  // metres, half the view's height when orthographic
  float aspect = 0;             // width / height; 0 follows the viewport
  Vec4 viewport{0, 0, 1, 1};    // x, y, width, height as fractions of the target, from the top left
  std::shared_ptr<Texture> render_target;  // null: the screen
  bool counts_for_visibility = true;       // false: this camera draws but reports nothing
  bool fog = true;     // false: draws without the scene's fog (a map seen from high above)
  float depth = 0;     // drawing order: lower first
  float lod_bias = 1;  // detail distance multiplier (above 1 keeps detail further)
  CameraClear clear = CameraClear::Skybox;
  Color background{0.19f, 0.3f, 0.47f, 1};  // clear colour for SolidColor
  // Colour grading applied to what this camera shows on screen: a strip of
  // N tiles of N x N (width N * N, height N; red across a tile, green down,
  // blue selects the tile). Null: no grading.
  std::shared_ptr<Texture> color_grading_lut;
  float color_grading_amount = 1;  // 0..1, blend from the original to the graded colour

  // The target's pixel rectangle this camera draws into: x, y (from the top left), w, h.
  Vec4 pixel_rect() const;
  // Width / height used by the projection.
  float effective_aspect() const;
  // World to GL eye space (GL looks down -z, so z is flipped).
  Mat4 view_matrix() const;
  Mat4 projection_matrix() const;
  Mat4 view_projection() const { return projection_matrix() * view_matrix(); }
  Frustum frustum() const { return Frustum::from_matrix(view_projection()); }

  // The ray through a pixel of the screen (top-left origin), starting on the near plane.
  Ray screen_point_to_ray(Vec2 px) const;
  // x, y in screen pixels (top-left origin); z metres in front of the camera.
  Vec3 world_to_screen_point(Vec3 world) const;
  // The inverse: a screen pixel and a distance in metres in front of the camera.
  Vec3 screen_to_world_point(Vec3 screen) const;

  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;
};

}  // namespace engine
