// Feeds arbitrary bytes to the input-script reader. Whatever it reads must be events in
// frame order with finite coordinates, its complaints a short list of printable lines, and
// what it read must write out and read back as the same events.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"

namespace {

[[noreturn]] void fail(const char* what) {
  engine::log::error(std::string("input_script_fuzz: ") + what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::set_quiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const engine::InputScriptResult r = engine::parse_input_script(text, "fuzz.txt");
  if (!r.ok) fail("text that was given was not read");
  if (r.errors.size() > 21) fail("more than twenty skipped lines listed");
  for (const std::string& e : r.errors)
    for (unsigned char c : e)
      if (c < 0x20 || c == 0x7f) fail("a raw control byte in a message");
  uint64_t last = 0;
  for (const engine::InputEvent& e : r.script.events) {
    if (e.frame < last) fail("events out of frame order");
    last = e.frame;
    if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) fail("a non-finite point");
  }
  const engine::InputScriptResult again =
      engine::parse_input_script(engine::format_input_script(r.script), "again.txt");
  if (!again.errors.empty()) fail("what was written does not read back");
  if (again.script.events != r.script.events) fail("what was written reads back differently");
  return 0;
}
