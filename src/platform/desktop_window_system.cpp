#include "platform/desktop_window_system.h"

#include <dlfcn.h>

#include <stdexcept>

#include "platform/module_loader.h"

// Defined where the backend's code is linked into the program itself (the
// tests), which exports it to this library; null elsewhere, where the
// module is loaded instead.
extern "C" __attribute__((weak, visibility("default"))) platform::DesktopWindowSystem* TolvexOpenDesktopWindowSystem(
    std::string* error);

namespace platform {

namespace {

struct Loaded {
  OpenDesktopFunction open = nullptr;
  std::string error;  // why there is none
};

Loaded Load() {
  if (TolvexOpenDesktopWindowSystem) return {&TolvexOpenDesktopWindowSystem, {}};
  // By path: under the sanitizers a bare name would be looked for on the
  // sanitizer runtime's path.
  const std::string path = SharedObjectLoader::ModuleFolder() + "/" + kDesktopModuleName;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return {nullptr, std::string("cannot load the window module: ") + (why ? why : path.c_str())};
  }
  const auto open = reinterpret_cast<OpenDesktopFunction>(dlsym(handle, kDesktopModuleExport));
  if (!open) return {nullptr, std::string("the window module ") + path + " lacks " + kDesktopModuleExport};
  return {open, {}};
}

}  // namespace

DesktopWindowSystem::~DesktopWindowSystem() = default;

std::unique_ptr<DesktopWindowSystem> DesktopWindowSystem::Open(std::string* error) {
  static const Loaded loaded = Load();
  if (!loaded.open) throw std::runtime_error(loaded.error);
  return std::unique_ptr<DesktopWindowSystem>(loaded.open(error));
}

}  // namespace platform
