/*
 * Pins down what the text of an INI value becomes as a real, a whole number, a flag or a key code.
 * The conversions report no error: a number is read from the start of the text as far as it goes,
 * and text without one gives 0 or off. Each table row pairs a text with its exact result. Failures
 * print the text, in quotes for the tables, so that empty and blank input can be told apart.
 */
#include "settings/value_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using settings::ToFlag;
using settings::ToKeyCode;
using settings::ToReal;
using settings::ToWhole;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct RealCase {
  const char* text;
  double expected;
};

TEST(ValueConversion, RealReadsAsAtofOverDecimalNumbers) {
  // An incomplete exponent is dropped, so 1e+ gives 1. Hexadecimal, inf and nan, which strtod
  // would accept, are not read here: 0x10 stops at the x and gives 0.
  const RealCase cases[] = {
      {"12.5", 12.5},   {"-3.25", -3.25}, {"+4", 4},        {"  7", 7},         {"\t8", 8},
      {".5", 0.5},      {"5.", 5},        {"-.5", -0.5},    {"1e3", 1000},      {"2.5E-1", 0.25},
      {"1e", 1},        {"1e+", 1},       {"2.5x", 2.5},    {"1,5", 1},         {"3 4", 3},
      {"abc", 0},       {"", 0},          {"-", 0},         {".", 0},           {"e5", 0},
      {"0x10", 0},      {"inf", 0},       {"nan", 0},       {"infinity", 0},    {"1e999", kInf},
      {"-1e999", -kInf}, {"1e-999", 0},   {"00012", 12},    {"-0.0001", -0.0001},
  };
  for (const RealCase& c : cases) EXPECT_EQ(ToReal(c.text), c.expected) << '"' << c.text << '"';
}

struct WholeCase {
  const char* text;
  std::int32_t expected;
};

TEST(ValueConversion, WholeReadsAsAtolAndSaturatesAt32Bits) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Reading stops at the decimal point, so -2.9 gives -2 and not -3. Saturation goes by value and
  // not by length: 2147483648, one over the maximum, gives the maximum, while the long row of
  // zeros before 42 still gives 42.
  const WholeCase cases[] = {
      {"42", 42},
      {"-42", -42},
      {"+7", 7},
      {"  9", 9},
      {"2.5", 2},
      {"-2.9", -2},
      {"1e3", 1},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"0x1F", 0},
      {"2147483647", kMax},
      {"2147483648", kMax},
      {"-2147483648", kMin},
      {"-2147483649", kMin},
      {"99999999999999999999999999999", kMax},
      {"-99999999999999999999999999999", kMin},
      {"0000000000000000000000000042", 42},
  };
  for (const WholeCase& c : cases) EXPECT_EQ(ToWhole(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ValueConversion, FlagIsOnForAnyNonZeroNumberAndOffForWords) {
  for (const char* on : {"1", "2", "-1", "007", "1 and more"}) EXPECT_TRUE(ToFlag(on)) << on;
  // 0.5 is off because its whole part, 0, decides.
  for (const char* off : {"0", "", "true", "yes", "on", "TRUE", "0.5", "-0"}) EXPECT_FALSE(ToFlag(off)) << off;
}

struct KeyCase {
  std::string text;
  // Signed, so bytes from 0x80 up turn negative: 0x80 is 128 - 256 = -128.
  std::int8_t expected;
};

TEST(ValueConversion, KeyCodeIsTheSpaceBarOrTheFirstCharacterAsWritten) {
  const KeyCase cases[] = {
      {"W", 87},
      {"w", 119},  // another key than W: letters are not upper-cased
      {"WX", 87},
      {"1", 49},
      {"%SPACE", 32},
      {"%space", 32},
      {"%SpAcE", 32},
      {"%SPACEBAR", 37},  // not the space name: its first character, '%'
      {"%SPAC", 37},
      {"%", 37},
      {"", 0},
      {"\xE9", -23},  // a signed byte: above 127 gives a negative code
      {"\x80", -128},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(ToKeyCode(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
