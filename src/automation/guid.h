// GUIDs as the registry and type libraries write them:
// "{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5}", upper-case hexadecimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "automation/automation_api.h"
#include "tolvex3d/automation.h"

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

namespace automation {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
TOLVEX_AUTOMATION_API std::string GuidToString(const GUID& guid);
// Reads that form (either case, braces required); empty for anything else.
TOLVEX_AUTOMATION_API std::optional<GUID> ParseGuid(std::string_view text);

}  // namespace automation
