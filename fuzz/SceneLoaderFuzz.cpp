// Feeds arbitrary bytes to the scene-file loader. A broken file must come back
// as an error that names the file and creates nothing; a file that loads must
// survive a frame, a copy of its templates, saving and loading again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "fuzz/FieldKinds.h"

namespace {

constexpr const char* kSource = "fuzz.json";

[[noreturn]] void fail(const char* what) {
  engine::log::error(std::string("scene_loader_fuzz: ") + what);
  std::abort();
}

void exercise(const std::string& text) {
  engine::World world;
  // A leading space leaves the JSON as it is and reads the objects as templates.
  const bool as_templates = !text.empty() && text[0] == ' ';
  engine::SceneFileResult r =
      engine::load_scene_text(world, text, kSource, world.active_scene(), as_templates);
  if (!r.ok) {
    if (!r.roots.empty() || world.object_count() != 0) fail("a broken file created objects");
    if (r.error.rfind(std::string(kSource) + ": ", 0) != 0) fail("an error without the file name");
    return;
  }
  world.tick(1.0f / 60.0f);
  for (engine::SceneObject* root : r.roots)
    if (root && world.find_template(root->name()) == root) world.instantiate(*root);
  world.tick(1.0f / 60.0f);

  // What was loaded can be written out and read back.
  std::string saved = engine::save_objects(r.roots, "fuzz").dump();
  engine::World again;
  engine::load_scene_text(again, saved, "saved.json", again.active_scene());
  again.tick(1.0f / 60.0f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::set_quiet(true);
  fieldkinds::register_components();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  exercise(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
