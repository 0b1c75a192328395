/*
 * Implements a Direct3D 9 style device on the process's one OpenGL context. The state setters only
 * record values, and most raise stateVersion_, by which draws know that uniforms must be loaded
 * again. A colour fill of the back buffer is first held in memory in pending_, and reads, writes
 * and fills inside that area stay there without touching GL. Whatever else uses the back buffer
 * calls ApplyPending first, or it would miss the fill or be overwritten by it later. Code that
 * disturbs GL bindings or raster states calls ForgetContextState, so that the next draw sets them
 * all.
 */
#include "d3d9_gl/device.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "d3d9_gl/adapter_info.h"
#include "d3d9_gl/direct3d.h"
#include "d3d9_gl/egl_context.h"
#include "d3d9_gl/format_conversion.h"
#include "d3d9_gl/surface.h"
#include "d3d9_gl/texture.h"
#include "d3d9_gl/vertex_buffer.h"
#include "platform/window_system.h"

namespace d3d9_gl {

namespace {

// Stage and sampler indexes 0 to 7 pass the range checks, though only index 0 has state that is
// kept; 8 and above are invalid calls.
constexpr std::uint32_t kTextureStages = 8;
// A few chunks' textures and buffers: as many as the control releases
// between two builds as the eye moves, little beside the chunks it holds.
constexpr std::size_t kRecycledCount = 4;
constexpr std::size_t kRecycledTextureBytes = 1u << 20;
constexpr std::size_t kRecycledBufferBytes = 256u << 10;
// A lock of up to 512 x 512 four-byte pixels keeps its memory.
constexpr std::size_t kSpareLockBytes = 1u << 20;

// The recyclers get these two as their way to free a name. Deleting needs the module's context
// current, so the destructor calls DeleteAll only after Acquire has succeeded.
void DeleteTexture(GLuint name) { GL_CHECK(glDeleteTextures(1, &name)); }
void DeleteBuffer(GLuint name) { GL_CHECK(glDeleteBuffers(1, &name)); }

// Hands out what make() creates. make() answers null when the GL side
// could not be made, reported as out of video memory, and throws
// std::bad_alloc when memory runs out.
template <typename Object, typename Make>
d3d::HRESULT HandOut(Object** out, Make make) {
  // No exception may cross the Direct3D-style interface, so a failed allocation becomes a result
  // code here. On either failure out is left alone; callers set it to null beforehand.
  try {
    Object* created = make();
    if (!created) return d3d::D3DERR_OUTOFVIDEOMEMORY;
    *out = created;
    return d3d::S_OK;
  } catch (const std::bad_alloc&) {
    return d3d::E_OUTOFMEMORY;
  }
}

}  // namespace

// Retain adds a reference, so the Direct3D object lives at least as long as the device. The work
// that can fail with a message is left to Initialise, since a constructor has no result to return.
GlDevice::GlDevice(GlDirect3D* direct3d, d3d::HWND presentWindow, const d3d::PresentParameters& parameters,
                   const DeviceLoss& loss)
    : direct3d_(d3d::Retain(direct3d)),
      presentWindow_(presentWindow),
      parameters_(parameters),
      loss_(loss),
      state_(parameters.enableAutoDepthStencil != 0),
      recycledTextures_(kRecycledCount, kRecycledTextureBytes, DeleteTexture),
      recycledBuffers_(kRecycledCount, kRecycledBufferBytes, DeleteBuffer) {}

// Construction takes two steps: the constructor fills the members, then Initialise makes the GL
// side. The caller sees a device only when both succeed, and then owns the one reference it was
// born with.
d3d::HRESULT GlDevice::Create(GlDirect3D* direct3d, d3d::HWND presentWindow, const d3d::PresentParameters& parameters,
                              const DeviceLoss& loss, GlDevice** device) {
  *device = nullptr;
  GlDevice* created = nullptr;
  try {
    created = new GlDevice(direct3d, presentWindow, parameters, loss);
  } catch (const std::bad_alloc&) {
    return d3d::E_OUTOFMEMORY;
  }
  std::string error;
  if (!created->Initialise(&error)) {
    std::fprintf(stderr, "tolvex-d3d9: device creation failed: %s\n", error.c_str());
    // The creator's reference is the only one, so this destroys the half-built device. The
    // destructor copes, because vertexArray_ and sampler_ stay 0 until their names are generated.
    created->Release();
    return d3d::D3DERR_NOTAVAILABLE;
  }
  *device = created;
  return d3d::S_OK;
}

// Builds the GL side in order of dependence: the caps, the back buffer, the depth convention, then
// the program, which must know that convention. On false, error says which step failed.
bool GlDevice::Initialise(std::string* error) {
  const EglContext* context = EglContext::Acquire();
  if (!context) {
    *error = "no OpenGL context";
    return false;
  }
  // The caps come from limits of the context, which do not change.
  caps_ = AdapterCaps();
  const d3d::Format depth = parameters_.enableAutoDepthStencil ? parameters_.autoDepthStencilFormat : d3d::D3DFMT_UNKNOWN;
  // The set-up below changes bindings and states that another device's draws may take to be still
  // in place.
  ForgetContextState();
  // An X8R8G8B8 back buffer is kept opaque: clears, writes and draws make
  // its alpha one, so what reads it needs no pass over its pixels.
  opaqueBackBuffer_ = parameters_.backBufferFormat == d3d::D3DFMT_X8R8G8B8;
  if (!backBuffer_.Create(static_cast<int>(parameters_.backBufferWidth), static_cast<int>(parameters_.backBufferHeight),
                          depth)) {
    *error = "the back buffer framebuffer is incomplete";
    return false;
  }
  // Direct3D clip space has depth from 0 to 1, GL by default from -1 to 1: Direct3D's 0.5 would be
  // 0 there. Clip control switches GL to the Direct3D range; without it remapDepth_ tells the
  // pipeline program to convert.
  if (context->hasClipControl()) {
    GL_CHECK(glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE));
  } else {
    remapDepth_ = true;
  }
  // Building the program for the starting state now makes a failure show at creation, with its
  // message, instead of at the first draw.
  DrawInputs first;
  first.remapDepth = remapDepth_;
  first.opaqueTarget = opaqueBackBuffer_;
  if (!program_.Build(state_, first, error)) return false;
  GL_CHECK(glGenVertexArrays(1, &vertexArray_));
  GL_CHECK(glGenSamplers(1, &sampler_));
  // The first contents are opaque black and the farthest depth, so nothing undefined can be
  // presented or tested against.
  backBuffer_.Clear(nullptr, true, 0xFF000000u, true, 1.0f);
  // GL calls do not stop at an error, so one check at the end covers the set-up calls.
  if (GlFailed()) {
    *error = "OpenGL error during set-up";
    return false;
  }
  return true;
}

