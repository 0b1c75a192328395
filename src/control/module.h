// The module object: the four class factories, the counts DllCanUnloadNow
// answers from, and self-registration. The entry points (module.cpp) are
// exported with C linkage, as tolvex3d/module.h declares them.
#pragma once

#include <array>
#include <string>

#include "automation/class_factory.h"
#include "automation/server_module.h"

namespace control {

class CRasterMapApp : public automation::ServerModule {
 public:
  CRasterMapApp();

  // The factory of a class id, or null.
  automation::ClassFactory* FactoryFor(const CLSID& clsid);

  // The type library, then the classes, all or nothing: SELFREG_E_TYPELIB
  // when the store or the type library's keys refuse the change,
  // SELFREG_E_CLASS when a class's keys do (nothing is written in either
  // case, and the thread's error information says why), else S_OK.
  // Unregistering removes exactly what registering wrote.
  HRESULT RegisterServer();
  HRESULT UnregisterServer();

  // The file the module was loaded from.
  static std::string ModulePath();

 private:
  std::array<automation::ClassFactory, 4> factories_;
};

// The one module object of the process.
CRasterMapApp& TheModule();

}  // namespace control
