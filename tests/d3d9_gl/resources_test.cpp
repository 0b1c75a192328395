// Reference counts, texture levels, locks, plain surfaces and their device
// contexts, vertex buffers.
#include <gtest/gtest.h>

#include <ostream>

#include "d3d9_gl/gl_module.h"
#include "d3dx/surface_copy.h"
#include "platform/device_context.h"

namespace d3d9_gl_test {
namespace {

// Exercises a device's objects through their public calls: who keeps whom alive, what a lock hands
// over, which arguments are refused and which state reads back. The tests work on the device_ and
// direct3d_ that GlDeviceTest sets up, and exact reference counts rest on the fixture holding one
// reference to each. Pixel and byte tests write under one lock, unlock, and read under a later
// one, since a second lock on a locked object is refused. PlainSurfaceTest runs one body over a
// table of format and pool pairs.
TEST_F(GlDeviceTest, ResourcesKeepTheirDeviceAlive) {
  d3d::Texture* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_MANAGED, &texture), d3d::S_OK);
  d3d::VertexBuffer* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(64, 0, kLitFvf, d3d::D3DPOOL_MANAGED, &buffer), d3d::S_OK);
  // Both objects are bound before any count is read, so the zero that each Release returns below
  // also shows that binding takes no reference.
  device_->SetTexture(0, texture);
  device_->SetStreamSource(0, buffer, 0, 32);
  d3d::Device* device = device_.get();
  EXPECT_EQ(device->AddRef(), 4u);  // ours, the fixture's, texture's, buffer's
  // AddRef and Release return the count after the change, so such a pair reads the count and
  // leaves it as it was.
  EXPECT_EQ(device->Release(), 3u);
  // Bound objects are not held by the device: dropping the last reference
  // frees them, and then the device.
  EXPECT_EQ(texture->Release(), 0u);
  EXPECT_EQ(buffer->Release(), 0u);
  // The texture and the buffer took their two device references with them: one is left for the
  // fixture, plus the one just added.
  EXPECT_EQ(device->AddRef(), 2u);
  EXPECT_EQ(device->Release(), 1u);
  // Drawing after the bound buffer went is refused, not a crash.
  device->BeginScene();
  EXPECT_EQ(device->DrawPrimitive(d3d::D3DPT_TRIANGLELIST, 0, 1), d3d::D3DERR_INVALIDCALL);
  device->EndScene();
}

