/*
 * Describes the module's interfaces and control classes as plain data for type information. The
 * description is assembled on the first request and then shared by reference. The 3D control's
 * functions come from the same dispatch table that serves its calls, so the two agree; classes
 * refer to their interfaces by position in the type list.
 */
#include "control/type_library.h"

#include "control/terrain3d_dispatch.h"
#include "tolvex3d/module.h"

namespace control {

namespace {

constexpr const char* kDispatchHelp = "Dispatch interface for Tolvex3D Control";
constexpr const char* kEventHelp = "Event interface for Tolvex3D Control";
constexpr std::uint16_t kHidden = TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE;
constexpr std::uint16_t kVisible = TYPEFLAG_FDISPATCHABLE;
constexpr std::uint16_t kControlClass = TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL;

// Takes the functions by value so that a temporary list can be moved in; the event interfaces
// leave it empty.
automation::TypeInfoData Interface(const char* name, const GUID& guid, const char* help, std::uint16_t flags,
                                   std::vector<automation::FuncInfo> funcs = {}) {
  automation::TypeInfoData t;
  t.kind = TKIND_DISPATCH;
  t.name = name;
  t.guid = guid;
  t.helpString = help;
  t.flags = flags;
  t.funcs = std::move(funcs);
  return t;
}

// A control class with its default interface and default event source.
automation::TypeInfoData ControlClass(const char* name, const GUID& guid, const char* help,
                                      std::uint32_t dispatchIndex) {
  automation::TypeInfoData t;
  t.kind = TKIND_COCLASS;
  t.name = name;
  t.guid = guid;
  t.helpString = help;
  t.flags = kControlClass;
  // The event interface must directly follow the dispatch interface in the library's list: index 3
  // gives 3 as the default interface and 4 as the default event source.
  t.implTypes = {{dispatchIndex, IMPLTYPEFLAG_FDEFAULT},
                 {dispatchIndex + 1, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
  return t;
}

automation::TypeLibraryData Build() {
  automation::TypeLibraryData lib;
  lib.libid = LIBID_RASTERMAPLib;
  lib.name = "RASTERMAPLib";
  lib.majorVersion = 1;
  lib.minorVersion = 0;
  lib.helpString = "Tolvex3D ActiveX Control module";
  lib.helpFile = "Tolvex3D.hlp";
  // Order matters here: the last argument of ControlClass is a position in this list. Inserting or
  // moving an entry means adjusting the 0 and the 3.
  lib.types = {
      Interface("_DRasterMap", DIID__DRasterMap, kDispatchHelp, kHidden,
                {{DISPID_RASTERMAP_AboutBox, "AboutBox", VT_EMPTY, {}}}),
      Interface("_DRasterMapEvents", DIID__DRasterMapEvents, kEventHelp, kVisible),
      ControlClass("RasterMap", CLSID_RasterMap, "Tolvex3D Control Raster Map", 0),
      Interface("_DTerrain3D", DIID__DTerrain3D, kDispatchHelp, kHidden, Terrain3DDispatchTable().Functions()),
      Interface("_DTerrain3DEvents", DIID__DTerrain3DEvents, kEventHelp, kVisible),
      ControlClass("Terrain3D", CLSID_Terrain3D, "Tolvex3D Control 3D", 3),
  };
  return lib;
}

}  // namespace

const automation::TypeLibraryData& RasterMapTypeLibrary() {
  // Initialised once, even with concurrent first callers, so the returned reference stays valid
  // across calls.
  static const automation::TypeLibraryData library = Build();
  return library;
}

}  // namespace control
