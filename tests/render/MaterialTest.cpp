// Materials: per-renderer instances, named values and shaders by name.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using test::RenderWorld;

// Two renderers start on one shared material. Asking for material() makes a copy and swaps it in,
// while shared_material() only reads what is in use.
TEST(Material, AskingARendererForItsMaterialGivesItsOwnNamedCopy) {
  RenderWorld w;
  auto body = Material::create("Body");
  body->color = {1, 0, 0, 1};
  SceneObject* a = w.box("a", {0, 0, 0});
  SceneObject* b = w.box("b", {2, 0, 0});
  auto* ra = a->get_component<MeshRenderer>();
  auto* rb = b->get_component<MeshRenderer>();
  ra->set_shared_material(body);
  rb->set_shared_material(body);

  // The first call makes the copy, so reading a material this way has a side effect: from here on,
  // a no longer follows changes to body.
  std::shared_ptr<Material> mine = ra->material();
  EXPECT_EQ(mine->name, "Body (Instance)");
  EXPECT_NE(mine, body);
  EXPECT_EQ(ra->material(), mine) << "later calls return the same copy";
  EXPECT_EQ(ra->shared_material(), mine) << "the copy is now what it draws with";

  mine->color = {0, 0, 1, 1};
  EXPECT_EQ(body->color, Color(1, 0, 0, 1)) << "painting one car leaves the shared material";
  EXPECT_EQ(rb->shared_material()->color, Color(1, 0, 0, 1));
  // b was still on the shared material until this call, which gives it a copy with the same name
  // but a separate identity.
  EXPECT_EQ(rb->material()->name, "Body (Instance)");
  EXPECT_NE(rb->material(), mine) << "each renderer has its own copy";
}

TEST(Material, EveryMaterialOfARendererCanBeItsOwn) {
  RenderWorld w;
  auto* r = w.box("a", {0, 0, 0})->get_component<MeshRenderer>();
  // Two materials with different shaders show that each slot is copied from its own source, in
  // order.
  r->set_shared_materials({Material::create("Paint"), Material::create("Glass", "transparent")});
  const auto& own = r->materials();
  // The size is asserted first because own[0] and own[1] are read without a bounds check.
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0]->name, "Paint (Instance)");
  EXPECT_EQ(own[1]->name, "Glass (Instance)");
  EXPECT_EQ(own[1]->shader->name(), "transparent");
}

// Instantiating an object copies references to its material and mesh, not the data behind them.
TEST(Material, ACopiedObjectSharesItsMaterialUntilAsked) {
  RenderWorld w;
  auto paint = Material::create("Paint");
  SceneObject* car = w.box("car", {0, 0, 0});
  car->get_component<MeshRenderer>()->set_shared_material(paint);
  SceneObject* copy = w.world.instantiate(*car);
  auto* rc = copy->get_component<MeshRenderer>();
  EXPECT_EQ(rc->shared_material(), paint);
  EXPECT_EQ(rc->mesh, car->get_component<MeshRenderer>()->mesh);
  // Asking for the material splits it off before the colour is written, so paint keeps the default
  // colour it was created with.
  rc->material()->color = {0, 1, 0, 1};
  EXPECT_EQ(paint->color, Color());
}

TEST(Material, NamedValuesKeepTheirOwnSlots) {
  auto m = Material::create("Lamp", "emissive");
  // "_EmissionColor" and "_Color" are set to different values so that a mix-up between the two
  // slots would show.
  m->set_color("_EmissionColor", {1, 0.5f, 0, 1});
  m->set_color("_Color", {0.2f, 0.2f, 0.2f, 1});
  m->set_float("_GlossMapScale", 0.4f);
  auto lightmap = Texture::create(4, 4);
  m->set_texture("_LightMap", lightmap);
  // Offset and scale belong to the named texture. An offset of 0.5 with a scale of 0.5 across
  // selects the right half of the image.
  m->set_texture_offset("_LightMap", {0.5f, 0});
  m->set_texture_scale("_LightMap", {0.5f, 1});
  m->enable_keyword("_SPECGLOSSMAP");

  EXPECT_EQ(m->get_color("_EmissionColor"), Color(1, 0.5f, 0, 1));
  EXPECT_EQ(m->color, Color(0.2f, 0.2f, 0.2f, 1)) << "_Color is the main colour";
  EXPECT_EQ(m->get_color("_Tint", Color(9, 9, 9, 9)), Color(9, 9, 9, 9)) << "unset: the fallback";
  EXPECT_FLOAT_EQ(m->get_float("_GlossMapScale"), 0.4f);
  EXPECT_EQ(m->texture("_LightMap"), lightmap);
  EXPECT_EQ(m->texture_offset("_LightMap"), Vec2(0.5f, 0));
  EXPECT_EQ(m->texture_scale("_LightMap"), Vec2(0.5f, 1));
  EXPECT_TRUE(m->is_keyword_enabled("_SPECGLOSSMAP"));
  m->disable_keyword("_SPECGLOSSMAP");
  EXPECT_FALSE(m->is_keyword_enabled("_SPECGLOSSMAP"));

  // The clone must own its named values: if it shared the table, blackening its emission would
  // darken m as well. It also gets an id of its own.
  auto copy = m->clone();
  copy->set_color("_EmissionColor", {0, 0, 0, 1});
  EXPECT_EQ(m->get_color("_EmissionColor"), Color(1, 0.5f, 0, 1));
  EXPECT_NE(copy->id(), m->id());
}

TEST(Shader, EveryProgramIsFoundByName) {
  for (const char* name : {"lit", "unlit", "emissive", "lightmapped", "transparent", "sky"}) {
    // The result is checked before use because a failed lookup gives null, which would crash on
    // name().
    auto s = find_shader(name);
    ASSERT_TRUE(s) << name;
    EXPECT_EQ(s->name(), name);
  }
  EXPECT_EQ(find_shader("lightmapped")->program(), ShaderProgram::Lightmapped);
}

TEST(Shader, AnAliasDrawsWithItsProgramUnderItsOwnName) {
  // Aliases are registered globally, not on a material, so this name stays known to tests that run
  // later in the same process.
  ASSERT_TRUE(register_shader_alias("Legacy Shaders/Lightmapped/Diffuse", "lightmapped"));
  auto s = find_shader("Legacy Shaders/Lightmapped/Diffuse");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->program(), ShaderProgram::Lightmapped);
  auto m = Material::create("Sign");
  EXPECT_TRUE(m->set_shader("Legacy Shaders/Lightmapped/Diffuse"));
  // The material reports the alias it was given, although the program that draws it is the
  // lightmapped one.
  EXPECT_EQ(m->shader->name(), "Legacy Shaders/Lightmapped/Diffuse");
}

// A failed lookup logs the name, and each caller then keeps something usable: a new material falls
// back, and an existing one keeps its shader.
TEST(Shader, AnUnknownNameIsReportedAndChangesNothing) {
  LogCapture log;
  EXPECT_FALSE(find_shader("Custom/Nope"));
  EXPECT_TRUE(log.contains("Custom/Nope"));
  // An alias to a program that does not exist is refused when it is registered, not later when it
  // is used.
  EXPECT_FALSE(register_shader_alias("X", "no-such-program"));
  auto m = Material::create("M", "also-missing");
  ASSERT_TRUE(m->shader);
  EXPECT_EQ(m->shader->name(), "lit") << "falls back to lit";
  // set_shader reports failure and leaves the current shader in place.
  EXPECT_FALSE(m->set_shader("still-missing"));
  EXPECT_EQ(m->shader->name(), "lit");
}

}  // namespace
