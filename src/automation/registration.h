// What self-registration writes under HKEY_CLASSES_ROOT for a type library,
// a control class and a property-page class, as lists of registry entries;
// registering writes a list, unregistering removes the same list, so the
// two undo each other exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "automation/automation_api.h"
#include "automation/type_library.h"
#include "platform/registry_writer.h"

namespace automation {

// TypeLib\{libid}\MAJOR.MINOR (the help string) with 0\linux64 (the
// module), FLAGS ("0") and HELPDIR (the module's folder); and for each
// dispatch interface Interface\{iid} (its name) with TypeLib ({libid},
// "Version" MAJOR.MINOR).
TOLVEX_AUTOMATION_API std::vector<platform::RegistryEntry> TypeLibraryEntries(const TypeLibraryData& library,
                                                                              const std::string& modulePath);

struct TOLVEX_AUTOMATION_API ControlClass {
  CLSID clsid{};
  std::string progId;
  std::string typeName;
  std::int32_t toolboxBitmap = 0;
  std::uint32_t miscStatus = 0;
  GUID libid{};
  std::uint16_t majorVersion = 1;
  std::uint16_t minorVersion = 0;
};

// CLSID\{clsid} (the type name) with InprocServer32 (the module,
// "ThreadingModel" "Apartment"), ProgID, Control, ToolboxBitmap32
// ("module, bitmap"), MiscStatus\1 (the status in decimal), TypeLib and
// Version; and the ProgID's key (the type name) with its CLSID.
TOLVEX_AUTOMATION_API std::vector<platform::RegistryEntry> ControlClassEntries(const ControlClass& control,
                                                                               const std::string& modulePath);

// CLSID\{clsid} (the type name) with InprocServer32 (the module). A
// property page has no ProgID in the registry.
TOLVEX_AUTOMATION_API std::vector<platform::RegistryEntry> PropertyPageEntries(const CLSID& clsid,
                                                                               const std::string& typeName,
                                                                               const std::string& modulePath);

}  // namespace automation
