/*
 * Creates objects through a stored creator function and hands out the interface the client asks
 * for. Output pointers are cleared right after their null check, so later failures leave null
 * behind.
 */
#include "automation/class_factory.h"

#include <new>

#include "automation/guid.h"

namespace automation {

HRESULT ClassFactory::QueryInterface(const IID* riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!riid) return E_INVALIDARG;
  if (!(*riid == IID_IUnknown) && !(*riid == IID_IClassFactory)) return E_NOINTERFACE;
  *object = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const IID* riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  IUnknown* created = nullptr;
  try {
    created = create_();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
  if (!created) return E_OUTOFMEMORY;
  const HRESULT hr = created->QueryInterface(riid, object);
  // A successful QueryInterface added the client's reference, so this drops the creator's; after a
  // failure it drops the last one.
  created->Release();
  return hr;
}

HRESULT ClassFactory::LockServer(std::int32_t lock) {
  module_.Lock(lock != 0);
  return S_OK;
}

}  // namespace automation
