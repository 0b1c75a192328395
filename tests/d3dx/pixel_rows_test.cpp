/*
 * Checks the functions that convert whole rows of pixels against ReadPixel and WritePixel, which
 * handle one pixel at a time and serve as the reference. SourceRow supplies the same number of
 * test pixels for each format, and the tests run them through the row converters, readers and
 * writers. The reference itself is checked against exact rounding for the narrow channels. A last
 * test ties the lookup functions to IsConvertible, so that a format has row functions exactly when
 * it counts as convertible.
 */
#include "d3dx/pixel_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "d3dx/pixel_format.h"

namespace d3dx {
namespace {

constexpr d3d::Format kFormats[] = {d3d::D3DFMT_A8R8G8B8, d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_R8G8B8,
                                    d3d::D3DFMT_R5G6B5,   d3d::D3DFMT_X1R5G5B5, d3d::D3DFMT_A1R5G5B5,
                                    d3d::D3DFMT_A4R4G4B4, d3d::D3DFMT_X4R4G4B4};

// Every value of a 2-byte format; for wider ones the channel extremes and
// their neighbours, then random values.
std::vector<std::uint8_t> SourceRow(d3d::Format format, int* count) {
  const std::uint32_t bytes = LayoutOf(format).bytes;
  std::vector<std::uint32_t> values;
  if (bytes == 2) {
    for (std::uint32_t v = 0; v < 0x10000u; ++v) values.push_back(v);
  } else {
    // Each edge value is placed in one byte with the others zero, so a channel that leaks into its
    // neighbour shows up. That makes 24 values, and all ones follows as the 25th.
    for (const std::uint32_t edge : {0x00u, 0x01u, 0x7Fu, 0x80u, 0xFEu, 0xFFu})
      for (int channel = 0; channel < 4; ++channel) values.push_back(edge << (8 * channel));
    values.push_back(0xFFFFFFFFu);
    // The fixed seed repeats the same pixels on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    while (values.size() < 0x10000u) values.push_back(static_cast<std::uint32_t>(random()));
  }
  *count = static_cast<int>(values.size());
  std::vector<std::uint8_t> row(values.size() * bytes);
  // Bytes are stored lowest first, so 0x11223344 in a 3-byte format becomes 44 33 22 and its top
  // byte is dropped.
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::uint32_t b = 0; b < bytes; ++b) row[i * bytes + b] = static_cast<std::uint8_t>(values[i] >> (8 * b));
  return row;
}

TEST(PixelRowsTest, EveryPairConvertsAsThePixelByPixelDefinition) {
  for (const d3d::Format from : kFormats) {
    int count = 0;
    const std::vector<std::uint8_t> row = SourceRow(from, &count);
    const PixelLayout in = LayoutOf(from);
    for (const d3d::Format to : kFormats) {
      SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
      const PixelLayout out = LayoutOf(to);
      std::vector<std::uint8_t> expected(static_cast<std::size_t>(count) * out.bytes);
      for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        WritePixel(out, &expected[i * out.bytes], ReadPixel(in, &row[i * in.bytes]));
      // Odd start and length, so that no alignment is assumed.
      std::vector<std::uint8_t> converted(expected.size() + 1, 0xA5);
      const RowConversion convert = RowConversionFor(from, to);
      ASSERT_NE(convert, nullptr);
      // The row is converted in three pieces: all but the two end pixels, then the first, then the
      // last. Together they cover each pixel once, and the single-pixel calls also exercise the
      // shortest row. The extra byte at the end must keep its 0xA5, or a converter has written too
      // far.
      convert(row.data() + in.bytes, converted.data() + out.bytes, count - 2);
      convert(row.data(), converted.data(), 1);
      convert(row.data() + static_cast<std::size_t>(count - 1) * in.bytes,
              converted.data() + static_cast<std::size_t>(count - 1) * out.bytes, 1);
      EXPECT_EQ(converted.back(), 0xA5) << "wrote past the row";
      converted.pop_back();
      EXPECT_EQ(converted, expected);
    }
  }
}

TEST(PixelRowsTest, ReadsAndWritesAsThePixelByPixelDefinition) {
  for (const d3d::Format format : kFormats) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    int count = 0;
    const std::vector<std::uint8_t> row = SourceRow(format, &count);
    const PixelLayout layout = LayoutOf(format);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(count));
    RowReadFor(format)(row.data(), argb.data(), count);
    for (std::size_t i = 0; i < argb.size(); ++i)
      ASSERT_EQ(argb[i], ReadPixel(layout, &row[i * layout.bytes])) << "pixel " << i;

