/*
 * Runs LoadSurfaceFromSurface on surfaces held in memory and compares raw pixel values, covering
 * format conversion, sub-rectangles, filters, the colour key, overlap and refused calls. Tests
 * fill their surfaces, many through Filled or Numbered, make the call through Copy and read pixels
 * back with Raw. Several also check that neither surface is left locked, after success as well as
 * after failure.
 */
#include "d3dx/surface_copy.h"

#include <gtest/gtest.h>

#include "support/memory_surface.h"

namespace d3dx {
namespace {

using testing_support::MemorySurface;

// The value is in the bit layout of the given format, so the same number is a different colour in
// another format.
d3d::Ref<MemorySurface> Filled(std::uint32_t w, std::uint32_t h, d3d::Format format, std::uint32_t raw) {
  auto s = MemorySurface::Create(w, h, format);
  s->FillRaw(raw);
  return s;
}

// Every pixel of a different value: its position in the low bits.
d3d::Ref<MemorySurface> Numbered(std::uint32_t w, std::uint32_t h) {
  auto s = MemorySurface::Create(w, h, d3d::D3DFMT_X8R8G8B8);
  // y lands in the green byte and x in the blue one, so pixel (1, 2) is 0xFF000201. The values
  // stay distinct only while the width is at most 256, since a larger x would run into the bits of
  // y.
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      s->SetRaw(static_cast<int>(x), static_cast<int>(y), 0xFF000000u | (y << 8) | x);
  return s;
}

// Passes null for both palettes. Tests that name no filter get the triangle one, so they rely on
// it being exact when the two sizes match.
d3d::HRESULT Copy(MemorySurface* dest, const d3d::Rect* destRect, MemorySurface* src, const d3d::Rect* srcRect,
                  std::uint32_t filter = D3DX_FILTER_TRIANGLE, d3d::Color key = 0) {
  return LoadSurfaceFromSurface(dest, nullptr, destRect, src, nullptr, srcRect, filter, key);
}

struct Conversion {
  d3d::Format from;
  std::uint32_t fromRaw;
  d3d::Format to;
  std::uint32_t toRaw;
};

TEST(SurfaceCopyTest, ConvertsChannelsRoundingToTheNearest) {
  // Channels are scaled by their maximum and rounded: 0x80 in five bits is 128 * 31 / 255 = 15.6,
  // so 16, and in six bits 31.6, so 32, which packs to 0x8410. Going back, 16 * 255 / 31 = 131.6
  // gives 0x84 and 32 * 255 / 63 = 129.5 gives 0x82. Alpha 0x7F is just under half, so one bit
  // holds 0. Unused X bits are written as ones.
  const Conversion cases[] = {
      // 8 to 4 bits rounds: 0x1A is 1.53 steps of 17, 0xF0 is 14.1.
      {d3d::D3DFMT_X8R8G8B8, 0xFF123456, d3d::D3DFMT_X4R4G4B4, 0xF135},
      {d3d::D3DFMT_X8R8G8B8, 0xFF1A1A1A, d3d::D3DFMT_X4R4G4B4, 0xF222},
      {d3d::D3DFMT_X8R8G8B8, 0xFFF0F0F0, d3d::D3DFMT_X4R4G4B4, 0xFEEE},
      {d3d::D3DFMT_X8R8G8B8, 0xFFFFFFFF, d3d::D3DFMT_X4R4G4B4, 0xFFFF},
      {d3d::D3DFMT_X8R8G8B8, 0xFF000000, d3d::D3DFMT_X4R4G4B4, 0xF000},
      // The X byte of the source means nothing.
      {d3d::D3DFMT_X8R8G8B8, 0x00123456, d3d::D3DFMT_X4R4G4B4, 0xF135},
      {d3d::D3DFMT_X8R8G8B8, 0x00345678, d3d::D3DFMT_A8R8G8B8, 0xFF345678},
      {d3d::D3DFMT_A8R8G8B8, 0x12345678, d3d::D3DFMT_X8R8G8B8, 0xFF345678},
      {d3d::D3DFMT_A8R8G8B8, 0x80FF0000, d3d::D3DFMT_A4R4G4B4, 0x8F00},
      {d3d::D3DFMT_A4R4G4B4, 0x8F0A, d3d::D3DFMT_A8R8G8B8, 0x88FF00AA},
      {d3d::D3DFMT_X4R4G4B4, 0x0123, d3d::D3DFMT_X8R8G8B8, 0xFF112233},
      {d3d::D3DFMT_X8R8G8B8, 0xFF808080, d3d::D3DFMT_R5G6B5, 0x8410},
      {d3d::D3DFMT_R5G6B5, 0x8410, d3d::D3DFMT_X8R8G8B8, 0xFF848284},
      {d3d::D3DFMT_X8R8G8B8, 0xFF0000FF, d3d::D3DFMT_X1R5G5B5, 0x801F},
      {d3d::D3DFMT_A8R8G8B8, 0x7FFFFFFF, d3d::D3DFMT_A1R5G5B5, 0x7FFF},
      {d3d::D3DFMT_R8G8B8, 0x345678, d3d::D3DFMT_X8R8G8B8, 0xFF345678},
      {d3d::D3DFMT_X8R8G8B8, 0xFF345678, d3d::D3DFMT_R8G8B8, 0x345678},
  };
  for (const Conversion& c : cases) {
    auto src = Filled(3, 2, c.from, c.fromRaw);
    // No expected value in the table is 0, so a pixel the copy missed shows up.
    auto dest = Filled(3, 2, c.to, 0);
    ASSERT_EQ(Copy(dest.get(), nullptr, src.get(), nullptr), d3d::S_OK) << c.from << " to " << c.to;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(dest->Raw(x, y), c.toRaw)
            << std::hex << c.fromRaw << " from " << std::dec << c.from << " to " << c.to << " at " << x << "," << y;
    EXPECT_FALSE(src->locked());
    EXPECT_FALSE(dest->locked());
  }
}

TEST(SurfaceCopyTest, FourBitValuesSurviveARoundTripThroughEightBits) {
  auto narrow = MemorySurface::Create(16, 16, d3d::D3DFMT_X4R4G4B4);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const auto u = static_cast<std::uint32_t>(x), v = static_cast<std::uint32_t>(y);
      // Each channel runs through all 16 values. The top nibble is set because a copy fills the X
      // bits with ones, and the result is later compared with this surface as whole raw values.
      narrow->SetRaw(x, y, 0xF000u | (u << 8) | (v << 4) | ((u + v) & 15));
    }
  auto wide = MemorySurface::Create(16, 16, d3d::D3DFMT_X8R8G8B8);
  auto back = MemorySurface::Create(16, 16, d3d::D3DFMT_X4R4G4B4);
  ASSERT_EQ(Copy(wide.get(), nullptr, narrow.get(), nullptr), d3d::S_OK);
  ASSERT_EQ(Copy(back.get(), nullptr, wide.get(), nullptr), d3d::S_OK);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const auto u = static_cast<std::uint32_t>(x), v = static_cast<std::uint32_t>(y);
      // Widening multiplies by 17, which takes 15 to 255 exactly. Pixel (3, 14) has blue (3 + 14)
      // & 15 = 1 and becomes 0xFF33EE11.
      EXPECT_EQ(wide->Raw(x, y), 0xFF000000u | (u * 17u) << 16 | (v * 17u) << 8 | ((u + v) & 15) * 17u);
      EXPECT_EQ(back->Raw(x, y), narrow->Raw(x, y));
    }
  }
}

