// Direct3D-9-shaped values and records. Names are ours; every numeric value
// (formats, flags, states, result codes) is Direct3D 9's own, because the
// control's messages print them and stored settings name them.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace d3d {

using platform::BOOL;
using platform::HRESULT;
using platform::HWND;
using platform::Rect;

using Color = std::uint32_t;  // 0xAARRGGBB

// A pixel position on a surface, x to the right and y down.
struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Each channel keeps its low 8 bits and is not clamped, so 256 becomes 0. Alpha is always opaque:
// (255, 128, 0) gives 0xFFFF8000.
constexpr Color ColorXrgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

// Result codes.
constexpr HRESULT S_OK = 0;
// Failure codes have the top bit set, which makes them negative as a signed HRESULT; Succeeded and
// Failed rest on that.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = static_cast<HRESULT>(0x88760818u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT D3DERR_INVALIDDEVICE = static_cast<HRESULT>(0x88760867u);

// Tests the sign rather than equality with S_OK, so positive codes count as success too.
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// Goes to the Direct3DCreate9 export, which returns null for a different value.
constexpr std::uint32_t D3D_SDK_VERSION = 31;
constexpr std::uint32_t D3DADAPTER_DEFAULT = 0;

enum DeviceType : std::uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };

// Channel names run from the high bits to the low. A8R8G8B8 is therefore 0xAARRGGBB as a number,
// but blue, green, red, alpha in little-endian memory.
enum Format : std::uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_X4R4G4B4 = 30,
  D3DFMT_D16 = 80,
  D3DFMT_D24S8 = 75,
};

// Bytes per pixel of the colour formats above; 0 for others.
constexpr std::uint32_t BytesPerPixel(Format f) {
  // D16 is measured although it holds depth, while D24S8 falls to the default and gives 0. Check
  // for 0 before dividing by the result.
  switch (f) {
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_D16: return 2;
    default: return 0;
  }
}

// Resources in the default pool must be released before a lost device can be reset; managed ones
// are restored by Direct3D. UpdateSurface copies from system memory.
enum Pool : std::uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

enum ResourceType : std::uint32_t {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_VOLUME = 2,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VERTEXBUFFER = 6,
};

// Behaviour flags of device creation.
constexpr std::uint32_t D3DCREATE_FPU_PRESERVE = 0x02;
constexpr std::uint32_t D3DCREATE_MULTITHREADED = 0x04;
// This flag and the next two exclude one another: CreateDevice wants exactly one. The two flags
// above may be added to it.
constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr std::uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr std::uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

enum SwapEffect : std::uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
enum BackBufferType : std::uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };

// Clear flags.
constexpr std::uint32_t D3DCLEAR_TARGET = 0x1;
constexpr std::uint32_t D3DCLEAR_ZBUFFER = 0x2;
constexpr std::uint32_t D3DCLEAR_STENCIL = 0x4;

// Texture capabilities.
constexpr std::uint32_t D3DPTEXTURECAPS_POW2 = 0x00000002;
// Like POW2, a set bit here is a restriction on textures, not an ability.
constexpr std::uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
// Together with POW2, it permits other sizes under limits such as clamped addressing and no
// mipmaps.
constexpr std::uint32_t D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100;

// Vertex processing capabilities.
constexpr std::uint32_t D3DVTXPCAPS_TEXGEN = 0x00000001;
constexpr std::uint32_t D3DVTXPCAPS_MATERIALSOURCE7 = 0x00000002;
constexpr std::uint32_t D3DVTXPCAPS_DIRECTIONALLIGHTS = 0x00000008;
constexpr std::uint32_t D3DVTXPCAPS_POSITIONALLIGHTS = 0x00000010;
constexpr std::uint32_t D3DVTXPCAPS_LOCALVIEWER = 0x00000020;

// Device capability flags.
constexpr std::uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;

// Lock flags.
constexpr std::uint32_t D3DLOCK_READONLY = 0x10;
// A promise by the caller not to touch vertices that pending draws may still use; DISCARD instead
// gives up the whole old content.
constexpr std::uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
constexpr std::uint32_t D3DLOCK_DISCARD = 0x2000;

// Flexible vertex format bits.
constexpr std::uint32_t D3DFVF_XYZ = 0x002;
// Vertex fields lie in memory in the order position, normal, diffuse, texture coordinates. All
// four bits make 0x152, and with two-float coordinates a stride of 12 + 12 + 4 + 8 = 36 bytes.
constexpr std::uint32_t D3DFVF_NORMAL = 0x010;
constexpr std::uint32_t D3DFVF_DIFFUSE = 0x040;
constexpr std::uint32_t D3DFVF_TEX1 = 0x100;

// DrawPrimitive counts primitives, not vertices: 10 triangles need 30 vertices as a list but 12 as
// a strip or fan.
enum PrimitiveType : std::uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

enum TransformState : std::uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };

enum RenderState : std::uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_COLORVERTEX = 141,
  D3DRS_NORMALIZENORMALS = 143,
  // The four material source states take a MaterialColorSource value, and vertex colours count
  // only while D3DRS_COLORVERTEX is on.
  D3DRS_DIFFUSEMATERIALSOURCE = 145,
  D3DRS_SPECULARMATERIALSOURCE = 146,
  D3DRS_AMBIENTMATERIALSOURCE = 147,
  D3DRS_EMISSIVEMATERIALSOURCE = 148,
};

