// The reference counting and QueryInterface that every object of the
// module shares. An object derives from ComObject<Itself, Interfaces...>
// and is created with new holding one reference for its creator; the last
// Release deletes it.
//
// Objects live in one apartment: they are used from one thread only, so
// the count is a plain integer.
#pragma once

#include <cstdint>
#include <new>

#include "automation/guid.h"
#include "tolvex3d/automation.h"

namespace automation {

// The identifier of an interface type. Interfaces of other modules add
// their own specialisation.
template <class Interface>
struct InterfaceId;
template <>
struct InterfaceId<IClassFactory> {
  static constexpr const GUID& value = IID_IClassFactory;
};
template <>
struct InterfaceId<IDispatch> {
  static constexpr const GUID& value = IID_IDispatch;
};
template <>
struct InterfaceId<ITypeInfo> {
  static constexpr const GUID& value = IID_ITypeInfo;
};
template <>
struct InterfaceId<ITypeLib> {
  static constexpr const GUID& value = IID_ITypeLib;
};
template <>
struct InterfaceId<ISpecifyPropertyPages> {
  static constexpr const GUID& value = IID_ISpecifyPropertyPages;
};
template <>
struct InterfaceId<IPropertyPage> {
  static constexpr const GUID& value = IID_IPropertyPage;
};
template <>
struct InterfaceId<IOleObjectVerbs> {
  static constexpr const GUID& value = IID_IOleObjectVerbs;
};
template <>
struct InterfaceId<IErrorInfo> {
  static constexpr const GUID& value = IID_IErrorInfo;
};

template <class Derived, class First, class... Others>
class ComObject : public First, public Others... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  // S_OK with *object set and a reference added; E_NOINTERFACE with
  // *object null; E_POINTER for a null object pointer.
  HRESULT QueryInterface(const IID* riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!riid) return E_INVALIDARG;
    if (*riid == IID_IUnknown) {
      *object = static_cast<IUnknown*>(static_cast<First*>(this));
    } else if (!Match<First>(*riid, object) && !(Match<Others>(*riid, object) || ...)) {
      *object = static_cast<Derived*>(this)->OtherInterface(*riid);
    }
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --references_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

 protected:
  ComObject() = default;
  ~ComObject() = default;

  // Derived classes answer further identifiers (a dispatch interface's own
  // identifier, say) by hiding this.
  void* OtherInterface(const IID&) { return nullptr; }

 private:
  template <class Interface>
  bool Match(const IID& riid, void** object) {
    if (!(riid == InterfaceId<Interface>::value)) return false;
    *object = static_cast<Interface*>(this);
    return true;
  }

  std::uint32_t references_ = 1;
};

// Runs body, which returns an HRESULT, so that no exception leaves a COM
// method: running out of memory is E_OUTOFMEMORY, any other throw E_FAIL.
template <class Body>
HRESULT NoThrow(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// A reference to an interface that releases itself.
template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over one reference.
  explicit ComPtr(Interface* owned) : p_(owned) {}
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  ComPtr& operator=(ComPtr&& other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* get() const { return p_; }
  Interface* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For functions that hand out a reference: releases the current one.
  Interface** out() {
    if (p_) p_->Release();
    p_ = nullptr;
    return &p_;
  }
  void** outVoid() { return reinterpret_cast<void**>(out()); }

 private:
  Interface* p_ = nullptr;
};

}  // namespace automation
