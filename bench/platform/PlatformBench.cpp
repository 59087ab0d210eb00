// Stored settings: what a burst of writes costs (each its own committed
// transaction) and what a read costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/Settings.h"

namespace {

constexpr int kWrites = 10000;

// Declare it before whatever uses the directory: locals die in reverse order, so the user is gone
// before the files are removed.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "boulevard-bench-XXXXXX").string();
    // mkdtemp fills in the six X's in place, hence the writable string; path_ is set only once the
    // directory exists.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code overload reports failure through ec, so a failed removal does not throw out
    // of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_10000SettingsWrites(benchmark::State& state) {
  ScratchDir dir;
  engine::Settings settings(dir.path());
  std::string keys[64];
  for (int k = 0; k < 64; ++k) keys[k] = "SaveProfMony" + std::to_string(k);
  for (auto _ : state) {
    // The mask cycles through the 64 keys built beforehand: i = 64 is back at keys[0], now with 64
    // instead of 0, so a key's successive writes differ in value.
    for (int i = 0; i < kWrites; ++i) settings.set_int(keys[i & 63], i);
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_10000SettingsWrites)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();  // disk time counts

void BM_10000SettingsWritesThenSave(benchmark::State& state) {
  ScratchDir dir;
  engine::Settings settings(dir.path());
  for (auto _ : state) {
    for (int i = 0; i < kWrites; ++i) settings.set_float("RenderDis", static_cast<float>(i));
    settings.save();
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_10000SettingsWritesThenSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SettingsRead(benchmark::State& state) {
  ScratchDir dir;
  engine::Settings settings(dir.path());
  // Filled before timing starts, so the loop times only lookups among 64 entries.
  for (int k = 0; k < 64; ++k) settings.set_int("Key" + std::to_string(k), k);
  const std::string key = "Key37";
  for (auto _ : state) benchmark::DoNotOptimize(settings.get_int(key));
}
BENCHMARK(BM_SettingsRead);

}  // namespace

BENCHMARK_MAIN();