enum ZBufferType : std::uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum FillMode : std::uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
// Compares the new pixel's depth with the stored one; LESSEQUAL lets a second pass over the same
// geometry through, where LESS rejects it.
enum CompareFunc : std::uint32_t {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};
// Names the winding that is discarded, not the one that is drawn.
enum Cull : std::uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum MaterialColorSource : std::uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

enum TextureStageStateType : std::uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
};

// DISABLE as a stage's colour operation also ends processing for the stages after it. MODULATE
// multiplies its arguments: 0.5 and 0.5 give 0.25.
enum TextureOp : std::uint32_t {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
};

// Resource usage flags.
constexpr std::uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr std::uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr std::uint32_t D3DUSAGE_DYNAMIC = 0x200;

// Texture argument sources.
constexpr std::uint32_t D3DTA_DIFFUSE = 0x0;
// The result of the previous stage; in stage 0 it is the diffuse colour.
constexpr std::uint32_t D3DTA_CURRENT = 0x1;
constexpr std::uint32_t D3DTA_TEXTURE = 0x2;

enum SamplerStateType : std::uint32_t {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
};
enum TextureAddress : std::uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };
enum TextureFilterType : std::uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };

enum LightType : std::uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

struct ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

// Row-vector convention: a point p transforms as p * M; m[row][column].
struct Matrix {
  // Starts as all zeros, not as the identity, so the diagonal must be filled in. With row vectors
  // a translation sits in m[3][0] to m[3][2], and world * view * projection applies the world
  // matrix first.
  float m[4][4] = {};
};

struct Light {
  // Zero is none of the LightType values, so a caller has to choose a type before passing the
  // light to SetLight.
  LightType type = static_cast<LightType>(0);
  ColorValue diffuse;
  ColorValue specular;
  ColorValue ambient;
  Vector3 position;
  Vector3 direction;
  float range = 0;
  float falloff = 0;
  // Brightness at distance d is divided by attenuation0 + attenuation1 * d + attenuation2 * d * d.
  // With 1, 0.1 and 0, a light 10 units away gives half its strength. All three at zero would make
  // the divisor zero.
  float attenuation0 = 0;
  float attenuation1 = 0;
  float attenuation2 = 0;
  // Theta is the full angle of a spotlight's inner cone and phi that of the outer one, both in
  // radians.
  float theta = 0;
  float phi = 0;
};

struct Material {
  ColorValue diffuse;
  ColorValue ambient;
  ColorValue specular;
  ColorValue emissive;
  float power = 0;
};

// The capabilities the control and the helpers look at.
struct Caps {
  DeviceType deviceType = D3DDEVTYPE_HAL;
  std::uint32_t adapterOrdinal = 0;
  std::uint32_t devCaps = 0;
  std::uint32_t textureCaps = 0;
  std::uint32_t maxTextureWidth = 0;
  std::uint32_t maxTextureHeight = 0;
  std::uint32_t maxTextureAspectRatio = 0;
  std::uint32_t vertexProcessingCaps = 0;
  std::uint32_t maxActiveLights = 0;
  std::uint32_t maxPrimitiveCount = 0;
  std::uint32_t maxStreams = 0;
};

struct DisplayMode {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t refreshRate = 0;
  Format format = D3DFMT_UNKNOWN;
};

struct PresentParameters {
  // Zero width and height in windowed mode take the size from the window's client area.
  std::uint32_t backBufferWidth = 0;
  std::uint32_t backBufferHeight = 0;
  Format backBufferFormat = D3DFMT_UNKNOWN;
  std::uint32_t backBufferCount = 0;
  std::uint32_t multiSampleType = 0;
  std::uint32_t multiSampleQuality = 0;
  // Zero is no SwapEffect value, so this must be set before CreateDevice.
  SwapEffect swapEffect = static_cast<SwapEffect>(0);
  HWND deviceWindow = 0;
  // The default of 0 asks for full screen; a control drawing in its container's window has to set
  // it.
  BOOL windowed = 0;
  BOOL enableAutoDepthStencil = 0;
  // Read only when enableAutoDepthStencil is set.
  Format autoDepthStencilFormat = D3DFMT_UNKNOWN;
  std::uint32_t flags = 0;
  std::uint32_t fullScreenRefreshRate = 0;
  std::uint32_t presentationInterval = 0;
};

struct SurfaceDesc {
  Format format = D3DFMT_UNKNOWN;
  ResourceType type = D3DRTYPE_SURFACE;
  std::uint32_t usage = 0;
  Pool pool = D3DPOOL_DEFAULT;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct VertexBufferDesc {
  std::uint32_t size = 0;
  std::uint32_t usage = 0;
  std::uint32_t fvf = 0;
  Pool pool = D3DPOOL_DEFAULT;
};

struct LockedRect {
  // Step between rows with this rather than width times pixel size, since rows may be padded: row
  // y starts y * pitch bytes after bits.
  std::int32_t pitch = 0;  // bytes from one row to the next
  void* bits = nullptr;
};

}  // namespace d3d