TEST(SurfaceCopyTest, CopiesBetweenRectanglesAndLeavesTheRestAlone) {
  auto src = Numbered(4, 4);
  auto dest = Filled(5, 3, d3d::D3DFMT_X8R8G8B8, 0xFFABCDEF);
  // Rectangles are left, top, right, bottom, with right and bottom excluded, so both of these are
  // 2 by 2. Their corners differ in x and in y, which exposes swapped axes.
  const d3d::Rect from{1, 2, 3, 4}, to{2, 1, 4, 3};
  ASSERT_EQ(Copy(dest.get(), &to, src.get(), &from), d3d::S_OK);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
      // The destination starts at (2, 1) and the source at (1, 2), hence x - 1 and y + 1. The
      // source is read only for inside pixels; at x = 0 the shifted position would be -1.
      EXPECT_EQ(dest->Raw(x, y), inside ? src->Raw(x - 1, y + 1) : 0xFFABCDEFu) << x << "," << y;
    }
  }
}

TEST(SurfaceCopyTest, EverySameSizeFilterCopiesPixelForPixel) {
  // The last entry sets a bit above the filter number, and the copy must accept it and still act
  // as the triangle filter. Numbered pixels all differ, so any blend or shift between neighbours
  // would be seen.
  for (std::uint32_t filter : {D3DX_FILTER_NONE, D3DX_FILTER_POINT, D3DX_FILTER_LINEAR, D3DX_FILTER_TRIANGLE,
                               D3DX_FILTER_BOX, D3DX_DEFAULT, D3DX_FILTER_TRIANGLE | 0x80000u}) {
    auto src = Numbered(7, 5);
    auto dest = Filled(7, 5, d3d::D3DFMT_X8R8G8B8, 0);
    ASSERT_EQ(Copy(dest.get(), nullptr, src.get(), nullptr, filter), d3d::S_OK) << filter;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) ASSERT_EQ(dest->Raw(x, y), src->Raw(x, y)) << filter << " at " << x << "," << y;
  }
}

