/*
 * Holds the GLSL text for four kinds of drawing: meshes, the full-screen passes for sky and colour
 * grading, world-space quads, and the 2D overlay. Each vertex source hands its outputs by name to
 * a fragment source, so a varying must be changed on both sides, and SKINNED must be set for both
 * mesh stages or for neither. The strings have no #version line, and MAX_BONES is used but not
 * defined here, so both must be put in front before compiling, the version first. The full-screen
 * source reads no attributes: vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3),
 * enough to cover the screen.
 */
#pragma once
// GLSL ES 3.00 sources of the renderer's programs. Internal to engine/render.
namespace engine::glsl {

// Meshes: one source, specialised by LIT / UNLIT / EMISSIVE / LIGHTMAPPED / TRANSPARENT,
// and by SKINNED for meshes moved by their bones.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_lights;
uniform mat4 u_view_proj;
uniform vec4 u_main_st;    // uv scale (xy) and offset (zw)
uniform vec4 u_second_st;  // the same for the light map
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
flat out ivec4 v_lights;
#if defined(SKINNED)
layout(location = 9) in vec4 a_bones;
layout(location = 10) in vec4 a_weights;
uniform mat4 u_bones[MAX_BONES];
uniform vec3 u_camera_pos;
// The surface as bound and as the bones left it, from the eye: the fragment
// program tilts the normal by how far each triangle turned.
out vec3 v_bound_eye;
out vec3 v_skinned_eye;
#endif
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec3 position = a_position;
  vec3 normal = a_normal;
#if defined(SKINNED)
  // Weights sum to 1, or to 0 for a vertex no bone moves.
  float rest = 1.0 - dot(a_weights, vec4(1.0));
  mat4 skin = u_bones[int(a_bones.x)] * a_weights.x + u_bones[int(a_bones.y)] * a_weights.y +
              u_bones[int(a_bones.z)] * a_weights.z + u_bones[int(a_bones.w)] * a_weights.w;
  skin += mat4(rest);
  position = (skin * vec4(a_position, 1.0)).xyz;
  normal = mat3(skin) * a_normal;
  v_bound_eye = (model * vec4(a_position, 1.0)).xyz - u_camera_pos;
#endif
  vec4 world = model * vec4(position, 1.0);
  v_world = world.xyz;
#if defined(SKINNED)
  v_skinned_eye = world.xyz - u_camera_pos;
#endif
  // The inverse transpose of rotation x scale, without inverting: divide by the
  // squared scale per axis (exact unless a parent's scale shears the child).
  mat3 m3 = mat3(model);
  vec3 sq = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
  v_normal = m3 * (normal / max(sq, vec3(1e-12)));
  v_uv = a_uv * u_main_st.xy + u_main_st.zw;
  v_uv2 = a_uv * u_second_st.xy + u_second_st.zw;
  v_color = a_color;
  v_lights = ivec4(i_lights);
  gl_Position = u_view_proj * world;
}
)";

// A negative entry in v_lights marks an empty slot; others must stay below MAX_LIGHTS. Point and
// spot light falls smoothly to zero at the range in u_light_color.w: with range 10 and distance 5,
// x is 0.75 and the factor 0.5625. A spot reaches full strength a quarter of the way from its edge
// cosine to 1, so an edge of 0.8 is full at 0.85. In bent_normal, degenerate triangles and
// near-opposite turns keep the normal, since the formula divides by squared lengths and by 1 + c.
// Emission is added before fog so that it fades with distance too. Highp matches the vertex stage,
// which shares u_camera_pos when skinned.
inline constexpr const char* kMeshFragment = R"(
precision highp float;
precision highp int;
#define MAX_LIGHTS 32
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_uv2;
in vec4 v_color;
flat in ivec4 v_lights;
uniform vec4 u_color;
uniform sampler2D u_main_tex;
uniform sampler2D u_second_tex;
uniform vec3 u_ambient;
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform vec4 u_light_pos[MAX_LIGHTS];    // xyz position, w: 0 directional, 1 point, 2 spot
uniform vec4 u_light_dir[MAX_LIGHTS];    // xyz forward, w: cosine of the half cone
uniform vec4 u_light_color[MAX_LIGHTS];  // rgb x intensity, w: range
uniform vec3 u_emission;
uniform vec3 u_environment;
uniform float u_gloss;
uniform sampler2D u_detail_tex;  // "_DetailAlbedoMap": 0.5 grey leaves the albedo as it is
uniform vec4 u_detail_st;        // its uv scale (xy) and offset (zw), over the main uv
uniform float u_detail;          // 1 when the material has one
out vec4 o_color;
#if defined(SKINNED)
in vec3 v_bound_eye;
in vec3 v_skinned_eye;

