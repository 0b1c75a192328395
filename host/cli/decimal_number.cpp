#include "host/cli/decimal_number.h"

#include <charconv>
#include <cmath>

namespace host {

namespace {

// from_chars reads infinity and NaN in their several spellings, and
// hexadecimal only when asked; the letters a decimal number may hold are
// e and E, so any other letter is refused before it is read.
bool OnlyDecimalCharacters(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
  }
  return true;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
  if (text.empty() || !OnlyDecimalCharacters(text)) return std::nullopt;
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> ParseDecimalInteger(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace host
