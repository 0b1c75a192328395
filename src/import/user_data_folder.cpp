/*
 * Finds the base folder in the registry and forms file paths by plain appending, so a folder
 * stored without a final separator runs straight into the file name.
 */
#include "import/user_data_folder.h"

#include <algorithm>
#include <cstdint>
#include <variant>

#include "platform/registry.h"

namespace dbimport {
namespace {

// The value's data as the registry hands it out, before the cut at 0.
std::string ValueBytes(const platform::RegistryValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  const std::uint32_t dword = std::get<std::uint32_t>(value);
  std::string bytes(4, '\0');
  // The low byte comes first: 0x00004443 gives 43 44 00 00, which ReadUserDataFolder then cuts to
  // "CD".
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((dword >> (8 * i)) & 0xFFu);
  return bytes;
}

}  // namespace

std::string ReadUserDataFolder() {
  const auto key = platform::RegistryKey::Open(platform::RootKey::CurrentUser, kInstallKey);
  if (!key) return {};
  const auto value = key->Query(kUserPathValue);
  if (!value) return {};
  std::string folder = ValueBytes(*value);
  folder.erase(std::find(folder.begin(), folder.end(), '\0'), folder.end());
  return folder;
}

std::string ImportFilePath(const std::string& userDataFolder, std::string_view relativeName) {
  std::string path = userDataFolder;
  path.append(relativeName);
  // The replacement starts behind the folder, whose own backslashes stay as they were stored.
  std::replace(path.begin() + static_cast<std::ptrdiff_t>(userDataFolder.size()), path.end(), '\\', '/');
  return path;
}

}  // namespace dbimport
