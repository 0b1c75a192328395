// VariantChangeType between the integer types of every width, the single,
// the currency, the date and the decimal: ranges, rounding halves to even,
// exactness beyond a double, the texts both ways, and the by-reference
// forms of each.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "automation/bstr.h"
#include "automation/variant.h"

namespace automation {
namespace {

// Copies the bytes of value to the start of the eight-byte payload and then sets the tag. It works
// for each narrow member because union members share one address, so a value copied to llVal can
// be read back through iVal or fltVal. Nothing checks that T fits vt: Of(VT_I2, ...) needs a
// 16-bit value, which is why the typed helpers below fix both together.
template <class T>
VARIANT Of(VARTYPE vt, T value) {
  VARIANT v{};
  // Eight bytes is the size of llVal, so a larger T would be copied past its end. A DECIMAL is
  // larger and gets its own helper, Dec.
  static_assert(sizeof(T) <= 8);
  std::memcpy(&v.llVal, &value, sizeof value);
  v.vt = vt;
  return v;
}
VARIANT I1(std::int8_t v) { return Of(VT_I1, v); }
VARIANT UI1(std::uint8_t v) { return Of(VT_UI1, v); }
VARIANT I2(std::int16_t v) { return Of(VT_I2, v); }
VARIANT UI2(std::uint16_t v) { return Of(VT_UI2, v); }
VARIANT UI4(std::uint32_t v) { return Of(VT_UI4, v); }
VARIANT I8(std::int64_t v) { return Of(VT_I8, v); }
VARIANT UI8(std::uint64_t v) { return Of(VT_UI8, v); }
VARIANT UInt(std::uint32_t v) { return Of(VT_UINT, v); }
VARIANT R4(float v) { return Of(VT_R4, v); }
// The argument is the raw count that a CY stores, in units of 1/10000: Cy(12345) is 1.2345 and
// Cy(-30000) is -3.
VARIANT Cy(std::int64_t tenThousandths) { return Of(VT_CY, CY{tenThousandths}); }
VARIANT Date(double days) { return Of(VT_DATE, days); }
// Builds the value (hi * 2^64 + lo) / 10^scale, negated on request. Dec(25, 0, 1, true) is -2.5.
// The scale is not checked here, so that a table can pass one beyond 28 and look at the refusal.
VARIANT Dec(std::uint64_t lo, std::uint32_t hi, std::uint8_t scale, bool negative = false) {
  VARIANT v{};
  v.decVal.scale = scale;
  v.decVal.sign = negative ? DECIMAL_NEG : 0;
  v.decVal.Hi32 = hi;
  v.decVal.Lo64 = lo;
  // The tag shares its two bytes with decVal.wReserved. The fields above are set one by one and
  // leave those bytes alone, but assigning a whole DECIMAL after this line would overwrite the
  // tag.
  v.vt = VT_DECIMAL;
  return v;
}
VARIANT Text(const char* utf8) { return VariantBstrFromUtf8(utf8); }

// Writes the stored integer and the scale apart instead of dividing, so a table also pins how the
// value is represented: 1.2345 appears as 12345e-4, and an integer with scale 0 ends in e-0. A
// result with a needless trailing zero, such as 10e-2 for 0.1, would not match 1e-1.
std::string DecimalText(const DECIMAL& d) {
  // Hi32 * 2^64 + Lo64, printed through two halves of 10^19.
  const unsigned __int128 m = (static_cast<unsigned __int128>(d.Hi32) << 64) | d.Lo64;
  // 10^19 is the largest power of ten below 2^64, so both halves fit 64 bits. The largest decimal,
  // 79228162514264337593543950335, splits into 7922816251 and 4264337593543950335.
  const std::uint64_t high = static_cast<std::uint64_t>(m / 10000000000000000000ull);
  const std::uint64_t low = static_cast<std::uint64_t>(m % 10000000000000000000ull);
  char digits[64];
  if (high != 0) {
    // The low half is padded to 19 digits because its leading zeros belong to the number. For
    // 10^19 + 5 the halves are 1 and 5, which would otherwise print as 15.
    std::snprintf(digits, sizeof digits, "%" PRIu64 "%019" PRIu64, high, low);
  } else {
    std::snprintf(digits, sizeof digits, "%" PRIu64, low);
  }
  return std::string(d.sign ? "-" : "") + digits + "e-" + std::to_string(d.scale);
}

// The value a variant holds, as the table writes it.
std::string Describe(const VARIANT& v) {
  char text[64];
  switch (v.vt) {
    case VT_I1: return std::to_string(v.cVal);
    case VT_UI1: return std::to_string(v.bVal);
    case VT_I2: return std::to_string(v.iVal);
    case VT_UI2: return std::to_string(v.uiVal);
    case VT_I4: return std::to_string(v.lVal);
    case VT_UI4: return std::to_string(v.ulVal);
    case VT_INT: return std::to_string(v.intVal);
    case VT_UINT: return std::to_string(v.uintVal);
    case VT_I8: return std::to_string(v.llVal);
    case VT_UI8: return std::to_string(v.ullVal);
    // Nine significant digits tell any two singles apart and seventeen any two doubles, so
    // comparing the texts compares the exact values. A single 0.1 therefore appears as 0.100000001
    // in the tables.
    case VT_R4: std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v.fltVal)); return text;
    case VT_R8: std::snprintf(text, sizeof text, "%.17g", v.dblVal); return text;
    case VT_DATE: std::snprintf(text, sizeof text, "%.17g", v.date); return text;
    // The raw count is printed, not the amount, so no rounding in the test can hide a wrong last
    // place.
    case VT_CY: return std::to_string(v.cyVal.int64) + "e-4";
    case VT_DECIMAL: return DecimalText(v.decVal);
    // VARIANT_TRUE is -1, so a conversion that stored 1 for true would show as a question mark and
    // fail its row.
    case VT_BOOL: return v.boolVal == VARIANT_TRUE ? "TRUE" : v.boolVal == VARIANT_FALSE ? "FALSE" : "?";
    case VT_BSTR: return "\"" + Utf8FromUtf16(BstrView(v.bstrVal)) + "\"";
    // A type without a branch above shows only its number. A row that converts to a new type needs
    // a branch here first, or its value is never compared.
    default: return "vt " + std::to_string(v.vt);
  }
}

