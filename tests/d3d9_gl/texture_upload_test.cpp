// Textures and buffers made over the storage of released ones, the upload
// of a system-memory surface into a texture level, and a fill of the back
// buffer held in memory until something else needs the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "d3d9_gl/gl_module.h"

namespace d3d9_gl_test {
namespace {

// Each byte of a level's rows (pitch apart) as a pattern of its position,
// or checks that it holds it (0 elsewhere when only area was written).
std::uint8_t PatternByte(std::uint32_t x, std::uint32_t y, std::uint8_t seed) {
  // The cast keeps the low eight bits. Neighbours differ by 7 along a row and by 13 down a column,
  // so data that is off by one byte or one row does not match. With seed 3, byte (8, 1) is 3 + 56
  // + 13 = 72.
  return static_cast<std::uint8_t>(seed + 7 * x + 13 * y);
}

// Here x counts bytes, not pixels. The row is made signed before it is multiplied by the pitch,
// and the reference is good only while the lock is held.
std::uint8_t& ByteAt(const d3d::LockedRect& locked, std::uint32_t x, std::uint32_t y) {
  return static_cast<std::uint8_t*>(locked.bits)[static_cast<std::ptrdiff_t>(y) * locked.pitch + x];
}

// Copies level 0 out row by row and leaves out whatever lies between rowBytes and the pitch, so
// the result compares directly with a tightly packed vector. It uses EXPECT because gtest's ASSERT
// macros cannot return from a function with a result. When bits is null the empty vector makes the
// caller's comparison fail as well.
std::vector<std::uint8_t> ReadLevel(d3d::Texture* texture, std::uint32_t rowBytes, std::uint32_t rows) {
  std::vector<std::uint8_t> bytes;
  d3d::LockedRect locked;
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
  if (!locked.bits) return bytes;
  for (std::uint32_t y = 0; y < rows; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(locked.bits) + static_cast<std::ptrdiff_t>(y) * locked.pitch;
    bytes.insert(bytes.end(), row, row + rowBytes);
  }
  EXPECT_EQ(texture->UnlockRect(0), d3d::S_OK);
  return bytes;
}

// A texture released after it was written, then one of each shape made:
// whether or not it takes the released storage, it starts as zero bytes
// and holds all of what is written into it, at its own size.
TEST_F(GlDeviceTest, TexturesAndBuffersAfterReleasedOnesStartAsZeroBytesAtTheirOwnSize) {
  // The texture to create after the released one; what names the case in a failure message.
  struct Case {
    const char* what;
    std::uint32_t width, height, levels;
    d3d::Format format;
  };
  const Case cases[] = {
      {"the released shape", 16, 8, 1, d3d::D3DFMT_X8R8G8B8},
      {"wider", 32, 8, 1, d3d::D3DFMT_X8R8G8B8},
      {"another format", 16, 8, 1, d3d::D3DFMT_X4R4G4B4},
      {"more levels", 16, 8, 0, d3d::D3DFMT_X8R8G8B8},
  };
  // Each round first writes and drops a 16 x 8 texture, so there is fresh released storage on
  // offer when the case creates its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner scope ends this reference before the next texture is created. The pixels have
      // their top byte set, so none of them could pass for the zeros expected later.
      const d3d::Ref<d3d::Texture> released =
          MakeTexture<std::uint32_t>(device_.get(), d3d::D3DFMT_X8R8G8B8, 16, 8, [](std::uint32_t x, std::uint32_t y) {
            return 0xFF000000u | (x << 8) | y;
          });
      ASSERT_TRUE(released);
    }
    d3d::Ref<d3d::Texture> texture;
    // A levels value of 0 asks for a full chain, but only level 0 is read and written below.
    ASSERT_EQ(device_->CreateTexture(c.width, c.height, c.levels, 0, c.format, d3d::D3DPOOL_MANAGED,
                                     texture.Receive()),
              d3d::S_OK);
    // The byte width follows the format: 16 pixels take 64 bytes in X8R8G8B8 and 32 in X4R4G4B4.
    const std::uint32_t rowBytes = c.width * d3d::BytesPerPixel(c.format);
    // Read before the first write, so anything left over from the released texture would show
    // here.
    EXPECT_EQ(ReadLevel(texture.get(), rowBytes, c.height), std::vector<std::uint8_t>(rowBytes * c.height, 0));
    d3d::LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), d3d::S_OK);
    std::vector<std::uint8_t> expected;
    for (std::uint32_t y = 0; y < c.height; ++y)
      for (std::uint32_t x = 0; x < rowBytes; ++x) {
        // The pattern goes into the level by pitch and into expected without gaps, in the same row
        // order that ReadLevel uses.
        ByteAt(locked, x, y) = PatternByte(x, y, 1);
        expected.push_back(PatternByte(x, y, 1));
      }
    ASSERT_EQ(texture->UnlockRect(0), d3d::S_OK);
    // The wider case holds 32 * 4 * 8 = 1024 bytes against the 512 of the released texture, so
    // storage kept at the old size could not hold it all.
    EXPECT_EQ(ReadLevel(texture.get(), rowBytes, c.height), expected);
  }

  // 48 repeats the released buffer's size and 96 doubles it.
  for (std::uint32_t size : {48u, 96u}) {
    SCOPED_TRACE(size);
    {
      d3d::Ref<d3d::VertexBuffer> released;
      ASSERT_EQ(device_->CreateVertexBuffer(48, 0, kColourFvf, d3d::D3DPOOL_MANAGED, released.Receive()), d3d::S_OK);
      void* data = nullptr;
      ASSERT_EQ(released->Lock(0, 0, &data, 0), d3d::S_OK);
      // Marks the whole buffer, so that any byte carried over into the next one reads 0xAB and not
      // 0.
      std::memset(data, 0xAB, 48);
      ASSERT_EQ(released->Unlock(), d3d::S_OK);
    }
    d3d::Ref<d3d::VertexBuffer> buffer;
    ASSERT_EQ(device_->CreateVertexBuffer(size, 0, kColourFvf, d3d::D3DPOOL_MANAGED, buffer.Receive()), d3d::S_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, d3d::D3DLOCK_READONLY), d3d::S_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // At size 96 this also covers the 48 bytes that the released buffer never had.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size), std::vector<std::uint8_t>(size, 0));
    ASSERT_EQ(buffer->Unlock(), d3d::S_OK);
  }
}

