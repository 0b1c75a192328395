/*
 * Compares the JSON text built by AppendJsonString and JsonLine with the exact bytes expected. A
 * JsonLine gathers members in the order of the chained calls, and str() gives the finished object,
 * which Raw can place inside another. Doubles are also parsed back out of the line, since what
 * counts there is the value and not its spelling.
 */
#include "host/cli/json_lines.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct EscapeCase {
  std::string text;
  std::string json;
};

TEST(JsonString, EscapesWhatJsonRequiresAndPassesTheRest) {
  const EscapeCase cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\Data\\", R"("C:\\Data\\")"},
      {"a\r\nb\tc\nd", R"("a\r\nb\tc\nd")"},
      {std::string("\x00\x01\x08\x0c\x1f", 5), R"("\u0000\u0001\u0008\u000c\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"47\xC2\xBA N, caf\xC3\xA9, \xE2\x82\xAC", "\"47\xC2\xBA N, caf\xC3\xA9, \xE2\x82\xAC\""},
      {"/", R"("/")"},
  };
  for (const EscapeCase& c : cases) {
    std::string out;
    host::AppendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

TEST(JsonLine, WritesMembersInOrderOnOneLine) {
  EXPECT_EQ(host::JsonLine().str(), "{}");
  EXPECT_EQ(host::JsonLine()
                .Text("call", "end_route")
                .Integer("value", -2147483648LL)
                .Number("x", 0.5)
                .Text("text", "two\nlines")
                .str(),
            R"({"call":"end_route","value":-2147483648,"x":0.5,"text":"two\nlines"})");
  EXPECT_EQ(host::JsonLine().Text("a\"b", "").str(), R"({"a\"b":""})");
  EXPECT_EQ(host::JsonLine()
                .Bool("yes", true)
                .Bool("no", false)
                .Null("none")
                .Raw("out", host::JsonLine().Number("h", 2.5).str())
                .str(),
            R"({"yes":true,"no":false,"none":null,"out":{"h":2.5}})");
}

TEST(JsonLine, NumbersReadBackToTheSameDouble) {
  const double values[] = {0.0,     -0.0,   1.0,     -0.00390625, 0.1,      1.0 / 3.0, 8388607.99609375,
                           -8388608, 1e21,  1e-7,    5e-324,      DBL_MAX,  -DBL_MIN,  123456.78125,
                           1e-5,     1e15,  2e15 / 3, 9007199254740993.0, -1.2345678901234567e-5, 400000};
  for (const double value : values) {
    const std::string line = host::JsonLine().Number("x", value).str();
    ASSERT_EQ(line.rfind("{\"x\":", 0), 0u) << line;
    // Cuts off the five characters before the number and the closing brace: a line of 9 characters
    // holding 0.5 leaves 3.
    const std::string number = line.substr(5, line.size() - 6);
    char* end = nullptr;
    const double back = std::strtod(number.c_str(), &end);
    EXPECT_EQ(*end, '\0') << number;
    // Compares bits because 0.0 == -0.0 would hide a lost sign.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << number << " for " << value;
  }
  // Reading back would also accept 4e+05, so the plain spelling is checked on its own.
  EXPECT_EQ(host::JsonLine().Number("west", 400000).Number("cell", 0.5).str(), R"({"west":400000,"cell":0.5})");
}

// JSON has no spelling for NaN or infinity; the member stays, with null as its value.
TEST(JsonLine, NumbersJsonCannotHoldAreNull) {
  EXPECT_EQ(host::JsonLine().Number("x", std::numeric_limits<double>::quiet_NaN()).str(), R"({"x":null})");
  EXPECT_EQ(host::JsonLine().Number("x", -HUGE_VAL).str(), R"({"x":null})");
}

}  // namespace