// One row of a conversion table. Rows that expect a failure leave value empty, since CheckAll
// compares it only when success is both expected and returned.
struct Case {
  const char* what;
  VARIANT source;  // cleared after the case
  VARTYPE to;
  HRESULT hr;
  std::string value = {};  // as Describe writes it
};

// Converts each source into a fresh variant and compares result code, type and value. The rows
// come by value, and copying a VARIANT copies only the pointer to its text. The vector's copy is
// the one cleared here, so a source built for a table must not be cleared or used again by the
// caller.
void CheckAll(std::vector<Case> cases) {
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new destination for each row starts as VT_EMPTY, which is what lets the failure branch
    // below recognise an untouched dest.
    Variant dest;
    const HRESULT hr = VariantChangeType(&dest, &c.source, 0, c.to);
    EXPECT_EQ(hr, c.hr);
    // When a row expects a failure but the call succeeds, the comparison of hr has already
    // reported it. The value is then skipped, as the row has none to compare with.
    if (hr == S_OK && c.hr == S_OK) {
      EXPECT_EQ(dest.vt, c.to);
      EXPECT_EQ(Describe(dest), c.value);
    } else if (hr != S_OK) {
      EXPECT_EQ(dest.vt, VT_EMPTY) << "a failed conversion leaves dest as it was";
    }
    // Text rows own a BSTR that must be freed. By-reference rows point at the test's own locals,
    // and VariantClear leaves what a VT_BYREF variant points at alone.
    VariantClear(&c.source);
  }
}

constexpr HRESULT kOverflow = DISP_E_OVERFLOW;
constexpr HRESULT kMismatch = DISP_E_TYPEMISMATCH;

