// Narrow texts of the control and of the host's files are Windows-1252
// bytes (0xBA is the degree mark "º").
#pragma once

#include <string>
#include <string_view>

#include "platform/platform_api.h"

namespace platform {

// The code point a Windows-1252 byte stands for. The five bytes the code
// page leaves undefined map to the C1 control of the same value, as
// Windows' own conversion does.
TOLVEX_PLATFORM_API char32_t Windows1252ToCodePoint(unsigned char byte);

TOLVEX_PLATFORM_API std::string Windows1252ToUtf8(std::string_view text);

// The Windows-1252 byte for a code point, or -1 when the code page has
// none (the caller then writes "?", as Windows' own conversion does without
// best-fit mapping).
TOLVEX_PLATFORM_API int CodePointToWindows1252(char32_t codePoint);

}  // namespace platform
