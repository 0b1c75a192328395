// INI-file reading with the semantics of GetPrivateProfileStringA and
// GetPrivateProfileSectionNamesA that the settings rely on.
//
// The file is read afresh at every call; nothing is cached or written.
// Lines are "[Section]" and "key=value"; a line whose first non-blank
// character is ';' is a comment, and a line without '=' is no key. Lines may
// end in LF or CR LF. Blanks (spaces and tabs) around a line, key names and
// values are dropped; a section's name is the text between '[' and the first
// ']' as written, blanks included, so "[ S ]" is the section " S ", not "S".
// Names compare without regard to ASCII case.
// When a section name occurs more than once, only its first section is
// read, and within a section the first line of a key wins. Keys above the
// first section belong to no section.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform_api.h"

namespace platform {

// Copies the value of key in section of the INI file at path into buffer
// (bufferSize characters including the terminating 0) and returns the
// number of characters copied, not counting the 0. The default text is used
// only when the file, the section or the key is missing, with its trailing
// blanks dropped as Windows does; a null default reads as "". A key written
// with an empty value ("Key=") reads as "". One pair of matching quotes (" or
// ') around a value is dropped. A text longer than bufferSize - 1 is cut to
// bufferSize - 1 characters and bufferSize - 1 is returned. bufferSize 0
// writes nothing and returns 0. section, key, path and (for a non-zero
// bufferSize) buffer must not be null.
TOLVEX_PLATFORM_API std::uint32_t GetPrivateProfileStringA(const char* section, const char* key,
                                                           const char* defaultText, char* buffer,
                                                           std::uint32_t bufferSize, const char* path);

// Convenience form with the buffer of 1023 characters the settings use, so
// a value reads as at most 1022 characters.
TOLVEX_PLATFORM_API std::string ReadProfileString(const std::string& section, const std::string& key,
                                                  const std::string& defaultText, const std::string& path);

// Fills buffer with the names of the file's sections in file order, each
// ended by a 0 character, the list ended by one more 0 (an empty name).
// A name that occurs more than once (in any case) is listed once, as first
// written; an empty name ("[]") is left out, since it would end the list.
// Returns the number of characters written, not counting the final 0.
// When the list does not fit, its first bufferSize - 2 characters are kept
// (the last name cut), two 0 characters follow, and bufferSize - 2 is
// returned; a caller doubles its buffer while it gets bufferSize - 2.
// A missing file gives an empty list (0). bufferSize 0 writes nothing and
// returns 0; bufferSize 1 always gives the empty list and 0.
// Costs one reading of the file, linear in its size.
TOLVEX_PLATFORM_API std::uint32_t GetPrivateProfileSectionNamesA(char* buffer, std::uint32_t bufferSize,
                                                                 const char* path);

// The two halves of the function above, for a caller that asks again and
// again with larger buffers: the list is read once, then copied out under
// the same buffer contract as often as asked.
// The file's section names as listed above, each with its 0, without the
// list's final 0; empty for a missing file.
TOLVEX_PLATFORM_API std::string ReadSectionNameList(const char* path);
// Copies list into buffer exactly as GetPrivateProfileSectionNamesA would.
TOLVEX_PLATFORM_API std::uint32_t CopySectionNameList(const std::string& list, char* buffer, std::uint32_t bufferSize);

}  // namespace platform
