/*
 * Builds, measures and frees BSTRs in malloc blocks and converts them to and from narrow text. A
 * block holds a 32-bit byte count, the UTF-16 units and a closing NUL; callers hold a pointer to
 * the first unit, so measuring and freeing step back over the count. Narrow text becomes a UTF-16
 * string first and then goes through SysAllocStringLen, while the opposite conversions join
 * surrogates in ForEachCodePoint and encode one code point at a time.
 */
#include "automation/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/unicode.h"
#include "platform/windows1252.h"

namespace {

// The byte count in front of the characters.
constexpr std::size_t kPrefix = sizeof(std::uint32_t);
// At this cap, 2147483644 units, the prefix, characters and terminator take 4294967294 bytes
// together, so the byte count cannot overflow its 32 bits.
constexpr std::uint32_t kMaxLength = (std::numeric_limits<std::uint32_t>::max() - kPrefix) / 2 - 1;

std::uint32_t* PrefixOf(BSTR text) { return reinterpret_cast<std::uint32_t*>(text) - 1; }

}  // namespace

extern "C" {

BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length) {
  if (length > kMaxLength) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(OLECHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  const auto count = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &count, kPrefix);
  auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefix);
  // A null text gives a zeroed buffer of the asked length; a given text is copied by length, so
  // NULs inside it survive.
  if (text) {
    std::memcpy(chars, text, bytes);
  } else {
    std::memset(chars, 0, bytes);
  }
  chars[length] = u'\0';
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  std::size_t length = 0;
  while (text[length] != u'\0') ++length;
  // Checked before the cast, which would cut a huge length down to a small one and copy only part
  // of the text.
  if (length > kMaxLength) return nullptr;
  return SysAllocStringLen(text, static_cast<std::uint32_t>(length));
}

void SysFreeString(BSTR text) {
  // malloc returned the address of the count, so free must get that address, not the one of the
  // characters.
  if (text) std::free(PrefixOf(text));
}

std::uint32_t SysStringLen(BSTR text) {
  return text ? static_cast<std::uint32_t>(*PrefixOf(text) / sizeof(OLECHAR)) : 0;
}

}  // extern "C"

namespace automation {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Calls emit for each character of text: a code point, or U+FFFD in place
// of an unpaired surrogate.
template <class Emit>
void ForEachCodePoint(std::u16string_view text, Emit emit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i then passes over
      // the low half.
      emit(static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      emit(U'\uFFFD');
    } else {
      emit(static_cast<char32_t>(c));
    }
  }
}



BSTR BstrFromUtf16(const std::u16string& text) {
  if (text.size() > kMaxLength) return nullptr;
  return SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace

std::u16string_view BstrView(BSTR text) {
  if (!text) return {};
  return std::u16string_view(text, SysStringLen(text));
}

BSTR BstrFromWindows1252(std::string_view text) {
  try {
    std::u16string wide;
    wide.reserve(text.size());
    // Every character of the code page lies in the Basic Multilingual Plane.
    for (const char c : text) wide += static_cast<char16_t>(platform::Windows1252ToCodePoint(static_cast<unsigned char>(c)));
    return BstrFromUtf16(wide);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::string Windows1252FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&out](char32_t c) {
    const int byte = platform::CodePointToWindows1252(c);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  });
  return out;
}

BSTR BstrFromUtf8(std::string_view text) {
  try {
    return BstrFromUtf16(platform::Utf8ToUtf16(text));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&out](char32_t c) { platform::AppendUtf8(out, c); });
  return out;
}

}  // namespace automation
