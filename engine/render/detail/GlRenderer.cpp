/*
 * Draws a frame's data with OpenGL ES 3.0 in an SDL window or offscreen. draw() uploads the
 * instances and quads, runs every camera pass into the scene target or a texture, takes the scene
 * through the post step into the final target, lays the overlay on top and, with a window, copies
 * that to the screen. Meshes and textures get GPU copies on first use, found by id and refreshed
 * when their version differs. State owns the window, the context and the GL names; GL calls need
 * that context current, so the entry points that draw or read make it so first.
 */
#include "engine/render/detail/GlRenderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

// Kept private to this file so other libraries may carry their own copy of stb.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/Skin.h"
#include "engine/render/detail/GlShaders.h"

namespace engine {

namespace {

// Builds with the leak checker keep the GL driver's modules loaded until the process ends:
// the driver keeps a few bytes of its own at exit, and once unloaded the checker can no
// longer tell whose they are, nor be told to leave them be.
void keep_gl_driver_loaded() {
#if defined(__SANITIZE_ADDRESS__)
  std::vector<std::string> mesa;
  // Names are gathered first and opened after the walk, because calling dlopen from the callback
  // would re-enter the loader while it is going through its own list. Returning 0 keeps the walk
  // going.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        for (const char* part : {"dri", "gallium", "mesa", "LLVM", "EGL", "GLX"})
          if (name.find(part) != std::string::npos) {
            static_cast<std::vector<std::string>*>(out)->push_back(name);
            break;
          }
        return 0;
      },
      &mesa);
  // RTLD_NOLOAD finds only modules already in memory, and RTLD_NODELETE marks those so that a
  // later dlclose does not unload them.
  for (const std::string& m : mesa) dlopen(m.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// Must match InstanceData: 16 + 4 floats, 80 bytes an instance.
constexpr int kInstanceFloats = 20;      // a mat4 and four light indices
constexpr int kMeshVertexFloats = 12;    // position, normal, uv, colour
constexpr int kSkinVertexFloats = 8;     // then, on skinned meshes, bone indices and weights
constexpr uint64_t kCollectEvery = 300;  // frames between sweeps of dead GPU copies

// Returns 0 when the source does not compile, after logging why. The defines go between the
// version line and the body because GLSL wants #version before anything else.
GLuint compile(GLenum type, const char* defines, const char* body, const char* what) {
  std::string src = std::string("#version 300 es\n") + defines + body;
  GLuint sh = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(sh, 1, &p, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(sh, sizeof info, nullptr, info);
    log::error(std::string("render: shader '") + what + "' does not compile: " + info);
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

// Builds both stages from the same defines, so what they share agrees. Returns 0 on failure and
// leaves no shader or program behind.
GLuint link(const char* defines, const char* vs_src, const char* fs_src, const char* what) {
  GLuint vs = compile(GL_VERTEX_SHADER, defines, vs_src, what);
  GLuint fs = compile(GL_FRAGMENT_SHADER, defines, fs_src, what);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // A shader still attached is only marked for deletion and goes with the program, so the program
  // is the one name left to free.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetProgramInfoLog(prog, sizeof info, nullptr, info);
    log::error(std::string("render: shader '") + what + "' does not link: " + info);
    glDeleteProgram(prog);
    return 0;
  }
  return prog;
}

// Uniform locations of one program, looked up once.
struct Program {
  GLuint id = 0;
  // -1 is also what GL reports for a uniform the program does not use, and glUniform calls ignore
  // it. That is why one struct serves every program and many uniforms are set without a check.
  GLint view_proj = -1, main_st = -1, second_st = -1, color = -1, main_tex = -1, second_tex = -1;
  GLint ambient = -1, camera_pos = -1, fog_color = -1, fog_density = -1;
  GLint light_pos = -1, light_dir = -1, light_color = -1;
  GLint emission = -1, environment = -1, gloss = -1;
  GLint detail_tex = -1, detail_st = -1, detail = -1;
  GLint inv_view_proj = -1, top = -1, horizon = -1, ground = -1;
  GLint scene = -1, lut = -1, lut_size = -1, amount = -1, additive = -1, screen = -1;
  GLint bones = -1;
  // Zero matches no pass, since draw_pass raises the counter before it uses it.
  uint64_t pass_stamp = 0;  // the pass whose shared uniforms are set

  // Takes over the program and looks up its uniforms; false for 0, the failure value of link().
  bool load(GLuint program) {
    id = program;
    if (!id) return false;
    auto u = [&](const char* name) { return glGetUniformLocation(id, name); };
    view_proj = u("u_view_proj");
    main_st = u("u_main_st");
    second_st = u("u_second_st");
    color = u("u_color");
    main_tex = u("u_main_tex");
    second_tex = u("u_second_tex");
    ambient = u("u_ambient");
    camera_pos = u("u_camera_pos");
    fog_color = u("u_fog_color");
    fog_density = u("u_fog_density");
    light_pos = u("u_light_pos");
    light_dir = u("u_light_dir");
    light_color = u("u_light_color");
    emission = u("u_emission");
    environment = u("u_environment");
    gloss = u("u_gloss");
    detail_tex = u("u_detail_tex");
    detail_st = u("u_detail_st");
    detail = u("u_detail");
    inv_view_proj = u("u_inv_view_proj");
    top = u("u_top");
    horizon = u("u_horizon");
    ground = u("u_ground");
    scene = u("u_scene");
    lut = u("u_lut");
    lut_size = u("u_lut_size");
    amount = u("u_amount");
    additive = u("u_additive");
    screen = u("u_screen");
    bones = u("u_bones");
    // glUniform calls write to the program in use. Sampler units are part of the program's state,
    // so setting them here once is enough: 0 for the main image or scene, 1 for the second texture
    // or lookup table, 2 for detail.
    glUseProgram(id);
    if (main_tex >= 0) glUniform1i(main_tex, 0);
    if (second_tex >= 0) glUniform1i(second_tex, 1);
    if (detail_tex >= 0) glUniform1i(detail_tex, 2);
    if (scene >= 0) glUniform1i(scene, 0);
    if (lut >= 0) glUniform1i(lut, 1);
    return true;
  }
};

Vec3 rgb(Color c) {
  return {c.r, c.g, c.b};
}

}  // namespace

// Everything that lives as long as the context. The GPU copies hold only weak references to their
// meshes and textures, so the caches do not keep engine objects alive; collect() frees the copies
// whose owner is gone.
struct GlRenderer::State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool offscreen = false;
  int width = 0, height = 0;

  // The order follows ShaderProgram's first five values, because draw_pass indexes with the enum.
  Program mesh[5];          // Lit, Unlit, Emissive, Lightmapped, Transparent
  Program skinned_mesh[5];  // the same for meshes moved by bones
  Program sky, post, quad, overlay;

  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    std::weak_ptr<Mesh> owner;
  };
  struct GpuTexture {
    GLuint tex = 0;
    uint64_t version = 0;
    std::weak_ptr<Texture> owner;
  };
  struct Target {
    GLuint fbo = 0, depth = 0;
    std::weak_ptr<Texture> owner;
  };
  std::unordered_map<uint64_t, GpuMesh> meshes;
  // Keyed by id rather than address: ids come from a rising counter, so a new texture at a freed
  // one's address cannot pick up the old copy.
  std::unordered_map<uint64_t, GpuTexture> textures;
  std::unordered_map<uint64_t, Target> targets;

