/*
 * Builds lists of registry entries from type library, control and page descriptions; nothing here
 * touches the registry itself. The public functions format the GUIDs and versions, then assemble
 * key paths below the classes root through Key and Default. Where a list holds both a key and its
 * subkeys, the key comes first.
 */
#include "automation/registration.h"

#include "automation/guid.h"

namespace automation {

namespace {

using platform::RegistryEntry;
using platform::RootKey;

std::string Version(std::uint16_t major, std::uint16_t minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

// "/opt/app/m.so" gives "/opt/app". A module directly below the root gives "/", since cutting at
// position 0 would leave nothing, and a bare file name gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// With no values given, the entry holds just the key, as for Control, where the key's presence is
// the whole message.
RegistryEntry Key(std::string key, std::vector<std::pair<std::string, platform::RegistryValue>> values = {}) {
  return RegistryEntry{RootKey::ClassesRoot, std::move(key), std::move(values)};
}

RegistryEntry Default(std::string key, std::string value) { return Key(std::move(key), {{"", std::move(value)}}); }

}  // namespace

std::vector<RegistryEntry> TypeLibraryEntries(const TypeLibraryData& library, const std::string& modulePath) {
  const std::string libid = GuidToString(library.libid);
  const std::string version = Version(library.majorVersion, library.minorVersion);
  const std::string root = "TypeLib\\" + libid + "\\" + version;
  std::vector<RegistryEntry> entries = {
      Default(root, library.helpString),
      Default(root + "\\0\\linux64", modulePath),
      Default(root + "\\FLAGS", "0"),
      Default(root + "\\HELPDIR", FolderOf(modulePath)),
  };
  for (const TypeInfoData& type : library.types) {
    // Only dispatch interfaces are entered one by one; a library without them gives just the four
    // entries above.
    if (type.kind != TKIND_DISPATCH) continue;
    const std::string key = "Interface\\" + GuidToString(type.guid);
    entries.push_back(Default(key, type.name));
    // Ties the interface to the library by the same libid and version that make up root, so the
    // two must stay in step.
    entries.push_back(Key(key + "\\TypeLib", {{"", libid}, {"Version", version}}));
  }
  return entries;
}

std::vector<RegistryEntry> ControlClassEntries(const ControlClass& control, const std::string& modulePath) {
  const std::string clsid = GuidToString(control.clsid);
  const std::string key = "CLSID\\" + clsid;
  return {
      Default(key, control.typeName),
      Key(key + "\\InprocServer32", {{"", modulePath}, {"ThreadingModel", std::string("Apartment")}}),
      Default(key + "\\ProgID", control.progId),
      Key(key + "\\Control"),
      Default(key + "\\ToolboxBitmap32", modulePath + ", " + std::to_string(control.toolboxBitmap)),
      Default(key + "\\MiscStatus\\1", std::to_string(control.miscStatus)),
      Default(key + "\\TypeLib", GuidToString(control.libid)),
      Default(key + "\\Version", Version(control.majorVersion, control.minorVersion)),
      Default(control.progId, control.typeName),
      Default(control.progId + "\\CLSID", clsid),
  };
}

std::vector<RegistryEntry> PropertyPageEntries(const CLSID& clsid, const std::string& typeName,
                                               const std::string& modulePath) {
  const std::string key = "CLSID\\" + GuidToString(clsid);
  return {Default(key, typeName), Default(key + "\\InprocServer32", modulePath)};
}

}  // namespace automation
