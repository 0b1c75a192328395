/*
 * Tests the drawing layer from fonts up to the C interface that hands out a bitmap's pixels. Fonts
 * and text are measured against each other and not against fixed widths, so few checks depend on
 * the exact face. Drawing is checked by reading back the bitmap behind the device context, which
 * shares its pixels with the test. Rectangles and blocks that cross the edge must be cut to the
 * bitmap, and those wholly outside must write nothing.
 */
#include "platform/device_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/dc_api.h"

namespace platform {
namespace {

// Opaque white as the bitmap stores it, alpha in the top byte.
constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;

// The right and bottom edges are not counted. The area is not clipped, so it must lie within the
// bitmap.
int CountNotWhite(const Bitmap& bitmap, const Rect& area) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) count += bitmap.At(x, y) != kWhitePixel;
  return count;
}

// The columns that hold anything but white, as [first, last].
std::pair<int, int> InkColumns(const Bitmap& bitmap) {
  // These starting values cross over: a blank bitmap gives [width, -1], which a check of first <
  // last catches.
  int first = bitmap.width, last = -1;
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x)
      if (bitmap.At(x, y) != kWhitePixel) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

// DT_CALCRECT makes DrawText write the text's extent into the rectangle and draw nothing; -1 means
// the text ends at its null. The start at (10, 20) lets a test see that the corner stays put. A
// width of 0 is enough unless words are to be wrapped.
Rect Measure(DeviceContext& dc, const std::string& text, std::uint32_t format, int width = 0) {
  Rect r{10, 20, 10 + width, 20};
  dc.DrawText(text.c_str(), -1, &r, format | DT_CALCRECT);
  return r;
}

TEST(TextEngine, ArialResolvesToAMetricCompatibleFace) {
  const auto font = Font::Create(LogFont{-16, FW_SEMIBOLD, false, "Arial"});
  ASSERT_NE(font, nullptr);
  // Passes only where the Liberation fonts are installed, whose widths match Arial's.
  EXPECT_NE(font->file().find("Liberation"), std::string::npos) << font->file();
  // A 16-pixel em gives a cell a little taller than the em.
  EXPECT_GE(font->lineHeight(), 17);
  EXPECT_LE(font->lineHeight(), 20);
}

TEST(TextEngine, PositiveHeightsAskForTheCellNegativeOnesForTheEm) {
  const auto byEm = Font::Create(LogFont{-32});
  const auto byCell = Font::Create(LogFont{32});
  ASSERT_TRUE(byEm && byCell);
  EXPECT_NEAR(byCell->lineHeight(), 32, 1);
  EXPECT_GT(byEm->lineHeight(), byCell->lineHeight());
}

TEST(TextEngine, Windows1252BytesMeanTheirCodePageCharacters) {
  EXPECT_EQ(Windows1252ToCodePoint(0xBA), U'\u00BA');
  EXPECT_EQ(Windows1252ToCodePoint(0x80), U'\u20AC');
  // From 0x80 to 0x9F the code page leaves Latin-1, as here and with the euro sign. The unassigned
  // 0x81 keeps its own number, a control character.
  EXPECT_EQ(Windows1252ToCodePoint(0x9F), U'\u0178');
  EXPECT_EQ(Windows1252ToCodePoint(0x81), U'\u0081');
  EXPECT_EQ(Windows1252ToCodePoint('A'), U'A');
  EXPECT_EQ(Windows1252ToUtf8("12\xBA \x80"), "12\xC2\xBA \xE2\x82\xAC");
  // The degree mark is a real glyph, not the missing-glyph box.
  const auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->MeasureWidth("\xBA"), 0);
  EXPECT_LT(font->MeasureWidth("\xBA"), font->MeasureWidth("0"));
}

TEST(TextEngine, EveryWindows1252ByteComesBackFromItsCodePointAndOthersHaveNone) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(CodePointToWindows1252(Windows1252ToCodePoint(static_cast<unsigned char>(byte))), byte) << byte;
  }
  // Code point 0x80 has no byte although byte 0x80 exists, because that byte means the euro sign.
  // U+2015 is next to the em dash, which the page does have, so a nearest match would show.
  for (const char32_t c : {U'\u0100', U'\u2015', U'\uFFFD', U'\U0001F600', char32_t{0x80}}) {
    EXPECT_EQ(CodePointToWindows1252(c), -1) << static_cast<std::uint32_t>(c);
  }
}