// A dent bends flat panels whose vertex normals the bones do not turn: turn
// the normal the way this triangle turned from its bound shape to its bent one.
vec3 bent_normal(vec3 n) {
  vec3 a = cross(dFdx(v_bound_eye), dFdy(v_bound_eye));
  vec3 b = cross(dFdx(v_skinned_eye), dFdy(v_skinned_eye));
  float la = dot(a, a), lb = dot(b, b);
  if (la < 1e-24 || lb < 1e-24) return n;
  a *= inversesqrt(la);
  b *= inversesqrt(lb);
  float c = dot(a, b);
  if (c < -0.99) return n;
  vec3 k = cross(a, b);
  return normalize(n * c + cross(k, n) + k * (dot(k, n) / (1.0 + c)));
}
#endif

void add_light(int i, vec3 p, vec3 n, vec3 view_dir, inout vec3 diffuse, inout vec3 specular) {
  vec4 lp = u_light_pos[i];
  vec4 ld = u_light_dir[i];
  vec4 lc = u_light_color[i];
  vec3 l;
  float att = 1.0;
  if (lp.w < 0.5) {
    l = -ld.xyz;
  } else {
    vec3 to_light = lp.xyz - p;
    float d = length(to_light);
    l = to_light / max(d, 1e-4);
    float x = clamp(1.0 - (d * d) / (lc.w * lc.w), 0.0, 1.0);
    att = x * x;
    if (lp.w > 1.5) {
      float c = dot(-l, ld.xyz);
      att *= smoothstep(ld.w, mix(ld.w, 1.0, 0.25), c);
    }
  }
  float ndl = max(dot(n, l), 0.0);
  diffuse += lc.rgb * ndl * att;
  if (u_gloss > 0.0 && ndl > 0.0) {
    vec3 h = normalize(l + view_dir);
    specular += lc.rgb * pow(max(dot(n, h), 0.0), mix(8.0, 128.0, u_gloss)) * u_gloss * att;
  }
}

void main() {
  vec4 albedo = u_color * texture(u_main_tex, v_uv) * v_color;
  if (u_detail > 0.5) albedo.rgb *= 2.0 * texture(u_detail_tex, v_uv * u_detail_st.xy + u_detail_st.zw).rgb;
  vec3 rgb;
#if defined(UNLIT)
  rgb = albedo.rgb;
#elif defined(LIGHTMAPPED)
  rgb = albedo.rgb * texture(u_second_tex, v_uv2).rgb;
#else
  vec3 n = normalize(v_normal);
#if defined(SKINNED)
  n = bent_normal(n);
#endif
  vec3 view_dir = normalize(u_camera_pos - v_world);
  vec3 diffuse = u_ambient;
  vec3 specular = vec3(0.0);
  for (int k = 0; k < 4; ++k) {
    int i = v_lights[k];
    if (i >= 0) add_light(i, v_world, n, view_dir, diffuse, specular);
  }
  float fresnel = 0.2 + 0.8 * pow(1.0 - max(dot(n, view_dir), 0.0), 5.0);
  rgb = albedo.rgb * diffuse + specular + u_environment * u_gloss * fresnel * 0.5;
#endif
#if defined(EMISSIVE)
  rgb += u_emission;
#endif
  float fog_d = u_fog_density * length(v_world - u_camera_pos);
  rgb = mix(u_fog_color, rgb, exp(-fog_d * fog_d));
#if defined(TRANSPARENT)
  o_color = vec4(rgb, albedo.a);
#else
  o_color = vec4(rgb, 1.0);
#endif
}
)";

// A triangle covering the screen, for the sky and the colour-grading pass.
// It lies on the far plane, so the sky drawn after the scene fills only
// the pixels nothing else covered.
inline constexpr const char* kFullscreenVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_ndc = p * 2.0 - 1.0;
  gl_Position = vec4(v_ndc, 1.0, 1.0);
}
)";

