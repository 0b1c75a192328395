// A type library held as data, and the ITypeLib and ITypeInfo views a host
// reads it through: each type description (dispatch interfaces and
// coclasses) with its GUID, help string and flags; each method with its
// dispatch identifier, its parameters' names and types, and its result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "automation/automation_api.h"
#include "tolvex3d/automation.h"

namespace automation {

struct TOLVEX_AUTOMATION_API ParamInfo {
  std::string name;
  VARTYPE type = VT_EMPTY;  // as declared: VT_I4, VT_BYREF | VT_R8, ...
};

struct TOLVEX_AUTOMATION_API FuncInfo {
  DISPID id = 0;
  std::string name;
  VARTYPE result = VT_EMPTY;  // VT_EMPTY: no result
  std::vector<ParamInfo> params;
};

struct TOLVEX_AUTOMATION_API ImplTypeInfo {
  std::uint32_t typeIndex = 0;  // of the interface in its library
  std::int32_t flags = 0;       // IMPLTYPEFLAG_FDEFAULT, IMPLTYPEFLAG_FSOURCE
};

struct TOLVEX_AUTOMATION_API TypeInfoData {
  TYPEKIND kind = TKIND_DISPATCH;
  std::string name;
  GUID guid{};
  std::string helpString;
  std::uint16_t flags = 0;             // TYPEFLAG_*
  std::vector<FuncInfo> funcs;         // dispatch interfaces
  std::vector<ImplTypeInfo> implTypes;  // coclasses
};

struct TOLVEX_AUTOMATION_API TypeLibraryData {
  GUID libid{};
  std::string name;
  std::uint16_t majorVersion = 1;
  std::uint16_t minorVersion = 0;
  std::string helpString;
  std::string helpFile;
  std::vector<TypeInfoData> types;
};

// The type library's name for a parameter or result type: "I4", "INT",
// "R8", "BOOL", "BSTR", "PTR(I4)", ...; "VOID" for no result.
TOLVEX_AUTOMATION_API std::string TypeName(VARTYPE type);

// A new ITypeLib over data, holding one reference. data must outlive every
// view made from it (it is the module's static type library).
TOLVEX_AUTOMATION_API ITypeLib* NewTypeLib(const TypeLibraryData& data);

// The ITypeInfo of the type description with that GUID, one reference
// added; TYPE_E_ELEMENTNOTFOUND when data has none.
TOLVEX_AUTOMATION_API HRESULT GetTypeInfoOfGuid(const TypeLibraryData& data, const GUID& guid, ITypeInfo** info);

}  // namespace automation