TEST(DrawText, MeasuringGivesTheExtentAndDrawsNothing) {
  Bitmap bitmap(200, 100, kWhitePixel);
  DeviceContext dc(bitmap);
  const Rect one = Measure(dc, "0", DT_SINGLELINE);
  const Rect two = Measure(dc, "00", DT_SINGLELINE);
  EXPECT_EQ(one.left, 10);
  EXPECT_EQ(one.top, 20);
  EXPECT_GT(one.Width(), 0);
  EXPECT_EQ(two.Width(), 2 * one.Width());
  EXPECT_EQ(one.Height(), dc.CurrentFont()->lineHeight());
  EXPECT_EQ(CountNotWhite(bitmap, Rect{0, 0, 200, 100}), 0);
}

TEST(DrawText, WordBreakWrapsAtSpacesAndKeepsLongWordsWhole) {
  Bitmap bitmap(400, 200, kWhitePixel);
  DeviceContext dc(bitmap);
  const int line = dc.CurrentFont()->lineHeight();
  int wordWidth = 0;
  // The wrapping width comes from the widest word, so that each word fits on a line by itself but
  // no two do, whatever the font.
  for (const char* word : {"alpha", "beta", "gamma"}) wordWidth = std::max(wordWidth, Measure(dc, word, 0).Width());
  const Rect wrapped = Measure(dc, "alpha beta gamma", DT_WORDBREAK, wordWidth + 2);
  EXPECT_EQ(wrapped.Height(), 3 * line);
  EXPECT_LE(wrapped.Width(), wordWidth + 2);
  const Rect unbroken = Measure(dc, "alpha beta gamma", 0, wordWidth + 2);
  EXPECT_EQ(unbroken.Height(), line);
  // Ten pixels are too few for the word, so it must stick out on a single line and not be split.
  const Rect longWord = Measure(dc, "extraordinarily", DT_WORDBREAK, 10);
  EXPECT_EQ(longWord.Height(), line);
  EXPECT_GT(longWord.Width(), 10);
  // A carriage return with its line feed is one break, not two: three lines, not four. With
  // DT_SINGLELINE below, breaks do not start a new line.
  EXPECT_EQ(Measure(dc, "one\r\ntwo\nthree", 0, 300).Height(), 3 * line);
  EXPECT_EQ(Measure(dc, "one\r\ntwo", DT_SINGLELINE, 300).Height(), line);
  // A line holds as many words as fit, with the text's own spaces.
  for (const char* pair : {"alpha beta", "alpha  beta"}) {
    SCOPED_TRACE(pair);
    // Measured with one or two spaces as written, so a wrapper that squeezed the spaces would give
    // a smaller width below.
    const int pairWidth = Measure(dc, pair, 0).Width();
    const Rect two = Measure(dc, (std::string(pair) + " gamma").c_str(), DT_WORDBREAK, pairWidth + 1);
    EXPECT_EQ(two.Height(), 2 * line);
    EXPECT_EQ(two.Width(), pairWidth);
  }
}

TEST(DrawText, DrawsInTheTextColourCentredAndClippedToTheRectangle) {
  Bitmap bitmap(300, 60, kWhitePixel);
  DeviceContext dc(bitmap);
  // Leaves the background alone, so that the ink columns are those of the letters only.
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(Rgb(255, 0, 0));
  Rect r{0, 0, 300, 60};
  EXPECT_EQ(dc.DrawText("Centre", -1, &r, DT_CENTER | DT_SINGLELINE), dc.CurrentFont()->lineHeight());
  const auto [first, last] = InkColumns(bitmap);
  ASSERT_LT(first, last);
  // The left margin is first and the right one 299 - last; rounding and the letters' own side gaps
  // may make them differ by up to 2.
  EXPECT_NEAR(first, 299 - last, 2);
  bool sawRed = false;
  // Smoothed edges blend with white, so the test asks only for one pixel of full red.
  for (const std::uint32_t p : bitmap.pixels) sawRed |= p == 0xFFFF0000u;
  EXPECT_TRUE(sawRed);

  Bitmap clipped(300, 60, kWhitePixel);
  DeviceContext clippedDc(clipped);
  Rect narrow{100, 5, 120, 15};
  clippedDc.DrawText("Wide text that overflows", -1, &narrow, DT_CENTER | DT_SINGLELINE);
  EXPECT_GT(CountNotWhite(clipped, narrow), 0);
  // Equal counts for the whole bitmap and the rectangle mean that no ink fell outside it.
  EXPECT_EQ(CountNotWhite(clipped, Rect{0, 0, 300, 60}), CountNotWhite(clipped, narrow));
}

TEST(DrawText, OpaqueModeFillsTheTextCellWithTheBackground) {
  Bitmap bitmap(200, 40, kWhitePixel);
  DeviceContext dc(bitmap);
  // No mode is set, so this also shows that a new context starts out opaque. The corner pixel lies
  // in the text's cell, the far one beyond it.
  dc.SetBkColor(Rgb(0, 0, 255));
  Rect r{0, 0, 200, 40};
  dc.DrawText("ab", -1, &r, DT_SINGLELINE);
  EXPECT_EQ(bitmap.At(0, 0), 0xFF0000FFu);
  EXPECT_EQ(bitmap.At(199, 39), kWhitePixel);
}