// A texture drawn before anything was written samples zero bytes even
// over the storage of one that held pixels.
TEST_F(GlDeviceTest, ATextureOverReleasedStorageDrawsAsZeroBytesUntilWritten) {
  {
    // White in all four channels, as far from zero bytes as a texel can be.
    const d3d::Ref<d3d::Texture> released = MakeTexture<std::uint32_t>(
        device_.get(), d3d::D3DFMT_A8R8G8B8, 4, 4, [](std::uint32_t, std::uint32_t) { return 0xFFFFFFFFu; });
    ASSERT_TRUE(released);
  }
  d3d::Ref<d3d::Texture> texture;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, d3d::D3DFMT_A8R8G8B8, d3d::D3DPOOL_MANAGED, texture.Receive()),
            d3d::S_OK);
  // Grey is neither the zero texel nor the released white, so the pixel tells a missing draw from
  // a draw of stale storage.
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF808080u, 1.0f, 0);
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  device_->SetTexture(0, texture.get());
  // The texel alone decides the pixel; the vertex colour takes no part.
  device_->SetTextureStageState(0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, d3d::D3DTSS_COLORARG1, d3d::D3DTA_TEXTURE);
  // The order is the one D3DFVF_XYZ | D3DFVF_TEX1 describes: the position, then one pair of
  // texture coordinates.
  struct TexturedVertex {
    float x, y, z;
    float u, v;
  };
  const std::vector<TexturedVertex> quad = {
      {-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
  ASSERT_EQ(Draw(d3d::D3DPT_TRIANGLESTRIP, d3d::D3DFVF_XYZ | d3d::D3DFVF_TEX1, quad, 2), d3d::S_OK);
  // Only the colour is compared; the mask drops the top byte of the centre pixel.
  EXPECT_EQ(Pixel(kSize / 2, kSize / 2) & 0xFFFFFFu, 0u);
}

// Gives each test a patterned source in system memory and a texture of the same size and format
// that nothing has written yet. The zero checks in the tests depend on that level being untouched.
class UpdateSurfaceTest : public GlDeviceTest {
 protected:
  // In pixels; a row is 8 * 4 = 32 bytes. The sides differ, so a mix-up of width and height shows.
  static constexpr std::uint32_t kWidth = 8, kHeight = 6;

  void SetUp() override {
    GlDeviceTest::SetUp();
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(kWidth, kHeight, d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_SYSTEMMEM,
                                                   source_.Receive()),
              d3d::S_OK);
    d3d::LockedRect locked;
    ASSERT_EQ(source_->LockRect(&locked, nullptr, 0), d3d::S_OK);
    for (std::uint32_t y = 0; y < kHeight; ++y)
      for (std::uint32_t x = 0; x < kWidth * 4; ++x)
        ByteAt(locked, x, y) = PatternByte(x, y, 3);
    // The source has to be unlocked before a test uses it, since UpdateSurface refuses a locked
    // one.
    ASSERT_EQ(source_->UnlockRect(), d3d::S_OK);
    ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, 0, d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_MANAGED,
                                     texture_.Receive()),
              d3d::S_OK);
    ASSERT_EQ(texture_->GetSurfaceLevel(0, level_.Receive()), d3d::S_OK);
  }

  d3d::Ref<d3d::Surface> source_;
  d3d::Ref<d3d::Texture> texture_;
  // Level 0 of texture_. Updates go in through this surface, and ReadLevel looks at the same
  // pixels through the texture.
  d3d::Ref<d3d::Surface> level_;
};

