// The Direct3D-9-shaped object model the control draws through. An
// implementation lives in a module loaded at run time ("D3D9.DLL") that
// exports Direct3DCreate9; tests use a fake that draws nothing.
//
// Objects are reference counted: a creator hands out one reference, AddRef
// adds one, Release drops one and destroys the object at zero. Objects made
// by a device keep their device alive. Every call runs on the thread that
// created the Direct3D object; nothing is thread-safe.
#pragma once

#include <cstdint>

#include "d3d/d3d_types.h"

namespace platform {
class DeviceContext;
}

namespace d3d {

using HDC = platform::DeviceContext*;

class Unknown {
 public:
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  // Destroyed only through Release.
  virtual ~Unknown() = default;
};

class Device;
class Direct3D;

class Surface : public Unknown {
 public:
  virtual HRESULT GetDesc(SurfaceDesc* desc) = 0;
  // rect null locks the whole surface. Rows are top first.
  virtual HRESULT LockRect(LockedRect* locked, const Rect* rect, std::uint32_t flags) = 0;
  virtual HRESULT UnlockRect() = 0;
  // A device context over the surface's pixels, for GDI-style drawing.
  // Only for 32-bit formats; D3DERR_INVALIDCALL otherwise or while locked
  // or while a DC is out. Changes made through the DC are in the surface
  // after ReleaseDC.
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
};

class Texture : public Unknown {
 public:
  virtual std::uint32_t GetLevelCount() = 0;
  virtual HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc* desc) = 0;
  // The level as a surface; the caller releases it.
  virtual HRESULT GetSurfaceLevel(std::uint32_t level, Surface** surface) = 0;
  virtual HRESULT LockRect(std::uint32_t level, LockedRect* locked, const Rect* rect, std::uint32_t flags) = 0;
  virtual HRESULT UnlockRect(std::uint32_t level) = 0;
};

class VertexBuffer : public Unknown {
 public:
  virtual HRESULT GetDesc(VertexBufferDesc* desc) = 0;
  // offset and size in bytes; size 0 locks from offset to the end.
  virtual HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
  virtual HRESULT Unlock() = 0;
};

class Device : public Unknown {
 public:
  // S_OK, D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT GetDirect3D(Direct3D** direct3d) = 0;
  virtual HRESULT GetDeviceCaps(Caps* caps) = 0;
  virtual HRESULT GetDisplayMode(std::uint32_t swapChain, DisplayMode* mode) = 0;
  // In bytes, rounded to the nearest MB as Direct3D reports it.
  virtual std::uint32_t GetAvailableTextureMem() = 0;

  virtual HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                                Format format, Pool pool, Texture** texture) = 0;
  virtual HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                                     VertexBuffer** buffer) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, Format format, Pool pool,
                                              Surface** surface) = 0;
  // The back buffer as a surface (lockable for reading); the caller
  // releases it.
  virtual HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, BackBufferType type,
                                Surface** surface) = 0;
  // Fills rect (null: all) of a surface of this device's default pool or
  // back buffer with a colour.
  virtual HRESULT ColorFill(Surface* surface, const Rect* rect, Color color) = 0;
  // Copies the pixels of sourceRect (null: all) of a system-memory surface
  // to dest at destPoint (null: the top left corner), as they stand: both
  // surfaces of this device, of one format, neither locked, the area
  // inside each. D3DERR_INVALIDCALL otherwise. Where a device holds a
  // texture's pixels apart from memory, this is one pass where a lock and
  // a copy are two.
  virtual HRESULT UpdateSurface(Surface* source, const Rect* sourceRect, Surface* dest, const Point* destPoint) = 0;

  // count and rects null: the whole target.
  virtual HRESULT Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, Color color, float z,
                        std::uint32_t stencil) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // Copies the back buffer into the window the device presents to (the
  // focus window unless destWindow is given). Rectangles and region may be
  // null; this module ignores them otherwise.
  virtual HRESULT Present(const Rect* source, const Rect* dest, HWND destWindow, const void* dirtyRegion) = 0;

  virtual HRESULT SetTransform(TransformState state, const Matrix* matrix) = 0;
  virtual HRESULT GetTransform(TransformState state, Matrix* matrix) = 0;
  virtual HRESULT SetLight(std::uint32_t index, const Light* light) = 0;
  // D3DERR_INVALIDCALL for an index SetLight never set.
  virtual HRESULT GetLight(std::uint32_t index, Light* light) = 0;
  virtual HRESULT LightEnable(std::uint32_t index, BOOL enable) = 0;
  virtual HRESULT SetMaterial(const Material* material) = 0;
  virtual HRESULT GetMaterial(Material* material) = 0;
  virtual HRESULT SetRenderState(RenderState state, std::uint32_t value) = 0;
  virtual HRESULT GetRenderState(RenderState state, std::uint32_t* value) = 0;
  virtual HRESULT SetTextureStageState(std::uint32_t stage, TextureStageStateType type, std::uint32_t value) = 0;
  virtual HRESULT SetSamplerState(std::uint32_t sampler, SamplerStateType type, std::uint32_t value) = 0;
  virtual HRESULT SetTexture(std::uint32_t stage, Texture* texture) = 0;
  virtual HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t offsetBytes,
                                  std::uint32_t stride) = 0;
  virtual HRESULT SetFVF(std::uint32_t fvf) = 0;
  virtual HRESULT DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) = 0;
};

class Direct3D : public Unknown {
 public:
  virtual std::uint32_t GetAdapterCount() = 0;
  virtual HRESULT GetDeviceCaps(std::uint32_t adapter, DeviceType type, Caps* caps) = 0;
  virtual HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* mode) = 0;
  // S_OK when a resource of the type and format can be made on the
  // adapter, D3DERR_NOTAVAILABLE otherwise.
  virtual HRESULT CheckDeviceFormat(std::uint32_t adapter, DeviceType type, Format adapterFormat, std::uint32_t usage,
                                    ResourceType resourceType, Format checkFormat) = 0;
  // focusWindow is the window presented to. behaviourFlags must hold
  // exactly one of the vertex-processing flags.
  virtual HRESULT CreateDevice(std::uint32_t adapter, DeviceType type, HWND focusWindow, std::uint32_t behaviourFlags,
                               PresentParameters* parameters, Device** device) = 0;
};

// The module export looked up by name. Null on failure, or when sdkVersion
// is not D3D_SDK_VERSION.
using Direct3DCreate9Function = Direct3D* (*)(std::uint32_t sdkVersion);
constexpr const char* kDirect3DCreate9Export = "Direct3DCreate9";

}  // namespace d3d
