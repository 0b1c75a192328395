/*
 * Reads, rounds and converts decimal numbers held as a 128-bit whole mantissa over a power of ten.
 * Text goes through Scan, which gathers digits and an exponent, and then Build, which fits them
 * into 96 bits and at most 28 places. A double takes the same path after being printed as text,
 * while a DECIMAL is unpacked directly. Rounding works on whole digits, halves to even, and the
 * functions share no state.
 */
#include "automation/exact_number.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace automation {

namespace {

constexpr int kMaxScale = 28;
constexpr Int128 kDecimalLimit = static_cast<Int128>(1) << 96;  // mantissas stay below

// Fits 128 bits for n up to 38, as 10^38 is below 2^127.
Int128 PowerOfTen(int n) {
  Int128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// m / divisor, rounded half to even; divisor > 0.
Int128 DivideRounded(Int128 m, Int128 divisor) {
  Int128 quotient = m / divisor;
  const Int128 remainder = m % divisor;
  const Int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
  // The quotient was cut towards zero, so rounding moves it away from zero. -7 / 2 gives -3 with
  // remainder -1, a tie on an odd quotient, and becomes -4; -5 / 2 stays at -2.
  if (twice > divisor || (twice == divisor && quotient % 2 != 0)) quotient += m < 0 ? -1 : 1;
  return quotient;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// A decimal text as its significant digits (no leading zeros) and the
// power of ten of the last one.
struct Scanned {
  // "0012.50" is scanned as digits "1250" with exponent -2, and "0.05" as "5" with exponent -2.
  bool negative = false;
  std::string digits;
  long long exponent = 0;
};

bool Scan(std::u16string_view text, Scanned* out) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) out->negative = text[i++] == u'-';
  // Counts the digits read, leading zeros too, which digits leaves out. So "0", "5." and ".5" are
  // numbers, while "." and an empty text are not.
  std::size_t mantissa = 0;
  auto digits = [&](bool fraction) {
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++mantissa) {
      if (!out->digits.empty() || text[i] != u'0') out->digits += static_cast<char>(text[i]);
      if (fraction) --out->exponent;
    }
  };
  digits(false);
  if (i < text.size() && text[i] == u'.') {
    ++i;
    digits(true);
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    const std::size_t start = i;
    long long exponent = 0;
    // The cap keeps a long exponent from overflowing and is still far outside what Build can
    // represent.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
      exponent = std::min(exponent * 10 + (text[i] - u'0'), 1000000000LL);
    if (i == start) return false;
    out->exponent += negative ? -exponent : exponent;
  }
  // Anything left over, as in "12x" or "1 2", makes the whole text no number.
  return i == text.size();
}

// digits without their last drop ones, rounded half to even on them.
Int128 RoundedDigits(const std::string& digits, std::size_t drop) {
  // When drop exceeds the number of digits, nothing is kept and the result is 0: the value is
  // below a tenth of the last place. When they are equal, the first digit still decides, so "6"
  // with drop 1 gives 1 and "5" gives 0.
  const std::size_t kept = digits.size() > drop ? digits.size() - drop : 0;
  Int128 m = 0;
  for (std::size_t i = 0; i < kept; ++i) m = m * 10 + (digits[i] - '0');
  if (drop == 0) return m;
  // The first dropped digit, and whether any after it is not zero.
  const char first = drop <= digits.size() ? digits[kept] : '0';
  const bool sticky = drop <= digits.size() && digits.find_first_not_of('0', kept + 1) != std::string::npos;
  if (first > '5' || (first == '5' && (sticky || m % 2 != 0))) ++m;
  return m;
}

HRESULT Build(const Scanned& s, ExactNumber* out) {
  std::string digits = s.digits;
  long long exponent = s.exponent;
  // Trailing zeros only lengthen the mantissa.
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  ExactNumber value;
  // Zero in any spelling, "-0.00" included, becomes mantissa 0 with scale 0 and no sign.
  if (digits.empty()) {
    *out = value;
    return S_OK;
  }
  const auto length = static_cast<long long>(digits.size());
  if (exponent >= 0) {
    // 29 digits are the most 96 bits hold.
    if (length + exponent > 29) return DISP_E_OVERFLOW;
    value.mantissa = RoundedDigits(digits, 0) * PowerOfTen(static_cast<int>(exponent));
  } else {
    long long scale = -exponent;
    // The start is the smallest drop that leaves at most 28 places and 29 digits. It is capped at
    // scale because digits of the whole part may not be rounded away.
    long long drop = std::max(0LL, scale - kMaxScale);
    drop = std::max(drop, length - 29);
    drop = std::min(drop, scale);
    // A whole part of more than 29 digits is beyond 96 bits (and beyond
    // the 128 bits the digits are gathered in).
    if (length - drop > 29) return DISP_E_OVERFLOW;
    // Some 29-digit numbers exceed 2^96, about 7.9e28, so one more place may have to go.
    // 9.9999999999999999999999999999 (28 places) is too large as it stands; with drop 1 it rounds
    // to 10^28 at scale 27, which is 10. Each pass rounds the original digits again, because
    // rounding a rounded value could go the wrong way.
    for (;; ++drop) {
      value.mantissa = RoundedDigits(digits, static_cast<std::size_t>(drop));
      value.scale = static_cast<int>(scale - drop);
      if (value.mantissa < kDecimalLimit || value.scale == 0) break;
    }
  }
  if (value.mantissa >= kDecimalLimit) return DISP_E_OVERFLOW;
  if (value.mantissa == 0) value.scale = 0;  // too small to tell from zero
  if (s.negative) value.mantissa = -value.mantissa;
  *out = value;
  return S_OK;
}

}  // namespace

