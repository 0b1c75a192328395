/*
 * Picks between two std::to_chars forms by magnitude, fixed notation inside a plain range and the
 * shortest form outside it, and returns the characters written.
 */
#include "platform/readable_number.h"

#include <charconv>
#include <cmath>

namespace platform {

std::string ReadableNumber(double value) {
  constexpr double kLeastPlain = 1e-5, kMostPlain = 9007199254740992.0;  // 2^53
  const double magnitude = std::fabs(value);
  // Zero needs its own test, being below kLeastPlain; both limits themselves count as plain.
  const bool plain = magnitude == 0 || (magnitude >= kLeastPlain && magnitude <= kMostPlain);
  // The longest plain text: a sign, "0.0000" and 17 significant digits.
  char buffer[48];
  const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace platform
