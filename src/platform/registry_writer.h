// Changing the registry store (see registry.h for where it lives and how it
// is read): keys and values added, as self-registration writes them, and
// taken away again.
//
// Only the lines that belong to the entries change; every other byte of
// the store (other keys, comments, blank lines, line ends, a last line
// without one, and the UTF-16LE encoding of a store regedit wrote, bytes
// that are no UTF-16 included) stays as it was, so adding entries and then
// removing them gives back the store byte for byte.
//
// Each call reads, changes and replaces the store under an exclusive lock
// on its folder, writing a new file beside it and renaming it over the
// store (platform::WriteOutputFile, links followed), so concurrent callers
// never lose each other's changes and an interrupted call leaves the old
// store or the new one, never a part. A store that would not change is not
// written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform_api.h"
#include "platform/registry.h"

namespace platform {

// A key and the values to write into it ("" names the default value). A
// key with no values is still created.
struct RegistryEntry {
  RootKey root = RootKey::ClassesRoot;
  std::string key;  // below root, backslash-separated
  std::vector<std::pair<std::string, RegistryValue>> values;
};

// Creates every key and sets every value: a value already present (by
// name, without regard to ASCII case) is rewritten where it stands, a
// missing value goes after the last value of its key, and a missing key is
// added at the end, after a blank line. Writing the same entries twice
// changes nothing the second time. A missing store is created with the
// format's header, its folder too.
//
// Empty on success; otherwise one line saying why, and the store is
// unchanged: no store path, a store that is not a registry file, a store
// without any write permission bit (refused even where the process could
// override it) or one this process may not write, a folder that cannot
// take the new file, a failed write, or an entry whose key holds a line
// that is no value. *refusedEntry (when given) is then that entry's index,
// or entries.size() when the store itself is at fault.
TOLVEX_PLATFORM_API std::optional<std::string> AddRegistryEntries(const std::vector<RegistryEntry>& entries,
                                                                  std::size_t* refusedEntry = nullptr);

// Removes every named value of the entries from their keys, then each
// entry's key when nothing is left in it: no value, no comment and no key
// below it. Keys and values that are not named stay, even inside a removed
// entry's key. A missing store is nothing to remove. Fails as
// AddRegistryEntries does, but for a damaged key, from which what is named
// is still removed (so *refusedEntry is always entries.size()).
TOLVEX_PLATFORM_API std::optional<std::string> RemoveRegistryEntries(const std::vector<RegistryEntry>& entries,
                                                                     std::size_t* refusedEntry = nullptr);

}  // namespace platform
