/*
 * Checks that control bytes in a text come out as visible \xNN escapes. PrintableText keeps or
 * escapes the other bytes from 0x80 up according to the NonAscii mode. One test compares chosen
 * texts in both modes, the other sends each byte value through and inspects the output.
 */
#include "platform/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using namespace std::string_literals;

struct Case {
  const char* what;
  std::string text;
  std::string kept;     // NonAscii::kKept
  std::string escaped;  // NonAscii::kEscaped
};

// A backslash is left alone, so an escape cannot be told from the same four characters in the
// input.
TEST(PrintableText, EscapesControlCharactersAndNothingElse) {
  const Case cases[] = {
      {"plain text", "/home/ann/data/", "/home/ann/data/", "/home/ann/data/"},
      {"a colour change", "\x1b[31mred", "\\x1B[31mred", "\\x1B[31mred"},
      {"line breaks, tabs, NUL and DEL", "a\nb\r\tc\0d\x7f"s, "a\\x0Ab\\x0D\\x09c\\x00d\\x7F",
       "a\\x0Ab\\x0D\\x09c\\x00d\\x7F"},
      {"a title change ending in BEL", "\x1b]0;owned\a", "\\x1B]0;owned\\x07", "\\x1B]0;owned\\x07"},
      {"backslashes stay", "C:\\Users\\ann\\", "C:\\Users\\ann\\", "C:\\Users\\ann\\"},
      {"UTF-8 and Windows-1252 text", "Caf\xC3\xA9 12\xBA", "Caf\xC3\xA9 12\xBA", "Caf\\xC3\\xA9 12\\xBA"},
      {"CSI as a UTF-8 C1 control", "\xC2\x9B" "31m", "\\xC2\\x9B31m", "\\xC2\\x9B31m"},
      {"a lead byte at the end", "x\xC2", "x\xC2", "x\\xC2"},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With no mode given, bytes of other characters are kept.
    EXPECT_EQ(PrintableText(c.text), c.kept);
    EXPECT_EQ(PrintableText(c.text, NonAscii::kEscaped), c.escaped);
  }
}

TEST(PrintableText, NoByteOfAnyTextReachesTheTerminalAsAControl) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  // In the run of 256 bytes 0xC2 is followed by 0xC3, so the first and last two-byte C1 controls,
  // U+0080 and U+009F, are added here.
  every += "\xC2\x80\xC2\x9F";
  for (const NonAscii mode : {NonAscii::kKept, NonAscii::kEscaped}) {
    const std::string shown = PrintableText(every, mode);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto byte = static_cast<unsigned char>(shown[i]);
      EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << i;
      if (byte == 0xC2 && i + 1 < shown.size()) {
        const auto next = static_cast<unsigned char>(shown[i + 1]);
        EXPECT_FALSE(next >= 0x80 && next < 0xA0) << i;
      }
      if (mode == NonAscii::kEscaped) {
        EXPECT_LT(byte, 0x80) << i;
      }
    }
  }
}

}  // namespace
}  // namespace platform