TEST_F(GlDeviceTest, TheBackBufferIsOneSurfaceWhoseReferencesHoldTheDevice) {
  d3d::Surface* first = nullptr;
  d3d::Surface* second = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &first), d3d::S_OK);
  // Each successful call adds a reference, so the surface must be released twice even though both
  // pointers are the same.
  ASSERT_EQ(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &second), d3d::S_OK);
  EXPECT_EQ(first, second);
  d3d::Device* device = device_.get();
  // The surface is held twice at this point but counts once towards the device, so the result is 3
  // and not 4.
  EXPECT_EQ(device->AddRef(), 3u);  // ours, the fixture's, the back buffer's
  EXPECT_EQ(device->Release(), 2u);
  // This colour is what the lock must still find after the fixture's reference to the device is
  // gone.
  device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  // The surface outlives every other reference to its device, and works.
  device_.Reset();
  // Releasing through one pointer lowers the shared count from 2 to 1, and first stays usable.
  EXPECT_EQ(second->Release(), 1u);
  d3d::LockedRect locked;
  ASSERT_EQ(first->LockRect(&locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
  EXPECT_EQ(*static_cast<const std::uint32_t*>(locked.bits), 0xFF102030u);
  EXPECT_EQ(first->UnlockRect(), d3d::S_OK);
  // The surface held the last reference to the device, so the raw device pointer must not be used
  // from here on.
  EXPECT_EQ(first->Release(), 0u);
}

TEST_F(GlDeviceTest, DeviceKeepsItsDirect3DAlive) {
  d3d::Direct3D* direct3d = nullptr;
  // The call hands out a counted reference, which makes the count 3 until the Release below gives
  // it back.
  ASSERT_EQ(device_->GetDirect3D(&direct3d), d3d::S_OK);
  EXPECT_EQ(direct3d, direct3d_.get());
  EXPECT_EQ(direct3d->Release(), 2u);  // the fixture's and the device's
}

TEST_F(GlDeviceTest, TextureLevelsDownToOnePixel) {
  d3d::Ref<d3d::Texture> texture;
  // A level count of 0 asks for the full chain down to one pixel.
  ASSERT_EQ(device_->CreateTexture(256, 64, 0, 0, d3d::D3DFMT_X4R4G4B4, d3d::D3DPOOL_MANAGED, texture.Receive()),
            d3d::S_OK);
  // The longer side decides the length: 256 halves to 1 in eight steps, which makes nine levels
  // with level 0.
  ASSERT_EQ(texture->GetLevelCount(), 9u);
  d3d::SurfaceDesc desc;
  // Two halvings give 256 / 4 = 64 by 64 / 4 = 16.
  ASSERT_EQ(texture->GetLevelDesc(2, &desc), d3d::S_OK);
  EXPECT_EQ(desc.width, 64u);
  EXPECT_EQ(desc.height, 16u);
  // The height is already 1 at level 6 and has to stay there, because halving on would give 0 at
  // level 8.
  ASSERT_EQ(texture->GetLevelDesc(8, &desc), d3d::S_OK);
  EXPECT_EQ(desc.width, 1u);
  EXPECT_EQ(desc.height, 1u);
  // Levels count from 0, so 9 is one past the last.
  EXPECT_EQ(texture->GetLevelDesc(9, &desc), d3d::D3DERR_INVALIDCALL);

  d3d::Ref<d3d::Texture> single;
  // A count of 1 is taken as it stands, here with sides that are not powers of two.
  ASSERT_EQ(device_->CreateTexture(200, 200, 1, 0, d3d::D3DFMT_X4R4G4B4, d3d::D3DPOOL_MANAGED, single.Receive()),
            d3d::S_OK);
  EXPECT_EQ(single->GetLevelCount(), 1u);
}

TEST_F(GlDeviceTest, SurfaceLevelSharesTheTexturePixels) {
  d3d::Ref<d3d::Texture> texture;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, d3d::D3DFMT_A8R8G8B8, d3d::D3DPOOL_MANAGED, texture.Receive()),
            d3d::S_OK);
  d3d::Ref<d3d::Surface> level;
  ASSERT_EQ(texture->GetSurfaceLevel(0, level.Receive()), d3d::S_OK);
  d3d::LockedRect locked;
  // Left, top, right, bottom, the last two exclusive: the single pixel in column 1 of row 2.
  const d3d::Rect one{1, 2, 2, 3};
  ASSERT_EQ(level->LockRect(&locked, &one, 0), d3d::S_OK);
  // The pitch is that of the whole level, 4 pixels of 4 bytes, even though the locked area is one
  // pixel wide.
  EXPECT_EQ(locked.pitch, 16);
  *static_cast<std::uint32_t*>(locked.bits) = 0xAABBCCDDu;
  // The texture is locked through its level.
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), d3d::D3DERR_INVALIDCALL);
  ASSERT_EQ(level->UnlockRect(), d3d::S_OK);
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
  // This lock starts at (0, 0), so the pixel written through the level is at row 2 times 4 pixels
  // a row plus column 1, index 9.
  EXPECT_EQ(static_cast<std::uint32_t*>(locked.bits)[2 * 4 + 1], 0xAABBCCDDu);
  EXPECT_EQ(texture->UnlockRect(0), d3d::S_OK);
  // The level has one lock to give back; a second unlock finds none and is refused.
  EXPECT_EQ(texture->UnlockRect(0), d3d::D3DERR_INVALIDCALL);
  // The level holds the texture: it outlives the caller's reference.
  level.Reset();
  EXPECT_EQ(texture->GetSurfaceLevel(1, level.Receive()), d3d::D3DERR_INVALIDCALL);
}