// The range is checked after rounding, not before: -0.5 becomes 0 and fits UI1, while -0.6 becomes
// -1 and overflows. Integers and texts must not pass through a double on the way to I8 or UI8,
// because 9007199254740993 is 2^53 + 1 and a double would turn it into 9007199254740992.
TEST(VariantTypes, IntegersOfEveryWidthKeepTheirRanges) {
  // Some rows sit just where a shortcut would show. UI8 2^63 to BOOL has 32 zero low bits, so a
  // test of those alone would say FALSE. The double 18446744073709551616.0 is exactly 2^64, one
  // past the top UI8. I8 -9007199254740993 lies midway between two doubles and goes to the even
  // one, -9007199254740992.
  CheckAll({
      {"a small integer as I2, as scripts send it", I2(7), VT_I4, S_OK, "7"},
      {"I1 to I2 keeps the sign", I1(-1), VT_I2, S_OK, "-1"},
      {"I1 below 0 has no UI1", I1(-128), VT_UI1, kOverflow},
      {"UI1 at its top", UI1(255), VT_I4, S_OK, "255"},
      {"UI1 beyond I1", UI1(200), VT_I1, kOverflow},
      {"UI2 at its top", UI2(65535), VT_INT, S_OK, "65535"},
      {"I4 beyond I2", VariantI4(32768), VT_I2, kOverflow},
      {"I4 at the bottom of I2", VariantI4(-32768), VT_I2, S_OK, "-32768"},
      {"UI4 beyond I4", UI4(4294967295u), VT_I4, kOverflow},
      {"UI4 to I8", UI4(4294967295u), VT_I8, S_OK, "4294967295"},
      {"UINT to I4", UInt(7), VT_I4, S_OK, "7"},
      {"I4 below 0 has no UINT", VariantI4(-1), VT_UINT, kOverflow},
      {"the lowest I8 as text", I8(std::numeric_limits<std::int64_t>::min()), VT_BSTR, S_OK,
       "\"-9223372036854775808\""},
      {"I8 beyond I4", I8(2147483648LL), VT_I4, kOverflow},
      {"I8 to R8", I8(-9007199254740993LL), VT_R8, S_OK, "-9007199254740992"},
      {"the top UI8 as text", UI8(std::numeric_limits<std::uint64_t>::max()), VT_BSTR, S_OK,
       "\"18446744073709551615\""},
      {"UI8 beyond I8", UI8(9223372036854775808ull), VT_I8, kOverflow},
      {"a text past a double's digits, exactly", Text("9007199254740993"), VT_I8, S_OK, "9007199254740993"},
      {"the top UI8 from text", Text("18446744073709551615"), VT_UI8, S_OK, "18446744073709551615"},
      {"one past it", Text("18446744073709551616"), VT_UI8, kOverflow},
      {"a whole part past 128 bits, with a fraction", Text("8888888888888888888888888888888888888888.5"), VT_I4,
       kOverflow},
      {"-0.5 rounds to 0, which UI1 holds", Text("-0.5"), VT_UI1, S_OK, "0"},
      {"-0.6 rounds to -1, which it does not", Text("-0.6"), VT_UI1, kOverflow},
      {"TRUE is -1, in no unsigned type", VariantBool(true), VT_UI1, kOverflow},
      {"TRUE to I2", VariantBool(true), VT_I2, S_OK, "-1"},
      {"an integer to BOOL", UI8(1ull << 63), VT_BOOL, S_OK, "TRUE"},
      {"R8 halves to even for I8", VariantR8(-2.5), VT_I8, S_OK, "-2"},
      {"R8 beyond UI8", VariantR8(18446744073709551616.0), VT_UI8, kOverflow},
      {"NaN has no I2", VariantR8(std::numeric_limits<double>::quiet_NaN()), VT_I2, kOverflow},
  });
}

// A single widens to the double of the same value, 0.10000000149011612, but its text is made from
// seven digits and reads 0.1. The integer 16777217 is 2^24 + 1, midway between two singles, and
// goes to the even 16777216. A finite double beyond the largest single overflows, whereas an
// infinity passes through as itself.
TEST(VariantTypes, SinglesConvertAsSinglesAndHalvesGoToEven) {
  CheckAll({
      {"2.5 to I4", R4(2.5f), VT_I4, S_OK, "2"},
      {"3.5 to I2", R4(3.5f), VT_I2, S_OK, "4"},
      {"-0.5 to I4", R4(-0.5f), VT_I4, S_OK, "0"},
      {"0.1 widens to its own double", R4(0.1f), VT_R8, S_OK, "0.10000000149011612"},
      {"0.1 as text, seven digits", R4(0.1f), VT_BSTR, S_OK, "\"0.1\""},
      {"R8 0.1 to R4", VariantR8(0.1), VT_R4, S_OK, "0.100000001"},
      {"I4 past a single's digits", VariantI4(16777217), VT_R4, S_OK, "16777216"},
      {"a text to R4", Text("3.4e38"), VT_R4, S_OK, "3.39999995e+38"},
      {"beyond the largest single", VariantR8(1e39), VT_R4, kOverflow},
      {"an infinity stays one", VariantR8(std::numeric_limits<double>::infinity()), VT_R4, S_OK, "inf"},
      {"R4 to BOOL", R4(-0.0f), VT_BOOL, S_OK, "FALSE"},
  });
}

