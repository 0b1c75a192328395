/*
 * Stands in for Direct3D with reference-counted objects held in ordinary memory. A module claims a
 * slot and registers that slot's function as its export; a caller of the export gets a
 * FakeDirect3D, which makes devices, which in turn make surfaces, textures and vertex buffers. The
 * Direct3D objects and devices refer to the module's own configuration and log, so a test can
 * change most results while a device is in use, and what successive devices record runs together
 * in one log. Objects go away through Release, so a leaked device, for one, shows in the live
 * counts.
 */
#include "support/fake_d3d.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <memory>

#include "d3d/ref_counted.h"
#include "platform/bitmap.h"
#include "platform/device_context.h"
#include "support/device_call.h"
#include "support/unimplemented_device.h"

namespace testing_support {

namespace {

// Each live fake takes a slot, and its export is that slot's function, so
// fakes that live at the same time (one per control fixture) each answer
// their own controls.
constexpr int kSlots = 4;
// A null entry is a free slot; a module fills one in its constructor and empties it in its
// destructor.
FakeGraphicsModule* gSlots[kSlots] = {};

// The export is a plain function pointer that cannot carry an object, so the slot number is fixed
// as a template argument and the fake is looked up at call time. The slot must still be filled
// when the function is called.
template <int Slot>
d3d::Direct3D* CreateInSlot(std::uint32_t sdkVersion) {
  return gSlots[Slot]->Direct3DCreate9(sdkVersion);
}

// Raising kSlots needs another entry here, because entries left out of the list would be null
// pointers.
constexpr d3d::Direct3DCreate9Function kSlotExports[kSlots] = {&CreateInSlot<0>, &CreateInSlot<1>, &CreateInSlot<2>,
                                                               &CreateInSlot<3>};

// Decides where a surface keeps its pixels: a bitmap for four bytes per pixel, a plain byte array
// otherwise.
bool Is32Bit(d3d::Format format) { return d3d::BytesPerPixel(format) == 4; }

// Keeps one access open at a time: a lock and a device context exclude each other, and neither can
// be taken twice. The destructor is private, so a surface has to be created with new and ended
// through Release.
class FakeSurface final : public d3d::RefCounted<d3d::Surface> {
 public:
  // The live counter may be null. Texture levels and back buffers pass null, which keeps them out
  // of the count of offscreen surfaces.
  FakeSurface(std::uint32_t width, std::uint32_t height, d3d::Format format, d3d::Pool pool, int* live)
      : live_(live) {
    desc_.format = format;
    desc_.pool = pool;
    desc_.width = width;
    desc_.height = height;
    // A format that reports zero bytes per pixel is given one, so a 4 by 2 surface still has 8
    // bytes to lock.
    if (Is32Bit(format))
      bitmap_ = platform::Bitmap(static_cast<int>(width), static_cast<int>(height));
    else
      bytes_.assign(static_cast<std::size_t>(width) * height * std::max(1u, d3d::BytesPerPixel(format)), 0);
    if (live_) ++*live_;
  }

  d3d::HRESULT GetDesc(d3d::SurfaceDesc* desc) override {
    *desc = desc_;
    return d3d::S_OK;
  }

  // The flags are ignored, and a failed call leaves the output untouched.
  d3d::HRESULT LockRect(d3d::LockedRect* locked, const d3d::Rect* rect, std::uint32_t) override {
    if (locked_ || dc_) return d3d::D3DERR_INVALIDCALL;
    const std::uint32_t bpp = std::max(1u, d3d::BytesPerPixel(desc_.format));
    const std::int32_t pitch = static_cast<std::int32_t>(desc_.width * bpp);
    auto* base = Is32Bit(desc_.format) ? reinterpret_cast<std::uint8_t*>(bitmap_.pixels.data()) : bytes_.data();
    // Only the rectangle's left and top matter. With a width of 100 at 4 bytes the pitch is 400,
    // so left 3 and top 2 start at byte 2 * 400 + 3 * 4 = 812.
    if (rect) base += rect->top * pitch + rect->left * static_cast<std::int32_t>(bpp);
    locked->pitch = pitch;
    locked->bits = base;
    locked_ = true;
    return d3d::S_OK;
  }

  d3d::HRESULT UnlockRect() override {
    if (!locked_) return d3d::D3DERR_INVALIDCALL;
    locked_ = false;
    return d3d::S_OK;
  }