// The source's bytes as they stand, the X byte too; where a first update
// leaves some of a level, zero bytes there; a later one keeps what the
// level held.
TEST_F(UpdateSurfaceTest, CopiesTheAreaAsItStandsAndTheRestOfANewLevelIsZero) {
  const d3d::Rect from{2, 1, 5, 4};
  const d3d::Point at{4, 2};
  ASSERT_EQ(device_->UpdateSurface(source_.get(), &from, level_.get(), &at), d3d::S_OK);
  // The first copied byte lands at 2 * 32 + 4 * 4 = 80 and holds PatternByte(8, 1, 3), which is
  // 72. Everything outside the three by three pixels stays 0.
  std::vector<std::uint8_t> expected(kWidth * 4 * kHeight, 0);
  // At (4, 2): the source's bytes from (2, 1), three pixels by three rows.
  for (std::uint32_t y = 0; y < 3; ++y)
    for (std::uint32_t x = 0; x < 3 * 4; ++x) expected[(2 + y) * kWidth * 4 + 4 * 4 + x] = PatternByte(2 * 4 + x, 1 + y, 3);
  EXPECT_EQ(ReadLevel(texture_.get(), kWidth * 4, kHeight), expected);

  const d3d::Rect corner{0, 0, 1, 1};
  // A null point places the area at the destination's top left corner.
  ASSERT_EQ(device_->UpdateSurface(source_.get(), &corner, level_.get(), nullptr), d3d::S_OK);
  // Only the first four bytes of expected change. The area from the first update stays in it, so
  // an update that cleared the rest of the level would fail.
  for (std::uint32_t x = 0; x < 4; ++x) expected[x] = PatternByte(x, 0, 3);
  EXPECT_EQ(ReadLevel(texture_.get(), kWidth * 4, kHeight), expected);

  // Without an area and a point the whole source is copied, which replaces both earlier pieces.
  ASSERT_EQ(device_->UpdateSurface(source_.get(), nullptr, level_.get(), nullptr), d3d::S_OK);
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth * 4; ++x) expected[y * kWidth * 4 + x] = PatternByte(x, y, 3);
  EXPECT_EQ(ReadLevel(texture_.get(), kWidth * 4, kHeight), expected);
}

