// Listing the settings names of INI files with ever more sections: the
// cost per section should stay flat (the linear fit and its RMS show it).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/win_types.h"
#include "settings/section_enumeration.h"

namespace {

// A file of n sections, each with one key, in the system's temporary
// folder; removed when the benchmark ends.
class SectionsFile {
 public:
  explicit SectionsFile(std::int64_t sections) {
    const char* folder = getenv("TMPDIR");
    path_ = std::string(folder && *folder ? folder : "/tmp") + "/tolvex3d-bench-XXXXXX";
    const int fd = mkstemp(path_.data());
    if (fd >= 0) close(fd);
    std::ofstream out(path_, std::ios::trunc);
    for (std::int64_t i = 0; i < sections; ++i) out << "[Display Settings - S" << i << "]\nMaxTextureWidth=256\n";
  }
  ~SectionsFile() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_ListSettingsNames(benchmark::State& state) {
  const SectionsFile file(state.range(0));
  for (auto _ : state) {
    settings::SectionEnumeration sections;
    sections.Start(file.path());
    std::int32_t unused = 0;
    platform::BOOL found = platform::kTrue;
    std::int64_t listed = 0;
    while (found) {
      benchmark::DoNotOptimize(sections.Next(&unused, &found));
      listed += found ? 1 : 0;
    }
    if (listed != state.range(0)) state.SkipWithError("not every section was listed");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListSettingsNames)->RangeMultiplier(4)->Range(1 << 10, 40000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