  d3d::HRESULT GetDC(d3d::HDC* dc) override {
    // Other formats have no bitmap for a context to draw on.
    if (!Is32Bit(desc_.format) || locked_ || dc_) return d3d::D3DERR_INVALIDCALL;
    dc_ = std::make_unique<platform::DeviceContext>(bitmap_);
    *dc = dc_.get();
    return d3d::S_OK;
  }

  d3d::HRESULT ReleaseDC(d3d::HDC dc) override {
    // The context belongs to the surface and is destroyed here, so the caller must hand back the
    // very pointer GetDC gave and stop using it.
    if (!dc_ || dc != dc_.get()) return d3d::D3DERR_INVALIDCALL;
    dc_.reset();
    return d3d::S_OK;
  }

  void Fill(d3d::Color colour) {
    if (Is32Bit(desc_.format)) std::fill(bitmap_.pixels.begin(), bitmap_.pixels.end(), colour);
  }
  // Gives 0 for a point outside the surface or a format without a bitmap, which looks the same as
  // a pixel whose value is 0.
  std::uint32_t Pixel(int x, int y) const {
    return Is32Bit(desc_.format) && bitmap_.Contains(x, y) ? bitmap_.At(x, y) : 0;
  }

 private:
  ~FakeSurface() override {
    // The count falls on the last Release, so the counter has to outlive the surface.
    if (live_) --*live_;
  }

  d3d::SurfaceDesc desc_;
  platform::Bitmap bitmap_;
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<platform::DeviceContext> dc_;
  bool locked_ = false;
  int* live_;
};

class FakeTexture final : public d3d::RefCounted<d3d::Texture> {
 public:
  FakeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, d3d::Format format, d3d::Pool pool) {
    // Zero levels asks for the full chain down to 1 by 1. For 256 by 64, bit_width(256) gives 9
    // levels; at the last one the shifts give 1 and 0, and the floor of 1 below keeps the height
    // from vanishing.
    if (levels == 0) levels = static_cast<std::uint32_t>(std::bit_width(std::max({width, height, 1u})));
    for (std::uint32_t i = 0; i < levels; ++i)
      levels_.push_back(new FakeSurface(std::max(1u, width >> i), std::max(1u, height >> i), format, pool, nullptr));
  }

  std::uint32_t GetLevelCount() override { return static_cast<std::uint32_t>(levels_.size()); }
  d3d::HRESULT GetLevelDesc(std::uint32_t level, d3d::SurfaceDesc* desc) override {
    if (level >= levels_.size()) return d3d::D3DERR_INVALIDCALL;
    return levels_[level]->GetDesc(desc);
  }
  d3d::HRESULT GetSurfaceLevel(std::uint32_t level, d3d::Surface** surface) override {
    if (level >= levels_.size()) return d3d::D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and must release it; the texture keeps the one it
    // had.
    levels_[level]->AddRef();
    *surface = levels_[level];
    return d3d::S_OK;
  }
  d3d::HRESULT LockRect(std::uint32_t level, d3d::LockedRect* locked, const d3d::Rect* rect,
                        std::uint32_t flags) override {
    if (level >= levels_.size()) return d3d::D3DERR_INVALIDCALL;
    // Lock state lives in the level's surface, so different levels can be locked at the same time.
    return levels_[level]->LockRect(locked, rect, flags);
  }
  d3d::HRESULT UnlockRect(std::uint32_t level) override {
    if (level >= levels_.size()) return d3d::D3DERR_INVALIDCALL;
    return levels_[level]->UnlockRect();
  }

 private:
  ~FakeTexture() override {
    // Gives up the texture's own references; a level that a caller still holds lives on.
    for (FakeSurface* s : levels_) s->Release();
  }
  std::vector<FakeSurface*> levels_;
};

class FakeVertexBuffer final : public d3d::RefCounted<d3d::VertexBuffer> {
 public:
  FakeVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, d3d::Pool pool)
      : data_(length, 0) {
    desc_ = {length, usage, fvf, pool};
  }
  d3d::HRESULT GetDesc(d3d::VertexBufferDesc* desc) override {
    *desc = desc_;
    return d3d::S_OK;
  }
  d3d::HRESULT Lock(std::uint32_t offset, std::uint32_t, void** data, std::uint32_t) override {
    // The size argument is ignored. An offset equal to the length passes and yields a pointer just
    // past the data.
    if (locked_ || offset > data_.size()) return d3d::D3DERR_INVALIDCALL;
    locked_ = true;
    *data = data_.data() + offset;
    return d3d::S_OK;
  }
  d3d::HRESULT Unlock() override {
    if (!locked_) return d3d::D3DERR_INVALIDCALL;
    locked_ = false;
    return d3d::S_OK;
  }

