// Texts from files, the environment or the command line, made safe to
// show in a message on a terminal: a file must not be able to move the
// cursor, change colours or break a one-line message by what it holds.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform_api.h"

namespace platform {

// What becomes of the bytes above 0x7F that are not control characters.
enum class NonAscii {
  kKept,     // for texts that may be UTF-8 or Windows-1252 (paths, values)
  kEscaped,  // for formats that are ASCII, where such a byte is damage
};

// text with every control character written as \xHH: the C0 controls
// (line breaks and tabs included), DEL, and the C1 controls in their UTF-8
// form (C2 80 to C2 9F, both bytes escaped). Everything else, backslashes
// included, stays as it is, so paths and texts read as written; bytes
// above 0x7F are kept or escaped as nonAscii says.
TOLVEX_PLATFORM_API std::string PrintableText(std::string_view text, NonAscii nonAscii = NonAscii::kKept);

}  // namespace platform