Int128 RoundedWhole(const ExactNumber& value) {
  return value.scale == 0 ? value.mantissa : DivideRounded(value.mantissa, PowerOfTen(value.scale));
}

// 1.25 (125, scale 2) becomes 12500 at scale 4, and 12 at scale 1, the tie going to the even
// digit. The caller must see that a widened mantissa stays within 128 bits.
ExactNumber Rescaled(const ExactNumber& value, int scale) {
  if (scale >= value.scale) return {value.mantissa * PowerOfTen(scale - value.scale), scale};
  return {DivideRounded(value.mantissa, PowerOfTen(value.scale - scale)), scale};
}

double ToDouble(const ExactNumber& value) {
  return static_cast<double>(static_cast<long double>(value.mantissa) /
                             static_cast<long double>(PowerOfTen(value.scale)));
}

std::string ExactText(const ExactNumber& value) {
  Int128 m = value.mantissa < 0 ? -value.mantissa : value.mantissa;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  // Pads with zeros until one digit stands before the point: mantissa 5 with scale 3 becomes
  // "0005", split into "0" and "005", and so "0.005".
  if (digits.size() <= static_cast<std::size_t>(value.scale))
    digits.insert(0, static_cast<std::size_t>(value.scale) + 1 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(value.scale));
  std::string places = digits.substr(whole.size());
  while (!places.empty() && places.back() == '0') places.pop_back();
  std::string text = value.mantissa < 0 ? "-" : "";
  text += whole;
  if (!places.empty()) text += "." + places;
  return text;
}

HRESULT ParseExactNumber(std::u16string_view text, ExactNumber* value) {
  Scanned scanned;
  if (!Scan(text, &scanned)) return DISP_E_TYPEMISMATCH;
  return Build(scanned, value);
}

HRESULT ExactFromDouble(double value, int digits, ExactNumber* out) {
  if (!std::isfinite(value)) return DISP_E_OVERFLOW;
  char text[64];
  // The first digit stands before the point, hence digits - 1. With 15 digits, 0.1 prints as
  // 1.00000000000000e-01, and Build strips the zeros to mantissa 1, scale 1. digits must be small
  // enough for the text to fit the buffer, or the exponent would be cut off.
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  std::u16string wide;
  for (const char* c = text; *c; ++c) wide += static_cast<char16_t>(*c);
  return ParseExactNumber(wide, out);
}

HRESULT ExactFromDecimal(const DECIMAL& decimal, ExactNumber* out) {
  if (decimal.scale > kMaxScale || (decimal.sign != 0 && decimal.sign != DECIMAL_NEG)) return E_INVALIDARG;
  const Int128 m = (static_cast<Int128>(decimal.Hi32) << 64) | static_cast<Int128>(decimal.Lo64);
  *out = {decimal.sign == DECIMAL_NEG ? -m : m, decimal.scale};
  return S_OK;
}

HRESULT DecimalFromExact(const ExactNumber& value, DECIMAL* out) {
  const Int128 m = value.mantissa < 0 ? -value.mantissa : value.mantissa;
  // Checked before out is touched, so a failure leaves the caller's decimal as it was.
  if (m >= kDecimalLimit || value.scale < 0 || value.scale > kMaxScale) return DISP_E_OVERFLOW;
  *out = DECIMAL{};
  out->scale = static_cast<std::uint8_t>(value.scale);
  out->sign = value.mantissa < 0 ? static_cast<std::uint8_t>(DECIMAL_NEG) : std::uint8_t{0};
  out->Hi32 = static_cast<std::uint32_t>(m >> 64);
  out->Lo64 = static_cast<std::uint64_t>(m);
  return S_OK;
}

}  // namespace automation
