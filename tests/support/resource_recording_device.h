// A device that keeps the resources made on it in memory, for chunks:
// textures whose level 0 is a memory surface, vertex buffers over bytes,
// and a record of the draw calls, with each creation step able to fail on
// command. Capabilities, display mode and format checks come from a
// MemoryDevice, so the real texture requirements apply.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/d3d_ref.h"
#include "d3d/ref_counted.h"
#include "support/device_call.h"
#include "support/memory_surface.h"
#include "support/unimplemented_device.h"
#include "terrain/terrain_chunk.h"

namespace testing_support {

struct TextureCall {
  std::uint32_t width, height, levels;
  d3d::Format format;
  d3d::Pool pool;
};

struct BufferCall {
  std::uint32_t length, fvf;
  d3d::Pool pool;
};

struct DrawCall {
  d3d::PrimitiveType type;
  std::uint32_t startVertex, primitiveCount;
};

// Shared by the device and what it made, which may outlive it.
struct ResourceLog {
  std::vector<TextureCall> textures;
  std::vector<BufferCall> buffers;
  std::vector<DrawCall> draws;
  std::vector<std::string> calls;  // DeviceCall lines: "SetTexture 0", "SetFVF 274", ...
  int liveTextures = 0;
  int liveBuffers = 0;

  // Failures on command.
  d3d::HRESULT createTextureResult = d3d::S_OK;
  d3d::HRESULT createBufferResult = d3d::S_OK;
  d3d::HRESULT surfaceLevelResult = d3d::S_OK;
  d3d::HRESULT lockResult = d3d::S_OK;
  d3d::HRESULT unlockResult = d3d::S_OK;
  int failDrawCall = -1;  // index among DrawPrimitive calls that fails
};

class MemoryTexture final : public d3d::RefCounted<d3d::Texture> {
 public:
  MemoryTexture(std::shared_ptr<ResourceLog> log, std::uint32_t width, std::uint32_t height, d3d::Format format)
      : log_(std::move(log)), level_(MemorySurface::Create(width, height, format)) {
    ++log_->liveTextures;
  }
  std::uint32_t GetLevelCount() override { return 1; }
  d3d::HRESULT GetLevelDesc(std::uint32_t, d3d::SurfaceDesc* desc) override { return level_->GetDesc(desc); }
  d3d::HRESULT GetSurfaceLevel(std::uint32_t level, d3d::Surface** surface) override {
    if (level != 0) return d3d::D3DERR_INVALIDCALL;
    if (d3d::Failed(log_->surfaceLevelResult)) return log_->surfaceLevelResult;
    level_->AddRef();
    *surface = level_.get();
    return d3d::S_OK;
  }
  d3d::HRESULT LockRect(std::uint32_t, d3d::LockedRect* locked, const d3d::Rect* rect, std::uint32_t flags) override {
    return level_->LockRect(locked, rect, flags);
  }
  d3d::HRESULT UnlockRect(std::uint32_t) override { return level_->UnlockRect(); }

  MemorySurface& level() { return *level_.get(); }

 private:
  ~MemoryTexture() override { --log_->liveTextures; }
  std::shared_ptr<ResourceLog> log_;
  d3d::Ref<MemorySurface> level_;
};

class MemoryVertexBuffer final : public d3d::RefCounted<d3d::VertexBuffer> {
 public:
  MemoryVertexBuffer(std::shared_ptr<ResourceLog> log, std::uint32_t length, std::uint32_t fvf)
      : log_(std::move(log)), bytes_(length), fvf_(fvf) {
    ++log_->liveBuffers;
  }
  d3d::HRESULT GetDesc(d3d::VertexBufferDesc* desc) override {
    desc->size = static_cast<std::uint32_t>(bytes_.size());
    desc->fvf = fvf_;
    return d3d::S_OK;
  }
  d3d::HRESULT Lock(std::uint32_t offset, std::uint32_t, void** data, std::uint32_t) override {
    if (d3d::Failed(log_->lockResult)) return log_->lockResult;
    *data = bytes_.data() + offset;
    return d3d::S_OK;
  }
  d3d::HRESULT Unlock() override { return log_->unlockResult; }

  const terrain::TerrainChunk::Vertex& vertex(std::size_t i) const {
    return reinterpret_cast<const terrain::TerrainChunk::Vertex*>(bytes_.data())[i];
  }
  std::size_t vertexCount() const { return bytes_.size() / sizeof(terrain::TerrainChunk::Vertex); }

 private:
  ~MemoryVertexBuffer() override { --log_->liveBuffers; }
  std::shared_ptr<ResourceLog> log_;
  std::vector<std::uint8_t> bytes_;
  std::uint32_t fvf_;
};

class ResourceRecordingDevice final : public d3d::RefCounted<UnimplementedDevice> {
 public:
  static d3d::Ref<ResourceRecordingDevice> Create(MemoryDeviceConfig config = {}) {
    return d3d::Ref<ResourceRecordingDevice>(new ResourceRecordingDevice(std::move(config)));
  }

