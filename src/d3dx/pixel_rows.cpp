#include "d3dx/pixel_rows.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "d3dx/pixel_format.h"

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
void ConvertRow(const std::uint8_t* __restrict from, std::uint8_t* __restrict to, int count) {
  constexpr PixelLayout in = LayoutOf(From), out = LayoutOf(To);
  // Every bit of such a format is a channel, and a channel read and
  // written back in its own width is unchanged.
  if constexpr (From == To && out.unusedMask == 0) {
    std::memcpy(to, from, static_cast<std::size_t>(count) * out.bytes);
  } else {
    for (int i = 0; i < count; ++i)
      WritePixel(out, to + static_cast<std::ptrdiff_t>(i) * out.bytes,
                 ReadPixel(in, from + static_cast<std::ptrdiff_t>(i) * in.bytes));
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
