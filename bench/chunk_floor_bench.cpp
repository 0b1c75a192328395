// The control's own part of building one chunk (default settings, no map
// drawn into the tile) against the chunk floor: the same vertex bytes
// written into the same kind of vertex buffer and the same texture bytes
// uploaded, nothing computed. On the memory device the floor goes through
// the device's own buffers and textures; on the OpenGL module it is raw
// OpenGL in the suite's own context.
//
// The control's own build answers its height calls from a tape: the
// answers of a build with a cheap height function, recorded beforehand and
// handed back in the order they were asked, which costs the callback's
// call and little more. Its bytes are checked to be the recorded build's.
// The whole build with the height function is measured too, for "host
// share": the part of the whole build that the own build does not take.
// All three are measured in turn in the same iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "bench/floor_table.h"
#include "bench/frame_scene.h"
#include "bench/gl_device.h"
#include "bench/reference_context.h"
#include "bench/terrain_region.h"
#include "d3d/d3d_ref.h"
#include "support/memory_surface.h"
#include "support/resource_recording_device.h"
#include "terrain/chunk_loader.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kChunkGoal = 2.0;
constexpr terrain::ChunkKey kKey{3, 4};

double Hills(double x, double y) { return 0.01 * x + 0.02 * y; }

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Where chunks are built, and the floor's way of putting a chunk's bytes
// into the same kind of resources there.
class ChunkTarget {
 public:
  virtual ~ChunkTarget() = default;
  virtual terrain::LoadTarget Target() = 0;
  // Timed: the bytes into a new vertex buffer and a new texture.
  virtual void Upload(const bench::SceneChunk& bytes) = 0;
  // Not timed, as the chunk's release is not.
  virtual void ReleaseUpload() = 0;
};

class MemoryTarget final : public ChunkTarget {
 public:
  MemoryTarget()
      : device_(testing_support::ResourceRecordingDevice::Create()),
        tile_(testing_support::MemorySurface::Create(256, 256, d3d::D3DFMT_X8R8G8B8)) {}
  terrain::LoadTarget Target() override { return {device_.get(), tile_.get()}; }
  void Upload(const bench::SceneChunk& bytes) override {
    const auto size = static_cast<std::uint32_t>(bytes.vertices.size());
    device_->CreateVertexBuffer(size, 0, terrain::TerrainChunk::kVertexFormat, d3d::D3DPOOL_MANAGED,
                                buffer_.Receive());
    void* data = nullptr;
    buffer_->Lock(0, 0, &data, 0);
    std::memcpy(data, bytes.vertices.data(), size);
    buffer_->Unlock();
    device_->CreateTexture(bytes.textureWidth, bytes.textureHeight, 1, 0, bytes.format, d3d::D3DPOOL_MANAGED,
                           texture_.Receive());
    d3d::LockedRect locked;
    texture_->LockRect(0, &locked, nullptr, 0);
    const auto pitch = static_cast<std::size_t>(locked.pitch);
    const std::size_t row = bytes.texels.size() / bytes.textureHeight;
    for (std::uint32_t y = 0; y < bytes.textureHeight; ++y)
      std::memcpy(static_cast<std::uint8_t*>(locked.bits) + y * pitch, bytes.texels.data() + y * row, row);
    texture_->UnlockRect(0);
  }
  void ReleaseUpload() override {
    buffer_.Reset();
    texture_.Reset();
  }

 private:
  d3d::Ref<testing_support::ResourceRecordingDevice> device_;
  d3d::Ref<testing_support::MemorySurface> tile_;
  d3d::Ref<d3d::VertexBuffer> buffer_;
  d3d::Ref<d3d::Texture> texture_;
};