// Ties go to the even neighbour in both directions: as counts, 1.23455 is 12345.5 and becomes
// 12346, while 1.23445 is 12344.5 and becomes 12344. Neither literal is exact in binary, so the
// rows expect the tie that the decimal digits spell. Just above a half is no tie, so 2.5001 gives
// 3. The range ends at 2^63 - 1 counts, which 9.3e14 passes with its 9.3e18.
TEST(VariantTypes, CurrencyKeepsFourDecimalsRoundedHalfToEven) {
  CheckAll({
      {"CY as text", Cy(12345), VT_BSTR, S_OK, "\"1.2345\""},
      {"CY without a fraction as text", Cy(-30000), VT_BSTR, S_OK, "\"-3\""},
      {"2.5 to I4", Cy(25000), VT_I4, S_OK, "2"},
      {"3.5 to I4", Cy(35000), VT_I4, S_OK, "4"},
      {"-2.5 to I4", Cy(-25000), VT_I4, S_OK, "-2"},
      {"2.5001 to I4", Cy(25001), VT_I4, S_OK, "3"},
      {"CY to R8", Cy(12345), VT_R8, S_OK, "1.2344999999999999"},
      {"CY to DECIMAL", Cy(12345), VT_DECIMAL, S_OK, "12345e-4"},
      {"R8 to CY, a half to even up", VariantR8(1.23455), VT_CY, S_OK, "12346e-4"},
      {"R8 to CY, a half to even down", VariantR8(1.23445), VT_CY, S_OK, "12344e-4"},
      {"the largest CY from text", Text("922337203685477.5807"), VT_CY, S_OK, "9223372036854775807e-4"},
      {"past it", Text("922337203685477.5808"), VT_CY, kOverflow},
      {"R8 beyond CY", VariantR8(9.3e14), VT_CY, kOverflow},
      {"the top I8 beyond CY", I8(std::numeric_limits<std::int64_t>::max()), VT_CY, kOverflow},
      {"TRUE to CY", VariantBool(true), VT_CY, S_OK, "-10000e-4"},
      {"a text that is no number", Text("1.5 EUR"), VT_CY, kMismatch},
  });
}

// The whole part picks the day and the fraction, without its sign, the time: -1.25 is day -1,
// 12/29/1899, at 6:00 AM, and the text converts back to -1.25. A midnight leaves out the time, and
// day 0 leaves out the date unless it is midnight. A text that names no real date or time is a
// type mismatch, while a real date outside the years 100 to 9999 is an overflow.
TEST(VariantTypes, DatesAreDaysAndTheirTextsAreTheLocalesForms) {
  CheckAll({
      {"noon of 1 January 2000", Date(36526.5), VT_BSTR, S_OK, "\"1/1/2000 12:00:00 PM\""},
      {"day 0 at midnight", Date(0), VT_BSTR, S_OK, "\"12/30/1899\""},
      {"a time alone", Date(0.25), VT_BSTR, S_OK, "\"6:00:00 AM\""},
      {"before day 0 the fraction runs forward", Date(-1.25), VT_BSTR, S_OK, "\"12/29/1899 6:00:00 AM\""},
      {"a date to I4, half to even", Date(2.5), VT_I4, S_OK, "2"},
      {"and up", Date(3.5), VT_I4, S_OK, "4"},
      {"a date to R8", Date(36526.25), VT_R8, S_OK, "36526.25"},
      {"an ISO date", Text("2000-01-01"), VT_DATE, S_OK, "36526"},
      {"a US date and time", Text(" 1/1/2000  12:00 PM "), VT_DATE, S_OK, "36526.5"},
      {"a time alone", Text("13:30"), VT_DATE, S_OK, "0.5625"},
      {"midnight is 12 AM", Text("12/30/1899 12:00:00 am"), VT_DATE, S_OK, "0"},
      {"a day before day 0", Text("1899-12-29 06:00"), VT_DATE, S_OK, "-1.25"},
      {"no such day", Text("2/30/2000"), VT_DATE, kMismatch},
      {"no such hour", Text("25:00"), VT_DATE, kMismatch},
      {"13 PM", Text("13:00 PM"), VT_DATE, kMismatch},
      {"a number is no date text", Text("36526"), VT_DATE, kMismatch},
      {"year 99", Text("1/1/0099"), VT_DATE, kOverflow},
      {"the first day of year 100", VariantR8(-657434), VT_DATE, S_OK, "-657434"},
      {"the day before", VariantR8(-657435), VT_DATE, kOverflow},
      {"past the year 9999", VariantR8(2958466), VT_DATE, kOverflow},
      {"a date past 9999 as text", Date(3e6), VT_BSTR, kOverflow},
      {"TRUE to DATE", VariantBool(true), VT_DATE, S_OK, "-1"},
  });
}

