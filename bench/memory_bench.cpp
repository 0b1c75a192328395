// Resident memory of the settled default sample view against the bytes of
// its chunks' textures and vertex buffers, in a fresh process. The driver's
// own fixed cost is not the view's: it is measured first, after a context
// of the suite's own has drawn one triangle, and taken off. The aim is at
// most the chunks' bytes plus 20 MB.
//
// And the whole program's peak: a default "tolvex3d render" against a
// process of raw OpenGL alone (bench/raw_view) that holds the same chunks,
// uploaded one at a time, and draws the same frame, each the peak resident
// memory of a fresh process under the system's allocator. The aim is at
// most 1.05 times the raw process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bench/child_measurement.h"
#include "bench/floor_table.h"
#include "bench/reference_context.h"
#include "bench/sample_view.h"
#include "bench/scene_file.h"
#include "bench/frame_scene.h"
#include "support/peak_memory.h"
#include "support/temp_folder.h"
#include "control/terrain3d_ctrl_impl.h"

namespace {

constexpr double kMb = 1024.0 * 1024.0;
constexpr double kAllowanceMb = 20;
constexpr double kPeakGoal = 1.05;

double ResidentBytes() {
  long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  const bool read = statm && std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
  if (statm) std::fclose(statm);
  if (!read) throw std::runtime_error("cannot read /proc/self/statm");
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The driver's start-up: a context, a program, one triangle drawn and read.
void WakeTheDriver() {
  bench::ReferenceContext context;
  const GLuint program = bench::BuildProgram(
      "#version 330 core\nvoid main() { gl_Position = vec4(gl_VertexID == 1, gl_VertexID == 2, 0.0, 1.0); }\n",
      "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
  GLuint vertexArray = 0, texture = 0, framebuffer = 0;
  glGenVertexArrays(1, &vertexArray);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glViewport(0, 0, 4, 4);
  glUseProgram(program);
  glBindVertexArray(vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  std::uint32_t pixels[16];
  glReadPixels(0, 0, 4, 4, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &texture);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteProgram(program);
}

double ChunkBytes(const control::CTerrain3DCtrl& c) {
  double bytes = 0;
  for (const auto& [key, chunk] : control::ImplOf(c).Terrain().Chunks()) {
    d3d::VertexBufferDesc buffer;
    if (chunk.VertexBuffer && d3d::Succeeded(chunk.VertexBuffer->GetDesc(&buffer))) bytes += buffer.size;
    if (!chunk.Texture) continue;
    for (std::uint32_t level = 0; level < chunk.Texture->GetLevelCount(); ++level) {
      d3d::SurfaceDesc desc;
      if (d3d::Succeeded(chunk.Texture->GetLevelDesc(level, &desc)))
        bytes += static_cast<double>(desc.width) * desc.height * d3d::BytesPerPixel(desc.format);
    }
  }
  return bytes;
}

bench::Figures SettledViewMemory() {
  WakeTheDriver();
  const double before = ResidentBytes();
  bench::SampleView view;
  view.Settle();
  const double grown = ResidentBytes() - before;
  return {{"view", grown / kMb},
          {"chunks", ChunkBytes(view.control()) / kMb},
          {"driver", before / kMb},
          {"chunks loaded", static_cast<double>(view.control().Stats().chunksLoaded)}};
}

const bool kRegistered = bench::RegisterChildMeasurement("memory", SettledViewMemory);

void BM_SettledViewMemory(benchmark::State& state) {
  std::string error;
  bench::Figures figures;
  for (auto _ : state) {
    const auto measured = bench::MeasureInChild("memory", &error);
    if (!measured) {
      state.SkipWithError(error.c_str());
      return;
    }
    figures = *measured;
  }
  const double view = figures["view"], chunks = figures["chunks"];
  state.counters["driver MB"] = figures["driver"];
  state.counters["chunks loaded"] = figures["chunks loaded"];
  // view <= chunks + 20 MB, as a ratio of the chunks' bytes.
  bench::ReportAgainstFloor(state, {view, chunks, bench::Ratio(view, chunks), (chunks + kAllowanceMb) / chunks, "MB"});
}
BENCHMARK(BM_SettledViewMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The default view's scene, every chunk it holds among it, for the raw
// process; the chunks drawn and held.
std::pair<long, long> WriteDefaultScene(const std::string& path) {
  bench::SampleView view({}, true);
  view.Settle();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  bench::WriteGlScene(out, bench::GlSceneOf(bench::CaptureScene(view.control())));
  long drawn = 0, held = 0;
  bench::ForEachLoadedChunk(view.control(), [&](const bench::GlChunk& chunk) {
    bench::WriteGlChunk(out, chunk);
    ++(chunk.drawn ? drawn : held);
  });
  if (!out.flush()) throw std::runtime_error("cannot write the scene to " + path);
  return {drawn, held};
}

void BM_RenderPeakAgainstRawProcess(benchmark::State& state) {
  try {
    const TempFolder folder;
    const std::string scene = folder.PathOf("scene.bin");
    const auto [drawn, held] = WriteDefaultScene(scene);
    double program = 0, raw = 0;
    for (auto _ : state) {
      const testing_support::PeakRun rendered =
          testing_support::RunForPeakMemory({TOLVEX_BENCH_CLI, "render", "--out", folder.PathOf("view.png")});
      if (!rendered.error.empty() || rendered.status != 0) throw std::runtime_error(rendered.error + rendered.err);
      const testing_support::PeakRun floor = testing_support::RunForPeakMemory({TOLVEX_BENCH_RAW_VIEW, scene});
      if (!floor.error.empty() || floor.status != 0) throw std::runtime_error(floor.error + floor.err);
      long rawDrawn = -1, rawHeld = -1;
      std::istringstream said(floor.out);
      std::string word;
      said >> word >> rawDrawn >> word >> rawHeld;
      if (rawDrawn != drawn || rawHeld != held) throw std::runtime_error("the raw process did not take every chunk");
      program = rendered.peakBytes / kMb;
      raw = floor.peakBytes / kMb;
    }
    state.counters["chunks drawn"] = static_cast<double>(drawn);
    state.counters["chunks held"] = static_cast<double>(held);
    bench::ReportAgainstFloor(state, {program, raw, bench::Ratio(program, raw), kPeakGoal, "MB"});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_RenderPeakAgainstRawProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
