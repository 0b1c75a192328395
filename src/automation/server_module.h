// What an in-process server counts to answer DllCanUnloadNow: the objects
// it has handed out that are still alive, and the locks its class factories
// hold for their clients.
#pragma once

#include <cstdint>

#include "automation/automation_api.h"

namespace automation {

class TOLVEX_AUTOMATION_API ServerModule {
 public:
  // S_OK-style answer: true when no object is alive and no lock is held.
  bool CanUnload() const { return objects_ == 0 && locks_ == 0; }
  void ObjectCreated() { ++objects_; }
  void ObjectDestroyed() { --objects_; }
  // LockServer(TRUE) and (FALSE); an unlock without a lock is ignored.
  void Lock(bool lock);
  std::int64_t liveObjects() const { return objects_; }
  std::int64_t locks() const { return locks_; }

 private:
  std::int64_t objects_ = 0;
  std::int64_t locks_ = 0;
};

// Held by every object a module hands out, so that the module counts it
// for as long as it lives.
class TOLVEX_AUTOMATION_API ModuleObjectCount {
 public:
  explicit ModuleObjectCount(ServerModule& module) : module_(module) { module_.ObjectCreated(); }
  ~ModuleObjectCount() { module_.ObjectDestroyed(); }
  ModuleObjectCount(const ModuleObjectCount&) = delete;
  ModuleObjectCount& operator=(const ModuleObjectCount&) = delete;

 private:
  ServerModule& module_;
};

}  // namespace automation
