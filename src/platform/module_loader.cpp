/*
 * Finds modules by upper-cased Windows name, either as shared objects through dlopen or in a table
 * filled by Register. Load yields a handle that GetProcAddress and Unload take back, and a null
 * handle is harmless to both.
 */
#include "platform/module_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// The lambda takes unsigned char because toupper is undefined for negative values other than EOF.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

std::string SharedObjectLoader::ModuleFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&SharedObjectLoader::ModuleFolder), &info) == 0 || info.dli_fname == nullptr)
    return {};
  std::string path = info.dli_fname;
  const auto slash = path.rfind('/');
  // "/opt/x/lib.so" gives "/opt/x"; a path without a slash means the current folder.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string SharedObjectLoader::PathFor(const std::string& windowsName) {
  if (Upper(windowsName) != "D3D9.DLL") return {};
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("TOLVEX3D_D3D9"); env != nullptr && *env != '\0') return env;
  return ModuleFolder() + "/libtolvex-d3d9.so";
}

ModuleHandle SharedObjectLoader::Load(const std::string& windowsName) {
  const std::string path = PathFor(windowsName);
  if (path.empty()) return nullptr;
  // RTLD_NOW makes an unresolved symbol fail the load here, not at a later call; RTLD_LOCAL keeps
  // the module's symbols from resolving those of modules loaded later.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* SharedObjectLoader::GetProcAddress(ModuleHandle module, const std::string& exportName) {
  return module ? dlsym(module, exportName.c_str()) : nullptr;
}

void SharedObjectLoader::Unload(ModuleHandle module) {
  if (module) dlclose(module);
}

void InProcessModules::Register(const std::string& windowsName, std::map<std::string, void*> exports) {
  // Registering a name again replaces its entry under a new number, so handles from the earlier
  // registration match nothing. Numbers start at 1, as 0 would read as a null handle.
  modules_[Upper(windowsName)] = Registration{nextHandle_++, std::move(exports)};
}

void InProcessModules::Unregister(const std::string& windowsName) { modules_.erase(Upper(windowsName)); }

ModuleHandle InProcessModules::Load(const std::string& windowsName) {
  auto it = modules_.find(Upper(windowsName));
  if (it == modules_.end()) return nullptr;
  ++loads_;
  // Handles are numbers, never addresses into the table, so a stale one
  // cannot reach freed memory.
  return reinterpret_cast<ModuleHandle>(it->second.handle);
}

void* InProcessModules::GetProcAddress(ModuleHandle module, const std::string& exportName) {
  if (!module) return nullptr;
  const auto handle = reinterpret_cast<std::uintptr_t>(module);
  // The table is keyed by name, so the handle's number is searched for entry by entry.
  for (const auto& [name, registration] : modules_) {
    if (registration.handle != handle) continue;
    auto it = registration.exports.find(exportName);
    return it == registration.exports.end() ? nullptr : it->second;
  }
  return nullptr;
}

void InProcessModules::Unload(ModuleHandle module) {
  // Only counts: the registration stays, and the handle still finds its exports afterwards.
  if (module) ++unloads_;
}

}  // namespace platform