  ResourceLog& log() { return *log_; }
  MemoryDeviceConfig& config() { return inner_->config(); }

  d3d::HRESULT TestCooperativeLevel() override { return d3d::S_OK; }
  d3d::HRESULT GetDirect3D(d3d::Direct3D** direct3d) override { return inner_->GetDirect3D(direct3d); }
  d3d::HRESULT GetDeviceCaps(d3d::Caps* caps) override { return inner_->GetDeviceCaps(caps); }
  d3d::HRESULT GetDisplayMode(std::uint32_t swapChain, d3d::DisplayMode* mode) override {
    return inner_->GetDisplayMode(swapChain, mode);
  }

  d3d::HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t,
                             d3d::Format format, d3d::Pool pool, d3d::Texture** texture) override {
    log_->textures.push_back({width, height, levels, format, pool});
    if (d3d::Failed(log_->createTextureResult)) return log_->createTextureResult;
    *texture = new MemoryTexture(log_, width, height, format);
    return d3d::S_OK;
  }
  d3d::HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t fvf, d3d::Pool pool,
                                  d3d::VertexBuffer** buffer) override {
    log_->buffers.push_back({length, fvf, pool});
    if (d3d::Failed(log_->createBufferResult)) return log_->createBufferResult;
    *buffer = new MemoryVertexBuffer(log_, length, fvf);
    return d3d::S_OK;
  }
  // The frame and state calls succeed; the rest of the device answers
  // E_NOTIMPL.
  d3d::HRESULT BeginScene() override { return d3d::S_OK; }
  d3d::HRESULT EndScene() override { return d3d::S_OK; }
  d3d::HRESULT Present(const d3d::Rect*, const d3d::Rect*, d3d::HWND, const void*) override { return d3d::S_OK; }
  d3d::HRESULT SetTransform(d3d::TransformState, const d3d::Matrix*) override { return d3d::S_OK; }
  d3d::HRESULT SetLight(std::uint32_t, const d3d::Light*) override { return d3d::S_OK; }
  d3d::HRESULT LightEnable(std::uint32_t, d3d::BOOL) override { return d3d::S_OK; }
  d3d::HRESULT SetMaterial(const d3d::Material*) override { return d3d::S_OK; }
  d3d::HRESULT SetRenderState(d3d::RenderState, std::uint32_t) override { return d3d::S_OK; }
  d3d::HRESULT SetTextureStageState(std::uint32_t stage, d3d::TextureStageStateType type,
                                    std::uint32_t value) override {
    log_->calls.push_back(DeviceCall("SetTextureStageState", stage, type, value));
    return d3d::S_OK;
  }
  d3d::HRESULT SetSamplerState(std::uint32_t sampler, d3d::SamplerStateType type, std::uint32_t value) override {
    log_->calls.push_back(DeviceCall("SetSamplerState", sampler, type, value));
    return d3d::S_OK;
  }
  d3d::HRESULT SetTexture(std::uint32_t stage, d3d::Texture* texture) override {
    lastTexture = texture;
    log_->calls.push_back(DeviceCall("SetTexture", stage));
    return d3d::S_OK;
  }
  d3d::HRESULT SetStreamSource(std::uint32_t stream, d3d::VertexBuffer* buffer, std::uint32_t offset,
                               std::uint32_t stride) override {
    lastBuffer = buffer;
    log_->calls.push_back(DeviceCall("SetStreamSource", stream, offset, stride));
    return d3d::S_OK;
  }
  d3d::HRESULT SetFVF(std::uint32_t fvf) override {
    log_->calls.push_back(DeviceCall("SetFVF", fvf));
    return d3d::S_OK;
  }
  d3d::HRESULT DrawPrimitive(d3d::PrimitiveType type, std::uint32_t startVertex,
                             std::uint32_t primitiveCount) override {
    const int index = static_cast<int>(log_->draws.size());
    log_->draws.push_back({type, startVertex, primitiveCount});
    return index == log_->failDrawCall ? d3d::D3DERR_INVALIDCALL : d3d::S_OK;
  }

  d3d::Texture* lastTexture = nullptr;
  d3d::VertexBuffer* lastBuffer = nullptr;

 private:
  explicit ResourceRecordingDevice(MemoryDeviceConfig config)
      : inner_(MemoryDevice::Create(std::move(config))), log_(std::make_shared<ResourceLog>()) {}
  ~ResourceRecordingDevice() override = default;

  d3d::Ref<MemoryDevice> inner_;
  std::shared_ptr<ResourceLog> log_;
};

}  // namespace testing_support
