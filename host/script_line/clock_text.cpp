/*
 * Checks a time of day against a fixed shape before converting it, so the conversion meets nothing
 * but digits and only the ranges remain to be tested.
 */
#include "host/script_line/clock_text.h"

namespace host {

std::optional<platform::SystemTime> ParseClockText(const std::string& text) {
  constexpr char kShape[] = "dd:dd:dd.ddd";
  // sizeof counts the closing zero too, so the length required is 12.
  if (text.size() != sizeof kShape - 1) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto field = [&](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const platform::SystemTime t{field(0, 2), field(3, 2), field(6, 2), field(9, 3)};
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

}  // namespace host
