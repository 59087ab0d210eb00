/*
 * Turns a camera's settings and its object's pose into matrices, and converts between pixels and
 * world points. pixel_rect supplies the drawing area, from which the aspect, the projection and
 * the pixel conversions follow, so all of them track the render target or screen size at the time
 * of the call. Pixel y grows downward from the top edge, while clip space y grows upward, hence
 * the flips in both directions. Nothing is cached here.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Camera::on_live_changed(bool live) {
  if (RenderSystem* rs = world().system<RenderSystem>()) rs->camera_live(this, live);
}

// Returns x, y, width and height in pixels. A viewport of (0.5, 0, 0.5, 1) on a 1280x720 screen
// gives (640, 0, 640, 720). Width and height are at least one pixel, which keeps later divisions
// by them finite.
Vec4 Camera::pixel_rect() const {
  float w = 1280, h = 720;
  if (render_target) {
    w = static_cast<float>(render_target->width());
    h = static_cast<float>(render_target->height());
  } else {
    const Screen& s = world().screen();
    w = static_cast<float>(s.width);
    h = static_cast<float>(s.height);
  }
  Vec4 v = glm::clamp(viewport, Vec4(0), Vec4(1));
  return {v.x * w, v.y * h, std::max(v.z * w, 1.0f), std::max(v.w * h, 1.0f)};
}

float Camera::effective_aspect() const {
  if (aspect > 0) return aspect;
  Vec4 r = pixel_rect();
  return r.z / r.w;
}

Mat4 Camera::view_matrix() const {
  const SceneObject& o = object();
  // The conjugate inverts a unit quaternion, so this undoes the object's position first and its
  // rotation second; the object's scale plays no part.
  Mat4 world_to_camera =
      glm::mat4_cast(glm::conjugate(o.rotation())) * glm::translate(Mat4(1.0f), -o.position());
  // Our +z forward becomes GL's -z forward.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * world_to_camera;
}

Mat4 Camera::projection_matrix() const {
  // The clamps keep near above zero and far beyond near, since equal planes would divide by zero
  // in the projection.
  float n = std::max(near_clip, 0.001f);
  float f = std::max(far_clip, n + 0.001f);
  float a = effective_aspect();
  if (orthographic) {
    // orthographic_size is half the visible height: size 5 with aspect 2 shows 20 units across and
    // 10 up.
    float h = std::max(orthographic_size, 0.001f);
    return glm::ortho(-h * a, h * a, -h, h, n, f);
  }
  float fov = std::clamp(field_of_view, 0.01f, 179.0f);
  return glm::perspective(fov * kDegToRad, a, n, f);
}

Ray Camera::screen_point_to_ray(Vec2 px) const {
  Vec4 r = pixel_rect();
  // For a full 1280x720 rectangle, pixel (640, 360) maps to (0, 0) and pixel (0, 0) to (-1, 1).
  float nx = (px.x - r.x) / r.z * 2 - 1;
  float ny = 1 - (px.y - r.y) / r.w * 2;
  Mat4 inv = glm::inverse(view_projection());
  // Unprojects two depths under the same pixel; the line through them is the ray, which works for
  // perspective and orthographic alike. Dividing by w undoes the perspective.
  Vec4 a = inv * Vec4(nx, ny, -1, 1);
  Vec4 b = inv * Vec4(nx, ny, 1, 1);
  Vec3 near_pt = Vec3(a) / a.w;
  Vec3 far_pt = Vec3(b) / b.w;
  Vec3 dir = far_pt - near_pt;
  float len = glm::length(dir);
  return {near_pt, len > 0 ? dir / len : object().forward()};
}

// The returned z is the distance along the camera's forward axis in world units, not a depth
// buffer value; it is negative for points behind the camera. screen_to_world_point expects the
// same z.
Vec3 Camera::world_to_screen_point(Vec3 world) const {
  Vec4 r = pixel_rect();
  Vec4 clip = view_projection() * Vec4(world, 1);
  float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  Vec3 ndc = Vec3(clip) / w;
  const SceneObject& o = object();
  return {r.x + (ndc.x + 1) * 0.5f * r.z, r.y + (1 - ndc.y) * 0.5f * r.w,
          glm::dot(world - o.position(), o.forward())};
}

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
  Ray ray = screen_point_to_ray(Vec2(screen));
  const SceneObject& o = object();
  Vec3 fwd = o.forward();
  float along = glm::dot(ray.direction, fwd);
  if (std::abs(along) < 1e-6f) return ray.origin;
  // The ray starts ahead of the camera, so the depth already covered is subtracted; dividing by
  // `along` lengthens the step for slanted rays, making z a depth along forward rather than a
  // distance along the ray.
  float t = (screen.z - glm::dot(ray.origin - o.position(), fwd)) / along;
  return ray.point(t);
}

void Camera::list_fields(FieldList& f) {
  f.add("field_of_view", field_of_view);
  f.add("near_clip", near_clip);
  f.add("far_clip", far_clip);
  f.add("orthographic", orthographic);
  f.add("orthographic_size", orthographic_size);
  f.add("aspect", aspect);
  f.add("viewport", viewport);
  f.add("counts_for_visibility", counts_for_visibility);
  f.add("fog", fog);
  f.add("depth", depth);
  f.add("lod_bias", lod_bias);
  f.add("layer_cull_spherical", layer_cull_spherical);
  f.add("background", background);
  f.add("color_grading_amount", color_grading_amount);
  f.add_custom(
      "culling_mask",
      [this](const nlohmann::json& j) {
        if (!j.is_number_integer()) return false;
        // Reading as 64-bit first lets both -1 and 4294967295 give a mask with all 32 bits set.
        culling_mask = LayerMask(static_cast<uint32_t>(j.get<int64_t>()));
        return true;
      },
      [this]() -> nlohmann::json { return culling_mask.bits; });
  f.add_custom(
      "layer_cull_distances",
      [this](const nlohmann::json& j) {
        if (!j.is_array()) return false;
        // Cleared first, so layers beyond a short array, or with an entry that isn't a number, end
        // at 0 instead of keeping old values.
        layer_cull_distances.fill(0);
        for (size_t i = 0; i < j.size() && i < layer_cull_distances.size(); ++i)
          if (j[i].is_number()) layer_cull_distances[i] = j[i].get<float>();
        return true;
      },
      [this]() -> nlohmann::json {
        return nlohmann::json(
            std::vector<float>(layer_cull_distances.begin(), layer_cull_distances.end()));
      });
  f.add_enum("clear", clear,
             {{"skybox", CameraClear::Skybox},
              {"solid_color", CameraClear::SolidColor},
              {"depth_only", CameraClear::DepthOnly}});
}

}  // namespace engine
