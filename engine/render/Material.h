#pragma once
// How a surface is drawn: a shader program, a main colour and texture, and
// named colours, floats and textures the programs read ("_Tint",
// "_EmissionColor", "_LightMap", "_GlossMapScale"...).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

struct TextureSlot {
  std::shared_ptr<Texture> texture;
  Vec2 offset{0, 0};  // added to the uv after scaling
  Vec2 scale{1, 1};   // uv multiplier (tiling)
};

class Material {
 public:
  // A material drawn with the named shader (falls back to "lit", logged, when unknown).
  static std::shared_ptr<Material> create(std::string name, std::string_view shader = "lit");
  // A copy with the same values and a new identity.
  std::shared_ptr<Material> clone() const;

  std::string name;
  std::shared_ptr<Shader> shader;  // never null after create()
  Color color;                     // the main colour, also readable as "_Color"
  bool enable_instancing = true;   // a hint: repeated meshes are batched either way

  // Sets the shader by name; false (and the shader kept) when unknown.
  bool set_shader(std::string_view shader_name);

  // Named colours; "_Color" is the main colour.
  void set_color(std::string_view prop, Color c);
  Color get_color(std::string_view prop, Color fallback = {0, 0, 0, 0}) const;
  bool has_color(std::string_view prop) const;

  void set_float(std::string_view prop, float v);
  float get_float(std::string_view prop, float fallback = 0) const;
  bool has_float(std::string_view prop) const;

  // Named textures; "_MainTex" is the main texture. Null clears the texture
  // but keeps its offset and scale.
  void set_texture(std::string_view prop, std::shared_ptr<Texture> tex);
  std::shared_ptr<Texture> texture(std::string_view prop) const;
  void set_texture_offset(std::string_view prop, Vec2 offset);
  void set_texture_scale(std::string_view prop, Vec2 scale);
  Vec2 texture_offset(std::string_view prop) const;
  Vec2 texture_scale(std::string_view prop) const;
  const TextureSlot* texture_slot(std::string_view prop) const;
  std::shared_ptr<Texture> main_texture() const { return texture("_MainTex"); }
  void set_main_texture(std::shared_ptr<Texture> tex) { set_texture("_MainTex", std::move(tex)); }

  void enable_keyword(const std::string& keyword) { keywords_.insert(keyword); }
  void disable_keyword(const std::string& keyword) { keywords_.erase(keyword); }
  bool is_keyword_enabled(std::string_view keyword) const;
  const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

  // Unique for the life of the process (sorting and batching key).
  uint64_t id() const { return id_; }

  Material();
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

 private:
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::set<std::string, std::less<>> keywords_;
  uint64_t id_ = 0;
};

}  // namespace engine