TEST_F(UpdateSurfaceTest, RefusesWhatItCannotCopyAndLeavesTheLevelAsItWas) {
  d3d::Ref<d3d::Surface> defaultPool, otherFormat;
  // Size and format match the level, so the pool is what is wrong with this source.
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(kWidth, kHeight, d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_DEFAULT,
                                                 defaultPool.Receive()),
            d3d::S_OK);
  // Here the pool is right and only the format differs from the level's.
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(kWidth, kHeight, d3d::D3DFMT_A8R8G8B8, d3d::D3DPOOL_SYSTEMMEM,
                                                 otherFormat.Receive()),
            d3d::S_OK);
  d3d::Ref<d3d::Surface> back;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive()), d3d::S_OK);
  // The right edge at 9 passes the source's width of 8.
  const d3d::Rect outside{6, 0, 9, 2};
  const d3d::Rect whole{0, 0, static_cast<std::int32_t>(kWidth), static_cast<std::int32_t>(kHeight)};
  // The whole source moved one pixel to the right would end at column 9 of 8.
  const d3d::Point off{1, 0};
  const d3d::Point negative{-1, 0};
  // The arguments of one refused call. The pointers are borrowed from the objects above, which
  // outlive the loop.
  struct Case {
    const char* what;
    d3d::Surface* source;
    const d3d::Rect* rect;
    d3d::Surface* dest;
    const d3d::Point* point;
  };
  const Case cases[] = {
      {"no source", nullptr, nullptr, level_.get(), nullptr},
      {"no destination", source_.get(), nullptr, nullptr, nullptr},
      {"a source outside system memory", defaultPool.get(), nullptr, level_.get(), nullptr},
      {"another format", otherFormat.get(), nullptr, level_.get(), nullptr},
      {"the back buffer as the destination", source_.get(), nullptr, back.get(), nullptr},
      {"a texture level as the source", level_.get(), nullptr, level_.get(), nullptr},
      {"an area outside the source", source_.get(), &outside, level_.get(), nullptr},
      {"an area that ends outside the destination", source_.get(), &whole, level_.get(), &off},
      {"a point before the destination", source_.get(), nullptr, level_.get(), &negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(device_->UpdateSurface(c.source, c.rect, c.dest, c.point), d3d::D3DERR_INVALIDCALL);
  }
  d3d::LockedRect locked;
  // Even a read-only lock on the source is enough for a refusal.
  ASSERT_EQ(source_->LockRect(&locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
  EXPECT_EQ(device_->UpdateSurface(source_.get(), nullptr, level_.get(), nullptr), d3d::D3DERR_INVALIDCALL)
      << "a locked source";
  source_->UnlockRect();
  // The source is free again by now, so the lock on the level is the reason for the next refusal.
  ASSERT_EQ(level_->LockRect(&locked, nullptr, 0), d3d::S_OK);
  EXPECT_EQ(device_->UpdateSurface(source_.get(), nullptr, level_.get(), nullptr), d3d::D3DERR_INVALIDCALL)
      << "a locked level";
  level_->UnlockRect();
  // Nothing has succeeded on this level, so one zero byte check at the end shows that no refused
  // call wrote part of its data first.
  EXPECT_EQ(ReadLevel(texture_.get(), kWidth * 4, kHeight), std::vector<std::uint8_t>(kWidth * 4 * kHeight, 0));
}

// Whatever is held in memory and whatever went to GL, a lock reads what the
// back buffer holds in the order things were done: fills, writes within
// and beyond a fill, draws and clears after it.
TEST_F(GlDeviceTest, BackBufferLocksAroundAFillReadWhatTheBufferHolds) {
  d3d::Ref<d3d::Surface> back;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive()), d3d::S_OK);
  // Returns the area's pixels without gaps, in row order. The lock's bits point at the area's own
  // top left pixel, so index 0 is (left, top) of the area and not of the buffer.
  const auto read = [&](const d3d::Rect& area) {
    d3d::LockedRect locked;
    std::vector<std::uint32_t> pixels;
    EXPECT_EQ(back->LockRect(&locked, &area, d3d::D3DLOCK_READONLY), d3d::S_OK);
    for (int y = 0; y < area.Height(); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.bits) +
                                                               static_cast<std::ptrdiff_t>(y) * locked.pitch);
      pixels.insert(pixels.end(), row, row + area.Width());
    }
    EXPECT_EQ(back->UnlockRect(), d3d::S_OK);
    return pixels;
  };
  // The result read would give for an area filled with one colour.
  const auto whole = [](const d3d::Rect& area, std::uint32_t colour) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(area.Width() * area.Height()), colour);
  };

  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  // Columns 8 to 39 and rows 8 to 23.
  const d3d::Rect box{8, 8, 40, 24};
  // The fill colour has a top byte of 0 on purpose; the buffer must read it back as 0xFF.
  ASSERT_EQ(device_->ColorFill(back.get(), &box, 0x00F0E0D0u), d3d::S_OK);
  const d3d::Rect inside{10, 10, 20, 20};
  EXPECT_EQ(read(inside), whole(inside, 0xFFF0E0D0u)) << "the fill, opaque as the buffer keeps it";
  const d3d::Rect across{4, 10, 12, 12};
  // The area is 8 pixels wide and starts 4 columns left of the box, so the first half of each of
  // its two rows shows the clear colour and the second half the fill.
  std::vector<std::uint32_t> expected = whole(across, 0xFFF0E0D0u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) expected[static_cast<std::size_t>(y * 8 + x)] = 0xFF102030u;
  EXPECT_EQ(read(across), expected) << "reaching out of the fill";

  // Written into the fill: that area reads what was written, the rest the
  // fill still.
  d3d::LockedRect locked;
  ASSERT_EQ(back->LockRect(&locked, &inside, 0), d3d::S_OK);
  // Index 0 of this lock is pixel (10, 10) of the buffer.
  static_cast<std::uint32_t*>(locked.bits)[0] = 0xFF00FF00u;
  ASSERT_EQ(back->UnlockRect(), d3d::S_OK);
  expected = whole(inside, 0xFFF0E0D0u);
  expected[0] = 0xFF00FF00u;
  EXPECT_EQ(read(inside), expected);
  // Starts at column 20, where the area just written ends, so it holds only pixels of the fill.
  const d3d::Rect beside{20, 10, 30, 20};
  EXPECT_EQ(read(beside), whole(beside, 0xFFF0E0D0u));
  // A fill within the fill, then a write reaching out of both.
  const d3d::Rect corner{20, 10, 22, 12};
  // Two by two pixels at (20, 10), inside the first fill and outside the area written before.
  ASSERT_EQ(device_->ColorFill(back.get(), &corner, 0xFF123456u), d3d::S_OK);
  // One row, y 11, of 39 pixels from column 21 to 59. Index 0 is the last column of the small
  // fill, 1 to 18 are columns 22 to 39 of the box, and the rest lies beyond it on the clear
  // colour.
  const d3d::Rect out{21, 11, 60, 12};
  ASSERT_EQ(back->LockRect(&locked, &out, 0), d3d::S_OK);
  // Index 38 is column 59, outside both fills, so a single lock spans filled and merely cleared
  // pixels.
  static_cast<std::uint32_t*>(locked.bits)[38] = 0xFF654321u;
  ASSERT_EQ(back->UnlockRect(), d3d::S_OK);
  expected = whole(out, 0xFF102030u);
  expected[0] = 0xFF123456u;
  for (std::size_t x = 1; x < 19; ++x) expected[x] = 0xFFF0E0D0u;
  expected[38] = 0xFF654321u;
  EXPECT_EQ(read(out), expected);

  // A draw over a fill: the next lock reads the drawing.
  ASSERT_EQ(device_->ColorFill(back.get(), &box, 0xFF808080u), d3d::S_OK);
  // The quad covers the whole picture. The fill came first and must not reappear over it.
  ASSERT_EQ(ColourQuad(-1, 1, 1, -1, 0.5f, 0xFF0000FFu), d3d::S_OK);
  EXPECT_EQ(read(beside), whole(beside, 0xFF0000FFu));
  // A clear of rectangles forgets the fill as well.
  ASSERT_EQ(device_->ColorFill(back.get(), &box, 0xFF404040u), d3d::S_OK);
  // Shares its top left corner with beside, whose rows are 10 pixels wide, hence the index y * 10
  // + x below.
  const d3d::Rect part{20, 10, 24, 14};
  ASSERT_EQ(device_->Clear(1, &part, d3d::D3DCLEAR_TARGET, 0xFF00FFFFu, 1.0f, 0), d3d::S_OK);
  expected = whole(beside, 0xFF404040u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) expected[static_cast<std::size_t>(y * 10 + x)] = 0xFF00FFFFu;
  // Only the rectangle changes. Around it the fill's colour must still be there, so the fill has
  // to take effect before the clear does.
  EXPECT_EQ(read(beside), expected);
}

}  // namespace
}  // namespace d3d9_gl_test
