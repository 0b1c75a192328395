// The media text files beside the binary import files.
#pragma once

#include <optional>
#include <string>

namespace dbimport {

// The file's text as text-mode reading sees it (CR LF read as LF, a 0x1A
// byte ends the input), up to its first 0 byte or its end. Empty when the
// file cannot be opened; an empty file gives an empty text.
std::optional<std::string> ReadMediaText(const std::string& path);

}  // namespace dbimport