// Two surfaces over one level cannot be locked together; a copy between
// them still reads all of its source before it writes.
TEST_F(GlDeviceTest, CopyBetweenTwoSurfacesOfOneLevelReadsBeforeItWrites) {
  d3d::Ref<d3d::Texture> texture;
  ASSERT_EQ(device_->CreateTexture(4, 1, 1, 0, d3d::D3DFMT_A8R8G8B8, d3d::D3DPOOL_MANAGED, texture.Receive()),
            d3d::S_OK);
  d3d::LockedRect locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), d3d::S_OK);
  // Each texel carries its own column in the low bits, so the result shows which column a pixel
  // came from.
  for (std::uint32_t x = 0; x < 4; ++x) static_cast<std::uint32_t*>(locked.bits)[x] = 0xFF000000u + x;
  texture->UnlockRect(0);
  d3d::Ref<d3d::Surface> a, b;
  ASSERT_EQ(texture->GetSurfaceLevel(0, a.Receive()), d3d::S_OK);
  ASSERT_EQ(texture->GetSurfaceLevel(0, b.Receive()), d3d::S_OK);
  // The areas overlap: columns 0 to 2 go to columns 1 to 3. Both are three pixels wide, so nothing
  // is scaled.
  const d3d::Rect from{0, 0, 3, 1}, to{1, 0, 4, 1};
  ASSERT_EQ(d3dx::LoadSurfaceFromSurface(b.get(), nullptr, &to, a.get(), nullptr, &from, d3dx::D3DX_FILTER_NONE, 0),
            d3d::S_OK);
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
  const auto* pixels = static_cast<const std::uint32_t*>(locked.bits);
  EXPECT_EQ(pixels[0], 0xFF000000u);
  // The row should be 0, 0, 1, 2. A copy going left to right that read its own output would spread
  // column 0 and give 0, 0, 0, 0.
  EXPECT_EQ(pixels[1], 0xFF000000u);
  EXPECT_EQ(pixels[2], 0xFF000001u);
  EXPECT_EQ(pixels[3], 0xFF000002u);
  texture->UnlockRect(0);
}

TEST_F(GlDeviceTest, TextureCreationRefusesWhatItCannotMake) {
  d3d::Ref<d3d::Texture> texture;
  EXPECT_EQ(device_->CreateTexture(0, 8, 1, 0, d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_MANAGED, texture.Receive()),
            d3d::D3DERR_INVALIDCALL);
  // D16 is a depth format, refused here as the format of a managed texture.
  EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, d3d::D3DFMT_D16, d3d::D3DPOOL_MANAGED, texture.Receive()),
            d3d::D3DERR_INVALIDCALL);
  // 1u << 20 is 1048576 texels, wider than the device accepts.
  EXPECT_EQ(device_->CreateTexture(1u << 20, 8, 1, 0, d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_MANAGED, texture.Receive()),
            d3d::D3DERR_INVALIDCALL);
  // The request is well formed but not offered, so it gets its own code, which a caller can tell
  // from a bad argument.
  EXPECT_EQ(device_->CreateTexture(8, 8, 1, d3d::D3DUSAGE_RENDERTARGET, d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_DEFAULT,
                                   texture.Receive()),
            d3d::D3DERR_NOTAVAILABLE);
  // The four calls share one reference, and it must still be empty after the last refusal.
  EXPECT_FALSE(texture);
}