 private:
  d3d::VertexBufferDesc desc_;
  std::vector<std::uint8_t> data_;
  bool locked_ = false;
};

class FakeDirect3D;

// State that is set on a device is kept in the shared log and read back from there, so a device
// created later sees what an earlier one set. The loss behaviour is different: it is copied in at
// creation, and later changes to the configuration do not reach it.
class FakeDevice final : public d3d::RefCounted<UnimplementedDevice> {
 public:
  FakeDevice(FakeDirect3D* owner, const FakeGraphicsConfig& config, FakeGraphicsLog& log,
             const d3d::PresentParameters& parameters, d3d::DisplayMode mode, int lostCalls, bool notReset);

  d3d::HRESULT TestCooperativeLevel() override {
    log_.calls.push_back("TestCooperativeLevel");
    // With lostCalls 2 and notResetAfterLoss set, the answers are lost, lost, then not reset from
    // there on. Nothing clears notReset_, so such a device has to be replaced before the answer
    // becomes S_OK.
    if (lostCalls_ > 0) {
      --lostCalls_;
      return d3d::D3DERR_DEVICELOST;
    }
    if (notReset_) return d3d::D3DERR_DEVICENOTRESET;
    return d3d::S_OK;
  }
  d3d::HRESULT GetDirect3D(d3d::Direct3D** direct3d) override;
  d3d::HRESULT GetDeviceCaps(d3d::Caps* caps) override {
    log_.calls.push_back("GetDeviceCaps");
    if (d3d::Failed(config_.deviceCapsResult)) return config_.deviceCapsResult;
    *caps = d3d::Caps{};
    caps->maxTextureWidth = caps->maxTextureHeight = config_.maxTextureSize;
    caps->vertexProcessingCaps = config_.vertexProcessingCaps;
    return d3d::S_OK;
  }
  d3d::HRESULT GetDisplayMode(std::uint32_t, d3d::DisplayMode* mode) override {
    *mode = mode_;
    return d3d::S_OK;
  }
  std::uint32_t GetAvailableTextureMem() override {
    log_.calls.push_back("GetAvailableTextureMem");
    return config_.availableTextureMem;
  }