// A value must fit 96 bits and 28 places. Extra places are rounded, so 2.5e-28 becomes 2e-28, but
// a whole part that is too large overflows: 79228162514264337593543950336 is 2^96, one too many.
// Trailing zeros are dropped, so -0.10 is stored as -1e-1. A scale of 29 is an invalid argument,
// not an overflow, and 1e-28 is still TRUE because BOOL asks for nonzero without rounding.
TEST(VariantTypes, DecimalsAreExactToTwentyEightPlaces) {
  // All 64 low bits set; with Hi32 at 0xFFFFFFFF as well this gives 2^96 - 1, the largest decimal.
  const std::uint64_t kAllLow = std::numeric_limits<std::uint64_t>::max();
  CheckAll({
      {"2.5 to I4", Dec(25, 0, 1), VT_I4, S_OK, "2"},
      {"3.5 to I4", Dec(35, 0, 1), VT_I4, S_OK, "4"},
      {"-2.5 to I4", Dec(25, 0, 1, true), VT_I4, S_OK, "-2"},
      {"the largest decimal as text", Dec(kAllLow, 0xFFFFFFFFu, 0), VT_BSTR, S_OK,
       "\"79228162514264337593543950335\""},
      {"the largest decimal to R8", Dec(kAllLow, 0xFFFFFFFFu, 0), VT_R8, S_OK, "7.9228162514264338e+28"},
      {"beyond I8", Dec(kAllLow, 1, 0), VT_I8, kOverflow},
      {"twenty-eight places as text", Dec(0x46BEC9B16E398115ull, 0x27E41B32u, 28), VT_BSTR, S_OK,
       "\"1.2345678901234567890123456789\""},
      {"a decimal to CY rounds half to even", Dec(123455, 0, 5), VT_CY, S_OK, "12346e-4"},
      {"a text to DECIMAL", Text("-0.10"), VT_DECIMAL, S_OK, "-1e-1"},
      {"R8 to DECIMAL, fifteen digits", VariantR8(0.1), VT_DECIMAL, S_OK, "1e-1"},
      {"R4 to DECIMAL, seven digits", R4(0.1f), VT_DECIMAL, S_OK, "1e-1"},
      {"I8 to DECIMAL", I8(-42), VT_DECIMAL, S_OK, "-42e-0"},
      {"R8 beyond a decimal", VariantR8(1e29), VT_DECIMAL, kOverflow},
      {"a text beyond 96 bits", Text("79228162514264337593543950336"), VT_DECIMAL, kOverflow},
      {"places past the 28th round half to even", Text("0.00000000000000000000000000025"), VT_DECIMAL, S_OK,
       "2e-28"},
      {"far too small is zero", Text("1e-40"), VT_DECIMAL, S_OK, "0e-0"},
      {"an infinity has no decimal", VariantR8(std::numeric_limits<double>::infinity()), VT_DECIMAL, kOverflow},
      {"a scale no decimal has", Dec(1, 0, 29), VT_I4, E_INVALIDARG},
      {"a decimal to BOOL", Dec(1, 0, 28), VT_BOOL, S_OK, "TRUE"},
  });
}