// A lock reads what earlier unlocks wrote (the bytes are GL's alone
// between locks), zero bytes before any, and a partial write keeps the
// rest; a read-only lock writes nothing.
TEST_F(GlDeviceTest, LocksReadWhatEarlierUnlocksWrote) {
  d3d::Ref<d3d::Texture> texture;
  ASSERT_EQ(device_->CreateTexture(4, 2, 1, 0, d3d::D3DFMT_X4R4G4B4, d3d::D3DPOOL_MANAGED, texture.Receive()),
            d3d::S_OK);
  d3d::LockedRect locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), d3d::S_OK);
  // The loops index the eight texels as one run, which needs a pitch of exactly 4 * 2 = 8 bytes.
  auto* texels = static_cast<std::uint16_t*>(locked.bits);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(texels[i], 0u);
  // The values run 0x0000, 0x1001, 0x2002 up to 0x7007. No two are equal, so a moved texel shows.
  for (std::uint16_t i = 0; i < 8; ++i) texels[i] = static_cast<std::uint16_t>(0x1000u * i + i);
  ASSERT_EQ(texture->UnlockRect(0), d3d::S_OK);
  // Column 2 of row 1 is texel 1 * 4 + 2 = 6, the one index that is expected to differ at the end.
  const d3d::Rect one{2, 1, 3, 2};
  ASSERT_EQ(texture->LockRect(0, &locked, &one, 0), d3d::S_OK);
  *static_cast<std::uint16_t*>(locked.bits) = 0xABCD;
  ASSERT_EQ(texture->UnlockRect(0), d3d::S_OK);
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
  static_cast<std::uint16_t*>(locked.bits)[0] = 0xFFFF;  // not kept: the lock is read-only
  ASSERT_EQ(texture->UnlockRect(0), d3d::S_OK);
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
  // The pointer is fetched again because one from an earlier lock is only good until its unlock.
  texels = static_cast<std::uint16_t*>(locked.bits);
  for (std::uint16_t i = 0; i < 8; ++i) EXPECT_EQ(texels[i], i == 6 ? 0xABCDu : 0x1000u * i + i) << "texel " << i;
  texture->UnlockRect(0);

  d3d::Ref<d3d::VertexBuffer> buffer;
  ASSERT_EQ(device_->CreateVertexBuffer(16, 0, kColourFvf, d3d::D3DPOOL_MANAGED, buffer.Receive()), d3d::S_OK);
  void* data = nullptr;
  // Offset 0 with size 0 locks the whole buffer.
  ASSERT_EQ(buffer->Lock(0, 0, &data, 0), d3d::S_OK);
  auto* bytes = static_cast<std::uint8_t*>(data);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0u);
  for (std::uint8_t i = 0; i < 16; ++i) bytes[i] = i;
  ASSERT_EQ(buffer->Unlock(), d3d::S_OK);
  // Offset and size are in bytes, and data points at byte 8 itself, so the memset below starts at
  // data without adding the offset.
  ASSERT_EQ(buffer->Lock(8, 4, &data, 0), d3d::S_OK);
  std::memset(data, 0xEE, 4);
  ASSERT_EQ(buffer->Unlock(), d3d::S_OK);
  ASSERT_EQ(buffer->Lock(0, 0, &data, d3d::D3DLOCK_READONLY), d3d::S_OK);
  bytes = static_cast<std::uint8_t*>(data);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], i >= 8 && i < 12 ? 0xEE : i) << "byte " << i;
  buffer->Unlock();
}

