#pragma once
// The rendering facility. Three back ends share one front: null (headless:
// draws nothing but keeps cameras, frustums and bounds so visibility is the
// same as when drawing), GL in an SDL window, and GL offscreen (SDL's
// offscreen video driver over EGL) for screenshots without a display.
//
// Each frame: the visibility hook reports renderers that became seen or
// unseen by the counting cameras; the render hook draws every camera's 3D
// scene in depth order, then the colour-grading pass, then the 2D overlay.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/render/DisplayQuality.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class World;
class MeshRenderer;
class Camera;
class Light;
class ParticleSystem;
class Projector;
class ReflectionProbe;
class GlRenderer;
class VisibilityGrid;
struct FrameData;

struct RenderOptions {
  bool headless = true;  // null back end: no window, no GL
  int width = 1280;      // pixels of the screen (or the virtual screen when headless)
  int height = 720;
  std::string title = "Boulevard";
  bool vsync = true;
  // Screen sizes asked for with full_screen take the whole display; false: the window is
  // only resized (a desktop keeps its own display mode).
  bool allow_full_screen = false;
  // Draw with GL without a display (SDL's offscreen driver); ignored when headless.
  bool offscreen = false;
  // Runs that only take pictures draw just the frames a screenshot was asked for
  // (visibility is still worked out every frame).
  bool draw_requested_frames_only = false;
};

class RenderSystem : public System {
 public:
  explicit RenderSystem(const RenderOptions& options = {});
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  const char* name() const override { return "render"; }
  void animate(World& world, float dt) override;  // particles
  void visibility(World& world) override;
  void render(World& world) override;

  // A GL context exists and frames are drawn.
  bool gl_available() const;
  const RenderOptions& options() const { return options_; }
  RenderSettings& settings() { return settings_; }
  const RenderSettings& settings() const { return settings_; }
  Overlay2D& overlay() { return overlay_; }

  // The display choices now in force (see DisplayQuality.h). Each setter
  // refuses a value outside its range (one log line naming the setting and the
  // value) and returns false; the last good value stays.
  const DisplayQuality& quality() const { return quality_; }
  bool set_quality_level(int level);
  bool set_vsync_count(int count);
  bool set_anti_aliasing(int value);
  bool set_texture_mip_skip(int levels);
  bool set_lod_bias(float bias);
  // The screen (window) size. Headless, the virtual screen keeps its size and
  // only the request is recorded.
  bool set_resolution(int width, int height, bool full_screen);
  void set_keep_screen_on(bool on);

  // Writes the last drawn frame as a PNG; false (logged) without GL or on a write error.
  bool write_screenshot(const std::string& png_path);
  // Writes a screenshot right after frame `frame_number` (World time frame_count) is drawn.
  void request_screenshot(const std::string& png_path, uint64_t frame_number);
  // The last drawn frame as RGBA rows from the top; false without GL.
  bool read_frame(std::vector<uint8_t>& rgba, int& width, int& height);

  // Facility bookkeeping: components call these as they become live or not.
  void renderer_live(MeshRenderer* r, bool live);
  void camera_live(Camera* c, bool live);
  void light_live(Light* l, bool live);
  void particles_live(ParticleSystem* p, bool live);
  void projector_live(Projector* p, bool live);
  void probe_live(ReflectionProbe* p, bool live);

  int renderer_count() const { return static_cast<int>(renderers_.size()); }
  const std::vector<Camera*>& cameras() const { return cameras_; }

 private:
  friend RenderSystem* install_render(World&, const RenderOptions&);
  void attach_existing(World& world);
  void update_bounds();
  void cull_camera(const Camera& cam, uint32_t stamp, std::vector<MeshRenderer*>& out);
  void deliver(World& world, MeshRenderer* r, bool visible);
  void build_frame(World& world, FrameData& frame);
  void choose_lights(MeshRenderer& r, const FrameData& frame, uint64_t frame_number);

  void refuse(const char* setting, const std::string& value, const char* range);

  RenderOptions options_;
  RenderSettings settings_;
  DisplayQuality quality_;
  Overlay2D overlay_;
  std::unique_ptr<GlRenderer> gl_;
  std::unique_ptr<VisibilityGrid> grid_;
  std::unique_ptr<FrameData> frame_;

  std::vector<MeshRenderer*> renderers_;  // live renderers
  std::vector<MeshRenderer*> visible_;    // seen in the last pass
  std::vector<Ref<MeshRenderer>>
      went_unseen_;  // stopped being live while seen, object still active
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Projector*> projectors_;
  std::vector<ReflectionProbe*> probes_;
  uint64_t next_serial_ = 1;
  uint32_t pass_stamp_ = 0;
  uint64_t frames_drawn_ = 0;

  struct PendingShot {
    std::string path;
    uint64_t frame;
  };
  std::vector<PendingShot> shots_;
};

// Adds the render system to the world, registers the render component types
// and sets world.screen() to the drawing size.
RenderSystem* install_render(World& world, const RenderOptions& options = {});
// Registers MeshRenderer, Camera, Light, ParticleSystem, Projector and
// ReflectionProbe for scene files.
void register_render_components();

}  // namespace engine