  // Camera passes without a texture of their own draw into the scene target. Post reads its colour
  // and writes the final target, since a texture cannot be sampled while it is being drawn to.
  GLuint scene_fbo = 0, scene_color = 0, scene_depth = 0;
  GLuint final_fbo = 0, final_color = 0;
  GLuint instance_vbo = 0;
  GLuint quad_vao = 0, quad_vbo = 0;
  GLuint overlay_vao = 0, overlay_vbo = 0;
  // For full-screen draws: no attributes are enabled, so the vertex program makes its three
  // corners itself.
  GLuint empty_vao = 0;
  std::shared_ptr<Texture> white, disc;
  uint64_t frames = 0;
  // Numbers the passes across frames, for Program::pass_stamp.
  uint64_t pass_counter = 0;
  int draw_calls = 0;

  ~State();
  bool init_programs();
  void make_screen_targets();
  void free_screen_targets();
  GLuint texture(const std::shared_ptr<Texture>& t);
  GpuMesh& gpu_mesh(const std::shared_ptr<Mesh>& m);
  GLuint target_fbo(const std::shared_ptr<Texture>& t);
  void collect();
  void draw_pass(const FrameData& frame, const CameraPass& pass);
  void draw_post(const FrameData& frame);
  void draw_overlay(const Overlay2D& list);
  void set_pass_uniforms(Program& p, const FrameData& frame, const CameraPass& pass,
                         const Mat4& view_proj);
  void set_material(Program& p, const Material& m);
};

// ---- Creation --------------------------------------------------------------------

std::unique_ptr<GlRenderer> GlRenderer::create(const RenderOptions& options) {
  // The hint only counts if it is set before the video subsystem starts.
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::warn(std::string("render: no video (") + SDL_GetError() +
              "); drawing nothing (null renderer)");
    return nullptr;
  }
  // Undoes the subsystem start, for failures before State exists. The window must already be gone
  // by then.
  auto fail = [](const std::string& what) {
    log::warn("render: cannot make a GL ES 3.0 context (" + what +
              "); drawing nothing (null renderer)");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  };
  // SDL reads these attributes when the window and context are made, so they come first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const char* driver = SDL_GetCurrentVideoDriver();
  // Goes by the driver SDL really picked, not by the option: the environment can select the
  // offscreen driver as well.
  const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
  Uint32 flags = SDL_WINDOW_OPENGL |
                 (offscreen ? SDL_WINDOW_HIDDEN
                            : SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!window) return fail(std::string("window: ") + SDL_GetError());
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    SDL_DestroyWindow(window);
    return fail(std::string("context: ") + SDL_GetError());
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(options.vsync && !offscreen ? 1 : 0);
  keep_gl_driver_loaded();

  std::unique_ptr<GlRenderer> r(new GlRenderer());
  r->s_ = std::make_unique<State>();
  State& s = *r->s_;
  // From here State owns the window and context. Later failures must drop `r` instead of calling
  // fail(), which would quit the video subsystem a second time.
  s.window = window;
  s.context = context;
  s.offscreen = offscreen;
  // A window's drawable is counted in pixels and can exceed the size asked for: 800x600 at a scale
  // of 2 gives 1600x1200. Offscreen, the requested size is used as it is.
  if (offscreen) {
    s.width = std::max(options.width, 1);
    s.height = std::max(options.height, 1);
  } else {
    SDL_GL_GetDrawableSize(window, &s.width, &s.height);
  }
  if (!s.init_programs()) {
    r.reset();  // the state's destructor releases the window and the video subsystem
    log::warn("render: shaders unusable; drawing nothing (null renderer)");
    return nullptr;
  }
  s.make_screen_targets();
  log::info(std::string("render: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
            ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            (offscreen ? ", offscreen" : "") + ", " + std::to_string(s.width) + "x" +
            std::to_string(s.height));
  return r;
}

