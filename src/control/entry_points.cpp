// The module's exported entry points (tolvex3d/module.h), over its one
// module object. No exception leaves them.
#include "automation/com_object.h"
#include "control/module.h"
#include "tolvex3d/module.h"

extern "C" {

HRESULT DllGetClassObject(const CLSID* rclsid, const IID* riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!rclsid) return E_INVALIDARG;
  automation::ClassFactory* factory = control::TheModule().FactoryFor(*rclsid);
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  return factory->QueryInterface(riid, ppv);
}

HRESULT DllCanUnloadNow() { return control::TheModule().CanUnload() ? S_OK : S_FALSE; }

HRESULT DllRegisterServer() {
  return automation::NoThrow([] { return control::TheModule().RegisterServer(); });
}

HRESULT DllUnregisterServer() {
  return automation::NoThrow([] { return control::TheModule().UnregisterServer(); });
}

}  // extern "C"