  // Texture and vertex buffer creations leave no entry in the log. On failure the output is
  // already null.
  d3d::HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t,
                             d3d::Format format, d3d::Pool pool, d3d::Texture** texture) override {
    *texture = nullptr;
    if (d3d::Failed(config_.createTextureResult)) return config_.createTextureResult;
    *texture = new FakeTexture(width, height, levels, format, pool);
    return d3d::S_OK;
  }
  d3d::HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, d3d::Pool pool,
                                  d3d::VertexBuffer** buffer) override {
    *buffer = new FakeVertexBuffer(length, usage, fvf, pool);
    return d3d::S_OK;
  }
  d3d::HRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, d3d::Format format,
                                           d3d::Pool pool, d3d::Surface** surface) override {
    *surface = nullptr;
    log_.calls.push_back("CreateOffscreenPlainSurface");
    // Recorded before the configured failure is checked, so refused requests are listed too.
    log_.offscreenSurfaces.push_back({width, height, format, pool});
    if (d3d::Failed(config_.createSurfaceResult)) return config_.createSurfaceResult;
    *surface = new FakeSurface(width, height, format, pool, &log_.liveSurfaces);
    return d3d::S_OK;
  }
  d3d::HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, d3d::BackBufferType,
                             d3d::Surface** surface) override {
    log_.calls.push_back("GetBackBuffer");
    if (swapChain != 0 || index != 0) return d3d::D3DERR_INVALIDCALL;
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return d3d::S_OK;
  }
  d3d::HRESULT ColorFill(d3d::Surface* surface, const d3d::Rect*, d3d::Color color) override {
    log_.calls.push_back("ColorFill");
    // The cast requires a surface made by this fake. The rectangle is ignored and the whole
    // surface is filled.
    static_cast<FakeSurface*>(surface)->Fill(color);
    return d3d::S_OK;
  }

  d3d::HRESULT Clear(std::uint32_t, const d3d::Rect*, std::uint32_t flags, d3d::Color color, float z,
                     std::uint32_t stencil) override {
    log_.calls.push_back("Clear");
    log_.clears.push_back({flags, color, z, stencil});
    // Rectangles are ignored here as well; depth and stencil values are recorded but have no
    // storage behind them.
    if (flags & d3d::D3DCLEAR_TARGET) backBuffer_->Fill(color);
    return d3d::S_OK;
  }
  d3d::HRESULT BeginScene() override {
    // Logged even when the configured result is a failure.
    log_.calls.push_back("BeginScene");
    return config_.beginSceneResult;
  }
  d3d::HRESULT EndScene() override {
    log_.calls.push_back("EndScene");
    return d3d::S_OK;
  }
  d3d::HRESULT Present(const d3d::Rect*, const d3d::Rect*, d3d::HWND, const void*) override {
    log_.calls.push_back("Present");
    ++log_.presents;
    return d3d::S_OK;
  }

  d3d::HRESULT SetTransform(d3d::TransformState state, const d3d::Matrix* matrix) override {
    log_.calls.push_back(DeviceCall("SetTransform", state));
    log_.transforms[state] = *matrix;
    return d3d::S_OK;
  }
  // Reading a transform that was never set adds a default entry to the log's map; GetRenderState
  // does the same.
  d3d::HRESULT GetTransform(d3d::TransformState state, d3d::Matrix* matrix) override {
    *matrix = log_.transforms[state];
    return d3d::S_OK;
  }
  d3d::HRESULT SetLight(std::uint32_t index, const d3d::Light* light) override {
    log_.calls.push_back(DeviceCall("SetLight", index));
    log_.lights[index] = *light;
    return d3d::S_OK;
  }
  d3d::HRESULT GetLight(std::uint32_t index, d3d::Light* light) override {
    // Uses find so that asking for an unknown light fails and does not create one.
    const auto found = log_.lights.find(index);
    if (found == log_.lights.end()) return d3d::D3DERR_INVALIDCALL;
    *light = found->second;
    return d3d::S_OK;
  }
  d3d::HRESULT LightEnable(std::uint32_t index, d3d::BOOL enable) override {
    log_.calls.push_back(DeviceCall("LightEnable", index, enable));
    log_.lightsEnabled[index] = enable != 0;
    return d3d::S_OK;
  }
  d3d::HRESULT SetMaterial(const d3d::Material* material) override {
    log_.calls.push_back("SetMaterial");
    log_.materials.push_back(*material);
    return d3d::S_OK;
  }
  // Answers with the last material in the log, so after ClearCalls it returns a default one even
  // if a material was set before.
  d3d::HRESULT GetMaterial(d3d::Material* material) override {
    *material = log_.materials.empty() ? d3d::Material{} : log_.materials.back();
    return d3d::S_OK;
  }
  d3d::HRESULT SetRenderState(d3d::RenderState state, std::uint32_t value) override {
    log_.calls.push_back(DeviceCall("SetRenderState", state, value));
    log_.renderStates[state] = value;
    return d3d::S_OK;
  }
  d3d::HRESULT GetRenderState(d3d::RenderState state, std::uint32_t* value) override {
    *value = log_.renderStates[state];
    return d3d::S_OK;
  }
  d3d::HRESULT SetTextureStageState(std::uint32_t stage, d3d::TextureStageStateType type,
                                    std::uint32_t value) override {
    // The value goes into the call line and nowhere else, as with sampler states, so tests check
    // these by matching lines.
    log_.calls.push_back(DeviceCall("SetTextureStageState", stage, type, value));
    return d3d::S_OK;
  }
  d3d::HRESULT SetSamplerState(std::uint32_t sampler, d3d::SamplerStateType type, std::uint32_t value) override {
    log_.calls.push_back(DeviceCall("SetSamplerState", sampler, type, value));
    return d3d::S_OK;
  }
  // The texture is neither recorded nor given a reference; a test sees only which stage was set.
  d3d::HRESULT SetTexture(std::uint32_t stage, d3d::Texture*) override {
    log_.calls.push_back(DeviceCall("SetTexture", stage));
    return d3d::S_OK;
  }
  d3d::HRESULT SetStreamSource(std::uint32_t stream, d3d::VertexBuffer*, std::uint32_t, std::uint32_t) override {
    log_.calls.push_back(DeviceCall("SetStreamSource", stream));
    return d3d::S_OK;
  }
  d3d::HRESULT SetFVF(std::uint32_t fvf) override {
    log_.calls.push_back(DeviceCall("SetFVF", fvf));
    return d3d::S_OK;
  }
  // The start vertex is left out of the line, so draws that differ only in that look alike.
  d3d::HRESULT DrawPrimitive(d3d::PrimitiveType type, std::uint32_t, std::uint32_t count) override {
    log_.calls.push_back(DeviceCall("DrawPrimitive", type, count));
    return d3d::S_OK;
  }

 private:
  ~FakeDevice() override;

  FakeDirect3D* owner_;
  const FakeGraphicsConfig& config_;
  FakeGraphicsLog& log_;
  d3d::DisplayMode mode_;
  FakeSurface* backBuffer_;
  int lostCalls_;
  bool notReset_;
};

