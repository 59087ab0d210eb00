// Mesa's software GL driver keeps allocations until the process ends and
// unloads itself at exit, so the leak checker sees them without names. Pin
// the driver's libraries so their names survive, and leave their memory to
// them: the game's own leaks are still reported.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:kms_swrast_dri.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libLLVM\n"
         "leak:libglapi.so\n"
         "leak:libgallium\n";
}

namespace {
struct PinGlDriver {
  PinGlDriver() {
    for (const char* lib : {"libEGL_mesa.so.0", "libglapi.so.0", "libLLVM-15.so.1",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  }
} pin_gl_driver;
}  // namespace