// Turns each pixel back into a view direction: the far-plane point goes through the inverse
// matrix, is divided by w, and has the camera position subtracted. The matrix and u_camera_pos
// must therefore belong to the same view. Both branches give u_horizon at dir.y = 0, so no seam
// shows there. Upwards the square root makes the change quick near the horizon: dir.y = 0.25 is
// already halfway to u_top. Downwards u_ground is reached in full at -0.25. The depth is exactly
// 1.0, so against a buffer cleared to 1.0 the depth test has to accept equal values.
inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_camera_pos;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
out vec4 o_color;
void main() {
  vec4 far_pt = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far_pt.xyz / far_pt.w - u_camera_pos);
  vec3 c = dir.y >= 0.0 ? mix(u_horizon, u_top, sqrt(clamp(dir.y, 0.0, 1.0)))
                        : mix(u_horizon, u_ground, clamp(-dir.y * 4.0, 0.0, 1.0));
  o_color = vec4(c, 1.0);
}
)";

// The lookup texture is N * N texels wide and N high; red runs across a tile, green along its
// height, and blue picks the tile. Texture filtering cannot blend between tiles, so two are read
// and mixed by the fraction of blue: with N = 16, blue 0.5 gives 7.5, half of tile 7 and half of
// tile 8. The half-texel offset keeps samples on texel centres at the ends, so red 1.0 does not
// bleed into the next tile. At blue 1.0 the min keeps b1 on the last tile. The clamp guards the
// lookup only; at u_amount 0 the scene colour passes unchanged.
inline constexpr const char* kPostFragment = R"(
precision highp float;
in vec2 v_ndc;
uniform sampler2D u_scene;
uniform sampler2D u_lut;
uniform float u_lut_size;  // N: the lookup is N tiles of N x N
uniform float u_amount;
out vec4 o_color;
vec2 lut_uv(vec3 c, float tile) {
  float n = u_lut_size;
  return vec2((tile * n + c.r * (n - 1.0) + 0.5) / (n * n), (c.g * (n - 1.0) + 0.5) / n);
}
void main() {
  vec3 c = texture(u_scene, v_ndc * 0.5 + 0.5).rgb;
  if (u_amount > 0.0) {
    vec3 k = clamp(c, 0.0, 1.0);
    float b = k.b * (u_lut_size - 1.0);
    float b0 = floor(b);
    float b1 = min(b0 + 1.0, u_lut_size - 1.0);
    vec3 graded = mix(texture(u_lut, lut_uv(k, b0)).rgb, texture(u_lut, lut_uv(k, b1)).rgb, b - b0);
    c = mix(c, graded, u_amount);
  }
  o_color = vec4(c, 1.0);
}
)";

// Particles and projected squares: world-space quads, blended, fogged.
inline constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_world = a_position;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// Fog follows the same curve as on meshes, so quads fade in step with the surfaces around them.
// Additive quads fade towards black instead of the fog colour, because adding fog colour to a
// background would brighten it. Where fog_d is 1, keep is about 0.37: an additive quad retains 37%
// of its colour, while another becomes 37% its own and 63% fog. Alpha is left alone in both cases.
inline constexpr const char* kQuadFragment = R"(
precision highp float;
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_main_tex;
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform float u_additive;
out vec4 o_color;
void main() {
  vec4 c = texture(u_main_tex, v_uv) * v_color;
  float fog_d = u_fog_density * length(v_world - u_camera_pos);
  float keep = exp(-fog_d * fog_d);
  c.rgb = u_additive > 0.5 ? c.rgb * keep : mix(u_fog_color, c.rgb, keep);
  o_color = c;
}
)";

// The 2D overlay in screen pixels from the top left.
inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Tints the texture by the vertex colour, alpha included, and applies no fog or lighting. The
// vertex stage flips y because clip space points up: on an 800 x 600 screen, pixel (400, 150)
// lands at (0, 0.5). u_screen must be non-zero and in the same units as the positions.
inline constexpr const char* kOverlayFragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_main_tex;
out vec4 o_color;
void main() {
  o_color = texture(u_main_tex, v_uv) * v_color;
}
)";

}  // namespace engine::glsl
