/*
 * Converts GUIDs to and from their braced text form. ParseGuid checks the length and the
 * punctuation first, and HexField relies on that, since it reads at fixed offsets without a bounds
 * check of its own.
 */
#include "automation/guid.h"

#include <cstdio>

namespace automation {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 2 * bytes hex digits at text[at].
std::optional<std::uint32_t> HexField(std::string_view text, std::size_t at, std::size_t bytes) {
  // Holds at most 4 bytes. The first digit ends up highest: "1F" gives 1, then 1 * 16 + 15 = 31.
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 2 * bytes; ++i) {
    const int digit = HexValue(text[at + i]);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace

std::string GuidToString(const GUID& g) {
  // 38 characters and the terminating NUL.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

std::optional<GUID> ParseGuid(std::string_view text) {
  constexpr std::string_view kShape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] != 'X' && text[i] != kShape[i]) return std::nullopt;
  }
  GUID g{};
  const auto d1 = HexField(text, 1, 4);
  const auto d2 = HexField(text, 10, 2);
  const auto d3 = HexField(text, 15, 2);
  if (!d1 || !d2 || !d3) return std::nullopt;
  g.Data1 = *d1;
  g.Data2 = static_cast<std::uint16_t>(*d2);
  g.Data3 = static_cast<std::uint16_t>(*d3);
  // Where the byte pairs of Data4 start. The step from 22 to 25 passes over the last hyphen, at
  // 24; the closing brace is at 37.
  constexpr std::size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    const auto b = HexField(text, kByteAt[i], 1);
    if (!b) return std::nullopt;
    g.Data4[i] = static_cast<std::uint8_t>(*b);
  }
  return g;
}

}  // namespace automation
