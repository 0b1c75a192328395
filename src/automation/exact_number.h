// Exact decimal numbers for the coercion of variants. The integers, the
// currency and the decimal are held as one whole mantissa over a power of
// ten, so that rounding (halves to even) and overflow are decided on the
// true value, never on a double that cannot hold it.
//
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "tolvex3d/automation.h"

namespace automation {

// Wide enough for every mantissa a DECIMAL holds (below 2^96) times ten.
using Int128 = __int128;

struct ExactNumber {
  Int128 mantissa = 0;
  int scale = 0;  // 0 to 28: the value is mantissa / 10^scale
};

// The whole number nearest to value, halves to the even one.
Int128 RoundedWhole(const ExactNumber& value);
// value with scale places, rounded half to even when it had more.
ExactNumber Rescaled(const ExactNumber& value, int scale);
double ToDouble(const ExactNumber& value);
// "-12.5": the whole part, and the places after the point without the
// trailing zeros.
std::string ExactText(const ExactNumber& value);

// A whole text as a decimal number ("C" locale): blanks around it, an
// optional sign, digits with an optional point, an optional exponent.
// Places beyond the 28th, and beyond what the 96 bits of a decimal's
// mantissa hold, are rounded half to even. DISP_E_TYPEMISMATCH when the
// text is no such number, DISP_E_OVERFLOW when its whole part does not fit
// in 96 bits.
HRESULT ParseExactNumber(std::u16string_view text, ExactNumber* value);
// A finite double to digits significant digits, as a decimal keeps it;
// DISP_E_OVERFLOW for a NaN, an infinity or a value beyond a decimal.
HRESULT ExactFromDouble(double value, int digits, ExactNumber* out);

// E_INVALIDARG for a decimal whose scale or sign no decimal has.
HRESULT ExactFromDecimal(const DECIMAL& decimal, ExactNumber* out);
// DISP_E_OVERFLOW when the mantissa needs more than 96 bits.
HRESULT DecimalFromExact(const ExactNumber& value, DECIMAL* out);

}  // namespace automation
