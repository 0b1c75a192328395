// Run-time loading of modules by their Windows names ("D3D9.DLL").
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/platform_api.h"

namespace platform {

using ModuleHandle = void*;

class TOLVEX_PLATFORM_API ModuleLoader {
 public:
  virtual ~ModuleLoader() = default;
  // Returns null when the name maps to nothing or the module cannot load.
  virtual ModuleHandle Load(const std::string& windowsName) = 0;
  // Null when the module has no such export.
  virtual void* GetProcAddress(ModuleHandle module, const std::string& exportName) = 0;
  virtual void Unload(ModuleHandle module) = 0;
};

// Loads shared objects. "D3D9.DLL" (compared without regard to case) maps
// to libtolvex-d3d9.so beside the platform library, or to the path in the
// environment variable TOLVEX3D_D3D9 when that is set. Any other name maps
// to nothing.
class TOLVEX_PLATFORM_API SharedObjectLoader final : public ModuleLoader {
 public:
  ModuleHandle Load(const std::string& windowsName) override;
  void* GetProcAddress(ModuleHandle module, const std::string& exportName) override;
  void Unload(ModuleHandle module) override;

  // The file a Windows module name maps to; empty when it maps to nothing.
  static std::string PathFor(const std::string& windowsName);
  // The folder of the platform library, where the program's modules are
  // built and installed. Modules are loaded by their path there, not by
  // name: a name is looked for on the library path of whoever calls
  // dlopen, which under the sanitizers is their runtime's.
  static std::string ModuleFolder();
};

// Modules that live in the process already: tests register a name (compared
// without regard to case) with a table of exports. A handle stands for one
// registration: once its name is unregistered or registered again, the
// handle finds no exports, so a module taken away under its user cannot be
// called into.
class TOLVEX_PLATFORM_API InProcessModules final : public ModuleLoader {
 public:
  void Register(const std::string& windowsName, std::map<std::string, void*> exports);
  void Unregister(const std::string& windowsName);
  ModuleHandle Load(const std::string& windowsName) override;
  void* GetProcAddress(ModuleHandle module, const std::string& exportName) override;
  void Unload(ModuleHandle module) override;
  // Loads that found their module, and unloads of non-null handles.
  int loadCount() const { return loads_; }
  int unloadCount() const { return unloads_; }

 private:
  struct Registration {
    std::uintptr_t handle = 0;
    std::map<std::string, void*> exports;
  };

  std::map<std::string, Registration> modules_;  // by upper-cased name
  std::uintptr_t nextHandle_ = 1;
  int loads_ = 0;
  int unloads_ = 0;
};

}  // namespace platform
