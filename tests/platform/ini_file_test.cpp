/*
 * Pins down how settings are read from an INI file through the Windows-style calls for one value
 * and for the list of section names, and through a string-returning wrapper. Most checks are
 * tables: a case's text is written to one settings file, the call is made, and the returned length
 * is compared along with the buffer. Buffers are mostly filled with '#' beforehand, so bytes that
 * were not written, or were written past the end, can be told from real output. The last test
 * repeats the buffer rules on random input.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace platform {
namespace {

using namespace std::string_literals;

class IniFileTest : public ::testing::Test {
 protected:
  // The name is fixed, so a second call replaces the file of the first and a path returned earlier
  // then leads to the new text.
  std::string Write(const std::string& text) { return folder_.Write("settings.ini", text); }

  TempFolder folder_;
};

// The default is a plain pointer and not a std::string so that a case can pass null, which has to
// read as empty.
struct ReadCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  const char* defaultText;
  std::string expected;
};

// Lookup ignores case but otherwise needs the whole name, blanks inside the brackets included. It
// stops at the first section that matches: with [S], [T], [s] in a file, keys under [s] are not
// found, even when [S] lacks them.
TEST_F(IniFileTest, ReadsValuesAsGetPrivateProfileStringDoes) {
  // Blanks around a value go first, then one matching pair of quotes. So K= " a b " is trimmed to
  // " a b " with its quotes, and gives a b with the inner blanks kept. A default is treated
  // differently: it loses trailing blanks but keeps leading ones.
  const ReadCase cases[] = {
      {"plain value", "[S]\nK=v\n", "S", "K", "d", "v"},
      {"section name in another case", "[Display Settings]\nK=v\n", "DISPLAY settings", "K", "d", "v"},
      {"key name in another case", "[S]\nMaxTextureMemory=64\n", "S", "maxtexturememory", "d", "64"},
      {"missing key gives the default", "[S]\nOther=v\n", "S", "K", "dflt", "dflt"},
      {"missing section gives the default", "[T]\nK=v\n", "S", "K", "dflt", "dflt"},
      {"empty file gives the default", "", "S", "K", "dflt", "dflt"},
      {"empty value reads as empty", "[S]\nK=\n", "S", "K", "dflt", ""},
      {"blank value reads as empty", "[S]\nK=  \t \n", "S", "K", "dflt", ""},
      {"blanks around the name and value are dropped", "[S]\n  \tK \t=  v w \t\n", "S", "K", "d", "v w"},
      {"inner blanks are kept", "[S]\nK=a  b\tc\n", "S", "K", "d", "a  b\tc"},
      {"blanks inside the brackets belong to the name", "[  S \t]\nK=v\n", "S", "K", "d", "d"},
      {"a name with its blanks is found", "[  S \t]\nK=v\n", "  s \t", "K", "d", "v"},
      {"a trailing blank inside the brackets counts", "[Display Settings - ]\nK=v\n", "Display Settings - ", "K",
       "d", "v"},
      {"a name without the trailing blank is another", "[Display Settings - ]\nK=v\n", "Display Settings -", "K",
       "d", "d"},
      {"a lookup name with a blank the file lacks is another", "[Display Settings -]\nK=v\n", "Display Settings - ",
       "K", "d", "d"},
      {"indented section line", "  [S]\nK=v\n", "S", "K", "d", "v"},
      {"text after the section's bracket is ignored", "[S] ; note\nK=v\n", "S", "K", "d", "v"},
      {"CR LF line ends", "[S]\r\nA=1\r\nK=v\r\n", "S", "K", "d", "v"},
      {"last line without a line end", "[S]\nK=v", "S", "K", "d", "v"},
      {"the first '=' splits name and value", "[S]\nK=a=b\n", "S", "K", "d", "a=b"},
      {"a ';' inside a value is kept", "[S]\nK=v ; not a comment\n", "S", "K", "d", "v ; not a comment"},
      {"double quotes around a value are dropped", "[S]\nK=\"quoted\"\n", "S", "K", "d", "quoted"},
      {"single quotes around a value are dropped", "[S]\nK='quoted'\n", "S", "K", "d", "quoted"},
      {"blanks inside quotes are kept", "[S]\nK= \" a b \" \n", "S", "K", "d", " a b "},
      {"empty quotes read as empty", "[S]\nK=\"\"\n", "S", "K", "d", ""},
      {"only one pair of quotes is dropped", "[S]\nK=\"\"x\"\"\n", "S", "K", "d", "\"x\""},
      {"quotes that do not match stay", "[S]\nK=\"abc'\n", "S", "K", "d", "\"abc'"},
      {"an opening quote alone stays", "[S]\nK=\"abc\n", "S", "K", "d", "\"abc"},
      {"a single quote character stays", "[S]\nK=\"\n", "S", "K", "d", "\""},
      {"a quote inside the value stays", "[S]\nK=a\"b\"\n", "S", "K", "d", "a\"b\""},
      {"the first of two equal keys wins", "[S]\nK=first\nk=second\n", "S", "K", "d", "first"},
      {"a repeated section is not read again", "[S]\nK=first\n[T]\n[s]\nK=second\n", "S", "K", "d", "first"},
      {"a key only in a repeated section is not found", "[S]\nA=1\n[s]\nK=second\n", "S", "K", "d", "d"},
      {"a commented-out key is no key", "[S]\n;K=old\n", "S", "K", "d", "d"},
      {"an indented comment is no key", "[S]\n  ; K=old\nK=new\n", "S", "K", "d", "new"},
      {"a commented-out section is no section", ";[S]\nK=v\n", "S", "K", "d", "d"},
      {"a line without '=' is no key", "[S]\nK\nK2=v\n", "S", "K", "d", "d"},
      {"keys above the first section belong to none", "K=top\n[S]\nA=1\n", "S", "K", "d", "d"},
      {"keys of the next section are not the section's", "[S]\nA=1\n[T]\nK=v\n", "S", "K", "d", "d"},
      {"section names must match whole", "[Keys2]\nK=v\n[Key]\nK=w\n", "Keys", "K", "d", "d"},
      {"key names must match whole", "[S]\nKey2=v\nKe=w\n", "S", "Key", "d", "d"},
      {"the later section of the name is found", "[T]\nK=t\n[S]\nK=s\n", "S", "K", "d", "s"},
      {"trailing blanks of the default are dropped", "[S]\n", "S", "K", "dflt \t ", "dflt"},
      {"leading blanks of the default are kept", "[S]\n", "S", "K", "  dflt", "  dflt"},
      {"a null default reads as empty", "[S]\n", "S", "K", nullptr, ""},
      {"a found value ignores the default", "[S]\nK=v\n", "S", "K", "something else", "v"},
      {"Windows-1252 bytes pass through", "[S]\nK=12\xBA 30'\n", "S", "K", "d", "12\xBA 30'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.file);
    char buffer[64];
    // With no zero bytes in the buffer to begin with, the end of the string has to come from the
    // call itself.
    std::memset(buffer, '#', sizeof buffer);
    const std::uint32_t length = GetPrivateProfileStringA(c.section, c.key, c.defaultText, buffer, sizeof buffer,
                                                          path.c_str());
    // The returned length leaves out the terminating 0, so the value "v" gives 1.
    EXPECT_EQ(length, c.expected.size());
    EXPECT_EQ(std::string(buffer), c.expected);
  }
}

TEST_F(IniFileTest, MissingOrUnreadableFileGivesTheDefault) {
  char buffer[16];
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "dflt", buffer, sizeof buffer, folder_.PathOf("none.ini").c_str()),
            4u);
  EXPECT_STREQ(buffer, "dflt");
  // A folder can be named as the path but has no text to read; it must act like a missing file and
  // not raise an error.
  EXPECT_EQ(ReadProfileString("S", "K", "dflt", folder_.path()), "dflt");
  EXPECT_EQ(ReadProfileString("S", "K", "dflt", ""), "dflt");
}

TEST_F(IniFileTest, TheFileIsReadAfreshAtEveryCall) {
  const std::string path = Write("[S]\nK=1\n");
  EXPECT_EQ(ReadProfileString("S", "K", "d", path), "1");
  // The new text has the same length and follows at once, so a cache that went by file size or a
  // coarse time stamp would still answer "1".
  Write("[S]\nK=2\n");
  EXPECT_EQ(ReadProfileString("S", "K", "d", path), "2");
  Write("[S]\n");
  EXPECT_EQ(ReadProfileString("S", "K", "d", path), "d");
}

struct BufferCase {
  const char* name;
  std::uint32_t bufferSize;
  std::string value;  // what the file holds, or the default when the key is missing
  bool inFile;
  std::string expected;
};

TEST_F(IniFileTest, TextsLongerThanTheBufferAreCutToBufferSizeMinusOne) {
  // The size includes the terminating 0. The six characters of "abcdef" fit in 7; with 6 the call
  // stores "abcde" and returns 5, the length after the cut and not the length needed.
  const BufferCase cases[] = {
      {"value shorter than the buffer", 8, "abcdef", true, "abcdef"},
      {"value that exactly fits", 7, "abcdef", true, "abcdef"},
      {"value one too long", 6, "abcdef", true, "abcde"},
      {"value much too long", 3, "abcdef", true, "ab"},
      {"buffer for the 0 alone", 1, "abcdef", true, ""},
      {"default cut as well", 4, "dflt-long", false, "dfl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.inFile ? "[S]\nK=" + c.value + "\n" : "[S]\n");
    // Four extra bytes lie behind the size told to the call, so an overrun lands in memory the
    // test owns and can inspect.
    std::vector<char> buffer(c.bufferSize + 4, '#');
    const std::uint32_t length =
        GetPrivateProfileStringA("S", "K", c.inFile ? "" : c.value.c_str(), buffer.data(), c.bufferSize, path.c_str());
    EXPECT_EQ(length, c.expected.size());
    EXPECT_EQ(std::string(buffer.data()), c.expected);
    // Nothing is written past the buffer.
    EXPECT_EQ(std::string(buffer.data() + c.bufferSize, 4), "####");
  }
}

TEST_F(IniFileTest, ZeroBufferSizeWritesNothing) {
  const std::string path = Write("[S]\nK=v\n");
  char buffer[4] = {'#', '#', '#', '#'};
  // With size 0 there is no room even for the terminator, so the buffer must stay as it was. Size
  // 1 differs: there the 0 is written.
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "d", buffer, 0, path.c_str()), 0u);
  EXPECT_EQ(buffer[0], '#');
}

TEST_F(IniFileTest, ProfileStringReadsAtMost1022Characters) {
  const std::string longValue(2000, 'x');
  // The overlong line comes before Fit, so reading must carry on correctly at the line after it.
  // Fit has exactly 1022 characters and comes back whole, while 2000 are cut to 1022. The
  // 1500-character default meets the same limit.
  const std::string path = Write("[S]\nLong=" + longValue + "\nFit=" + std::string(1022, 'y') + "\n");
  EXPECT_EQ(ReadProfileString("S", "Long", "d", path), std::string(1022, 'x'));
  EXPECT_EQ(ReadProfileString("S", "Fit", "d", path), std::string(1022, 'y'));
  EXPECT_EQ(ReadProfileString("S", "Missing", std::string(1500, 'z'), path), std::string(1022, 'z'));
}

TEST_F(IniFileTest, QuotesAreDroppedBeforeTheValueIsCut) {
  // Cutting first would leave "ab with its opening quote, which has no partner any more and would
  // stay. Dropping the quotes first gives abc, the three characters that fit in a buffer of 4.
  const std::string path = Write("[S]\nK=\"abcdef\"\n");
  char buffer[4];
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", buffer, sizeof buffer, path.c_str()), 3u);
  EXPECT_STREQ(buffer, "abc");
}

// The section-name list as the caller sees it: names up to the empty one.
std::vector<std::string> SplitList(const char* buffer) {
  std::vector<std::string> names;
  // Each step skips a name and its 0: for AB, 0, CD, 0, 0 the pointer goes from offset 0 to 3 to 6
  // and stops at the empty name. The list must end in that extra 0, or the walk would leave the
  // buffer.
  for (const char* p = buffer; *p != '\0'; p += std::strlen(p) + 1) names.emplace_back(p);
  return names;
}

struct NamesCase {
  const char* name;
  std::string file;
  std::vector<std::string> expected;
};

// Repeated names are matched without regard to case and keep the spelling and place of the first,
// so [Map], [Other], [MAP] lists Map and Other.
TEST_F(IniFileTest, SectionNamesAreListedInFileOrder) {
  const NamesCase cases[] = {
      {"three sections", "[Keys]\nA=1\n[Display Settings - x]\n[Map]\n", {"Keys", "Display Settings - x", "Map"}},
      {"no sections", "A=1\n", {}},
      {"empty file", "", {}},
      {"blanks inside the brackets kept, CR LF", " [ One ]\r\n[Two]\t\r\n", {" One ", "Two"}},
      {"a name ending in a blank", "[Display Settings - ]\n[Display Settings -]\n",
       {"Display Settings - ", "Display Settings -"}},
      {"a repeated name is listed once, as first written", "[Map]\n[Other]\n[MAP]\n", {"Map", "Other"}},
      {"an empty name is left out", "[A]\n[]\n[B]\n", {"A", "B"}},
      {"commented-out sections are left out", "[A]\n;[B]\n", {"A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.file);
    std::vector<char> buffer(256, '#');
    const std::uint32_t length = GetPrivateProfileSectionNamesA(buffer.data(), 256, path.c_str());
    std::size_t expectedLength = 0;
    // The length counts every name with its own 0 but not the list's final 0. Map and Other give 4
    // + 6 = 10, and the final 0 is at index 10.
    for (const auto& n : c.expected) expectedLength += n.size() + 1;
    EXPECT_EQ(length, expectedLength);
    EXPECT_EQ(SplitList(buffer.data()), c.expected);
    // Each name ends in a 0 and the list in one more.
    EXPECT_EQ(buffer[length], '\0');
    // An empty list has no name ending to look at, and length - 1 would wrap around in unsigned
    // arithmetic.
    if (length > 0) {
      EXPECT_EQ(buffer[length - 1], '\0');
    }
  }
}

TEST_F(IniFileTest, MissingFileGivesAnEmptySectionList) {
  char buffer[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer, sizeof buffer, folder_.PathOf("none.ini").c_str()), 0u);
  // An empty list is still terminated, so a caller can walk it without looking at the returned
  // length first.
  EXPECT_EQ(buffer[0], '\0');
}

struct TooSmallCase {
  std::uint32_t bufferSize;
  std::uint32_t expectedResult;
  std::string expectedBytes;  // the whole buffer after the call
};

TEST_F(IniFileTest, SectionListThatDoesNotFitReportsBufferSizeMinusTwo) {
  // "AB\0CD\0" needs 7 characters with the list's final 0.
  const std::string path = Write("[AB]\n[CD]\n");
  // Size 6 keeps four characters, AB, 0, C, then two zeros, and returns 4. Size 8 also returns
  // size minus 2, although the list fits and the last byte is untouched, so a caller that retries
  // on that result merely makes one extra call. The s suffix keeps the zeros inside the expected
  // texts, which a plain literal would end at.
  const TooSmallCase cases[] = {
      {8, 6, "AB\0CD\0\0#"s},
      {7, 6, "AB\0CD\0\0"s},
      {6, 4, "AB\0C\0\0"s},
      {5, 3, "AB\0\0\0"s},
      {4, 2, "AB\0\0"s},
      {3, 1, "A\0\0"s},
      {2, 0, "\0\0"s},
      {1, 0, "\0"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    std::string buffer(c.bufferSize, '#');
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer.data(), c.bufferSize, path.c_str()), c.expectedResult);
    EXPECT_EQ(buffer, c.expectedBytes);
  }
  char untouched = '#';
  // Size 0 must leave the buffer alone, unlike size 1, which gets a single 0.
  EXPECT_EQ(GetPrivateProfileSectionNamesA(&untouched, 0, path.c_str()), 0u);
  EXPECT_EQ(untouched, '#');
}

TEST_F(IniFileTest, ADoublingCallerGetsSectionListsLongerThan1022Characters) {
  std::string file;
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    names.push_back("Display Settings - region " + std::to_string(i));
    file += "[" + names.back() + "]\nKey=1\n";
  }
  const std::string path = Write(file);
  // The 60 names take 10 * 27 + 50 * 28 = 1670 characters and 60 terminators, 1730 in all. The
  // first call therefore returns 1021, the sign of a cut list; after one doubling to 2046 the list
  // fits and the loop ends.
  std::uint32_t size = 1023;
  std::vector<char> buffer(size);
  std::uint32_t length = GetPrivateProfileSectionNamesA(buffer.data(), size, path.c_str());
  EXPECT_EQ(length, size - 2);
  while (length == size - 2) {
    size *= 2;
    buffer.assign(size, '#');
    length = GetPrivateProfileSectionNamesA(buffer.data(), size, path.c_str());
  }
  EXPECT_GT(length, 1022u);
  EXPECT_EQ(SplitList(buffer.data()), names);
}

TEST_F(IniFileTest, RandomBytesKeepTheBufferContracts) {
  const std::string alphabet = "[]=;\"' \t\r\n\x1A\xBA" "SKsk";
  // The fixed seed makes the same texts come up in every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const std::size_t length = random() % 200;
    for (std::size_t i = 0; i < length; ++i) {
      // Every third round draws from all 256 byte values, zeros included. The others use only
      // characters that matter to the format and the letters of the names looked up, which makes
      // sections, keys and quotes far more likely.
      text.push_back(round % 3 == 0 ? static_cast<char>(random() & 0xFF) : alphabet[random() % alphabet.size()]);
    }
    const std::string path = Write(text);
    for (const std::uint32_t size : {1u, 2u, 3u, 8u, 64u}) {
      std::vector<char> buffer(size + 1, '#');
      const std::uint32_t read = GetPrivateProfileStringA("S", "K", "d", buffer.data(), size, path.c_str());
      // An assertion and not an expectation, because the result is used as an index on the next
      // line.
      ASSERT_LT(read, size);
      EXPECT_EQ(buffer[read], '\0');
      EXPECT_EQ(buffer[size], '#');

      buffer.assign(size + 1, '#');
      const std::uint32_t listed = GetPrivateProfileSectionNamesA(buffer.data(), size, path.c_str());
      // For size 1, size minus 2 would wrap around to a huge unsigned number; this catches such a
      // result before it is used as an index.
      ASSERT_LT(listed, size);
      EXPECT_EQ(buffer[listed], '\0');
      // A caller walking the names finds the empty one inside the buffer.
      std::size_t at = 0;
      // The outer loop moves from name to name and the inner one to a name's 0. If the list lacked
      // its final 0, the position would reach the size or pass it, and the check after the loop
      // would fail.
      while (at < size && buffer[at] != '\0') {
        while (at < size && buffer[at] != '\0') ++at;
        ++at;
      }
      EXPECT_LT(at, size);
      EXPECT_EQ(buffer[size], '#');
    }
  }
}

}  // namespace
}  // namespace platform