// The tile surface as the control makes it on a device of the module.
class GlTarget final : public ChunkTarget {
 public:
  GlTarget() : device_(bench::CreateGlDevice(64, 64)) {
    if (d3d::Failed(device_->CreateOffscreenPlainSurface(256, 256, d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_SYSTEMMEM,
                                                         tile_.Receive())))
      throw std::runtime_error("the module makes no tile surface");
  }
  ~GlTarget() override { ReleaseUpload(); }
  terrain::LoadTarget Target() override {
    // The module's context back for the build, outside the measured time
    // (the available memory is asked of GL).
    device_->GetAvailableTextureMem();
    return {device_.get(), tile_.get()};
  }
  void Upload(const bench::SceneChunk& bytes) override {
    if (bytes.format != d3d::D3DFMT_X8R8G8B8) throw std::runtime_error("the floor uploads X8R8G8B8 texels only");
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.vertices.size()), bytes.vertices.data(),
                 GL_STATIC_DRAW);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The bytes as they stand, as the module uploads them (it swaps red
    // and blue when sampling): the driver's own order, copied unconverted.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(bytes.textureWidth),
                 static_cast<GLsizei>(bytes.textureHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.texels.data());
  }
  void ReleaseUpload() override {
    context_.MakeCurrent();
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    buffer_ = texture_ = 0;
  }
  void FloorContext() { context_.MakeCurrent(); }

 private:
  d3d::Ref<d3d::Device> device_;
  d3d::Ref<d3d::Surface> tile_;
  bench::ReferenceContext context_;
  GLuint buffer_ = 0, texture_ = 0;
};

enum class Device { kMemory, kOpenGl };

void BM_ChunkBuildAgainstFloor(benchmark::State& state, Device which) {
  try {
    bench::TerrainRegion region(5000);
    std::unique_ptr<ChunkTarget> target;
    GlTarget* gl = nullptr;
    if (which == Device::kMemory) {
      target = std::make_unique<MemoryTarget>();
    } else {
      auto made = std::make_unique<GlTarget>();
      gl = made.get();
      target = std::move(made);
    }

    // One build with every height answer recorded, for its bytes and for
    // the tape.
    std::vector<double> tape;
    terrain::ChunkLoader recorder(region.grid, region.display, region.module,
                                  {[&tape](double x, double y) {
                                     tape.push_back(Hills(x, y));
                                     return tape.back();
                                   },
                                   nullptr, [] { return 43200.0; }});
    if (d3d::Failed(recorder.LoadChunk(target->Target(), kKey))) throw std::runtime_error("the chunk does not build");
    const bench::SceneChunk bytes = bench::CaptureChunk(region.grid.Chunks().at(kKey));
    region.grid.ClearChunks();

    std::size_t next = 0;
    terrain::ChunkLoader own(region.grid, region.display, region.module,
                             {[&tape, &next](double, double) { return tape.at(next++); }, nullptr,
                              [] { return 43200.0; }});
    // A tape played to its end and no further, and a build of the same
    // bytes: the own build is the recorded one without the host.
    if (d3d::Failed(own.LoadChunk(target->Target(), kKey))) throw std::runtime_error("the chunk does not build");
    const bench::SceneChunk replayed = bench::CaptureChunk(region.grid.Chunks().at(kKey));
    region.grid.ClearChunks();
    if (next != tape.size() || replayed.vertices != bytes.vertices || replayed.texels != bytes.texels)
      throw std::runtime_error("the build from the tape differs from the recorded build");

    terrain::ChunkLoader whole(region.grid, region.display, region.module, {Hills, nullptr, [] { return 43200.0; }});
    Clock::duration ownTime{}, wholeTime{}, floorTime{};
    const auto build = [&](terrain::ChunkLoader& loader) {
      const terrain::LoadTarget where = target->Target();
      const Clock::time_point start = Clock::now();
      const d3d::HRESULT built = loader.LoadChunk(where, kKey);
      const Clock::duration took = Clock::now() - start;
      if (d3d::Failed(built)) throw std::runtime_error("the chunk does not build");
      region.grid.ClearChunks();
      return took;
    };
    for (auto _ : state) {
      next = 0;
      ownTime += build(own);
      wholeTime += build(whole);
      if (gl) gl->FloorContext();
      const Clock::time_point floorStart = Clock::now();
      target->Upload(bytes);
      floorTime += Clock::now() - floorStart;
      target->ReleaseUpload();
    }
    const double n = static_cast<double>(state.iterations());
    const double control = Microseconds(ownTime) / n, floor = Microseconds(floorTime) / n;
    const double wholeBuild = Microseconds(wholeTime) / n;
    state.counters["whole build us"] = wholeBuild;
    state.counters["host share"] = 1.0 - bench::Ratio(control, wholeBuild);
    state.counters["height calls"] = static_cast<double>(tape.size());
    bench::ReportAgainstFloor(state, {control, floor, bench::Ratio(control, floor), kChunkGoal, "us"});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK_CAPTURE(BM_ChunkBuildAgainstFloor, memory_device, Device::kMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChunkBuildAgainstFloor, opengl_module, Device::kOpenGl)->Unit(benchmark::kMicrosecond);

}  // namespace