TEST(DeviceContext, FillRectIsClippedAndPixelsConvertBetweenLayouts) {
  Bitmap bitmap(4, 3, 0xFF000000u);
  DeviceContext dc(bitmap);
  // Only columns 0 and 1 of rows 1 and 2 lie inside the 4 by 3 bitmap; the right edge, 2, is not
  // filled.
  dc.FillRect(Rect{-5, 1, 2, 10}, GetStockBrush(WHITE_BRUSH));
  EXPECT_EQ(bitmap.At(0, 1), kWhitePixel);
  EXPECT_EQ(bitmap.At(1, 2), kWhitePixel);
  EXPECT_EQ(bitmap.At(2, 1), 0xFF000000u);
  EXPECT_EQ(bitmap.At(0, 0), 0xFF000000u);
  // A colour value keeps red in its low byte, 0x563412 here, while the bitmap keeps blue there, so
  // a missed swap would show.
  dc.SetPixel(3, 0, Rgb(0x12, 0x34, 0x56));
  EXPECT_EQ(bitmap.At(3, 0), 0xFF123456u);
  EXPECT_EQ(dc.GetPixel(3, 0), Rgb(0x12, 0x34, 0x56));
  EXPECT_EQ(dc.GetPixel(4, 0), CLR_INVALID);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
}

TEST(DcApi, ExposesTheLayoutAndBlitsClipped) {
  Bitmap bitmap(5, 4, 0xFF000000u);
  DeviceContext dc(bitmap);
  TolvexDC* handle = ToTolvexDC(&dc);
  EXPECT_EQ(TolvexDcWidth(handle), 5);
  EXPECT_EQ(TolvexDcHeight(handle), 4);
  // Bytes, not pixels: 5 pixels of 4 bytes.
  EXPECT_EQ(TolvexDcStride(handle), 20);
  EXPECT_EQ(TolvexDcFormat(handle), 22);
  EXPECT_EQ(TolvexDcPixels(handle), bitmap.pixels.data());

  // A 3x3 block with rows 4 pixels apart, placed so one row and one column
  // fall outside.
  const std::uint32_t block[12] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
  // Row 1 2 3 falls above the bitmap and the third column past its right edge. That leaves 4 5 and
  // 7 8, the 4 pixels reported; the stride of 16 bytes skips the zero ending each row.
  EXPECT_EQ(TolvexDcBlit(handle, 3, -1, 3, 3, block, 16), 4);
  // The source pixel 4 has no alpha; the blit stores it opaque.
  EXPECT_EQ(bitmap.At(3, 0), 0xFF000004u);
  EXPECT_EQ(bitmap.At(4, 1), 0xFF000008u);
  EXPECT_EQ(bitmap.At(2, 0), 0xFF000000u);
  EXPECT_EQ(TolvexDcBlit(handle, 0, 0, 3, 3, block, 8), 0);  // stride shorter than a row
  EXPECT_EQ(TolvexDcBlit(nullptr, 0, 0, 1, 1, block, 4), 0);
}

TEST(DcApi, BlocksPlacedAtTheEndsOfTheRangeWriteNothing) {
  Bitmap bitmap(5, 4, 0xFF000000u);
  DeviceContext dc(bitmap);
  TolvexDC* handle = ToTolvexDC(&dc);
  const std::uint32_t block[4] = {1, 2, 3, 4};
  struct Case {
    std::int32_t x, y, width, height, stride;
  };
  // Near INT32_MAX, x + width does not fit in 32 bits, and a wrapped sum could look like a place
  // inside the bitmap. In the last case a row needs 2^32 bytes, which wraps to 0 in 32 bits and
  // would then seem to fit the stride.
  for (const Case& c : {Case{INT32_MAX - 1, 0, 4, 1, 16}, Case{0, INT32_MAX - 1, 1, 4, 4},
                        Case{INT32_MIN, 0, 4, 1, 16}, Case{0, INT32_MIN, 1, 4, 4},
                        // a row longer than any stride can hold
                        Case{0, 0, 1 << 30, 1, INT32_MAX - 3}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    EXPECT_EQ(TolvexDcBlit(handle, c.x, c.y, c.width, c.height, block, c.stride), 0);
  }
  for (const std::uint32_t pixel : bitmap.pixels) EXPECT_EQ(pixel, 0xFF000000u);
}

}  // namespace
}  // namespace platform
