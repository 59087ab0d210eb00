/*
 * Stores a material's values in maps keyed by property name, with "_Color" routed to the color
 * member instead of the colour map. Reads never add an entry: a missing name gives the caller's
 * fallback or a neutral value. Construction and copying each draw a new id from one shared atomic
 * counter.
 */
#include "engine/render/Material.h"

#include <atomic>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_next_material_id{1};
}

Material::Material() : id_(g_next_material_id++) {}

// Written out so that the copy takes a fresh id_. A field added to the class must be listed here
// too, or clone() loses it. The shader and textures are shared with the source, not duplicated.
Material::Material(const Material& o)
    : name(o.name),
      shader(o.shader),
      color(o.color),
      enable_instancing(o.enable_instancing),
      colors_(o.colors_),
      floats_(o.floats_),
      textures_(o.textures_),
      keywords_(o.keywords_),
      id_(g_next_material_id++) {}

std::shared_ptr<Material> Material::create(std::string name, std::string_view shader_name) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->shader = find_shader(shader_name);
  if (!m->shader) {
    log::warn("material '" + m->name + "': drawn with 'lit' instead");
    m->shader = find_shader("lit");
  }
  return m;
}

std::shared_ptr<Material> Material::clone() const {
  return std::make_shared<Material>(*this);
}

bool Material::set_shader(std::string_view shader_name) {
  auto s = find_shader(shader_name);
  if (!s) return false;
  shader = std::move(s);
  return true;
}

void Material::set_color(std::string_view prop, Color c) {
  if (prop == "_Color") {
    color = c;
    return;
  }
  // Always creating the key here would leave a "_Color" entry that get_color() never reads, hence
  // the early return above.
  colors_[std::string(prop)] = c;
}

Color Material::get_color(std::string_view prop, Color fallback) const {
  if (prop == "_Color") return color;
  auto it = colors_.find(prop);
  return it == colors_.end() ? fallback : it->second;
}

bool Material::has_color(std::string_view prop) const {
  return prop == "_Color" || colors_.count(prop) != 0;
}

void Material::set_float(std::string_view prop, float v) {
  floats_[std::string(prop)] = v;
}

float Material::get_float(std::string_view prop, float fallback) const {
  auto it = floats_.find(prop);
  return it == floats_.end() ? fallback : it->second;
}

bool Material::has_float(std::string_view prop) const {
  return floats_.count(prop) != 0;
}

void Material::set_texture(std::string_view prop, std::shared_ptr<Texture> tex) {
  // operator[] creates a missing slot with offset 0 and scale 1, so texture, offset and scale can
  // be set in any order.
  textures_[std::string(prop)].texture = std::move(tex);
}

std::shared_ptr<Texture> Material::texture(std::string_view prop) const {
  auto it = textures_.find(prop);
  // Null means either no slot or a slot whose texture was cleared; texture_slot() tells them
  // apart.
  return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::set_texture_offset(std::string_view prop, Vec2 offset) {
  textures_[std::string(prop)].offset = offset;
}

void Material::set_texture_scale(std::string_view prop, Vec2 scale) {
  textures_[std::string(prop)].scale = scale;
}

Vec2 Material::texture_offset(std::string_view prop) const {
  auto it = textures_.find(prop);
  return it == textures_.end() ? Vec2(0) : it->second.offset;
}

Vec2 Material::texture_scale(std::string_view prop) const {
  auto it = textures_.find(prop);
  return it == textures_.end() ? Vec2(1) : it->second.scale;
}

const TextureSlot* Material::texture_slot(std::string_view prop) const {
  auto it = textures_.find(prop);
  // Points into the map itself. Map nodes do not move when other properties are added, so the
  // pointer outlives such inserts, but not the material.
  return it == textures_.end() ? nullptr : &it->second;
}

bool Material::is_keyword_enabled(std::string_view keyword) const {
  return keywords_.find(keyword) != keywords_.end();
}

}  // namespace engine