// GL names can be deleted only while the context is current, so that part is skipped when there is
// none. The recyclers hold names that belong to no texture or buffer any more, which nothing else
// would delete.
GlDevice::~GlDevice() {
  // Another device may come to have this one's address.
  ForgetContextState();
  if (EglContext::Acquire()) {
    if (vertexArray_) GL_CHECK(glDeleteVertexArrays(1, &vertexArray_));
    if (sampler_) GL_CHECK(glDeleteSamplers(1, &sampler_));
    recycledTextures_.DeleteAll();
    recycledBuffers_.DeleteAll();
  }
}

// Capacity counts here, not size, and the larger memory wins. With 64 KB kept, a returned 256 KB
// replaces it, while a returned 16 KB is not moved from and stays with the caller. Above 1 MB
// nothing is kept.
void GlDevice::KeepLockMemory(std::vector<std::uint8_t>&& memory) {
  if (memory.capacity() <= kSpareLockBytes && memory.capacity() >= spareLockMemory_.capacity())
    spareLockMemory_ = std::move(memory);
}

// With presentsBeforeLoss 3 and lostFrames 2, three successful presents bring the loss; the next
// two calls here answer D3DERR_DEVICELOST and later ones D3DERR_DEVICENOTRESET. The calls
// themselves are counted, so polling moves the simulation on.
d3d::HRESULT GlDevice::TestCooperativeLevel() {
  if (!loss_.enabled || presents_ < loss_.presentsBeforeLoss) return d3d::S_OK;
  if (lostChecks_ < loss_.lostFrames) {
    ++lostChecks_;
    return d3d::D3DERR_DEVICELOST;
  }
  return d3d::D3DERR_DEVICENOTRESET;
}

