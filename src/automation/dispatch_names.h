// Name lookup as IDispatch::GetIDsOfNames and ITypeInfo::GetIDsOfNames do
// it: the first name is a member, the others its parameters, all compared
// without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automation/automation_api.h"
#include "tolvex3d/automation.h"

namespace automation {

struct TOLVEX_AUTOMATION_API MemberNames {
  DISPID id = 0;
  std::string name;
  std::vector<std::string> params;
};

// Whether an OLECHAR name is the ASCII name, letters compared without
// regard to case.
TOLVEX_AUTOMATION_API bool NameMatches(const OLECHAR* name, std::string_view ascii);

// ids[0] = the identifier of the member names[0]; ids[i] = the position of
// the parameter names[i] among the member's parameters. A name not found
// gets DISPID_UNKNOWN and the result is DISP_E_UNKNOWNNAME; S_OK when every
// name was found. E_POINTER for null arrays.
TOLVEX_AUTOMATION_API HRESULT LookUpNames(const std::vector<MemberNames>& members, OLECHAR** names, std::uint32_t count,
                                          DISPID* ids);

}  // namespace automation
