// The device: the back buffer it draws into, the fixed-function state, and
// the objects made on it. Textures, vertex buffers and surfaces hold a
// reference to their device; the device holds only plain pointers to the
// texture and vertex buffer bound to it, which unbind themselves when they
// go, so releasing everything the caller holds frees everything.
//
// Each call that uses OpenGL makes the module's context current on the
// calling thread if it is not (asking EGL costs a system call, so calls
// that need no GL, as the caps or a texture made over recycled storage,
// do not ask), except draws within a scene: the scene's
// first draw does, and the rest take the context to stay current until
// EndScene. A caller that makes a context of its own current during a
// scene ends the scene before it draws again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/ref_counted.h"
#include "d3d9_gl/fixed_function_state.h"
#include "d3d9_gl/pending_area.h"
#include "d3d9_gl/pipeline_program.h"
#include "d3d9_gl/recycled_names.h"
#include "d3d9_gl/render_target.h"

namespace d3d9_gl {

class BackBufferSurface;
class GlDirect3D;
class GlTexture;
class GlVertexBuffer;

// A simulated loss: after presentsBeforeLoss presents the device is lost
// for lostFrames calls of TestCooperativeLevel, then waits for a reset.
struct DeviceLoss {
  bool enabled = false;
  int presentsBeforeLoss = 0;
  int lostFrames = 0;
};

class GlDevice final : public d3d::RefCounted<d3d::Device> {
 public:
  // parameters are validated by the caller; the back buffer size is final.
  static d3d::HRESULT Create(GlDirect3D* direct3d, d3d::HWND presentWindow, const d3d::PresentParameters& parameters,
                             const DeviceLoss& loss, GlDevice** device);

  d3d::HRESULT TestCooperativeLevel() override;
  d3d::HRESULT GetDirect3D(d3d::Direct3D** direct3d) override;
  d3d::HRESULT GetDeviceCaps(d3d::Caps* caps) override;
  d3d::HRESULT GetDisplayMode(std::uint32_t swapChain, d3d::DisplayMode* mode) override;
  std::uint32_t GetAvailableTextureMem() override;

