// Text-to-value conversions for INI values. They follow the C library's
// atof and atol so that an installation's files read as they always have:
// leading blanks are skipped, conversion stops at the first character that
// cannot continue the number, and text with no number in front reads as 0.
// None of them fails.
#pragma once

#include <cstdint>
#include <string_view>

namespace settings {

// As atof over a decimal number written with a point and an optional
// exponent; hexadecimal forms, "inf" and "nan" are not numbers here and read
// as 0. The point is always '.', whatever the process locale. Too large a
// magnitude gives an infinite value, too small gives 0 (as atof does).
double ToReal(std::string_view text);

// As atol, 32-bit signed: decimal digits only, so "2.5" is 2. A number
// beyond the 32-bit range saturates at its nearest limit.
std::int32_t ToWhole(std::string_view text);

// A whole number that is on when non-zero; words (true, yes, on) are off.
bool ToFlag(std::string_view text);

// The virtual-key code of a key value: "%SPACE" in any case is the space
// bar (32); otherwise the first character as written, its byte taken as a
// signed code (so "\xE9" is -23); empty text is 0, which no key has.
std::int8_t ToKeyCode(std::string_view text);

}  // namespace settings