    std::mt19937 random(11);
    for (std::uint32_t& v : argb) v = static_cast<std::uint32_t>(random());
    // Whole rows are compared, so the bits a format leaves unused must also match what WritePixel
    // stores.
    std::vector<std::uint8_t> written(row.size()), expected(row.size());
    RowWriteFor(format)(argb.data(), written.data(), count);
    for (std::size_t i = 0; i < argb.size(); ++i) WritePixel(layout, &expected[i * layout.bytes], argb[i]);
    EXPECT_EQ(written, expected);
  }
}

// Every channel width against the exact rounding of the scaled value.
TEST(PixelRowsTest, ChannelsNarrowAndWidenToTheNearestValue) {
  for (const d3d::Format format : {d3d::D3DFMT_R5G6B5, d3d::D3DFMT_A1R5G5B5, d3d::D3DFMT_A4R4G4B4}) {
    const PixelLayout layout = LayoutOf(format);
    const struct {
      std::uint8_t bits, shift, argbShift;
    } channels[] = {{layout.alphaBits, layout.alphaShift, 24},
                    {layout.redBits, layout.redShift, 16},
                    {layout.greenBits, layout.greenShift, 8},
                    {layout.blueBits, layout.blueShift, 0}};
    for (const auto& c : channels) {
      // A format without alpha has zero bits there, which would make max zero and the widening
      // below divide by it.
      if (c.bits == 0) continue;
      SCOPED_TRACE(testing::Message() << "format " << format << ", channel at bit " << int{c.shift});
      const std::uint32_t max = (1u << c.bits) - 1;
      for (std::uint32_t v = 0; v < 256; ++v) {
        std::uint8_t at[4] = {};  // as wide as any pixel
        WritePixel(layout, at, v << c.argbShift);
        const std::uint32_t raw = at[0] | static_cast<std::uint32_t>(at[1]) << 8;
        // For 5 bits, 128 * 31 / 255 is 15.56 and must be stored as 16. For 1-bit alpha, 127 gives
        // 0 and 128 gives 1.
        ASSERT_EQ((raw >> c.shift) & max, static_cast<std::uint32_t>(std::lround(v * max / 255.0))) << "value " << v;
      }
      for (std::uint32_t v = 0; v <= max; ++v) {
        const std::uint32_t raw = v << c.shift;
        const std::uint8_t at[4] = {static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8)};
        // Going back, the 5-bit value 16 gives 16 * 255 / 31 = 131.6 and must be read as 132.
        ASSERT_EQ((ReadPixel(layout, at) >> c.argbShift) & 0xFFu,
                  static_cast<std::uint32_t>(std::lround(v * 255.0 / max)))
            << "value " << v;
      }
    }
  }
}

TEST(PixelRowsTest, FormatsThatCannotBeConvertedHaveNoRows) {
  for (std::uint32_t number = 0; number < 256; ++number) {
    const auto format = static_cast<d3d::Format>(number);
    SCOPED_TRACE(testing::Message() << "format " << number);
    EXPECT_EQ(RowReadFor(format) != nullptr, IsConvertible(format));
    EXPECT_EQ(RowWriteFor(format) != nullptr, IsConvertible(format));
    // The other side of each pair is a fixed format that can be converted, so a null result can
    // only be due to the format under test.
    EXPECT_EQ(RowConversionFor(format, d3d::D3DFMT_X8R8G8B8) != nullptr, IsConvertible(format));
    EXPECT_EQ(RowConversionFor(d3d::D3DFMT_X4R4G4B4, format) != nullptr, IsConvertible(format));
  }
}

}  // namespace
}  // namespace d3dx
