// Unicode encodings the platform meets: UTF-8, UTF-16 (automation texts)
// and UTF-16LE (what Windows tools write to files by default).
#pragma once

#include <string>
#include <string_view>

#include "platform/platform_api.h"

namespace platform {

// Appends code point c as UTF-8; c must be a Unicode scalar value (not a
// surrogate, at most 0x10FFFF).
TOLVEX_PLATFORM_API void AppendUtf8(std::string& out, char32_t c);

// UTF-16LE bytes (without their byte-order mark) as UTF-8. What cannot be
// a character (a surrogate without its partner, an odd last byte) becomes
// U+FFFD, so the rest still reads.
TOLVEX_PLATFORM_API std::string Utf16LeToUtf8(std::string_view bytes);

// UTF-8 as UTF-16. Each malformed or overlong sequence, encoded surrogate
// or value past U+10FFFF becomes one U+FFFD, and reading goes on at the
// next byte.
TOLVEX_PLATFORM_API std::u16string Utf8ToUtf16(std::string_view utf8);
// The same as UTF-16LE bytes, without a byte-order mark.
TOLVEX_PLATFORM_API std::string Utf8ToUtf16Le(std::string_view utf8);

}  // namespace platform
