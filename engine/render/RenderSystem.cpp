/*
 * Keeps lists of the live render components and turns them into visibility reports and drawn
 * frames. Components enter and leave through the *_live methods, or through attach_existing() for
 * those live before installation. visibility() refreshes every renderer's box in the grid, culls
 * it per counting camera and reports the changes. render() has build_frame() flatten the lists
 * into one FrameData, which the GL back end draws, then serves due screenshots. Without GL,
 * visibility works the same and only the drawing is skipped.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/detail/FrameData.h"
#include "engine/render/detail/GlRenderer.h"
#include "engine/render/detail/VisibilityGrid.h"

namespace engine {

namespace {

// Closes the gap instead of swapping the last entry in, so the list keeps its order of
// registration. That order decides which probe wins, which lights fit under the frame's limit and
// which of two cameras with equal depth draws first. A value that is not in the list is ignored.
template <class T>
void erase_value(std::vector<T*>& list, T* value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

// Lets a component be reported live twice, for instance by its own hook and by attach_existing(),
// without being drawn or simulated twice.
template <class T>
void add_unique(std::vector<T*>& list, T* value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// The box of a camera's view volume, for picking grid cells.
Bounds view_region(const Camera& cam) {
  // Maps the eight corners of the clip cube back to world space and boxes them. The box is looser
  // than the frustum, so it only narrows the choice of cells.
  Mat4 inv = glm::inverse(cam.view_projection());
  Bounds b;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the signs: i = 5 (binary 101) gives the corner (1, -1, 1).
    Vec4 c = inv * Vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
    // The inverse of a perspective projection leaves w different from 1, so the point is in world
    // units only after this division.
    Vec3 p = Vec3(c) / c.w;
    // Starts the box at the first corner, so no initial value of Bounds can stretch it.
    if (first) b = {p, p};
    b.encapsulate(p);
    first = false;
  }
  return b;
}

// Renderers a camera sees: culling mask, frustum (with its far clip) and the
// layer's cull distance, measured along the camera's forward like the far clip
// or, for a spherical camera, from the eye.
// `box_of` gives a renderer's world box. The box is tested before the layer,
// which needs the object's memory.
template <class B, class F>
void for_each_seen(VisibilityGrid& grid, const Camera& cam, B&& box_of, F&& seen) {
  const Frustum f = cam.frustum();
  const Vec3 eye = cam.object().position();
  const Vec3 fwd = cam.object().forward();
  grid.query(f, view_region(cam), [&](MeshRenderer* r) {
    const Bounds b = box_of(r);
    if (!f.intersects(b)) return;
    const int layer = r->object().layer();
    if (!cam.culling_mask.contains(layer)) return;
    // A distance of zero or less means the layer has no limit of its own and only the frustum
    // counts.
    const float cull = cam.layer_cull_distances[layer & 31];
    if (cull > 0) {
      if (cam.layer_cull_spherical) {
        // The nearest point of the box to the eye.
        if (glm::length(glm::clamp(eye, b.min, b.max) - eye) > cull) return;
      } else {
        // The nearest corner of the box along the view direction.
        Vec3 corner(fwd.x >= 0 ? b.min.x : b.max.x, fwd.y >= 0 ? b.min.y : b.max.y,
                    fwd.z >= 0 ? b.min.z : b.max.z);
        // Taking the minimum on axes where forward is positive and the maximum elsewhere gives the
        // corner with the smallest distance along forward. Looking along +z from the origin at a
        // box from z = 30 to 40, that is 30: a cull distance of 25 drops it, one of 35 keeps it.
        if (glm::dot(corner - eye, fwd) > cull) return;
      }
    }
    seen(r);
  });
}

// Made on first use and shared by every renderer slot without a material. It returns a reference
// because build_frame() keeps the address of the shared_ptr until the batches are made.
std::shared_ptr<Material>& default_material() {
  static std::shared_ptr<Material> m = Material::create("Default-Material");
  return m;
}

}  // namespace

RenderSystem::RenderSystem(const RenderOptions& options)
    : options_(options),
      grid_(std::make_unique<VisibilityGrid>()),
      frame_(std::make_unique<FrameData>()) {
  // A headless system leaves gl_ null. That pointer is what render(), the screenshot methods and
  // install_render() test before touching GL.
  if (!options_.headless) gl_ = GlRenderer::create(options_);
}

RenderSystem::~RenderSystem() {
  // Renderers can outlive the system, so their bookkeeping is reset: a slot of -1 marks them as
  // unregistered, and no flag still claims a place in a grid that is about to go.
  for (MeshRenderer* r : renderers_) {
    r->slot_ = -1;
    r->visible_ = false;
    r->in_grid_ = false;
    r->in_large_list_ = false;
  }
}

bool RenderSystem::gl_available() const {
  return gl_ != nullptr;
}

// ---- Registration --------------------------------------------------------------

void RenderSystem::renderer_live(MeshRenderer* r, bool live) {
  if (live) {
    // slot_ is the renderer's index in renderers_, or -1 when it is not registered, so a repeated
    // report in either direction is a no-op.
    if (r->slot_ >= 0) return;
    // The serial is given once and kept when the renderer is switched off and on again, while its
    // slot may change. That makes it the stable key for ordering reports and breaking ties in the
    // draw order.
    if (r->serial_ == 0) r->serial_ = next_serial_++;
    r->slot_ = static_cast<int>(renderers_.size());
    r->visible_ = false;  // starts unseen; the next pass may report it
    r->bounds_transform_version_ = 0;
    renderers_.push_back(r);
    grid_->place(*r, r->bounds());
    return;
  }
  if (r->slot_ < 0) return;
  // Removes in constant time by moving the last renderer into the gap: taking A out of A, B, C
  // leaves C, B with C's slot now 0. When r is itself the last one it is written over itself,
  // which is why its slot is set to -1 only after the move.
  MeshRenderer* last = renderers_.back();
  renderers_[r->slot_] = last;
  last->slot_ = r->slot_;
  renderers_.pop_back();
  r->slot_ = -1;
  grid_->remove(*r);
  if (r->visible_) {
    r->visible_ = false;
    // Taken out of visible_ at once, because that list holds raw pointers and the next pass walks
    // it. This also keeps the next pass from reporting the same loss a second time.
    erase_value(visible_, r);
    // A renderer switched off on an active object stops being seen: say so
    // in the next pass. Inactive objects get no callbacks.
    const SceneObject& o = r->object();
    if (r->attached() && o.active_in_hierarchy() && !o.destroying()) went_unseen_.push_back(r);
  }
}

void RenderSystem::camera_live(Camera* c, bool live) {
  live ? add_unique(cameras_, c) : erase_value(cameras_, c);
}
void RenderSystem::light_live(Light* l, bool live) {
  live ? add_unique(lights_, l) : erase_value(lights_, l);
}
void RenderSystem::particles_live(ParticleSystem* p, bool live) {
  live ? add_unique(particles_, p) : erase_value(particles_, p);
}
void RenderSystem::projector_live(Projector* p, bool live) {
  live ? add_unique(projectors_, p) : erase_value(projectors_, p);
}
void RenderSystem::probe_live(ReflectionProbe* p, bool live) {
  live ? add_unique(probes_, p) : erase_value(probes_, p);
}

// Registers components that became live before the system was in the world and so had nobody to
// report to. The registration methods ignore duplicates, so a component that is already listed
// does no harm.
void RenderSystem::attach_existing(World& world) {
  for (SceneObject* o : world.objects())
    for (const auto& c : o->components()) {
      if (!c->live()) continue;
      if (auto* r = dynamic_cast<MeshRenderer*>(c.get()))
        renderer_live(r, true);
      else if (auto* cam = dynamic_cast<Camera*>(c.get()))
        camera_live(cam, true);
      else if (auto* l = dynamic_cast<Light*>(c.get()))
        light_live(l, true);
      else if (auto* p = dynamic_cast<ParticleSystem*>(c.get()))
        particles_live(p, true);
      else if (auto* pr = dynamic_cast<Projector*>(c.get()))
        projector_live(pr, true);
      else if (auto* rp = dynamic_cast<ReflectionProbe*>(c.get()))
        probe_live(rp, true);
    }
}

// ---- Particles -------------------------------------------------------------------

void RenderSystem::animate(World&, float dt) {
  for (ParticleSystem* p : particles_) p->simulate(dt);
}

// ---- Visibility -----------------------------------------------------------------

void RenderSystem::update_bounds() {
  // Most renderers stand still, so this pass is mostly waiting for memory: each
  // renderer and then its object are fetched a few renderers ahead.
  constexpr size_t kAheadRenderer = 16, kAheadObject = 8;
  const size_t n = renderers_.size();
  // At step i the renderer 16 places ahead is requested, and the object of the one 8 ahead.
  // Reaching that object means reading its renderer, which was itself requested 8 steps earlier.
  // The bounds checks keep both look-aheads inside the list.
  for (size_t i = 0; i < n; ++i) {
    if (i + kAheadRenderer < n) {
      const MeshRenderer* later = renderers_[i + kAheadRenderer];
      __builtin_prefetch(later);
      __builtin_prefetch(&later->bounds_transform_version_);
    }
    if (i + kAheadObject < n) renderers_[i + kAheadObject]->object().prefetch_transform();
    MeshRenderer* r = renderers_[i];
    // These stamps are read before bounds() is called, since that call may refresh them. A
    // difference afterwards means the box was worked out anew and the renderer must be placed
    // again; otherwise the grid is left alone, the cheap path for things that stand still.
    const uint64_t before = r->bounds_transform_version_;
    const Mesh* mesh_before = r->bounds_mesh_;
    const uint64_t mesh_version_before = r->bounds_mesh_version_;
    const uint64_t skin_version_before = r->bounds_skin_version_;
    const Bounds b = r->bounds();
    if (r->bounds_transform_version_ != before || r->bounds_mesh_ != mesh_before ||
        r->bounds_mesh_version_ != mesh_version_before ||
        r->bounds_skin_version_ != skin_version_before || !r->in_grid_)
      grid_->place(*r, b);
  }
}

void RenderSystem::deliver(World&, MeshRenderer* r, bool visible) {
  SceneObject& o = r->object();
  // Checked at delivery and not when the change was found, because a callback earlier in the same
  // pass may have switched this object off or begun destroying it.
  if (!o.active_in_hierarchy() || o.destroying()) return;
  // Also disabled behaviours: they wake themselves from these reports.
  for (Behaviour* b : o.get_components<Behaviour>()) {
    if (visible)
      b->on_became_visible();
    else
      b->on_became_invisible();
  }
}

// Compares what the counting cameras see now with visible_ from the last pass and reports only the
// differences. All state is settled before the first callback runs, so callbacks may switch
// renderers on and off.
void RenderSystem::visibility(World& world) {
  ScopedTimer timer(world.metrics(), "render.visibility_ms");
  const uint32_t stamp = ++pass_stamp_;
  update_bounds();
  // Every box was just brought up to date: read them as stored.
  auto fresh_box = [](const MeshRenderer* r) -> const Bounds& { return r->world_bounds_; };

  std::vector<MeshRenderer*> seen;
  seen.reserve(visible_.size() + 16);
  for (Camera* cam : cameras_) {
    if (!cam->counts_for_visibility) continue;
    for_each_seen(*grid_, *cam, fresh_box, [&](MeshRenderer* r) {
      // Each pass has its own stamp, so a renderer seen by two cameras enters the list once, and
      // no flags need clearing between passes.
      if (r->seen_stamp_ == stamp) return;
      r->seen_stamp_ = stamp;
      seen.push_back(r);
    });
  }

  struct Change {
    // Held as a Ref because a callback may destroy a renderer whose change is still waiting; get()
    // is tested again just before delivery.
    Ref<MeshRenderer> renderer;
    uint64_t serial;
    bool visible;
  };
  std::vector<Change> changes;
  for (auto& ref : went_unseen_)
    if (MeshRenderer* r = ref.get()) changes.push_back({ref, r->serial_, false});
  // Emptied before any callback runs, so renderers that callbacks switch off are queued for the
  // next pass.
  went_unseen_.clear();
  // Changes before this index come from renderers that were switched off, and they stay in front
  // of the sorted part. A renderer switched off and on again between passes, and still seen, is
  // thus told invisible first and visible second.
  const size_t first_pass_change = changes.size();
  for (MeshRenderer* r : visible_)
    if (r->seen_stamp_ != stamp) {
      r->visible_ = false;
      changes.push_back({r, r->serial_, false});
    }
  for (MeshRenderer* r : seen)
    if (!r->visible_) {
      r->visible_ = true;
      changes.push_back({r, r->serial_, true});
    }
  // Stored before delivery, because renderer_live() erases from visible_ when a callback switches
  // a renderer off, and it has to find the new list.
  visible_ = std::move(seen);
  // Reports go out in the order the renderers first became live, so every
  // back end and every run sends the same sequence.
  std::sort(changes.begin() + first_pass_change, changes.end(),
            [](const Change& a, const Change& b) { return a.serial < b.serial; });
  for (Change& c : changes)
    if (MeshRenderer* r = c.renderer.get()) deliver(world, r, c.visible);
}

// ---- Drawing ----------------------------------------------------------------------

void RenderSystem::choose_lights(MeshRenderer& r, const FrameData& frame, uint64_t frame_number) {
  // The choice depends on the renderer and the lights but not on the camera, so the first camera
  // to see the renderer in a frame makes it and later ones reuse it.
  if (r.lights_frame_ == frame_number) return;
  r.lights_frame_ = frame_number;
  const Bounds b = r.bounds();
  const Vec3 c = b.center();
  // One bit per layer, matched against the light's culling mask: layer 3 gives 8.
  const uint32_t layer_bit = 1u << (r.object().layer() & 31);
  struct Pick {
    float score;
    int index;
  };
  // Large enough for every candidate, since build_frame() stops adding lights at kMaxFrameLights.
  Pick picks[kMaxFrameLights];
  int n = 0;
  for (int i = 0; i < static_cast<int>(frame.lights.size()); ++i) {
    const LightData& l = frame.lights[i];
    if (!(l.mask & layer_bit)) continue;
    float score = 0;  // directional lights reach everything: nearest of all
    if (l.position_type.w > 0.5f) {
      const float range = l.color_range.w;
      // Range is tested against the nearest point of the box, but the score is the distance to its
      // centre. A light of range 10 whose nearest point is 4 away passes (16 against 100) even if
      // the centre lies 12 away, and it then scores 12.
      if (b.sqr_distance(Vec3(l.position_type)) > range * range) continue;
      score = glm::distance(c, Vec3(l.position_type));
    }
    picks[n++] = {score, i};
  }
  const int keep = std::min(n, kLightsPerObject);
  // Only the kept picks need sorting. Equal scores, such as those of several directional lights at
  // 0, fall back to the light's index, so the choice does not flicker between frames.
  std::partial_sort(picks, picks + keep, picks + n, [](const Pick& a, const Pick& b) {
    return a.score < b.score || (a.score == b.score && a.index < b.index);
  });
  // Unfilled slots are set to -1, which also wipes the picks of the previous frame.
  for (int k = 0; k < kLightsPerObject; ++k) r.light_slots_[k] = k < keep ? picks[k].index : -1;
}

// Flattens the scene into arrays shared by all cameras: each pass records where its batches and
// quads start and how many it has. Lights come first, because choose_lights() stores indices into
// frame.lights while the passes are built.
void RenderSystem::build_frame(World& world, FrameData& frame) {
  frame.clear();
  frame.settings = settings_;
  frame.overlay = &overlay_;
  const uint64_t frame_number = ++frames_drawn_;

  for (Light* l : lights_) {
    if (static_cast<int>(frame.lights.size()) >= kMaxFrameLights) break;
    const SceneObject& o = l->object();
    LightData d;
    float type = l->type == LightType::Directional ? 0.0f
                 : l->type == LightType::Point     ? 1.0f
                                                   : 2.0f;
    d.position_type = Vec4(o.position(), type);
    // Stores the cosine of half the spot angle: 60 degrees gives cos 30, about 0.866. The clamp
    // keeps the half angle below 90 degrees, so the cosine stays positive.
    d.direction_cone =
        Vec4(o.forward(), std::cos(std::clamp(l->spot_angle, 1.0f, 179.0f) * 0.5f * kDegToRad));
    d.color_range =
        Vec4(Vec3(l->color.r, l->color.g, l->color.b) * l->intensity, std::max(l->range, 0.001f));
    d.mask = l->culling_mask.bits;
    frame.lights.push_back(d);
  }

  // Sorts a copy, leaving cameras_ in registration order. The sort is stable, so cameras of equal
  // depth draw in that order.
  std::vector<Camera*> order = cameras_;
  std::stable_sort(order.begin(), order.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

  // Entries point into the renderers and skins and own nothing, which keeps sorting cheap. They
  // last only while one camera is built; the batches made from them copy the shared pointers.
  struct Entry {
    MeshRenderer* renderer;
    const std::shared_ptr<Mesh>* mesh;  // the renderer's, or its skin's rest mesh
    Material* material;
    const std::shared_ptr<Material>* material_ref;
    uint32_t submesh;
    float depth;
    uint32_t first_bone, bone_count;  // in the frame's bone matrices; 0 bones: rigid
  };
  std::vector<Entry> opaque, blended;
  std::vector<MeshRenderer*> seen;

  for (Camera* cam : order) {
    CameraPass pass;
    pass.view = cam->view_matrix();
    pass.projection = cam->projection_matrix();
    const Vec3 eye = cam->object().position();
    const Vec3 fwd = cam->object().forward();
    pass.position = eye;
    pass.pixel_rect = cam->pixel_rect();
    pass.target = cam->render_target;
    pass.fog = cam->fog;
    pass.clear = cam->clear;
    pass.clear_color =
        cam->clear == CameraClear::SolidColor ? cam->background : settings_.fog_color;
    if (cam->clear == CameraClear::Skybox) pass.sky = settings_.sky_material;
    // What shiny surfaces reflect: the probe around the camera, else the sky.
    Color env = settings_.sky_material ? settings_.sky_material->color : settings_.fog_color;
    float env_scale = settings_.reflection_intensity;
    // The first live probe whose box holds the eye wins, in order of registration. Its colour
    // replaces the sky's, while its intensity multiplies the scene's: 0.5 in a scene at 0.8 gives
    // 0.4.
    for (ReflectionProbe* p : probes_) {
      Bounds box = Bounds::from_center_size(p->object().position(), p->size);
      if (box.contains(eye)) {
        env = p->color;
        env_scale *= p->intensity;
        break;
      }
    }
    pass.environment = Vec3(env.r, env.g, env.b) * env_scale;

    seen.clear();
    // Asks for each box through bounds() instead of reading the stored one, as update_bounds()
    // runs only in the visibility pass.
    for_each_seen(
        *grid_, *cam, [](const MeshRenderer* r) { return r->bounds(); },
        [&](MeshRenderer* r) { seen.push_back(r); });
    opaque.clear();
    blended.clear();
    for (MeshRenderer* r : seen) {
      if (!r->mesh || r->mesh->triangle_count() == 0) continue;
      choose_lights(*r, frame, frame_number);
      const float depth = glm::dot(r->bounds().center() - eye, fwd);  // also brings the skin up
      const std::shared_ptr<Mesh>* mesh = &r->mesh;
      uint32_t first_bone = 0, bone_count = 0;
      if (const Skin* skin = r->skin_.get(); skin && r->mesh->skinned()) {
        // A mesh weighting more bones than the program holds draws as bound (logged by the skin).
        if (!skin->at_rest() && skin->palette().size() <= static_cast<size_t>(kMaxSkinBones)) {
          // Palettes are laid end to end in one array: with 40 matrices already there, a skin of
          // 25 bones gets first_bone 40 and bone_count 25.
          first_bone = static_cast<uint32_t>(frame.bone_matrices.size());
          bone_count = static_cast<uint32_t>(skin->palette().size());
          frame.bone_matrices.insert(frame.bone_matrices.end(), skin->palette().begin(),
                                     skin->palette().end());
        } else if (skin->rest_mesh && skin->rest_mesh->triangle_count() > 0) {
          mesh = &skin->rest_mesh;
        }
      }
      const auto& subs = (*mesh)->submeshes();
      // A renderer without materials still gets one entry, drawn with the default material.
      const size_t count = std::max<size_t>(r->materials_.size(), 1);
      for (size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Material>* m =
            i < r->materials_.size() && r->materials_[i] ? &r->materials_[i] : &default_material();
        // Materials beyond the last submesh draw that submesh again: three materials on a mesh of
        // two submeshes use submeshes 0, 1 and 1.
        Entry e{
            r,     mesh,       m->get(),  m, static_cast<uint32_t>(std::min(i, subs.size() - 1)),
            depth, first_bone, bone_count};
        ((*m)->shader && (*m)->shader->blended() ? blended : opaque).push_back(e);
      }
    }
    // Opaque: by program, then material, then mesh, so state changes are few
    // and each run of the same mesh and material is one instanced draw.
    std::sort(opaque.begin(), opaque.end(), [](const Entry& a, const Entry& b) {
      auto pa = a.material->shader->program(), pb = b.material->shader->program();
      if (pa != pb) return pa < pb;
      if (a.material->id() != b.material->id()) return a.material->id() < b.material->id();
      if ((*a.mesh)->id() != (*b.mesh)->id()) return (*a.mesh)->id() < (*b.mesh)->id();
      if (a.bone_count != b.bone_count) return a.bone_count < b.bone_count;
      if (a.submesh != b.submesh) return a.submesh < b.submesh;
      // Nearest first inside a batch, so hidden pixels fail the depth test early.
      if (a.depth != b.depth) return a.depth < b.depth;
      return a.renderer->serial_ < b.renderer->serial_;
    });
    // Blended surfaces mix with what is already drawn, so they go furthest first by the depth of
    // the box centre.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Entry& a, const Entry& b) { return a.depth > b.depth; });

    pass.first_batch = static_cast<uint32_t>(frame.batches.size());
    auto push = [&](const Entry& e, bool may_merge) {
      InstanceData inst;
      const Mat4& m = e.renderer->object().local_to_world();
      std::memcpy(inst.model, &m[0][0], sizeof inst.model);
      for (int k = 0; k < 4; ++k) inst.lights[k] = static_cast<float>(e.renderer->light_slots_[k]);
      const SubMesh& sub = (*e.mesh)->submeshes()[e.submesh];
      frame.triangles += static_cast<int>(sub.index_count / 3);
      // Looks only at batches of this pass, so the first entry of a camera never joins the last
      // batch of the previous one.
      DrawBatch* last = frame.batches.size() > pass.first_batch ? &frame.batches.back() : nullptr;
      // A skinned draw has its own bones: never one of many instances.
      if (may_merge && e.bone_count == 0 && last && last->bone_count == 0 &&
          last->material.get() == e.material && last->mesh == *e.mesh &&
          last->submesh == e.submesh) {
        // Merging needs only a higher count, because every entry appends its instance below in the
        // same order. Three equal lamps in a row become one batch with three consecutive
        // instances.
        ++last->instance_count;
      } else {
        DrawBatch b;
        b.mesh = *e.mesh;
        b.first_bone = e.first_bone;
        b.bone_count = e.bone_count;
        b.material = *e.material_ref;
        b.program = e.material->shader->program();
        b.submesh = e.submesh;
        b.first_instance = static_cast<uint32_t>(frame.instances.size());
        b.instance_count = 1;
        frame.batches.push_back(std::move(b));
      }
      frame.instances.push_back(inst);
    };
    for (const Entry& e : opaque) push(e, true);
    for (const Entry& e : blended) push(e, false);
    pass.batch_count = static_cast<uint32_t>(frame.batches.size()) - pass.first_batch;

    // Blended quads: projectors, then particles furthest first.
    pass.first_quad_batch = static_cast<uint32_t>(frame.quad_batches.size());
    const Vec3 cam_right = cam->object().right();
    const Vec3 cam_up = cam->object().up();
    // Adds one quad as two triangles, corners 0-1-2 and 0-2-3. The right and up arguments are half
    // extents, so callers pass half the size.
    auto quad = [&](Vec3 center, Vec3 right, Vec3 up, Vec4 color) {
      const QuadVertex v[4] = {{center - right - up, {0, 1}, color},
                               {center - right + up, {0, 0}, color},
                               {center + right + up, {1, 0}, color},
                               {center + right - up, {1, 1}, color}};
      const int order_idx[6] = {0, 1, 2, 0, 2, 3};
      for (int i : order_idx) frame.quad_vertices.push_back(v[i]);
    };
    const Frustum frustum = cam->frustum();
    for (Projector* p : projectors_) {
      if (!p->material || !cam->culling_mask.contains(p->object().layer())) continue;
      const SceneObject& o = p->object();
      const Vec3 c = o.position() + o.forward() * p->distance;
      const float h = p->size * 0.5f;
      if (!frustum.intersects(Bounds::from_center_size(c, Vec3(p->size)))) continue;
      QuadBatch qb;
      qb.texture = p->material->main_texture();
      qb.first_vertex = static_cast<uint32_t>(frame.quad_vertices.size());
      // Facing back along the projector's forward, towards it.
      quad(c, -o.right() * h, o.up() * h, p->material->color.vec());
      qb.vertex_count = 6;
      frame.quad_batches.push_back(std::move(qb));
    }
    std::vector<std::pair<float, ParticleSystem*>> systems;
    for (ParticleSystem* p : particles_)
      if (!p->particles().empty() && cam->culling_mask.contains(p->object().layer()))
        systems.push_back({glm::dot(p->object().position() - eye, fwd), p});
    // Whole systems are ordered by the depth of their object; the particles inside one keep their
    // stored order.
    std::stable_sort(systems.begin(), systems.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [d, p] : systems) {
      QuadBatch qb;
      qb.texture = p->material ? p->material->main_texture() : nullptr;
      qb.additive = p->additive;
      qb.first_vertex = static_cast<uint32_t>(frame.quad_vertices.size());
      const Color tint = p->material ? p->material->color : Color();
      for (const Particle& pt : p->particles()) {
        const float h = p->size_at(pt) * 0.5f;
        const Color c = p->color_at(pt);
        const Vec4 colour(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
        // Drawn out along its motion as the camera sees it, when it moves across the view.
        const float along = p->length_at(pt) * 0.5f;
        // Removes the part of the velocity that runs along the view. Looking along +z, a velocity
        // of (3, 0, 4) leaves (3, 0, 0), so the quad is stretched along x.
        const Vec3 across_view = pt.velocity - fwd * glm::dot(pt.velocity, fwd);
        const float seen = glm::length(across_view);
        // Stretches only when the result is longer than it is wide. The speed limit avoids
        // dividing by almost zero for a particle flying straight at or away from the camera; such
        // a one is drawn as a plain square facing the camera.
        if (along > h && seen > 1e-3f) {
          const Vec3 axis = across_view / seen;
          quad(pt.position, glm::normalize(glm::cross(axis, fwd)) * h, axis * along, colour);
        } else {
          quad(pt.position, cam_right * h, cam_up * h, colour);
        }
      }
      // Six vertices for each particle: ten particles give 60 vertices, counted as 20 triangles.
      qb.vertex_count = static_cast<uint32_t>(frame.quad_vertices.size()) - qb.first_vertex;
      frame.triangles += static_cast<int>(qb.vertex_count / 3);
      frame.quad_batches.push_back(std::move(qb));
    }
    pass.quad_batch_count =
        static_cast<uint32_t>(frame.quad_batches.size()) - pass.first_quad_batch;
    frame.passes.push_back(std::move(pass));
  }

  // The screen's colour grading: the main camera's lookup, else the last
  // screen camera's that has one.
  Camera* graded = nullptr;
  // Walking in draw order lets each later match replace the earlier one; the main camera is tried
  // last and so overrides them all. Cameras that draw into a render target are left out.
  for (Camera* cam : order)
    if (!cam->render_target && cam->color_grading_lut) graded = cam;
  if (SceneObject* main = world.main_camera_object())
    if (Camera* mc = main->get_component<Camera>())
      if (mc->live() && !mc->render_target && mc->color_grading_lut) graded = mc;
  if (graded) {
    frame.lut = graded->color_grading_lut;
    frame.lut_amount = std::clamp(graded->color_grading_amount, 0.0f, 1.0f);
  }
}

void RenderSystem::render(World& world) {
  const auto start = std::chrono::steady_clock::now();
  Metrics& metrics = world.metrics();
  const uint64_t now = world.time().frame_count;
  // A shot is due when its frame is the current one or already past, so a late request is still
  // served by the next render.
  bool wanted = !options_.draw_requested_frames_only ||
                std::any_of(shots_.begin(), shots_.end(),
                            [now](const PendingShot& s) { return s.frame <= now; });
  if (gl_ && wanted) {
    build_frame(world, *frame_);
    GlRenderer::Stats stats = gl_->draw(*frame_);
    metrics.set("render.draw_calls", stats.draw_calls);
    metrics.set("render.triangles", frame_->triangles);
    // The window may have been resized: the screen follows the drawable.
    world.screen().width = gl_->width();
    world.screen().height = gl_->height();
  } else {
    metrics.set("render.draw_calls", 0);
    metrics.set("render.triangles", 0);
  }
  // Cleared only after drawing, since the frame holds a pointer to this overlay. It is cleared on
  // frames that are not drawn too, or their contents would pile up.
  overlay_.clear();
  // Runs after the draw so that the picture shows this frame. A shot leaves the list whether or
  // not the write succeeded, so a failure is not tried again.
  for (auto it = shots_.begin(); it != shots_.end();) {
    if (it->frame <= now) {
      write_screenshot(it->path);
      it = shots_.erase(it);
    } else {
      ++it;
    }
  }
  metrics.set(
      "render.frame_ms",
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// ---- Screenshots ------------------------------------------------------------------

bool RenderSystem::read_frame(std::vector<uint8_t>& rgba, int& width, int& height) {
  // Without GL the caller's buffer and sizes are left untouched.
  if (!gl_) return false;
  return gl_->read_frame(rgba, width, height);
}

bool RenderSystem::write_screenshot(const std::string& png_path) {
  if (!gl_) {
    log::error("render: no screenshot '" + png_path + "': nothing is drawn without GL");
    return false;
  }
  return gl_->write_png(png_path);
}

void RenderSystem::request_screenshot(const std::string& png_path, uint64_t frame_number) {
  shots_.push_back({png_path, frame_number});
}

// ---- Installation -----------------------------------------------------------------

void register_render_components() {
  auto& reg = ComponentRegistry::instance();
  reg.add<MeshRenderer>();
  reg.add<Camera>();
  reg.add<Light>();
  reg.add<ParticleSystem>();
  reg.add<Projector>();
  reg.add<ReflectionProbe>();
}

// The world owns the system; the returned pointer is only borrowed. The component types are
// registered first, and the components already live are attached once the system and the screen
// size are in place.
RenderSystem* install_render(World& world, const RenderOptions& options) {
  register_render_components();
  RenderSystem* rs = world.add_system(std::make_unique<RenderSystem>(options));
  Screen& screen = world.screen();
  // Follows the back end that actually exists and not the option: if no GL renderer could be made,
  // the screen counts as headless and takes the requested size.
  screen.headless = !rs->gl_available();  // the null back end draws nothing
  if (rs->gl_) {
    screen.width = rs->gl_->width();
    screen.height = rs->gl_->height();
  } else {
    screen.width = options.width;
    screen.height = options.height;
  }
  rs->attach_existing(world);
  return rs;
}

}  // namespace engine