TEST(SurfaceCopyTest, ShrinkingAveragesBlocksOrPicksTheNearestPixel) {
  auto src = MemorySurface::Create(4, 2, d3d::D3DFMT_A8R8G8B8);
  const std::uint32_t reds[2][4] = {{10, 11, 200, 0}, {20, 21, 100, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src->SetRaw(x, y, 0xFF000000u | reds[y][x] << 16);

  auto boxed = Filled(2, 1, d3d::D3DFMT_A8R8G8B8, 0);
  ASSERT_EQ(Copy(boxed.get(), nullptr, src.get(), nullptr, D3DX_FILTER_BOX), d3d::S_OK);
  EXPECT_EQ(boxed->Raw(0, 0), 0xFF100000u) << "(10 + 11 + 20 + 21) / 4 = 15.5 rounds to 16";
  EXPECT_EQ(boxed->Raw(1, 0), 0xFF4B0000u) << "(200 + 0 + 100 + 0) / 4 = 75";

  // Halving maps the centre of destination pixel 0 to 0.5 * 2 = 1 and that of pixel 1 to 1.5 * 2 =
  // 3, and the single row to 1. The pixels picked are therefore (1, 1) and (3, 1), not the top
  // left of each block.
  auto pointed = Filled(2, 1, d3d::D3DFMT_A8R8G8B8, 0);
  ASSERT_EQ(Copy(pointed.get(), nullptr, src.get(), nullptr, D3DX_FILTER_POINT), d3d::S_OK);
  EXPECT_EQ(pointed->Raw(0, 0), src->Raw(1, 1));
  EXPECT_EQ(pointed->Raw(1, 0), src->Raw(3, 1));
}

TEST(SurfaceCopyTest, EnlargingWithoutAFilterLeavesTransparentBlackBeyondTheSource) {
  auto src = Numbered(2, 2);
  // The white fill proves that pixels beyond the source are overwritten with 0 and not merely
  // skipped.
  auto dest = Filled(3, 3, d3d::D3DFMT_A8R8G8B8, 0xFFFFFFFF);
  ASSERT_EQ(Copy(dest.get(), nullptr, src.get(), nullptr, D3DX_FILTER_NONE), d3d::S_OK);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dest->Raw(x, y), x < 2 && y < 2 ? src->Raw(x, y) : 0u) << x << "," << y;

  // A point filter stretches instead: the centre of the last pixel falls at 2.5 * 2 / 3 = 1.67,
  // which is source pixel 1 on both axes.
  ASSERT_EQ(Copy(dest.get(), nullptr, src.get(), nullptr, D3DX_FILTER_POINT), d3d::S_OK);
  EXPECT_EQ(dest->Raw(2, 2), src->Raw(1, 1));
}

TEST(SurfaceCopyTest, ColourKeyTurnsMatchingPixelsTransparentBlack) {
  auto src = Filled(2, 1, d3d::D3DFMT_X8R8G8B8, 0xFF00FF00);
  src->SetRaw(1, 0, 0xFF102030);
  auto dest = Filled(2, 1, d3d::D3DFMT_A8R8G8B8, 0x12345678);
  // The key includes alpha FF, which is also the alpha an X8R8G8B8 pixel is read with. The second
  // pixel differs from the key and must be copied as usual.
  ASSERT_EQ(Copy(dest.get(), nullptr, src.get(), nullptr, D3DX_FILTER_NONE, 0xFF00FF00), d3d::S_OK);
  EXPECT_EQ(dest->Raw(0, 0), 0u);
  EXPECT_EQ(dest->Raw(1, 0), 0xFF102030u);
}

TEST(SurfaceCopyTest, OverlappingCopyWithinOneSurfaceReadsBeforeItWrites) {
  auto s = Numbered(4, 1);
  // Pixels 0 to 2 move one place right. Writing in place from left to right would spread pixel 0
  // over the whole row, giving 0, 0, 0, 0 where 0, 0, 1, 2 is expected.
  const d3d::Rect from{0, 0, 3, 1}, to{1, 0, 4, 1};
  ASSERT_EQ(Copy(s.get(), &to, s.get(), &from), d3d::S_OK);
  EXPECT_EQ(s->Raw(0, 0), 0xFF000000u);
  EXPECT_EQ(s->Raw(1, 0), 0xFF000000u);
  EXPECT_EQ(s->Raw(2, 0), 0xFF000001u);
  EXPECT_EQ(s->Raw(3, 0), 0xFF000002u);
}

TEST(SurfaceCopyErrorsTest, BadRectanglesAreInvalidCallsAndChangeNothing) {
  struct Case {
    const char* what;
    d3d::Rect dest, src;
  };
  // Both surfaces are 4 by 4, so an edge at 5 is one too far. In the out-of-bounds rows the two
  // rectangles have equal sizes, so the refusal comes from the position and not from a need to
  // scale.
  const Case cases[] = {
      {"dest past the right edge", {2, 0, 5, 2}, {0, 0, 3, 2}},
      {"dest past the bottom", {0, 2, 2, 5}, {0, 0, 2, 3}},
      {"dest negative", {-1, 0, 1, 2}, {0, 0, 2, 2}},
      {"dest empty", {1, 1, 1, 2}, {0, 0, 0, 1}},
      {"src past the right edge", {0, 0, 2, 2}, {3, 0, 5, 2}},
      {"src negative", {0, 0, 2, 2}, {0, -1, 2, 1}},
      {"src inverted", {0, 0, 2, 2}, {2, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    auto src = Numbered(4, 4);
    auto dest = Filled(4, 4, d3d::D3DFMT_X8R8G8B8, 0xFF777777);
    EXPECT_EQ(Copy(dest.get(), &c.dest, src.get(), &c.src), d3d::D3DERR_INVALIDCALL) << c.what;
    EXPECT_EQ(dest->Raw(0, 0), 0xFF777777u) << c.what;
    EXPECT_FALSE(src->locked() || dest->locked()) << c.what;
  }
}

TEST(SurfaceCopyErrorsTest, NullSurfacesUnknownFiltersAndFormatsAreRefused) {
  auto src = Numbered(2, 2);
  auto dest = Filled(2, 2, d3d::D3DFMT_X8R8G8B8, 0);
  EXPECT_EQ(Copy(nullptr, nullptr, src.get(), nullptr), d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(Copy(dest.get(), nullptr, nullptr, nullptr), d3d::D3DERR_INVALIDCALL);
  // Zero is not the way to ask for no filter, as D3DX_FILTER_NONE is 1. The 6 below is one above
  // D3DX_FILTER_BOX, the highest filter number.
  EXPECT_EQ(Copy(dest.get(), nullptr, src.get(), nullptr, 0), d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(Copy(dest.get(), nullptr, src.get(), nullptr, 6), d3d::D3DERR_INVALIDCALL);
  // A depth format gives a different error from a bad argument, whether it is the source or the
  // destination.
  auto depth = Filled(2, 2, d3d::D3DFMT_D16, 0);
  EXPECT_EQ(Copy(depth.get(), nullptr, src.get(), nullptr), d3d::E_NOTIMPL);
  EXPECT_EQ(Copy(dest.get(), nullptr, depth.get(), nullptr), d3d::E_NOTIMPL);
}

TEST(SurfaceCopyErrorsTest, LockFailureIsPassedOnAndNothingStaysLocked) {
  auto src = Numbered(2, 2);
  auto dest = Filled(2, 2, d3d::D3DFMT_X8R8G8B8, 0);
  // The lock fails once through each surface, since the other one may already be locked by then
  // and has to be released. The error code must come back unchanged.
  src->FailNextLock(d3d::D3DERR_DEVICELOST);
  EXPECT_EQ(Copy(dest.get(), nullptr, src.get(), nullptr), d3d::D3DERR_DEVICELOST);
  dest->FailNextLock(d3d::D3DERR_DEVICELOST);
  EXPECT_EQ(Copy(dest.get(), nullptr, src.get(), nullptr), d3d::D3DERR_DEVICELOST);
  EXPECT_FALSE(src->locked() || dest->locked());
  EXPECT_EQ(src->lastLockFlags(), d3d::D3DLOCK_READONLY);
  // The source pixel here is 0xFF000101, so 0 shows that neither failed call wrote to it.
  EXPECT_EQ(dest->Raw(1, 1), 0u);
}

}  // namespace
}  // namespace d3dx