TEST_F(GlDeviceTest, VertexBufferLockBounds) {
  d3d::Ref<d3d::VertexBuffer> buffer;
  ASSERT_EQ(device_->CreateVertexBuffer(64, 0, kLitFvf, d3d::D3DPOOL_MANAGED, buffer.Receive()), d3d::S_OK);
  d3d::VertexBufferDesc desc;
  ASSERT_EQ(buffer->GetDesc(&desc), d3d::S_OK);
  EXPECT_EQ(desc.size, 64u);
  EXPECT_EQ(desc.fvf, kLitFvf);
  void* data = nullptr;
  // 32 + 40 = 72 reaches past the end at 64.
  EXPECT_EQ(buffer->Lock(32, 40, &data, 0), d3d::D3DERR_INVALIDCALL);
  // An offset beyond the end is refused even with size 0.
  EXPECT_EQ(buffer->Lock(65, 0, &data, 0), d3d::D3DERR_INVALIDCALL);
  ASSERT_EQ(buffer->Lock(32, 0, &data, 0), d3d::S_OK);
  // A buffer takes one lock at a time. The refusal must not disturb the lock held, as the first
  // Unlock below still has to succeed.
  EXPECT_EQ(buffer->Lock(0, 0, &data, 0), d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(buffer->Unlock(), d3d::S_OK);
  EXPECT_EQ(buffer->Unlock(), d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->CreateVertexBuffer(0, 0, kLitFvf, d3d::D3DPOOL_MANAGED, buffer.Receive()),
            d3d::D3DERR_INVALIDCALL);
}

// One row of the table at the end, with the answers GetDC and ColorFill must give. The two rules
// are independent: dc follows from the format alone and colorFill from the pool alone.
struct PlainSurfaceCase {
  d3d::Format format;
  d3d::Pool pool;
  bool dc;         // GetDC allowed: 32-bit formats only
  bool colorFill;  // ColorFill allowed: default pool only
};

// gtest finds this by argument-dependent lookup, so it has to live in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const PlainSurfaceCase& c, std::ostream* os) { *os << "format " << c.format << " pool " << c.pool; }

// Joins the device fixture to gtest's parameter interface, so that one body has both device_ and
// GetParam().
class PlainSurfaceTest : public GlDeviceTest, public ::testing::WithParamInterface<PlainSurfaceCase> {};

TEST_P(PlainSurfaceTest, DeviceContextAndColorFillRules) {
  const PlainSurfaceCase c = GetParam();
  d3d::Ref<d3d::Surface> surface;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(8, 4, c.format, c.pool, surface.Receive()), d3d::S_OK);
  d3d::HDC dc = nullptr;
  EXPECT_EQ(surface->GetDC(&dc), c.dc ? d3d::S_OK : d3d::D3DERR_INVALIDCALL);
  if (c.dc) {
    // Covers pixels 0 and 1 of row 0, as right and bottom are exclusive. Blue is the low byte of
    // these 32-bit formats, hence the 0x0000FF below.
    dc->FillRect({0, 0, 2, 1}, platform::Brush{platform::Rgb(0, 0, 255)});
    // The context goes back before the surface is locked and read.
    EXPECT_EQ(surface->ReleaseDC(dc), d3d::S_OK);
    d3d::LockedRect locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), d3d::S_OK);
    // Pixel 1 is the last one inside the fill. The mask leaves the top byte out of the comparison.
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.bits)[1] & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(surface->GetDC(&dc), d3d::D3DERR_INVALIDCALL);  // while locked
    surface->UnlockRect();
  }
  // Pixels (1, 1) and (2, 1). Row 0 is not touched, so what the device context drew there plays no
  // part in the check.
  const d3d::Rect box{1, 1, 3, 2};
  EXPECT_EQ(device_->ColorFill(surface.get(), &box, 0xFFFFFFFFu), c.colorFill ? d3d::S_OK : d3d::D3DERR_INVALIDCALL);
  if (c.colorFill) {
    d3d::LockedRect locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), d3d::S_OK);
    const auto* row = static_cast<const std::uint8_t*>(locked.bits) + locked.pitch;
    const std::uint32_t bpp = d3d::BytesPerPixel(c.format);
    // One byte a pixel is enough for both 16 and 32-bit formats, because white sets each of its
    // bytes to 0xFF.
    EXPECT_EQ(row[bpp] & 0xFF, 0xFF);      // (1, 1) filled
    EXPECT_EQ(row[3 * bpp] & 0xFF, 0x00);  // (3, 1) not
    surface->UnlockRect();
  }
}

// X8R8G8B8 appears in two pools and the default pool with two formats, so a rule tied to the wrong
// one of the pair fails a case.
INSTANTIATE_TEST_SUITE_P(
    FormatsAndPools, PlainSurfaceTest,
    ::testing::Values(PlainSurfaceCase{d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_SYSTEMMEM, true, false},
                      PlainSurfaceCase{d3d::D3DFMT_A8R8G8B8, d3d::D3DPOOL_SCRATCH, true, false},
                      PlainSurfaceCase{d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_DEFAULT, true, true},
                      PlainSurfaceCase{d3d::D3DFMT_R5G6B5, d3d::D3DPOOL_DEFAULT, false, true},
                      PlainSurfaceCase{d3d::D3DFMT_X4R4G4B4, d3d::D3DPOOL_SYSTEMMEM, false, false}));

