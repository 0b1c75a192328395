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

  // The type library, then the classes; SELFREG_E_TYPELIB when the first
  // step fails (nothing is written then), SELFREG_E_CLASS when the second
  // does, else S_OK. Unregistering removes exactly what registering wrote.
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