class FakeDirect3D final : public d3d::RefCounted<d3d::Direct3D> {
 public:
  FakeDirect3D(const FakeGraphicsConfig& config, FakeGraphicsLog& log) : config_(config), log_(log) {
    ++log_.liveObjects;
  }

  std::uint32_t GetAdapterCount() override { return 1; }

  d3d::HRESULT GetDeviceCaps(std::uint32_t, d3d::DeviceType type, d3d::Caps* caps) override {
    if (d3d::Failed(config_.capsResult)) return config_.capsResult;
    *caps = d3d::Caps{};
    caps->deviceType = type;
    caps->maxTextureWidth = caps->maxTextureHeight = config_.maxTextureSize;
    caps->vertexProcessingCaps = config_.vertexProcessingCaps;
    return d3d::S_OK;
  }

  d3d::HRESULT GetAdapterDisplayMode(std::uint32_t, d3d::DisplayMode* mode) override {
    log_.calls.push_back("GetAdapterDisplayMode");
    if (d3d::Failed(config_.displayModeResult)) return config_.displayModeResult;
    *mode = Mode();
    return d3d::S_OK;
  }

  d3d::HRESULT CheckDeviceFormat(std::uint32_t, d3d::DeviceType, d3d::Format, std::uint32_t, d3d::ResourceType,
                                 d3d::Format) override {
    return d3d::S_OK;
  }

  d3d::HRESULT CreateDevice(std::uint32_t adapter, d3d::DeviceType type, d3d::HWND focusWindow,
                            std::uint32_t behaviourFlags, d3d::PresentParameters* parameters,
                            d3d::Device** device) override {
    *device = nullptr;
    log_.calls.push_back(DeviceCall("CreateDevice", behaviourFlags));
    // Copies the parameters as the caller passed them; the entry is added to the log whether or
    // not creation succeeds.
    FakeCreateDeviceCall call{adapter, type, focusWindow, behaviourFlags, *parameters, false};
    // Reduces the flags to the vertex-processing bits, so a refused mode is matched whatever other
    // flags come with it. The match is on equality, so a refused entry should hold these bits
    // alone.
    const std::uint32_t processing = behaviourFlags & (d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                                       d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                                       d3d::D3DCREATE_MIXED_VERTEXPROCESSING);
    const auto& refused = config_.refusedBehaviourFlags;
    // The log's size is the number of earlier attempts, successful or not, across the module's
    // Direct3D objects. With failCreateDeviceCalls 2, sizes 0 and 1 fail and the third attempt
    // goes on to the other checks.
    const bool fail = static_cast<int>(log_.createDevice.size()) < config_.failCreateDeviceCalls ||
                      std::find(refused.begin(), refused.end(), processing) != refused.end() ||
                      (config_.refuseDepthBuffer && parameters->enableAutoDepthStencil);
    if (fail) {
      log_.createDevice.push_back(call);
      return config_.createDeviceFailure;
    }
    call.succeeded = true;
    // Counts successes on this Direct3D object, so refused attempts do not use up the loss
    // behaviour, and a newly made Direct3D object applies it again to its own first device.
    const bool first = ++devicesMade_ == 1;
    log_.createDevice.push_back(call);
    *device = new FakeDevice(this, config_, log_, *parameters, Mode(), first ? config_.lostCalls : 0,
                             first && config_.notResetAfterLoss);
    return d3d::S_OK;
  }

