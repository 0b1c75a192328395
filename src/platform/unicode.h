// Unicode encodings the platform meets in files: UTF-8 out, UTF-16LE in
// (what Windows tools write by default).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends code point c as UTF-8; c must be a Unicode scalar value (not a
// surrogate, at most 0x10FFFF).
void AppendUtf8(std::string& out, char32_t c);

// UTF-16LE bytes (without their byte-order mark) as UTF-8. What cannot be
// a character (a surrogate without its partner, an odd last byte) becomes
// U+FFFD, so the rest still reads.
std::string Utf16LeToUtf8(std::string_view bytes);

}  // namespace platform
