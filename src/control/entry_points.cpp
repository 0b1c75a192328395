// The module's exported entry points (tolvex3d/module.h), over its one
// module object. No exception leaves them.
#include "automation/com_object.h"
#include "control/module.h"
#include "control/toolbox_bitmaps.h"
#include "tolvex3d/module.h"

extern "C" {

HRESULT DllGetClassObject(const CLSID* rclsid, const IID* riid, void** ppv) {
  // ppv is checked first and then nulled, so every later failure that returns from here leaves the
  // caller a null pointer.
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!rclsid) return E_INVALIDARG;
  automation::ClassFactory* factory = control::TheModule().FactoryFor(*rclsid);
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  return factory->QueryInterface(riid, ppv);
}

// S_FALSE is itself a success code, so a caller has to compare with S_OK instead of using
// SUCCEEDED.
HRESULT DllCanUnloadNow() { return control::TheModule().CanUnload() ? S_OK : S_FALSE; }

HRESULT DllRegisterServer() {
  return automation::NoThrow([] { return control::TheModule().RegisterServer(); });
}

HRESULT DllUnregisterServer() {
  return automation::NoThrow([] { return control::TheModule().UnregisterServer(); });
}

HRESULT TolvexFindBitmap(std::uint32_t id, const std::uint8_t** dib, std::uint32_t* size) {
  if (!dib || !size) return E_POINTER;
  return automation::NoThrow([&] {
    const std::span<const std::uint8_t> bitmap = control::ToolboxBitmap(id);
    // An empty span stands for an id without a bitmap; both outputs are then left untouched. On
    // success the caller gets a pointer to the bitmap's own bytes, not a copy.
    if (bitmap.empty()) return E_INVALIDARG;
    *dib = bitmap.data();
    *size = static_cast<std::uint32_t>(bitmap.size());
    return S_OK;
  });
}

}  // extern "C"
