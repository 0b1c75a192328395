// Run-time loading of modules by their Windows names ("D3D9.DLL").
#pragma once

#include <map>
#include <memory>
#include <string>

namespace platform {

using ModuleHandle = void*;

class ModuleLoader {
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
class SharedObjectLoader final : public ModuleLoader {
 public:
  ModuleHandle Load(const std::string& windowsName) override;
  void* GetProcAddress(ModuleHandle module, const std::string& exportName) override;
  void Unload(ModuleHandle module) override;

  // The file a Windows module name maps to; empty when it maps to nothing.
  static std::string PathFor(const std::string& windowsName);
};

// Modules that live in the process already: tests register a name with a
// table of exports.
class InProcessModules final : public ModuleLoader {
 public:
  void Register(const std::string& windowsName, std::map<std::string, void*> exports);
  void Unregister(const std::string& windowsName);
  ModuleHandle Load(const std::string& windowsName) override;
  void* GetProcAddress(ModuleHandle module, const std::string& exportName) override;
  void Unload(ModuleHandle module) override;
  int loadCount() const { return loads_; }
  int unloadCount() const { return unloads_; }

 private:
  std::map<std::string, std::map<std::string, void*>> modules_;
  int loads_ = 0;
  int unloads_ = 0;
};

}  // namespace platform
