// A COM object whose IDispatch is a dispatch table over an object it owns,
// with the type information of one dispatch interface of a type library.
// It also answers QueryInterface for that interface's own identifier.
//
// Derived provides:
//   void* DispatchTarget();                  the object the table calls
//   static const DispatchInvoker& Table();
//   static const TypeLibraryData& Library();
//   static const GUID& DispatchInterface();
#pragma once

#include "automation/com_object.h"
#include "automation/dispatch_table.h"
#include "automation/guid.h"
#include "automation/type_library.h"

namespace automation {

template <class Derived, class... Others>
class DispatchObject : public ComObject<Derived, IDispatch, Others...> {
 public:
  HRESULT GetTypeInfoCount(std::uint32_t* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(std::uint32_t index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return GetTypeInfoOfGuid(Derived::Library(), Derived::DispatchInterface(), info);
  }
  HRESULT GetIDsOfNames(const IID* riid, OLECHAR** names, std::uint32_t count, LCID, DISPID* ids) override {
    if (riid && !(*riid == IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return Derived::Table().GetIDsOfNames(names, count, ids);
  }
  // Holds a reference for the call: a method may make callbacks in which
  // the host drops its last one, and the object goes when the call is done.
  HRESULT Invoke(DISPID id, const IID* riid, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, std::uint32_t* argErr) override {
    this->AddRef();
    const HRESULT hr = Derived::Table().Invoke(static_cast<Derived*>(this)->DispatchTarget(), id, riid, flags, params,
                                               result, exception, argErr);
    this->Release();
    return hr;
  }

  void* OtherInterface(const IID& riid) {
    return riid == Derived::DispatchInterface() ? static_cast<IDispatch*>(this) : nullptr;
  }

 protected:
  DispatchObject() = default;
  ~DispatchObject() = default;
};

}  // namespace automation
