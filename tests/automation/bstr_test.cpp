/*
 * Checks length-counted UTF-16 strings: their memory layout, how null and empty differ, and their
 * conversion to and from Windows-1252 and UTF-8. Each allocated string is held by a Bstr and
 * mostly read back through BstrView, which goes by the stored length and not by the first NUL.
 */
#include "automation/bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace automation {
namespace {

TEST(Bstr, CarriesItsByteLengthBeforeTheTextAndANulAfterIt) {
  const Bstr text(SysAllocString(u"Tolvex"));
  ASSERT_NE(text.get(), nullptr);
  EXPECT_EQ(SysStringLen(text.get()), 6u);
  std::uint32_t bytes = 0;
  // The four bytes just before the text count bytes, not characters: 6 characters of 2 bytes give
  // 12, without the closing NUL.
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(text.get()) - sizeof bytes, sizeof bytes);
  EXPECT_EQ(bytes, 12u);
  EXPECT_EQ(text.get()[6], u'\0');
  EXPECT_EQ(BstrView(text.get()), u"Tolvex");
}

TEST(Bstr, KeepsEmbeddedNulsAndTreatsNullAsEmpty) {
  const Bstr text(SysAllocStringLen(u"a\0b", 3));
  EXPECT_EQ(SysStringLen(text.get()), 3u);
  EXPECT_EQ(BstrView(text.get()), std::u16string_view(u"a\0b", 3));
  // With no source text, the requested length is still allocated and reads as NULs.
  const Bstr zeros(SysAllocStringLen(nullptr, 2));
  EXPECT_EQ(BstrView(zeros.get()), std::u16string_view(u"\0\0", 2));
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_TRUE(BstrView(nullptr).empty());
  SysFreeString(nullptr);
  // Empty text is a real allocation of length 0, unlike the null that a null source gives.
  const Bstr empty(SysAllocString(u""));
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_EQ(SysStringLen(empty.get()), 0u);
}

// At two bytes a character, this length does not fit the 32-bit byte count.
TEST(Bstr, RefusesALengthThatCannotBeCounted) { EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr); }

struct NarrowCase {
  std::u16string wide;
  std::string windows1252;
};

TEST(Bstr, NarrowTextIsWindows1252WithAQuestionMarkForEachCharacterOutsideIt) {
  const NarrowCase cases[] = {
      {u"plain ASCII", "plain ASCII"},
      {u"12\u00BA \u20AC \u0178", "12\xBA \x80 \x9F"},
      {u"\u0100x", "?x"},           // Latin Extended-A has no byte
      {u"\U0001F600.", "?."},        // a surrogate pair is one character
      {std::u16string(1, char16_t{0xD800}) + u"z", "?z"},  // an unpaired surrogate
      {u"\u0081", "\x81"},          // undefined bytes keep their C1 control
  };
  for (const NarrowCase& c : cases) {
    EXPECT_EQ(Windows1252FromUtf16(c.wide), c.windows1252);
  }
  // The counter is an int so that it can reach 256 and end the loop after byte 255.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const Bstr text(BstrFromWindows1252(one));
    EXPECT_EQ(Windows1252FromUtf16(BstrView(text.get())), one) << byte;
  }
}

TEST(Bstr, Utf8TextRoundTripsAndMalformedBytesReadAsReplacementCharacters) {
  // Holds sequences of one to four bytes; the last becomes a surrogate pair in UTF-16.
  const std::string utf8 = "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80";
  const Bstr text(BstrFromUtf8(utf8));
  EXPECT_EQ(BstrView(text.get()), u"Gr\u00FC\u00DF \u20AC \U0001F600");
  EXPECT_EQ(Utf8FromUtf16(BstrView(text.get())), utf8);

  // In order: two sequences cut short, an overlong form, an encoded surrogate, a value above
  // U+10FFFF and a byte that UTF-8 never uses.
  const char* malformed[] = {"\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"};
  for (const char* bytes : malformed) {
    // The added character shows that decoding picks up again after the bad bytes. Only the two
    // ends are compared, so the number of replacement characters is left open.
    const Bstr bad(BstrFromUtf8(std::string(bytes) + "!"));
    const std::u16string_view view = BstrView(bad.get());
    ASSERT_FALSE(view.empty());
    EXPECT_EQ(view.front(), u'\uFFFD') << bytes;
    EXPECT_EQ(view.back(), u'!') << bytes;
  }
}

}  // namespace
}  // namespace automation
