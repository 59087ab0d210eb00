#pragma once
// Shader programs by name. The renderer has a fixed set of GLSL ES 3.00
// programs; a Shader names one of them, and aliases let scene content use
// its own names ("Legacy Shaders/Lightmapped/Diffuse" -> "lightmapped").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ShaderProgram {
  Lit,          // ambient + up to four dynamic lights, fog
  Unlit,        // colour x texture, fog
  Emissive,     // lit plus "_EmissionColor"
  Lightmapped,  // colour x texture x "_LightMap" (with its offset and scale), fog
  Transparent,  // lit, blended by alpha, drawn back to front
  Sky,          // the background: "_Tint" / main colour above, fog colour at the horizon
};

class Shader {
 public:
  Shader(std::string name, ShaderProgram program) : name_(std::move(name)), program_(program) {}
  const std::string& name() const { return name_; }
  ShaderProgram program() const { return program_; }
  // True for programs blended over what is drawn (transparent).
  bool blended() const { return program_ == ShaderProgram::Transparent; }

 private:
  std::string name_;
  ShaderProgram program_;
};

// The shader registered under `name` (a program's own name or an alias);
// null and a warning naming it when unknown.
std::shared_ptr<Shader> find_shader(std::string_view name);
// Registers `alias` as another name for the program named `program_name`;
// false (logged) when that program is unknown.
bool register_shader_alias(const std::string& alias, std::string_view program_name);
// Every registered name, programs first.
std::vector<std::string> shader_names();

}  // namespace engine
