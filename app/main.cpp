// Boulevard: the game's executable.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"

// Bad options print the error and usage to stderr and exit with 2; requested help goes to stdout
// and exits with 0.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parse_options(args, error);
  if (!options) {
    std::fprintf(stderr, "boulevard: %s\n%s", error.c_str(), app::usage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", app::usage().c_str());
    return 0;
  }
  return app::run(*options);
}
