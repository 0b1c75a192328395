// Where the host's earlier version kept the user's data, and how the name
// of every import file is formed from it.
#pragma once

#include <string>
#include <string_view>

namespace dbimport {

// Where the folder is kept: this value of this key under HKEY_CURRENT_USER.
inline constexpr const char* kInstallKey = "Software\\Tolvex Technology\\Tolvex Dizu\\Install\\";
inline constexpr const char* kUserPathValue = "UserPath";

// The folder named by the value "UserPath" of the current user's key
// "Software\Tolvex Technology\Tolvex Dizu\Install\", up to its first 0
// byte, exactly as stored: no separator is added. Whatever the value's
// type, its bytes are taken as text (a dword gives its four little-endian
// bytes). Never fails: empty when the key or the value cannot be read.
// Read afresh at every call.
std::string ReadUserDataFolder();

// The path of an import file: the folder, then the relative name, nothing
// between. Relative names use the backslash as the folder separator
// ("Media\WPM12M0"); it becomes "/" here. An empty folder leaves the
// relative name to resolve against the current folder.
std::string ImportFilePath(const std::string& userDataFolder, std::string_view relativeName);

}  // namespace dbimport