GlRenderer::~GlRenderer() = default;

// Frees the GL objects while the context is still alive and current, then the context, the window
// and the subsystem, in that order. It also runs after a failed init_programs(): names still 0 are
// ignored by the glDelete calls.
GlRenderer::State::~State() {
  if (!context) return;
  SDL_GL_MakeCurrent(window, context);
  for (auto& [id, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
  for (auto& [id, t] : targets) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteRenderbuffers(1, &t.depth);
  }
  free_screen_targets();
  GLuint buffers[] = {instance_vbo, quad_vbo, overlay_vbo};
  glDeleteBuffers(3, buffers);
  GLuint vaos[] = {quad_vao, overlay_vao, empty_vao};
  glDeleteVertexArrays(3, vaos);
  for (Program* p : {&sky, &post, &quad, &overlay}) glDeleteProgram(p->id);
  for (int i = 0; i < 5; ++i) {
    glDeleteProgram(mesh[i].id);
    glDeleteProgram(skinned_mesh[i].id);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Builds every program, the vertex layouts for quads and overlay, and the two built-in textures.
// Needs a current context and stops at the first program that fails.
bool GlRenderer::State::init_programs() {
  // Same order as ShaderProgram. Emissive and transparent are the lit program with one more
  // define.
  const char* variants[5] = {"#define LIT\n", "#define UNLIT\n", "#define LIT\n#define EMISSIVE\n",
                             "#define LIGHTMAPPED\n", "#define LIT\n#define TRANSPARENT\n"};
  const char* names[5] = {"lit", "unlit", "emissive", "lightmapped", "transparent"};
  // The bone array's size comes from the constant that also caps the upload in draw_pass, so the
  // two cannot drift apart.
  const std::string skinned =
      "#define SKINNED\n#define MAX_BONES " + std::to_string(kMaxSkinBones) + "\n";
  for (int i = 0; i < 5; ++i) {
    if (!mesh[i].load(link(variants[i], glsl::kMeshVertex, glsl::kMeshFragment, names[i])))
      return false;
    const std::string defines = skinned + variants[i];
    const std::string name = std::string("skinned ") + names[i];
    if (!skinned_mesh[i].load(
            link(defines.c_str(), glsl::kMeshVertex, glsl::kMeshFragment, name.c_str())))
      return false;
  }
  if (!sky.load(link("", glsl::kFullscreenVertex, glsl::kSkyFragment, "sky")) ||
      !post.load(link("", glsl::kFullscreenVertex, glsl::kPostFragment, "post")) ||
      !quad.load(link("", glsl::kQuadVertex, glsl::kQuadFragment, "quad")) ||
      !overlay.load(link("", glsl::kOverlayVertex, glsl::kOverlayFragment, "overlay")))
    return false;

  glGenBuffers(1, &instance_vbo);
  glGenVertexArrays(1, &empty_vao);

  // Quads and overlay vertices: position, uv, colour.
  glGenVertexArrays(1, &quad_vao);
  glGenBuffers(1, &quad_vbo);
  // The vertex array remembers the buffer bound at each glVertexAttribPointer call. Later frames
  // can refill quad_vbo under the same name without describing the layout again.
  glBindVertexArray(quad_vao);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo);
  const GLsizei qs = sizeof(QuadVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, qs,
                        reinterpret_cast<void*>(offsetof(QuadVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, qs,
                        reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, qs,
                        reinterpret_cast<void*>(offsetof(QuadVertex, color)));

  glGenVertexArrays(1, &overlay_vao);
  glGenBuffers(1, &overlay_vbo);
  glBindVertexArray(overlay_vao);
  glBindBuffer(GL_ARRAY_BUFFER, overlay_vbo);
  // Position 2, uv 2, colour 4 floats: 32 bytes a vertex, in the order draw_overlay writes them.
  const GLsizei os = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, os, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, os, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, os, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  // Stands in for a null texture: sampling it gives 1, which leaves a product unchanged.
  white = Texture::solid(Color(1, 1, 1, 1));
  // The particles' soft disc.
  const int n = 64;
  disc = Texture::create(n, n, TextureFormat::RGBA8);
  std::vector<uint8_t> px(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Pixel centres mapped to -1..1: column 0 lands at -0.984 and column 63 at 0.984, so the
      // disc is symmetric.
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* p = &px[(y * n + x) * 4];
      p[0] = p[1] = p[2] = 255;
      // The factor 1.6 with its cap gives a solid core out to radius 0.375 and a linear fade to
      // the rim. At radius 0.6, a is 0.4 and the alpha is 0.64 * 255, stored as 163.
      p[3] = static_cast<uint8_t>(std::min(1.0f, a * 1.6f) * 255);
    }
  disc->update(px.data());
  return true;
}

// Makes both targets at the current width and height. When the size changes, free_screen_targets()
// has to run first, as the names here are simply overwritten.
void GlRenderer::State::make_screen_targets() {
  glGenTextures(1, &scene_color);
  glBindTexture(GL_TEXTURE_2D, scene_color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Scene, final target and screen have the same size, so pixels map one to one and need no
  // smoothing.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &scene_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, scene_depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &scene_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            scene_depth);

  glGenTextures(1, &final_color);
  glBindTexture(GL_TEXTURE_2D, final_color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenFramebuffers(1, &final_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, final_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, final_color, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::error("render: the screen's framebuffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::State::free_screen_targets() {
  glDeleteFramebuffers(1, &scene_fbo);
  glDeleteFramebuffers(1, &final_fbo);
  glDeleteTextures(1, &scene_color);
  glDeleteTextures(1, &final_color);
  glDeleteRenderbuffers(1, &scene_depth);
  // Zeroed names make a second call harmless, since GL ignores deleting 0.
  scene_fbo = final_fbo = scene_color = final_color = scene_depth = 0;
}

// ---- GPU copies -------------------------------------------------------------------

GLuint GlRenderer::State::texture(const std::shared_ptr<Texture>& t) {
  // Returns the GL texture for `t`, creating or refreshing it as needed, and leaves it bound on
  // the active unit. Callers therefore choose the unit with glActiveTexture before calling; null
  // binds plain white.
  const std::shared_ptr<Texture>& tex = t ? t : white;
  GpuTexture& g = textures[tex->id()];
  // operator[] makes an empty entry on first sight, and a texture name of 0 marks it.
  const bool fresh = g.tex == 0;
  if (fresh) {
    glGenTextures(1, &g.tex);
    g.owner = tex;
  }
  glBindTexture(GL_TEXTURE_2D, g.tex);
  if (fresh || g.version != tex->version()) {
    const bool a8 = tex->format() == TextureFormat::A8;
    // Rows are tightly packed. With GL's default alignment of 4, an A8 image 5 pixels wide would
    // be read as if its rows were 8 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh) {
      glTexImage2D(GL_TEXTURE_2D, 0, a8 ? GL_R8 : GL_RGBA8, tex->width(), tex->height(), 0,
                   a8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
      if (a8) {
        // One channel read as white with that alpha.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
      }
    } else {
      // A texture's size and format never change, so new pixels go into the existing storage, and
      // a framebuffer that draws into this texture keeps its attachment. For such a texture the
      // upload replaces what a camera drew.
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex->width(), tex->height(), a8 ? GL_RED : GL_RGBA,
                      GL_UNSIGNED_BYTE, tex->pixels().data());
    }
    g.version = tex->version();
  }
  // Filter and wrap may change at any time: cheap to set.
  const GLint filter = tex->filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  const GLint wrap = tex->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return g.tex;
}

GlRenderer::State::GpuMesh& GlRenderer::State::gpu_mesh(const std::shared_ptr<Mesh>& m) {
  // Finds or makes the vertex array and buffers for a mesh. A changed version refills the same GL
  // names, so only the first call creates any.
  GpuMesh& g = meshes[m->id()];
  if (g.vao && g.version == m->version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    g.owner = m;
  }
  // The streams below are read at the same index, so normals, uvs, colours and, on a skinned mesh,
  // bone weights each need an entry for every vertex.
  const int n = m->vertex_count();
  const bool skinned = m->skinned();
  // 12 floats (48 bytes) for a rigid vertex, 20 floats (80 bytes) for a skinned one.
  const int floats = kMeshVertexFloats + (skinned ? kSkinVertexFloats : 0);
  std::vector<float> v(static_cast<size_t>(n) * floats);
  for (int i = 0; i < n; ++i) {
    float* o = &v[static_cast<size_t>(i) * floats];
    const Vec3 p = m->positions()[i], nn = m->normals()[i];
    const Vec2 t = m->uvs()[i];
    const Color c = m->colours()[i];
    const float vals[kMeshVertexFloats] = {p.x, p.y, p.z, nn.x, nn.y, nn.z,
                                           t.x, t.y, c.r, c.g,  c.b,  c.a};
    std::memcpy(o, vals, sizeof vals);
    if (skinned) {
      const BoneWeights& w = m->bone_weights()[i];
      const float skin[kSkinVertexFloats] = {
          float(w.bones[0]), float(w.bones[1]), float(w.bones[2]), float(w.bones[3]),
          w.weights.x,       w.weights.y,       w.weights.z,       w.weights.w};
      std::memcpy(o + kMeshVertexFloats, skin, sizeof skin);
    }
  }
  // The index buffer binding belongs to the vertex array, so the array must be bound before the
  // index buffer is.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, m->indices().size() * sizeof(uint32_t), m->indices().data(),
               GL_STATIC_DRAW);
  const GLsizei stride = floats * sizeof(float);
  // Locations 0-3 per vertex, 4-8 per instance, 9-10 the skin.
  const int locations[6] = {0, 1, 2, 3, 9, 10};
  const int sizes[6] = {3, 3, 2, 4, 4, 4};
  // Runs through 0, 3, 6, 8, 12 and 16 floats; colour, for example, starts at byte 32.
  int offset = 0;
  for (int a = 0; a < (skinned ? 6 : 4); ++a) {
    glEnableVertexAttribArray(locations[a]);
    glVertexAttribPointer(locations[a], sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(offset * sizeof(float))));
    offset += sizes[a];
  }
  // A divisor of 1 steps these once per instance instead of once per vertex. Their pointers are
  // left to draw_pass, because the offset into the instance buffer differs from batch to batch.
  for (int a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Unbound so that later index buffer binds do not land in this mesh's array.
  glBindVertexArray(0);
  g.version = m->version();
  return g;
}

GLuint GlRenderer::State::target_fbo(const std::shared_ptr<Texture>& t) {
  Target& tg = targets[t->id()];
  // The framebuffer is made once and kept: the texture's size is fixed, so its depth buffer keeps
  // fitting.
  if (tg.fbo) return tg.fbo;
  // The texture needs GL storage before it can be attached.
  GLuint tex = texture(t);
  tg.owner = t;
  glGenRenderbuffers(1, &tg.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, tg.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t->width(), t->height());
  glGenFramebuffers(1, &tg.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, tg.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, tg.depth);
  // An incomplete framebuffer is cached like any other, so this is logged once per texture rather
  // than every frame.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::error("render: cannot draw into texture '" + t->name + "' (format not renderable)");
  return tg.fbo;
}

// Frees the copies whose engine object is gone. erase() hands back the next entry, so the loops
// step forward themselves only when they keep one.
void GlRenderer::State::collect() {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  // A target and its texture watch the same owner, so both go in one sweep, the framebuffer before
  // the texture attached to it.
  for (auto it = targets.begin(); it != targets.end();) {
    if (it->second.owner.expired()) {
      glDeleteFramebuffers(1, &it->second.fbo);
      glDeleteRenderbuffers(1, &it->second.depth);
      it = targets.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.tex);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- Drawing ----------------------------------------------------------------------

void GlRenderer::State::set_pass_uniforms(Program& p, const FrameData& frame,
                                          const CameraPass& pass, const Mat4& view_proj) {
  // The program must already be in use. Uniforms stay with their program, so in a pass that goes
  // lit, unlit, lit the lit program is filled only once.
  if (p.pass_stamp == pass_counter) return;
  p.pass_stamp = pass_counter;
  const RenderSettings& rs = frame.settings;
  glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(p.camera_pos, 1, glm::value_ptr(pass.position));
  const Vec3 fog = rgb(rs.fog_color);
  glUniform3fv(p.fog_color, 1, glm::value_ptr(fog));
  // Fog turned off by the scene or by this camera is sent as density 0, so the shader needs no
  // separate switch.
  glUniform1f(p.fog_density, rs.fog && pass.fog ? std::max(rs.fog_density, 0.0f) : 0.0f);
  if (p.ambient >= 0) {
    const Vec3 amb = rgb(rs.ambient_color) * rs.ambient_intensity;
    glUniform3fv(p.ambient, 1, glm::value_ptr(amb));
  }
  if (p.environment >= 0) glUniform3fv(p.environment, 1, glm::value_ptr(pass.environment));
  // The address of element 0 is taken below, which requires at least one light.
  if (p.light_pos >= 0 && !frame.lights.empty()) {
    const int n = static_cast<int>(frame.lights.size());
    std::vector<Vec4> pos(n), dir(n), col(n);
    for (int i = 0; i < n; ++i) {
      pos[i] = frame.lights[i].position_type;
      dir[i] = frame.lights[i].direction_cone;
      col[i] = frame.lights[i].color_range;
    }
    glUniform4fv(p.light_pos, n, glm::value_ptr(pos[0]));
    glUniform4fv(p.light_dir, n, glm::value_ptr(dir[0]));
    glUniform4fv(p.light_color, n, glm::value_ptr(col[0]));
  }
}

void GlRenderer::State::set_material(Program& p, const Material& m) {
  // Writes to the program in use, so it has to follow glUseProgram. Leaves texture unit 0 active.
  const Vec4 c = m.color.vec();
  glUniform4fv(p.color, 1, glm::value_ptr(c));
  const TextureSlot* main = m.texture_slot("_MainTex");
  // Scale in xy and offset in zw; without a slot, 1, 1, 0, 0 leaves the uvs as they are.
  Vec4 st = main ? Vec4(main->scale, main->offset) : Vec4(1, 1, 0, 0);
  glUniform4fv(p.main_st, 1, glm::value_ptr(st));
  glActiveTexture(GL_TEXTURE0);
  texture(main ? main->texture : nullptr);
  if (p.second_tex >= 0) {
    const TextureSlot* lm = m.texture_slot("_LightMap");
    Vec4 st2 = lm ? Vec4(lm->scale, lm->offset) : Vec4(1, 1, 0, 0);
    glUniform4fv(p.second_st, 1, glm::value_ptr(st2));
    glActiveTexture(GL_TEXTURE1);
    texture(lm ? lm->texture : nullptr);
    glActiveTexture(GL_TEXTURE0);
  }
  if (p.detail >= 0) {
    const TextureSlot* d = m.texture_slot("_DetailAlbedoMap");
    const bool has = d && d->texture;
    // The flag is sent in both cases, as the program still holds the last material's value.
    glUniform1f(p.detail, has ? 1.0f : 0.0f);
    if (has) {
      const Vec4 st3(d->scale, d->offset);
      glUniform4fv(p.detail_st, 1, glm::value_ptr(st3));
      glActiveTexture(GL_TEXTURE2);
      texture(d->texture);
      glActiveTexture(GL_TEXTURE0);
    }
  }
  if (p.emission >= 0) {
    const Vec3 e = rgb(m.get_color("_EmissionColor", Color(0, 0, 0, 1)));
    glUniform3fv(p.emission, 1, glm::value_ptr(e));
  }
  if (p.gloss >= 0) {
    // "_Glossiness" wins when the material has it; otherwise "_GlossMapScale" is used.
    float g =
        m.has_float("_Glossiness") ? m.get_float("_Glossiness") : m.get_float("_GlossMapScale");
    glUniform1f(p.gloss, std::clamp(g, 0.0f, 1.0f));
  }
}

void GlRenderer::State::draw_pass(const FrameData& frame, const CameraPass& pass) {
  // A new number makes every program's stamp stale, so the camera's uniforms are sent again.
  ++pass_counter;
  int th = height;
  const bool into_texture = pass.target != nullptr;
  if (into_texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_fbo(pass.target));
    th = pass.target->height();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
  }
  const int x = static_cast<int>(std::lround(pass.pixel_rect.x));
  const int w = static_cast<int>(std::lround(pass.pixel_rect.z));
  const int h = static_cast<int>(std::lround(pass.pixel_rect.w));
  // On a screen 600 high, a rectangle at y 0 and 150 high starts at GL row 600 - 0 - 150 = 450,
  // the top quarter.
  const int y =
      th - static_cast<int>(std::lround(pass.pixel_rect.y)) - h;  // GL counts from the bottom
  glViewport(x, y, w, h);
  // glClear ignores the viewport but obeys the scissor. Without it, clearing for one camera would
  // wipe what earlier cameras drew elsewhere in the target.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  // The write masks hold for glClear too: with depth writes off, the old depth would stay.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Keeps the colours already there, so this camera draws on top of the earlier ones.
  if (pass.clear == CameraClear::DepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    const Color c = pass.clear_color;
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // A texture's first row is its top: draw render targets upside down so they read the same way.
  Mat4 proj = pass.projection;
  if (into_texture) proj = glm::scale(Mat4(1.0f), Vec3(1, -1, 1)) * proj;
  const Mat4 view_proj = proj * pass.view;
  // Mirroring y reverses the winding of every triangle, so the front face flips with it; otherwise
  // culling would remove the visible sides.
  glFrontFace(into_texture ? GL_CCW : GL_CW);

  // The sky goes after the opaque scene and before anything blended: only
  // pixels nothing opaque covered pass the depth test.
  bool sky_drawn = !(pass.sky && pass.clear == CameraClear::Skybox);
  auto draw_sky = [&] {
    sky_drawn = true;
    glEnable(GL_DEPTH_TEST);
    // LEQUAL lets a fragment right at the far plane pass against the cleared depth of 1, which
    // LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(sky.id);
    // Leads from clip space back to the world. It includes the flip for render targets, so the sky
    // turns over together with the scene.
    const Mat4 inv = glm::inverse(view_proj);
    glUniformMatrix4fv(sky.inv_view_proj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky.camera_pos, 1, glm::value_ptr(pass.position));
    const Material& m = *pass.sky;
    const Color tint = m.get_color("_Tint", Color(1, 1, 1, 1));
    const Vec3 top = rgb(m.color) * rgb(tint);
    const Vec3 horizon = rgb(frame.settings.fog_color);
    // Below the horizon the fog colour is darkened to 55%: a channel of 0.8 becomes 0.44.
    const Vec3 ground = horizon * 0.55f;
    glUniform3fv(sky.top, 1, glm::value_ptr(top));
    glUniform3fv(sky.horizon, 1, glm::value_ptr(horizon));
    glUniform3fv(sky.ground, 1, glm::value_ptr(ground));
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draw_calls;
    // Puts back what the mesh loop expects. Blending stays off, which agrees with `blending`, as
    // the sky goes down before the first blended batch switches it on.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  // These three mirror the GL state, so neighbouring batches with the same program, material or
  // blend mode skip the change. Anything else that alters that state must reset them.
  Program* current = nullptr;
  const Material* current_material = nullptr;
  bool blending = false;
  for (uint32_t i = 0; i < pass.batch_count; ++i) {
    const DrawBatch& b = frame.batches[pass.first_batch + i];
    int index = static_cast<int>(b.program);
    if (index < 0 || index > 4) index = 0;  // the sky program is not for meshes
    // The skinned program needs both matrices and per-vertex weights; with only one of them the
    // batch is drawn rigid.
    const bool skinned = b.bone_count > 0 && b.mesh->skinned();
    Program& p = skinned ? skinned_mesh[index] : mesh[index];
    const bool blend = b.program == ShaderProgram::Transparent;
    if (blend && !sky_drawn) {
      draw_sky();
      // The sky's program is now in use, so the next batch has to select its own again.
      current = nullptr;
    }
    if (&p != current) {
      glUseProgram(p.id);
      current = &p;
      // Material uniforms belong to the program: the same material under another program must be
      // sent again.
      current_material = nullptr;
      set_pass_uniforms(p, frame, pass, view_proj);
    }
    if (blend != blending) {
      blending = blend;
      if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces still test depth but do not write it, so one does not hide another
        // behind it. Their look relies on the back to front order of the batches.
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    if (b.material.get() != current_material) {
      set_material(p, *b.material);
      current_material = b.material.get();
    }
    if (skinned) {
      // Sent for every skinned batch, since each has its own pose. Bones past the shader's array
      // are left out: 40 are cut to 32.
      const GLsizei count = static_cast<GLsizei>(std::min<uint32_t>(b.bone_count, kMaxSkinBones));
      glUniformMatrix4fv(p.bones, count, GL_FALSE,
                         glm::value_ptr(frame.bone_matrices[b.first_bone]));
    }
    // Comes before the binds below, because an upload inside it changes the bound vertex array and
    // buffer.
    GpuMesh& g = gpu_mesh(b.mesh);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // GL ES 3.0 cannot start a draw at a given instance, so the start goes into the pointers
    // instead. For first_instance 3 the base is 3 * 80 = 240 bytes, and matrix column 2 is read
    // from 240 + 32 = 272.
    const uintptr_t base = static_cast<uintptr_t>(b.first_instance) * stride;
    // Locations 4 to 7 take the matrix columns and 8 the light indices. Each pointer captures the
    // buffer bound now, so instance_vbo must be bound at this point.
    for (int c = 0; c < 5; ++c)
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    const SubMesh& sub = b.mesh->submeshes()[b.submesh];
    // The start is a byte offset into the index buffer: first_index times 4, the size of a 32-bit
    // index.
    glDrawElementsInstanced(GL_TRIANGLES, sub.index_count, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(sub.first_index) * 4),
                            b.instance_count);
    ++draw_calls;
  }

  // No blended batch came along to trigger it; the sky still goes before the quads, which blend
  // over it.
  if (!sky_drawn) draw_sky();

  if (pass.quad_batch_count > 0) {
    glUseProgram(quad.id);
    set_pass_uniforms(quad, frame, pass, view_proj);
    glEnable(GL_BLEND);
    // Quads are hidden by nearer solid surfaces but leave no depth, so they do not cut into each
    // other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quad_vao);
    glActiveTexture(GL_TEXTURE0);
    for (uint32_t i = 0; i < pass.quad_batch_count; ++i) {
      const QuadBatch& q = frame.quad_batches[pass.first_quad_batch + i];
      // Additive quads keep all of what is behind and add their light to it; the others cover it
      // by their alpha.
      glBlendFunc(GL_SRC_ALPHA, q.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      glUniform1f(quad.additive, q.additive ? 1.0f : 0.0f);
      // The disc is chosen here because texture() would turn null into a white square.
      texture(q.texture ? q.texture : disc);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(q.first_vertex),
                   static_cast<GLsizei>(q.vertex_count));
      ++draw_calls;
    }
  }
  // Later steps count on this state: a depth clear needs the mask on, and a scissor left on would
  // clip the final copy to the window.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void GlRenderer::State::draw_post(const FrameData& frame) {
  glBindFramebuffer(GL_FRAMEBUFFER, final_fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(post.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_color);
  glActiveTexture(GL_TEXTURE1);
  // The table has to be a strip as wide as its height squared, such as 256x16 or 1024x32. Any
  // other shape is passed over without a message and the frame goes out ungraded.
  const bool graded = frame.lut && frame.lut_amount > 0 && frame.lut->height() > 1 &&
                      frame.lut->width() == frame.lut->height() * frame.lut->height();
  texture(graded ? frame.lut : nullptr);
  // texture() has just set the table's own filter; linear reads blend between its entries instead
  // of stepping. The override lasts until the next texture() call for it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glActiveTexture(GL_TEXTURE0);
  glUniform1f(post.lut_size, graded ? static_cast<float>(frame.lut->height()) : 1.0f);
  glUniform1f(post.amount, graded ? frame.lut_amount : 0.0f);
  glBindVertexArray(empty_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draw_calls;
}

// Turns the pixel rectangles into triangles, uploads them in one go and draws them over the graded
// image in list order.
void GlRenderer::State::draw_overlay(const Overlay2D& list) {
  const auto& quads = list.quads();
  if (quads.empty()) return;
  std::vector<float> v;
  // Six vertices of eight floats: 48 floats a quad.
  v.reserve(quads.size() * 6 * 8);
  for (const auto& q : quads) {
    const float c[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
    // Two triangles that share the diagonal from the min to the max corner.
    const float corners[6][4] = {{q.min_px.x, q.min_px.y, q.uv_min.x, q.uv_min.y},
                                 {q.max_px.x, q.min_px.y, q.uv_max.x, q.uv_min.y},
                                 {q.max_px.x, q.max_px.y, q.uv_max.x, q.uv_max.y},
                                 {q.min_px.x, q.min_px.y, q.uv_min.x, q.uv_min.y},
                                 {q.max_px.x, q.max_px.y, q.uv_max.x, q.uv_max.y},
                                 {q.min_px.x, q.max_px.y, q.uv_min.x, q.uv_max.y}};
    for (const auto& k : corners) {
      v.insert(v.end(), k, k + 4);
      v.insert(v.end(), c, c + 4);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, final_fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(overlay.id);
  glUniform2f(overlay.screen, static_cast<float>(width), static_cast<float>(height));
  glBindVertexArray(overlay_vao);
  glBindBuffer(GL_ARRAY_BUFFER, overlay_vbo);
  glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  // Runs of quads with the same texture and clip are one draw.
  size_t start = 0;
  // Only neighbours are merged and nothing is reordered, so a later quad still covers an earlier
  // one.
  while (start < quads.size()) {
    size_t end = start + 1;
    const auto& a = quads[start];
    while (end < quads.size()) {
      const auto& b = quads[end];
      // Clip rectangles count only when both quads are clipped; otherwise their values are
      // ignored.
      if (b.texture != a.texture || b.clipped != a.clipped ||
          (a.clipped && (b.clip_min != a.clip_min || b.clip_max != a.clip_max)))
        break;
      ++end;
    }
    if (a.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Rounded outwards, so a pixel partly inside the clip is kept: 10.2 to 20.1 becomes 10 to
      // 21.
      const int x0 = static_cast<int>(std::floor(a.clip_min.x));
      const int x1 = static_cast<int>(std::ceil(a.clip_max.x));
      const int y1 = static_cast<int>(std::ceil(a.clip_max.y));
      const int y0 = static_cast<int>(std::floor(a.clip_min.y));
      // The clip counts from the top, GL from the bottom: with height 600, rows 10 to 50 become y
      // 550, height 40. An inverted clip becomes empty, as glScissor rejects negative sizes.
      glScissor(x0, height - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    texture(a.texture);
    // Six vertices a quad, so a run that starts at quad 4 begins at vertex 24.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6),
                 static_cast<GLsizei>((end - start) * 6));
    ++draw_calls;
    start = end;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Draws one frame and returns the number of draw calls it took. Post runs after all cameras so
// that the whole image is graded, and the overlay after post so that its colours are not.
GlRenderer::Stats GlRenderer::draw(const FrameData& frame) {
  State& s = *s_;
  SDL_GL_MakeCurrent(s.window, s.context);
  if (!s.offscreen) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    // A drawable size of zero leaves the old targets in place, as zero-sized ones could not be
    // drawn to.
    if (w > 0 && h > 0 && (w != s.width || h != s.height)) {
      s.free_screen_targets();
      s.width = w;
      s.height = h;
      s.make_screen_targets();
    }
  }
  s.draw_calls = 0;
  glBindBuffer(GL_ARRAY_BUFFER, s.instance_vbo);
  // One upload holds the instances of all passes; the batches index into it with first_instance.
  glBufferData(GL_ARRAY_BUFFER, frame.instances.size() * sizeof(InstanceData),
               frame.instances.empty() ? nullptr : frame.instances.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, s.quad_vbo);
  glBufferData(GL_ARRAY_BUFFER, frame.quad_vertices.size() * sizeof(QuadVertex),
               frame.quad_vertices.empty() ? nullptr : frame.quad_vertices.data(), GL_STREAM_DRAW);

  // Nothing drawn yet this frame: start from the fog colour.
  glBindFramebuffer(GL_FRAMEBUFFER, s.scene_fbo);
  glViewport(0, 0, s.width, s.height);
  const Color fog = frame.settings.fog_color;
  glClearColor(fog.r, fog.g, fog.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // In the given order: a texture drawn by one pass can be sampled by a later one, and cameras on
  // the screen stack up.
  for (const CameraPass& pass : frame.passes) s.draw_pass(frame, pass);
  s.draw_post(frame);
  if (frame.overlay) s.draw_overlay(*frame.overlay);

  if (!s.offscreen) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.final_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    SDL_GL_SwapWindow(s.window);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Sweeps on frames 300, 600 and so on, so a dead copy lingers for at most 300 frames.
  if (++s.frames % kCollectEvery == 0) s.collect();
  return {s.draw_calls};
}

// In pixels of the drawable, which can differ from the window's size on a high-density display.
int GlRenderer::width() const {
  return s_->width;
}
int GlRenderer::height() const {
  return s_->height;
}
bool GlRenderer::offscreen() const {
  return s_->offscreen;
}

// Reads back the final target, overlay included, and so works without a visible window. It waits
// for the GPU to finish, and the image is that of the last draw().
bool GlRenderer::read_frame(std::vector<uint8_t>& rgba, int& w, int& h) {
  State& s = *s_;
  SDL_GL_MakeCurrent(s.window, s.context);
  w = s.width;
  h = s.height;
  std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, s.final_fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL's rows run bottom to top.
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, output row 0 comes from raw row 2.
  for (int y = 0; y < h; ++y) std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
  return true;
}

bool GlRenderer::write_png(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!read_frame(rgba, w, h)) return false;
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    log::error("render: cannot write screenshot '" + path + "'");
    return false;
  }
  log::info("render: screenshot written to '" + path + "'");
  return true;
}

void GlRenderer::set_swap_interval(int interval) {
  // An offscreen surface has no refresh to wait for.
  if (!s_->offscreen) SDL_GL_SetSwapInterval(interval);
}

void GlRenderer::set_window_size(int width, int height, bool full_screen) {
  // Offscreen the size is fixed at creation. For a window, draw() notices the new drawable size
  // and rebuilds the targets.
  if (s_->offscreen || !s_->window) return;
  // Full screen is left first so that the new size applies to the plain window, and entered again
  // afterwards if asked for.
  SDL_SetWindowFullscreen(s_->window, 0);
  SDL_SetWindowSize(s_->window, width, height);
  if (full_screen) SDL_SetWindowFullscreen(s_->window, SDL_WINDOW_FULLSCREEN);
}

void GlRenderer::set_keep_screen_on(bool on) {
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace engine
