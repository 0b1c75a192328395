// "tolvex3d script --list": a control's type library as JSON lines.
#pragma once

#include <ostream>

#include "tolvex3d/automation.h"

namespace host {

// Prints the library, then each type description in order, each followed
// by its methods (dispatch interfaces) or interfaces (classes):
//   {"library":"RASTERMAPLib","version":"1.0","guid":...,"help":...,"help_file":...}
//   {"type":"_DTerrain3D","kind":"dispatch","guid":...,"help":...,"attributes":["hidden"]}
//   {"method":"Init","interface":"_DTerrain3D","id":44,"params":[{"name":...,"type":"BSTR"},...],"result":"I4"}
//   {"type":"Terrain3D","kind":"coclass",...,"interfaces":[{"name":"_DTerrain3D","default":true,"source":false},...]}
// S_OK, or the failing call's code.
HRESULT ListTypeLibrary(IDispatch* dispatch, std::ostream& out);

}  // namespace host