// The caller receives a reference of its own and must release it.
d3d::HRESULT GlDevice::GetDirect3D(d3d::Direct3D** direct3d) {
  if (!direct3d) return d3d::D3DERR_INVALIDCALL;
  direct3d_->AddRef();
  *direct3d = direct3d_.get();
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::GetDeviceCaps(d3d::Caps* caps) {
  if (!caps) return d3d::D3DERR_INVALIDCALL;
  *caps = caps_;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::GetDisplayMode(std::uint32_t swapChain, d3d::DisplayMode* mode) {
  if (!mode || swapChain != 0) return d3d::D3DERR_INVALIDCALL;
  *mode = AdapterDisplayMode();
  return d3d::S_OK;
}

std::uint32_t GlDevice::GetAvailableTextureMem() { return AvailableTextureMemory(); }

d3d::HRESULT GlDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                     std::uint32_t usage, d3d::Format format, d3d::Pool pool,
                                     d3d::Texture** texture) {
  if (!texture) return d3d::D3DERR_INVALIDCALL;
  *texture = nullptr;
  // The size limits are those the caps report, taken from GL's own maximum. Pools are numbered up
  // to D3DPOOL_SCRATCH, so one comparison rejects unknown values.
  if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight ||
      pool > d3d::D3DPOOL_SCRATCH || !IsColourFormat(format)) {
    return d3d::D3DERR_INVALIDCALL;
  }
  // Render-target and depth textures are not made by this module.
  if (usage & (d3d::D3DUSAGE_RENDERTARGET | d3d::D3DUSAGE_DEPTHSTENCIL)) return d3d::D3DERR_NOTAVAILABLE;
  return HandOut(texture, [&] { return GlTexture::Create(this, width, height, levels, usage, format, pool); });
}

d3d::HRESULT GlDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                          d3d::Pool pool, d3d::VertexBuffer** buffer) {
  if (!buffer) return d3d::D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || pool > d3d::D3DPOOL_SCRATCH) return d3d::D3DERR_INVALIDCALL;
  return HandOut(buffer, [&] { return GlVertexBuffer::Create(this, {length, usage, fvf, pool}); });
}

// The managed pool is refused. Since new throws and never answers null, the only failure HandOut
// can report here is E_OUTOFMEMORY.
d3d::HRESULT GlDevice::CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, d3d::Format format,
                                                   d3d::Pool pool, d3d::Surface** surface) {
  if (!surface) return d3d::D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (width == 0 || height == 0 || width > 65536 || height > 65536 || !IsColourFormat(format) ||
      (pool != d3d::D3DPOOL_DEFAULT && pool != d3d::D3DPOOL_SYSTEMMEM && pool != d3d::D3DPOOL_SCRATCH)) {
    return d3d::D3DERR_INVALIDCALL;
  }
  return HandOut(surface,
                 [&] { return new PlainSurface(this, {format, d3d::D3DRTYPE_SURFACE, 0, pool, width, height}); });
}

