// Feeds arbitrary command lines (words split at zero bytes) to the option parser. It must
// answer with options in their ranges or with a one-line reason, and never throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "options_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  std::string error;
  const auto o = app::parse_options(args, error);
  if (!o) {
    if (error.empty()) fail("refused without a reason");
    if (error.find('\n') != std::string::npos && error.find('\n') != error.size() - 1)
      fail("a reason of several lines");
    return 0;
  }
  if (o->width < 16 || o->width > 8192 || o->height < 16 || o->height > 8192)
    fail("a size out of range");
  if (!(o->frame_seconds > 0 && o->frame_seconds <= 1)) fail("a frame time out of range");
  if (o->frames < -1) fail("a negative frame count");
  if (o->screenshot_frame < 1) fail("a screenshot before the first frame");
  return 0;
}
