// A class factory: one static object per creatable class, created with the
// module and living as long as it. Each CreateInstance makes a new object.
#pragma once

#include <cstdint>

#include "automation/automation_api.h"
#include "automation/server_module.h"
#include "tolvex3d/automation.h"

namespace automation {

class TOLVEX_AUTOMATION_API ClassFactory final : public IClassFactory {
 public:
  // Makes a new object holding one reference, or null when it cannot.
  // It may throw; the factory turns that into a result code.
  using Creator = IUnknown* (*)();

  ClassFactory(ServerModule& module, const CLSID& clsid, Creator create)
      : module_(module), clsid_(clsid), create_(create) {}
  ~ClassFactory() = default;
  ClassFactory(const ClassFactory&) = delete;
  ClassFactory& operator=(const ClassFactory&) = delete;

  const CLSID& clsid() const { return clsid_; }

  // IUnknown. The factory is never deleted: Release only counts.
  HRESULT QueryInterface(const IID* riid, void** object) override;
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return references_ > 1 ? --references_ : 1; }

  // S_OK with a new object's riid interface in *object;
  // CLASS_E_NOAGGREGATION for an outer object; E_NOINTERFACE when the
  // object has no riid (the object is gone again then); E_OUTOFMEMORY.
  HRESULT CreateInstance(IUnknown* outer, const IID* riid, void** object) override;
  // Keeps the module loaded while a client holds the lock.
  HRESULT LockServer(std::int32_t lock) override;

 private:
  ServerModule& module_;
  CLSID clsid_;
  Creator create_;
  std::uint32_t references_ = 1;
};

}  // namespace automation