d3d::HRESULT GlDevice::GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, d3d::BackBufferType type,
                                     d3d::Surface** surface) {
  if (!surface) return d3d::D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (swapChain != 0 || index != 0 || type != d3d::D3DBACKBUFFER_TYPE_MONO) return d3d::D3DERR_INVALIDCALL;
  try {
    // One surface serves all calls, so callers get the same pointer each time. The device owns its
    // memory through the unique_ptr; the reference added below is the caller's.
    if (!backBufferSurface_) backBufferSurface_ = std::make_unique<BackBufferSurface>(this);
  } catch (const std::bad_alloc&) {
    return d3d::E_OUTOFMEMORY;
  }
  backBufferSurface_->AddRef();
  *surface = backBufferSurface_.get();
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::ColorFill(d3d::Surface* surface, const d3d::Rect* rect, d3d::Color color) {
  // The cast gives null both for a null surface and for one of a foreign class, so one test covers
  // both. A busy surface is refused too.
  auto* target = dynamic_cast<GlSurface*>(surface);
  if (!target || target->busy()) return d3d::D3DERR_INVALIDCALL;
  const d3d::SurfaceDesc& desc = target->desc();
  d3d::Rect area;
  if (!ResolveRect(rect, desc.width, desc.height, &area)) return d3d::D3DERR_INVALIDCALL;
  if (auto* back = dynamic_cast<BackBufferSurface*>(target)) {
    if (back->device() != this) return d3d::D3DERR_INVALIDCALL;
    // Held in memory: what is drawn on the fill is mostly read and written
    // back within it (see pending_area.h).
    if (pending_.Holds(area)) {
      // Example: with a fill of (0,0)-(100,100) pending, a fill of (10,10)-(20,20) only changes
      // the memory, while one of (50,50)-(150,150) goes on to the steps below.
      pending_.FillPart(area, Stored(color));
      return d3d::S_OK;
    }
    // Only one area can be pending, so the old one must reach the back buffer before the new fill
    // takes its place.
    if (!ApplyPending()) return d3d::D3DERR_INVALIDCALL;
    pending_.Fill(area, Stored(color));
    return d3d::S_OK;
  }
  // Of the other surfaces only plain ones in the default pool can be filled; a texture level fails
  // this cast.
  auto* plain = dynamic_cast<PlainSurface*>(target);
  if (!plain || plain->device() != this || desc.pool != d3d::D3DPOOL_DEFAULT) return d3d::D3DERR_INVALIDCALL;
  // The first byte of the area is top rows of pitch bytes plus left pixels in. For four-byte
  // pixels, pitch 256, left 3 and top 2, that is 2 * 256 + 3 * 4 = 524.
  const std::uint32_t bpp = d3d::BytesPerPixel(desc.format);
  // ResolveRect keeps the area inside the surface.
  std::uint8_t* const corner = plain->bits() + static_cast<std::ptrdiff_t>(area.top) * plain->pitch() +
                               static_cast<std::size_t>(area.left) * bpp;
  FillPixels(desc.format, corner, plain->pitch(), area.right - area.left, area.bottom - area.top, color);
  return d3d::S_OK;
}

// Copies pixels one to one, without scaling or format conversion, so the formats must match and
// the target takes its size from the source area. Both surfaces must belong to this device and not
// be busy.
d3d::HRESULT GlDevice::UpdateSurface(d3d::Surface* source, const d3d::Rect* sourceRect, d3d::Surface* dest,
                                     const d3d::Point* destPoint) {
  auto* from = dynamic_cast<PlainSurface*>(source);
  auto* to = dynamic_cast<TextureLevelSurface*>(dest);
  if (!from || !to || from->device() != this || to->texture()->device() != this || from->busy() || to->busy())
    return d3d::D3DERR_INVALIDCALL;
  const d3d::SurfaceDesc& in = from->desc();
  const d3d::SurfaceDesc& out = to->desc();
  d3d::Rect area;
  if (in.pool != d3d::D3DPOOL_SYSTEMMEM || in.format != out.format || !ResolveRect(sourceRect, in.width, in.height, &area))
    return d3d::D3DERR_INVALIDCALL;
  const d3d::Point at = destPoint ? *destPoint : d3d::Point{};
  // A 64 x 64 area placed at (32,0) gives the target (32,0)-(96,64). Without a destPoint it lands
  // at (0,0).
  const d3d::Rect target{at.x, at.y, at.x + area.Width(), at.y + area.Height()};
  d3d::Rect checked;
  if (at.x < 0 || at.y < 0 || !ResolveRect(&target, out.width, out.height, &checked)) return d3d::D3DERR_INVALIDCALL;
  const std::uint8_t* corner = from->bits() + static_cast<std::ptrdiff_t>(area.top) * from->pitch() +
                               static_cast<std::ptrdiff_t>(area.left) * d3d::BytesPerPixel(in.format);
  // The source's own pitch goes along because the area may be narrower than the surface, so its
  // rows need not follow each other directly.
  return to->texture()->UploadArea(to->level(), target, corner, from->pitch());
}

d3d::HRESULT GlDevice::Clear(std::uint32_t count, const d3d::Rect* rects, std::uint32_t flags, d3d::Color color,
                             float z, std::uint32_t) {
  // Either there are no rectangles and a null pointer, or both are given. The mask 7 covers the
  // target, depth and stencil bits 1, 2 and 4; any other bit is refused.
  if ((count != 0) != (rects != nullptr) || flags == 0 || (flags & ~7u) != 0) return d3d::D3DERR_INVALIDCALL;
  if ((flags & d3d::D3DCLEAR_ZBUFFER) && !backBuffer_.hasDepth()) return d3d::D3DERR_INVALIDCALL;
  // Of the depth formats only D24S8 is taken to have stencil bits.
  if ((flags & d3d::D3DCLEAR_STENCIL) &&
      !(parameters_.enableAutoDepthStencil && parameters_.autoDepthStencilFormat == d3d::D3DFMT_D24S8)) {
    return d3d::D3DERR_INVALIDCALL;
  }
  // A pending fill came before this clear, so it must be written first; applied later, it would
  // cover the cleared pixels.
  if (!EglContext::Acquire() || !ApplyPending()) return d3d::E_FAIL;
  ForgetContextState();
  const bool colour = (flags & d3d::D3DCLEAR_TARGET) != 0, depth = (flags & d3d::D3DCLEAR_ZBUFFER) != 0;
  const float clampedZ = z < 0 ? 0 : (z > 1 ? 1 : z);
  if (count == 0) {
    backBuffer_.Clear(nullptr, colour, Stored(color), depth, clampedZ);
    return d3d::S_OK;
  }
  // Rectangles are clipped to the target, as Direct3D clips them to the
  // viewport.
  for (std::uint32_t i = 0; i < count; ++i) {
    // On a 640 x 480 target, (-10,-10)-(50,700) becomes (0,0)-(50,480). One from x 700 to 800 gets
    // right 640, less than its left, and is skipped as empty.
    d3d::Rect r = rects[i];
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > backBuffer_.width()) r.right = backBuffer_.width();
    if (r.bottom > backBuffer_.height()) r.bottom = backBuffer_.height();
    if (r.right > r.left && r.bottom > r.top) backBuffer_.Clear(&r, colour, Stored(color), depth, clampedZ);
  }
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::BeginScene() {
  if (inScene_) return d3d::D3DERR_INVALIDCALL;
  inScene_ = true;
  // Between scenes the caller may have made another context current, so the first draw of each
  // scene has to acquire ours again.
  sceneHasContext_ = false;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::EndScene() {
  if (!inScene_) return d3d::D3DERR_INVALIDCALL;
  inScene_ = false;
  return d3d::S_OK;
}

// Reads the back buffer into the window's picture, stretched if the sizes differ. The source and
// destination rectangles and the dirty region are ignored: the whole buffer always goes to the
// whole window.
d3d::HRESULT GlDevice::Present(const d3d::Rect*, const d3d::Rect*, d3d::HWND destWindow, const void*) {
  // This is the threshold TestCooperativeLevel uses, so both report the loss from the same present
  // on.
  if (loss_.enabled && presents_ >= loss_.presentsBeforeLoss) return d3d::D3DERR_DEVICELOST;
  const d3d::HWND window = destWindow ? destWindow : presentWindow_;
  platform::WindowSystem* windows = platform::WindowSystem::Owner(window);
  platform::Bitmap* picture = windows ? windows->Picture(window) : nullptr;
  if (!picture) return d3d::D3DERR_INVALIDCALL;
  // The picture is read from the GL back buffer, so a fill still held in memory has to be written
  // there first.
  if (!EglContext::Acquire() || !ApplyPending()) return d3d::E_FAIL;
  const int sw = backBuffer_.width(), sh = backBuffer_.height();
  const int dw = picture->width, dh = picture->height;
  if (dw == sw && dh == sh) {
    // The common case goes straight into the window's picture.
    backBuffer_.Read({0, 0, sw, sh}, picture->pixels.data(), sw * 4);
    if (GlFailed()) return d3d::E_FAIL;
    // Without an opaque back buffer, alpha holds whatever was drawn or cleared, so it is set to
    // one in the picture afterwards.
    if (!opaqueBackBuffer_)
      for (std::uint32_t& p : picture->pixels) p |= 0xFF000000u;
  } else {
    // A window of another size than the back buffer gets it stretched,
    // point sampled, as a windowed Present without rectangles does.
    const auto rowLength = static_cast<std::size_t>(sw);
    presentPixels_.resize(rowLength * static_cast<std::size_t>(sh));
    backBuffer_.Read({0, 0, sw, sh}, presentPixels_.data(), sw * 4);
    if (GlFailed()) return d3d::E_FAIL;
    // The source column of each window column is worked out once and used for every row. From 640
    // to 320 wide, x 100 reads column 200; from 320 to 640, x 101 reads column 50. The 64-bit
    // product cannot overflow, and as x stays below dw the column stays below sw.
    presentColumns_.resize(static_cast<std::size_t>(dw));
    for (int x = 0; x < dw; ++x)
      presentColumns_[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<std::int64_t>(x) * sw / dw);
    // Rows are chosen by the same rule as columns, y * sh / dh rounded down.
    for (int y = 0; y < dh; ++y) {
      const std::uint32_t* row =
          presentPixels_.data() + static_cast<std::size_t>(static_cast<std::int64_t>(y) * sh / dh) * rowLength;
      std::uint32_t* out = &picture->At(0, y);
      for (int x = 0; x < dw; ++x) out[x] = row[presentColumns_[static_cast<std::size_t>(x)]] | 0xFF000000u;
    }
  }
  windows->PictureChanged(window);
  // Only a present that got this far counts, so failed ones do not bring the simulated loss
  // nearer.
  ++presents_;
  return d3d::S_OK;
}

// The top byte is alpha: 0x00102030 is stored as 0xFF102030 in an opaque back buffer and unchanged
// in another.
d3d::Color GlDevice::Stored(d3d::Color colour) const { return opaqueBackBuffer_ ? colour | 0xFF000000u : colour; }

d3d::SurfaceDesc GlDevice::BackBufferDesc() const {
  return {parameters_.backBufferFormat, d3d::D3DRTYPE_SURFACE, d3d::D3DUSAGE_RENDERTARGET, d3d::D3DPOOL_DEFAULT,
          parameters_.backBufferWidth, parameters_.backBufferHeight};
}

// An area held in memory is read there, with no GL call or context. Otherwise the pending pixels
// are written first, since the area may overlap them in part. The pitch is in bytes.
bool GlDevice::ReadBackBuffer(const d3d::Rect& area, std::uint32_t* pixels, std::int32_t pitch) {
  if (pending_.Holds(area)) {
    pending_.Read(area, pixels, pitch);
    return true;
  }
  if (!EglContext::Acquire() || !ApplyPending()) return false;
  // An X8R8G8B8 back buffer reads opaque: it has no alpha.
  backBuffer_.Read(area, pixels, pitch);
  return !GlFailed();
}

bool GlDevice::WriteBackBuffer(const d3d::Rect& area, const std::uint32_t* pixels, std::int32_t pitch) {
  // The caller's pixels are const, so alpha is set in a copy. This comes before the choice between
  // memory and GL, so that both hold opaque pixels.
  if (opaqueBackBuffer_) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    opaqueWrite_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      // The pitch is in bytes but row steps in four-byte pixels: with pitch 1024, row 3 starts 3 *
      // 256 = 768 pixels in.
      const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * (pitch / 4);
      std::uint32_t* out = opaqueWrite_.data() + static_cast<std::ptrdiff_t>(y) * w;
      for (int x = 0; x < w; ++x) out[x] = row[x] | 0xFF000000u;
    }
    // From here on the copy stands in for the caller's pixels. Its rows are packed, so an area 10
    // pixels wide has a pitch of 40.
    pixels = opaqueWrite_.data();
    pitch = w * 4;
  }
  if (pending_.Holds(area)) {
    pending_.Write(area, pixels, pitch);
    return true;
  }
  if (!EglContext::Acquire() || !ApplyPending()) return false;
  ForgetContextState();  // the write binds the back buffer's texture
  backBuffer_.Write(area, pixels, pitch);
  return !GlFailed();
}