  d3d::HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                             d3d::Format format, d3d::Pool pool, d3d::Texture** texture) override;
  d3d::HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, d3d::Pool pool,
                                  d3d::VertexBuffer** buffer) override;
  d3d::HRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, d3d::Format format,
                                           d3d::Pool pool, d3d::Surface** surface) override;
  d3d::HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, d3d::BackBufferType type,
                             d3d::Surface** surface) override;
  d3d::HRESULT ColorFill(d3d::Surface* surface, const d3d::Rect* rect, d3d::Color color) override;
  // A plain surface of the system-memory pool into a texture level (of
  // any pool: this module keeps every texture in GL alike), uploaded from
  // the surface's own memory.
  d3d::HRESULT UpdateSurface(d3d::Surface* source, const d3d::Rect* sourceRect, d3d::Surface* dest,
                             const d3d::Point* destPoint) override;

  d3d::HRESULT Clear(std::uint32_t count, const d3d::Rect* rects, std::uint32_t flags, d3d::Color color, float z,
                     std::uint32_t stencil) override;
  d3d::HRESULT BeginScene() override;
  d3d::HRESULT EndScene() override;
  d3d::HRESULT Present(const d3d::Rect* source, const d3d::Rect* dest, d3d::HWND destWindow,
                       const void* dirtyRegion) override;

  d3d::HRESULT SetTransform(d3d::TransformState state, const d3d::Matrix* matrix) override;
  d3d::HRESULT GetTransform(d3d::TransformState state, d3d::Matrix* matrix) override;
  d3d::HRESULT SetLight(std::uint32_t index, const d3d::Light* light) override;
  d3d::HRESULT GetLight(std::uint32_t index, d3d::Light* light) override;
  d3d::HRESULT LightEnable(std::uint32_t index, d3d::BOOL enable) override;
  d3d::HRESULT SetMaterial(const d3d::Material* material) override;
  d3d::HRESULT GetMaterial(d3d::Material* material) override;
  d3d::HRESULT SetRenderState(d3d::RenderState state, std::uint32_t value) override;
  d3d::HRESULT GetRenderState(d3d::RenderState state, std::uint32_t* value) override;
  d3d::HRESULT SetTextureStageState(std::uint32_t stage, d3d::TextureStageStateType type,
                                    std::uint32_t value) override;
  d3d::HRESULT SetSamplerState(std::uint32_t sampler, d3d::SamplerStateType type, std::uint32_t value) override;
  d3d::HRESULT SetTexture(std::uint32_t stage, d3d::Texture* texture) override;
  d3d::HRESULT SetStreamSource(std::uint32_t stream, d3d::VertexBuffer* buffer, std::uint32_t offsetBytes,
                               std::uint32_t stride) override;
  d3d::HRESULT SetFVF(std::uint32_t fvf) override;
  d3d::HRESULT DrawPrimitive(d3d::PrimitiveType type, std::uint32_t startVertex,
                             std::uint32_t primitiveCount) override;

  // For the objects made on this device.
  d3d::SurfaceDesc BackBufferDesc() const;
  bool ReadBackBuffer(const d3d::Rect& area, std::uint32_t* pixels, std::int32_t pitch);
  bool WriteBackBuffer(const d3d::Rect& area, const std::uint32_t* pixels, std::int32_t pitch);
  void Forget(GlTexture* texture);
  void Forget(GlVertexBuffer* buffer);
  // Storage of released textures and buffers, for the next of the same
  // shape (see recycled_names.h). Take answers 0 when none is kept; Give
  // needs the module's context current.
  GLuint TakeTextureName(const StorageShape& shape) { return recycledTextures_.Take(shape); }
  void GiveTextureName(const StorageShape& shape, std::size_t bytes, GLuint name) {
    recycledTextures_.Give(shape, bytes, name);
  }
  GLuint TakeBufferName(std::uint32_t size) { return recycledBuffers_.Take({size, 0, 0, d3d::D3DFMT_UNKNOWN}); }
  void GiveBufferName(std::uint32_t size, GLuint name) {
    recycledBuffers_.Give({size, 0, 0, d3d::D3DFMT_UNKNOWN}, size, name);
  }
  // The memory of an earlier lock, for a lock to fill: a chunk's locks
  // then write into memory already in the caches, with no allocation.
  // Empty (any capacity) when none is kept.
  std::vector<std::uint8_t> TakeLockMemory() { return std::move(spareLockMemory_); }
  // Keeps the memory of a finished lock unless it is too large to hold on
  // to.
  void KeepLockMemory(std::vector<std::uint8_t>&& memory);
  // After anything but a draw changed the context's framebuffer or raster
  // states, or bound or deleted a texture, sampler, vertex array or
  // program: the next draw of any device sets them all.
  static void ForgetContextState();

 private:
  GlDevice(GlDirect3D* direct3d, d3d::HWND presentWindow, const d3d::PresentParameters& parameters,
           const DeviceLoss& loss);
  ~GlDevice() override;
  bool Initialise(std::string* error);
  // colour as the back buffer holds it.
  d3d::Color Stored(d3d::Color colour) const;
  // The framebuffer and raster states a draw needs.
  void ApplyRasterState();
  // Puts what is pending into the back buffer, before anything else uses
  // it. False when there is no context for it.
  bool ApplyPending();

  d3d::Ref<GlDirect3D> direct3d_;
  d3d::HWND presentWindow_;
  d3d::PresentParameters parameters_;
  d3d::Caps caps_;
  DeviceLoss loss_;
  int presents_ = 0;
  int lostChecks_ = 0;

  RenderTarget backBuffer_;
  PendingArea pending_;  // of backBuffer_, not in it yet
  std::unique_ptr<BackBufferSurface> backBufferSurface_;  // made by the first GetBackBuffer
  PipelineProgram program_;
  GLuint vertexArray_ = 0;
  GLuint sampler_ = 0;
  bool remapDepth_ = false;
  bool opaqueBackBuffer_ = false;

  FixedFunctionState state_;
  // Changes with every change of the state the pipeline program reads, so
  // that draws in the same state load no uniforms.
  std::uint64_t stateVersion_ = 0;
  bool inScene_ = false;
  // A draw of this scene made the module's context current.
  bool sceneHasContext_ = false;
  GlTexture* texture_ = nullptr;
  GlVertexBuffer* stream_ = nullptr;
  std::uint32_t streamOffset_ = 0;
  std::uint32_t streamStride_ = 0;
  std::uint32_t fvf_ = 0;

  // What the sampler and the vertex array were last set up for.
  struct StreamBinding {
    const GlVertexBuffer* buffer = nullptr;
    std::uint32_t offset = 0, stride = 0, fvf = 0;
    bool operator==(const StreamBinding&) const = default;
  };
  SamplerStage setSampler_;
  bool samplerSet_ = false;
  StreamBinding setStream_;
  std::uint64_t rasterVersion_ = 0;
  // The texture this device's last draw bound, while it was the last to
  // draw and nothing else has bound one since.
  GLuint boundTexture_ = 0;
  // Kept between presents to a window of another size: no allocation a
  // frame.
  std::vector<std::uint32_t> presentPixels_;
  std::vector<int> presentColumns_;
  // A written area made opaque, kept between writes.
  std::vector<std::uint32_t> opaqueWrite_;
  RecycledNames recycledTextures_;
  RecycledNames recycledBuffers_;
  std::vector<std::uint8_t> spareLockMemory_;
};

}  // namespace d3d9_gl
