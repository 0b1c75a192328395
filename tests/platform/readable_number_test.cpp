#include "platform/readable_number.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Whole values up to 2^53 read as integers and the magnitudes between 1e-5
// and there without an exponent, each in its shortest such form; only
// beyond them an exponent.
TEST(ReadableNumber, IsPlainWherePeopleReadItAndTheShortestThatReadsBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {-0.00390625, "-0.00390625"},
      {400000, "400000"},
      {5000000, "5000000"},
      {-6100000, "-6100000"},
      {1e15, "1000000000000000"},
      {9007199254740992.0, "9007199254740992"},  // 2^53
      {-9007199254740992.0, "-9007199254740992"},
      {1500000000000000.5, "1500000000000000.5"},
      {0.1, "0.1"},
      {1e-5, "0.00001"},
      {-1.2345678901234568e-5, "-0.000012345678901234568"},
      {405123.456789, "405123.456789"},
      {13.726362542697734, "13.726362542697734"},
      {1e20, "1e+20"},
      {9.9e-6, "9.9e-06"},
      {DBL_MAX, "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ReadableNumber(c.value), c.text) << c.value;
}

}  // namespace