// With nothing pending this succeeds without asking for a context. When no context can be had, the
// pixels stay pending and a later call can still write them.
bool GlDevice::ApplyPending() {
  if (!pending_.pending()) return true;
  if (!EglContext::Acquire()) return false;
  ForgetContextState();  // the write binds the back buffer's texture
  const d3d::Rect& area = pending_.area();
  backBuffer_.Write(area, pending_.pixels(), area.Width() * 4);
  // This comes last: area is a reference into pending_, and the write reads its pixels.
  pending_.Done();
  return true;
}

void GlDevice::Forget(GlTexture* texture) {
  // The comparison matters: a texture that goes after another was bound must not unbind that one.
  if (texture_ == texture) texture_ = nullptr;
}

// stream_ is what the caller bound, setStream_ what the vertex array was last set up for. They
// differ when a buffer was bound since the last draw, so each is tested by itself.
void GlDevice::Forget(GlVertexBuffer* buffer) {
  if (stream_ == buffer) stream_ = nullptr;
  // Another buffer may come to have its address or its GL name.
  if (setStream_.buffer == buffer) setStream_ = {};
}

// The version rises even when the matrix is the same, which costs at most a needless load of
// uniforms. An unknown transform returns before that and changes nothing.
d3d::HRESULT GlDevice::SetTransform(d3d::TransformState state, const d3d::Matrix* matrix) {
  if (!matrix) return d3d::D3DERR_INVALIDCALL;
  switch (state) {
    case d3d::D3DTS_WORLD: state_.world = *matrix; break;
    case d3d::D3DTS_VIEW: state_.view = *matrix; break;
    case d3d::D3DTS_PROJECTION: state_.projection = *matrix; break;
    default: return d3d::D3DERR_INVALIDCALL;
  }
  ++stateVersion_;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::GetTransform(d3d::TransformState state, d3d::Matrix* matrix) {
  if (!matrix) return d3d::D3DERR_INVALIDCALL;
  switch (state) {
    case d3d::D3DTS_WORLD: *matrix = state_.world; return d3d::S_OK;
    case d3d::D3DTS_VIEW: *matrix = state_.view; return d3d::S_OK;
    case d3d::D3DTS_PROJECTION: *matrix = state_.projection; return d3d::S_OK;
    default: return d3d::D3DERR_INVALIDCALL;
  }
}

d3d::HRESULT GlDevice::SetLight(std::uint32_t index, const d3d::Light* light) {
  // The light types are numbered without gaps from point through spot to directional, so two
  // comparisons check them.
  if (!light || light->type < d3d::D3DLIGHT_POINT || light->type > d3d::D3DLIGHT_DIRECTIONAL) {
    return d3d::D3DERR_INVALIDCALL;
  }
  state_.lights[index] = *light;
  ++stateVersion_;
  return d3d::S_OK;
}

// A light never given to SetLight is an invalid call here; find is used so that the question does
// not create an entry.
d3d::HRESULT GlDevice::GetLight(std::uint32_t index, d3d::Light* light) {
  const auto found = state_.lights.find(index);
  if (!light || found == state_.lights.end()) return d3d::D3DERR_INVALIDCALL;
  *light = found->second;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::LightEnable(std::uint32_t index, d3d::BOOL enable) {
  // The switch is kept apart from the light's values, so a light can be enabled before or after
  // SetLight and keeps its values while off.
  state_.lightEnabled[index] = enable != 0;
  ++stateVersion_;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::SetMaterial(const d3d::Material* material) {
  if (!material) return d3d::D3DERR_INVALIDCALL;
  state_.material = *material;
  ++stateVersion_;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::GetMaterial(d3d::Material* material) {
  if (!material) return d3d::D3DERR_INVALIDCALL;
  *material = state_.material;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::SetRenderState(d3d::RenderState state, std::uint32_t value) {
  if (state >= kRenderStateCount) return d3d::D3DERR_INVALIDCALL;
  // Setting a value again is common, so only a real change raises the version and makes the next
  // draw load uniforms.
  if (state_.renderStates[state] != value) ++stateVersion_;
  state_.renderStates[state] = value;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::GetRenderState(d3d::RenderState state, std::uint32_t* value) {
  if (!value || state >= kRenderStateCount) return d3d::D3DERR_INVALIDCALL;
  *value = state_.renderStates[state];
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::SetTextureStageState(std::uint32_t stage, d3d::TextureStageStateType type,
                                            std::uint32_t value) {
  if (stage >= kTextureStages) return d3d::D3DERR_INVALIDCALL;
  if (stage > 0) {
    // Only stage 0 is drawn: later stages may only be switched off.
    const bool op = type == d3d::D3DTSS_COLOROP || type == d3d::D3DTSS_ALPHAOP;
    // For stage 1, switching D3DTSS_COLOROP to D3DTOP_DISABLE succeeds and any other operation is
    // not available. Types other than the two operations are accepted and dropped, since they mean
    // nothing without an operation.
    return !op || value == d3d::D3DTOP_DISABLE ? d3d::S_OK : d3d::D3DERR_NOTAVAILABLE;
  }
  TextureStage& s = state_.stage0;
  // The switch only finds the field, so that the comparison and the version change below are
  // written once for all six.
  std::uint32_t* field = nullptr;
  switch (type) {
    case d3d::D3DTSS_COLOROP: field = &s.colourOp; break;
    case d3d::D3DTSS_COLORARG1: field = &s.colourArg1; break;
    case d3d::D3DTSS_COLORARG2: field = &s.colourArg2; break;
    case d3d::D3DTSS_ALPHAOP: field = &s.alphaOp; break;
    case d3d::D3DTSS_ALPHAARG1: field = &s.alphaArg1; break;
    case d3d::D3DTSS_ALPHAARG2: field = &s.alphaArg2; break;
    default: return d3d::D3DERR_INVALIDCALL;
  }
  if (*field != value) ++stateVersion_;
  *field = value;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::SetSamplerState(std::uint32_t sampler, d3d::SamplerStateType type, std::uint32_t value) {
  if (sampler >= kTextureStages) return d3d::D3DERR_INVALIDCALL;
  if (sampler > 0) return d3d::S_OK;  // no texture can be bound there
  // Sampler values do not raise stateVersion_: they belong to the sampler object, whose last
  // set-up is remembered separately in setSampler_.
  SamplerStage& s = state_.sampler0;
  switch (type) {
    case d3d::D3DSAMP_ADDRESSU: s.addressU = value; break;
    case d3d::D3DSAMP_ADDRESSV: s.addressV = value; break;
    case d3d::D3DSAMP_MAGFILTER: s.magFilter = value; break;
    case d3d::D3DSAMP_MINFILTER: s.minFilter = value; break;
    case d3d::D3DSAMP_MIPFILTER: s.mipFilter = value; break;
    default: return d3d::D3DERR_INVALIDCALL;
  }
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::SetTexture(std::uint32_t stage, d3d::Texture* texture) {
  if (stage >= kTextureStages) return d3d::D3DERR_INVALIDCALL;
  auto* own = dynamic_cast<GlTexture*>(texture);
  // The cast gives null for a null texture, which unbinds, and for a foreign one, which is an
  // error; testing texture as well tells them apart.
  if (texture && (!own || own->device() != this)) return d3d::D3DERR_INVALIDCALL;
  if (stage > 0) return texture ? d3d::D3DERR_NOTAVAILABLE : d3d::S_OK;
  // Only the pointer is recorded, with no reference added; GL binding is left to the draw.
  texture_ = own;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::SetStreamSource(std::uint32_t stream, d3d::VertexBuffer* buffer, std::uint32_t offsetBytes,
                                       std::uint32_t stride) {
  // The caps report one stream, so clearing another is harmless and succeeds, but binding a buffer
  // to it is an invalid call.
  if (stream != 0) return buffer ? d3d::D3DERR_INVALIDCALL : d3d::S_OK;
  auto* own = dynamic_cast<GlVertexBuffer*>(buffer);
  if (buffer && (!own || own->device() != this)) return d3d::D3DERR_INVALIDCALL;
  stream_ = own;
  // Offset and stride are in bytes and stored as given, even with a null buffer.
  streamOffset_ = offsetBytes;
  streamStride_ = stride;
  return d3d::S_OK;
}

d3d::HRESULT GlDevice::SetFVF(std::uint32_t fvf) {
  // The vertex format is stored unchecked, so an unsupported one is not reported by this call.
  fvf_ = fvf;
  return d3d::S_OK;
}

}  // namespace d3d9_gl
