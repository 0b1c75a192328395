/*
 * Loads the control module with dlopen, finds its exports with dlsym and works out its path from
 * where the running program lies.
 */
#include "host/script/module_file.h"

#include <dlfcn.h>

#include <filesystem>

namespace host {

namespace {

constexpr const char* kModuleName = "libtolvex3d.so";

}  // namespace

std::optional<ModuleFile> ModuleFile::Load(const std::string& path, std::string* error) {
  // RTLD_NOW makes an unresolved function fail here, with a reason to report, instead of at some
  // later call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    *error = "cannot load " + path + ": " + (why ? why : "unknown reason");
    return std::nullopt;
  }
  return ModuleFile(handle, path);
}

std::string ModuleFile::BesideProgram() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path folder = ec ? std::filesystem::current_path(ec) : program.parent_path();
  const std::filesystem::path candidates[] = {folder / ".." / "lib" / kModuleName,
                                              folder / ".." / TOLVEX_INSTALL_LIBDIR / kModuleName};
  for (const auto& candidate : candidates) {
    if (std::filesystem::exists(candidate, ec)) return std::filesystem::weakly_canonical(candidate, ec).string();
  }
  // Nothing was found, so the first path is returned for the load error to name: a program in
  // /opt/x/bin gives /opt/x/lib/libtolvex3d.so.
  return candidates[0].lexically_normal().string();
}

void* ModuleFile::Export(const char* name) const { return dlsym(handle_, name); }

}  // namespace host