 private:
  ~FakeDirect3D() override { --log_.liveObjects; }
  d3d::DisplayMode Mode() const { return d3d::DisplayMode{1920, 1080, 60, config_.displayFormat}; }

  const FakeGraphicsConfig& config_;
  FakeGraphicsLog& log_;
  int devicesMade_ = 0;
};

// The back buffer takes its size and format from the presentation parameters, not from the display
// mode, and the device owns the reference it is created with.
FakeDevice::FakeDevice(FakeDirect3D* owner, const FakeGraphicsConfig& config, FakeGraphicsLog& log,
                       const d3d::PresentParameters& parameters, d3d::DisplayMode mode, int lostCalls,
                       bool notReset)
    : owner_(owner),
      config_(config),
      log_(log),
      mode_(mode),
      backBuffer_(new FakeSurface(parameters.backBufferWidth, parameters.backBufferHeight,
                                  parameters.backBufferFormat, d3d::D3DPOOL_DEFAULT, nullptr)),
      lostCalls_(lostCalls),
      notReset_(notReset) {
  owner_->AddRef();  // a device keeps its Direct3D object alive
  ++log_.liveDevices;
}

FakeDevice::~FakeDevice() {
  backBuffer_->Release();
  --log_.liveDevices;
  // Comes last because it may drop the final reference and destroy the owner. The log belongs to
  // the module, so it is not affected.
  owner_->Release();
}

d3d::HRESULT FakeDevice::GetDirect3D(d3d::Direct3D** direct3d) {
  owner_->AddRef();
  *direct3d = owner_;
  return d3d::S_OK;
}

}  // namespace

// Render states, transforms and lights stay, since they hold the current device state and not a
// history.
void FakeGraphicsLog::ClearCalls() {
  calls.clear();
  clears.clear();
  materials.clear();
  presents = 0;
}

// Compares whole lines, arguments included: "SetTexture" does not count "SetTexture 0".
int FakeGraphicsLog::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

FakeGraphicsModule::FakeGraphicsModule(platform::InProcessModules& modules, FakeGraphicsConfig config)
    : modules_(modules), config_(config) {
  while (slot_ < kSlots && gSlots[slot_] != nullptr) ++slot_;
  assert(slot_ < kSlots && "at most four fake graphics modules at a time");
  // The slot is filled before the export is registered, so the function has a fake to reach as
  // soon as it can be found.
  gSlots[slot_] = this;
  std::map<std::string, void*> exports;
  // Read once, here: changing exportCreate through config() later has no effect. When it is false
  // the module is still registered, but with no exports.
  if (config_.exportCreate) exports[d3d::kDirect3DCreate9Export] = reinterpret_cast<void*>(kSlotExports[slot_]);
  modules_.Register("D3D9.DLL", exports);
}

FakeGraphicsModule::~FakeGraphicsModule() {
  // Unregistering first means the export is no longer offered by the time its slot becomes null.
  // The modules object must therefore outlive this one.
  modules_.Unregister("D3D9.DLL");
  gSlots[slot_] = nullptr;
}

// Skips the version record and the createSucceeds check; the caller owns the returned reference.
d3d::Direct3D* FakeGraphicsModule::CreateDirect3D() { return new FakeDirect3D(config_, log_); }

d3d::Direct3D* FakeGraphicsModule::Direct3DCreate9(std::uint32_t sdkVersion) {
  // Recorded first, so attempts configured to fail are counted as well.
  log_.sdkVersions.push_back(sdkVersion);
  if (!config_.createSucceeds) return nullptr;
  return CreateDirect3D();
}

d3d::Surface* NewFakeSurface(std::uint32_t width, std::uint32_t height, d3d::Format format, d3d::Pool pool,
                             int* liveCounter) {
  return new FakeSurface(width, height, format, pool, liveCounter);
}

// The surface must come from this fake, since the cast is not checked.
std::uint32_t FakeSurfacePixel(d3d::Surface* surface, int x, int y) {
  return static_cast<FakeSurface*>(surface)->Pixel(x, y);
}

}  // namespace testing_support
