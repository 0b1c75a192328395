/* Calls objects through the C form of the interfaces, as a C host does. */
#include <stddef.h>

#include "tolvex3d/automation.h"

/* QueryInterface for IDispatch, GetIDsOfNames of name, then Invoke with one
 * I4 argument; *result receives the call's result. The reference taken is
 * given back. */
HRESULT CCallByName(IUnknown* object, const OLECHAR* name, int32_t argument, VARIANT* result) {
  IDispatch* dispatch = NULL;
  HRESULT hr = object->lpVtbl->QueryInterface(object, &IID_IDispatch, (void**)&dispatch);
  if (hr != S_OK) return hr;
  OLECHAR* names[1] = {(OLECHAR*)name};
  DISPID id = 0;
  hr = dispatch->lpVtbl->GetIDsOfNames(dispatch, &IID_NULL, names, 1, 0, &id);
  if (hr == S_OK) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = argument;
    DISPPARAMS params = {&arg, NULL, 1, 0};
    uint32_t argErr = 0;
    hr = dispatch->lpVtbl->Invoke(dispatch, id, &IID_NULL, 0, DISPATCH_METHOD, &params, result, NULL, &argErr);
  }
  dispatch->lpVtbl->Release(dispatch);
  return hr;
}

/* Creates an object through a class factory and hands back its IUnknown. */
HRESULT CCreate(IClassFactory* factory, IUnknown** object) {
  return factory->lpVtbl->CreateInstance(factory, NULL, &IID_IUnknown, (void**)object);
}

uint32_t CRelease(IUnknown* object) { return object->lpVtbl->Release(object); }

/* Takes the thread's error and its description, as a C host does after a
 * failed call; the error is released. */
HRESULT CTakeErrorDescription(BSTR* description) {
  IErrorInfo* info = NULL;
  HRESULT hr = GetErrorInfo(0, &info);
  if (hr != S_OK) return hr;
  uint32_t context = 1;
  hr = info->lpVtbl->GetHelpContext(info, &context);
  if (hr == S_OK && context == 0) hr = info->lpVtbl->GetDescription(info, description);
  info->lpVtbl->Release(info);
  return hr;
}

/* The layout C sees, for comparison with C++. */
size_t CLayout(int which) {
  switch (which) {
    case 0: return sizeof(VARIANT);
    case 1: return offsetof(VARIANT, dblVal);
    case 2: return sizeof(DISPPARAMS);
    case 3: return offsetof(DISPPARAMS, cNamedArgs);
    case 4: return sizeof(EXCEPINFO);
    case 5: return offsetof(EXCEPINFO, scode);
    case 6: return sizeof(GUID);
    case 7: return sizeof(FUNCDESC);
    default: return 0;
  }
}
