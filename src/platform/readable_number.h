// Numbers written for people and simple tools to read back (the JSON the
// host prints, the settings report): the shortest decimal that reads back
// to the same double, without an exponent for the magnitudes coordinates,
// heights and times have.
#pragma once

#include <string>

#include "platform/platform_api.h"

namespace platform {

// value, finite, as the shortest decimal that reads back to it: plain
// (no exponent) for magnitudes from 1e-5 to 2^53, so that whole values
// there read as integers (400000, not 4e+05), and with an exponent beyond
// (1e+20, 9.9e-06). Zero is "0", negative zero "-0".
TOLVEX_PLATFORM_API std::string ReadableNumber(double value);

}  // namespace platform
