#include "d3dx/pixel_rows.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "d3dx/pixel_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace d3dx {

namespace {

constexpr d3d::Format kFormats[] = {d3d::D3DFMT_A8R8G8B8, d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_R8G8B8,
                                    d3d::D3DFMT_R5G6B5,   d3d::D3DFMT_X1R5G5B5, d3d::D3DFMT_A1R5G5B5,
                                    d3d::D3DFMT_A4R4G4B4, d3d::D3DFMT_X4R4G4B4};
constexpr std::size_t kCount = std::size(kFormats);

// The layout is a constant in each instance, so the generic per-pixel
// code folds into the shifts and constant divisions of that format.
template <d3d::Format F>
void ReadRow(const std::uint8_t* from, std::uint32_t* argb, int count) {
  constexpr PixelLayout layout = LayoutOf(F);
  for (int i = 0; i < count; ++i) argb[i] = ReadPixel(layout, from + static_cast<std::ptrdiff_t>(i) * layout.bytes);
}

template <d3d::Format F>
void WriteRow(const std::uint32_t* argb, std::uint8_t* to, int count) {
  constexpr PixelLayout layout = LayoutOf(F);
  for (int i = 0; i < count; ++i) WritePixel(layout, to + static_cast<std::ptrdiff_t>(i) * layout.bytes, argb[i]);
}

template <d3d::Format From, d3d::Format To>
void ConvertPixels(const std::uint8_t* __restrict from, std::uint8_t* __restrict to, int count) {
  constexpr PixelLayout in = LayoutOf(From), out = LayoutOf(To);
  for (int i = 0; i < count; ++i)
    WritePixel(out, to + static_cast<std::ptrdiff_t>(i) * out.bytes,
               ReadPixel(in, from + static_cast<std::ptrdiff_t>(i) * in.bytes));
}

#if defined(__SSE2__)
// 8-bit red, green and blue at bits 16, 8 and 0 to X4R4G4B4, eight pixels
// a step, where the generic loop's vector code spends most of its time
// taking the channels apart: the map tiles' conversion into the default
// texture format. A channel v narrows as ScaleChannel(v, 8, 4) does, which
// is ((v + 9) * 3840) >> 16 for every v of 0..255.
void RgbTo4444Row(const std::uint8_t* __restrict from, std::uint8_t* __restrict to, int count) {
  const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF), nine = _mm_set1_epi16(9), scale = _mm_set1_epi16(3840);
  const __m128i greenBlue = _mm_set1_epi32(0xFF), red = _mm_set1_epi32(0x0F00);
  const __m128i unused = _mm_set1_epi16(static_cast<short>(0xF000));
  // Four pixels to 0x0RGB in their 32-bit lanes.
  const auto narrow = [&](__m128i p) {
    const __m128i blueRed = _mm_mulhi_epu16(_mm_add_epi16(_mm_and_si128(p, lowBytes), nine), scale);
    const __m128i greenX = _mm_mulhi_epu16(_mm_add_epi16(_mm_srli_epi16(p, 8), nine), scale);
    // Each pixel's low half now g << 4 | b, its high half x << 4 | r.
    const __m128i v = _mm_or_si128(blueRed, _mm_slli_epi16(greenX, 4));
    return _mm_or_si128(_mm_and_si128(v, greenBlue), _mm_and_si128(_mm_srli_epi32(v, 8), red));
  };
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * static_cast<std::ptrdiff_t>(i)));
    const __m128i b =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * static_cast<std::ptrdiff_t>(i) + 16));
    // Below 0x8000, so the signed pack keeps them whole.
    const __m128i packed = _mm_or_si128(_mm_packs_epi32(narrow(a), narrow(b)), unused);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * static_cast<std::ptrdiff_t>(i)), packed);
  }
  ConvertPixels<d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_X4R4G4B4>(from + 4 * static_cast<std::ptrdiff_t>(i),
                                                             to + 2 * static_cast<std::ptrdiff_t>(i), count - i);
}
#endif

template <d3d::Format From, d3d::Format To>
void ConvertRow(const std::uint8_t* __restrict from, std::uint8_t* __restrict to, int count) {
  constexpr PixelLayout out = LayoutOf(To);
  // Every bit of such a format is a channel, and a channel read and
  // written back in its own width is unchanged.
  if constexpr (From == To && out.unusedMask == 0) {
    std::memcpy(to, from, static_cast<std::size_t>(count) * out.bytes);
#if defined(__SSE2__)
  } else if constexpr ((From == d3d::D3DFMT_X8R8G8B8 || From == d3d::D3DFMT_A8R8G8B8) &&
                       To == d3d::D3DFMT_X4R4G4B4) {
    RgbTo4444Row(from, to, count);
#endif
  } else {
    ConvertPixels<From, To>(from, to, count);
  }
}

template <std::size_t... I>
constexpr std::array<RowRead, kCount> Reads(std::index_sequence<I...>) {
  return {&ReadRow<kFormats[I]>...};
}

template <std::size_t... I>
constexpr std::array<RowWrite, kCount> Writes(std::index_sequence<I...>) {
  return {&WriteRow<kFormats[I]>...};
}

template <std::size_t From, std::size_t... To>
constexpr std::array<RowConversion, kCount> ConversionsFrom(std::index_sequence<To...>) {
  return {&ConvertRow<kFormats[From], kFormats[To]>...};
}

template <std::size_t... From>
constexpr std::array<std::array<RowConversion, kCount>, kCount> Conversions(std::index_sequence<From...>) {
  return {ConversionsFrom<From>(std::make_index_sequence<kCount>())...};
}

constexpr auto kReads = Reads(std::make_index_sequence<kCount>());
constexpr auto kWrites = Writes(std::make_index_sequence<kCount>());
constexpr auto kConversions = Conversions(std::make_index_sequence<kCount>());

// kCount for a format outside the table.
std::size_t IndexOf(d3d::Format format) {
  std::size_t i = 0;
  while (i < kCount && kFormats[i] != format) ++i;
  return i;
}

}  // namespace

RowRead RowReadFor(d3d::Format format) {
  const std::size_t i = IndexOf(format);
  return i < kCount ? kReads[i] : nullptr;
}

RowWrite RowWriteFor(d3d::Format format) {
  const std::size_t i = IndexOf(format);
  return i < kCount ? kWrites[i] : nullptr;
}

RowConversion RowConversionFor(d3d::Format from, d3d::Format to) {
  const std::size_t i = IndexOf(from), j = IndexOf(to);
  return i < kCount && j < kCount ? kConversions[i][j] : nullptr;
}

}  // namespace d3dx
