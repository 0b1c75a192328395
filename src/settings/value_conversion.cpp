#include "settings/value_conversion.h"

#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

#include "platform/win_types.h"

namespace settings {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// The "C" locale, so that a host that switched the process locale to one
// with a decimal comma still reads "0.5" as a half.
locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return classic;
}

}  // namespace

double ToReal(std::string_view text) {
  const std::size_t start = SkipBlanks(text);
  std::size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t intEnd = SkipDigits(text, i);
  std::size_t end = intEnd;
  bool anyDigit = intEnd > i;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fracEnd = SkipDigits(text, end + 1);
    anyDigit = anyDigit || fracEnd > end + 1;
    end = fracEnd;
  }
  if (!anyDigit) return 0.0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const std::size_t expEnd = SkipDigits(text, e);
    if (expEnd > e) end = expEnd;
  }
  // The span is a complete decimal number now, so strtod reads all of it
  // and none of the forms (hex, inf, nan) that atof on Linux would add.
  const std::string number(text.substr(start, end - start));
  return strtod_l(number.c_str(), nullptr, ClassicLocale());
}

std::int32_t ToWhole(std::string_view text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    // Past -kMin the result is saturated anyway; stopping here keeps the
    // 64-bit accumulator from overflowing on a long run of digits.
    if (magnitude <= -kMin) magnitude = magnitude * 10 + (text[i] - '0');
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > kMax) return static_cast<std::int32_t>(kMax);
  if (value < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(value);
}

bool ToFlag(std::string_view text) { return ToWhole(text) != 0; }

std::int8_t ToKeyCode(std::string_view text) {
  constexpr std::string_view kSpaceName = "%SPACE";
  if (text.size() == kSpaceName.size()) {
    bool same = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char upper = (text[i] >= 'a' && text[i] <= 'z') ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
      same = same && upper == kSpaceName[i];
    }
    if (same) return static_cast<std::int8_t>(platform::VK_SPACE);
  }
  if (text.empty()) return 0;
  return static_cast<std::int8_t>(text.front());
}

}  // namespace settings