// The unsigned values have their top bit set, so reading one with the wrong sign shows: 250 would
// come out as -6 and 60000 as -5536. The values behind I8 and UI8 need more than 32 bits, which
// shows a read that is too narrow.
TEST(VariantTypes, EveryTypeIsReadThroughAReference) {
  std::int8_t i1 = -5;
  std::uint8_t ui1 = 250;
  std::int16_t i2 = -300;
  std::uint16_t ui2 = 60000;
  std::uint32_t ui4 = 4000000000u;
  std::int64_t i8 = -5000000000LL;
  std::uint64_t ui8 = 10000000000000000000ull;
  float r4 = 2.5f;
  CY cy{-12345};
  DATE date = 36526.75;
  // wReserved stays 0 here, so the type has to come from the tag of the referring variant and not
  // from the DECIMAL itself. Scale 2 makes the value 314.15.
  DECIMAL dec{};
  dec.scale = 2;
  dec.Lo64 = 31415;
  SCODE error = E_FAIL;
  VARIANT inner = I2(42);
  // Builds a variant that borrows target, which must have the type vt names and must outlive the
  // CheckAll call. The cast is needed because the bitwise or yields an int.
  auto ref = [](VARTYPE vt, void* target) {
    VARIANT v{};
    v.vt = static_cast<VARTYPE>(VT_BYREF | vt);
    v.byref = target;
    return v;
  };
  CheckAll({
      {"I1", ref(VT_I1, &i1), VT_I4, S_OK, "-5"},
      {"UI1", ref(VT_UI1, &ui1), VT_I4, S_OK, "250"},
      {"I2", ref(VT_I2, &i2), VT_I4, S_OK, "-300"},
      {"UI2", ref(VT_UI2, &ui2), VT_I4, S_OK, "60000"},
      {"UI4", ref(VT_UI4, &ui4), VT_R8, S_OK, "4000000000"},
      {"I8", ref(VT_I8, &i8), VT_BSTR, S_OK, "\"-5000000000\""},
      {"UI8", ref(VT_UI8, &ui8), VT_BSTR, S_OK, "\"10000000000000000000\""},
      {"R4", ref(VT_R4, &r4), VT_I4, S_OK, "2"},
      {"CY", ref(VT_CY, &cy), VT_BSTR, S_OK, "\"-1.2345\""},
      {"DATE", ref(VT_DATE, &date), VT_BSTR, S_OK, "\"1/1/2000 6:00:00 PM\""},
      {"DECIMAL", ref(VT_DECIMAL, &dec), VT_R8, S_OK, "314.14999999999998"},
      {"ERROR", ref(VT_ERROR, &error), VT_I4, S_OK, std::to_string(E_FAIL)},
      {"a VARIANT holding an I2", ref(VT_VARIANT, &inner), VT_R8, S_OK, "42"},
      {"nowhere", ref(VT_UI8, nullptr), VT_I4, E_INVALIDARG},
  });
  // The caller's variables are read, never written.
  EXPECT_EQ(ui8, 10000000000000000000ull);
  EXPECT_EQ(dec.Lo64, 31415u);
}

TEST(VariantTypes, TheDecimalOverlaysTheWholeVariant) {
  // Where the automation layout puts each part, as a C caller fills it.
  EXPECT_EQ(sizeof(VARIANT), 16u);
  // Offset 0 puts the first two bytes of the DECIMAL on the tag, which is why the decimal can use
  // the remaining 14 bytes and the variant stays at 16.
  EXPECT_EQ(offsetof(VARIANT, decVal), 0u);
  EXPECT_EQ(offsetof(DECIMAL, scale), 2u);
  EXPECT_EQ(offsetof(DECIMAL, sign), 3u);
  EXPECT_EQ(offsetof(DECIMAL, Hi32), 4u);
  EXPECT_EQ(offsetof(DECIMAL, Lo64), 8u);
  VARIANT v = Dec(7, 0, 0);
  EXPECT_EQ(v.vt, VT_DECIMAL);
  // The tag read through the decimal's view. Code that copies a DECIMAL into a variant must set vt
  // afterwards, since the copy brings its own wReserved along.
  EXPECT_EQ(v.decVal.wReserved, VT_DECIMAL);
}

}  // namespace
}  // namespace automation