TEST_F(GlDeviceTest, AvailableTextureMemoryIsWholeMegabytes) {
  // The amount depends on the machine, so only its being above zero and a multiple of 1048576 is
  // checked.
  const std::uint32_t bytes = device_->GetAvailableTextureMem();
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(bytes % (1024u * 1024u), 0u);
}

TEST_F(GlDeviceTest, StateRoundTripsAndDefaults) {
  std::uint32_t value = 0;
  // Read before the test sets any state, so these are the values the device came with.
  ASSERT_EQ(device_->GetRenderState(d3d::D3DRS_CULLMODE, &value), d3d::S_OK);
  EXPECT_EQ(value, d3d::D3DCULL_CCW);
  ASSERT_EQ(device_->GetRenderState(d3d::D3DRS_ZENABLE, &value), d3d::S_OK);
  EXPECT_EQ(value, d3d::D3DZB_TRUE);  // the device has a depth buffer
  device_->SetRenderState(d3d::D3DRS_AMBIENT, 0x00102030u);
  device_->GetRenderState(d3d::D3DRS_AMBIENT, &value);
  EXPECT_EQ(value, 0x00102030u);
  d3d::Matrix m;
  m.m[3][0] = 5;
  ASSERT_EQ(device_->SetTransform(d3d::D3DTS_VIEW, &m), d3d::S_OK);
  d3d::Matrix back;
  ASSERT_EQ(device_->GetTransform(d3d::D3DTS_VIEW, &back), d3d::S_OK);
  EXPECT_EQ(back.m[3][0], 5);
  // The cast builds a state number that this device does not take. It must answer with an error
  // and not drop the matrix silently.
  EXPECT_EQ(device_->SetTransform(static_cast<d3d::TransformState>(17), &m), d3d::D3DERR_INVALIDCALL);
  // A light reads back only once set; the material from the start.
  d3d::Light light{};
  // Light 3 is set without lights 0 to 2, so indices need not be filled in order.
  EXPECT_EQ(device_->GetLight(3, &light), d3d::D3DERR_INVALIDCALL);
  light.type = d3d::D3DLIGHT_DIRECTIONAL;
  light.direction = {0.5f, -1.0f, 2.0f};
  ASSERT_EQ(device_->SetLight(3, &light), d3d::S_OK);
  d3d::Light lightBack{};
  ASSERT_EQ(device_->GetLight(3, &lightBack), d3d::S_OK);
  // The direction is longer than 1 and still reads back as 2.0: the device returns what it was
  // given, not a normalised copy.
  EXPECT_EQ(lightBack.direction.z, 2.0f);
  d3d::Material material{};
  ASSERT_EQ(device_->GetMaterial(&material), d3d::S_OK);
  EXPECT_EQ(material.diffuse.r, 0.0f);
  material.diffuse.r = 0.25f;
  device_->SetMaterial(&material);
  d3d::Material materialBack{};
  ASSERT_EQ(device_->GetMaterial(&materialBack), d3d::S_OK);
  EXPECT_EQ(materialBack.diffuse.r, 0.25f);
  // Without a depth buffer a depth clear is refused.
  d3d::PresentParameters p = WindowedParameters(8, 8, false);
  d3d::Ref<d3d::Device> flat;
  ASSERT_EQ(direct3d_->CreateDevice(0, d3d::D3DDEVTYPE_HAL, 0, 0x40, &p, flat.Receive()), d3d::S_OK);
  // One flag the device cannot serve refuses the whole call, although the target alone is accepted
  // right after.
  EXPECT_EQ(flat->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0, 1.0f, 0),
            d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(flat->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0, 1.0f, 0), d3d::S_OK);
}

}  // namespace
}  // namespace d3d9_gl_test
