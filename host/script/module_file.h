// The control module as a host loads it at run time: by its file, with its
// exports looked up by name. A loaded module stays loaded for the life of
// the process (its objects and the host callbacks registered in it may be
// in use until the end).
#pragma once

#include <optional>
#include <string>

namespace host {

class ModuleFile {
 public:
  // Empty, with the loader's reason in *error, when the file cannot be
  // loaded.
  static std::optional<ModuleFile> Load(const std::string& path, std::string* error);

  // The module installed with this program: libtolvex3d.so in the library
  // folder beside the program's folder (../lib, or the installed library
  // folder). The first candidate when none exists.
  static std::string BesideProgram();

  // The export's address, or null when the module has none.
  void* Export(const char* name) const;
  template <class Function>
  Function ExportAs(const char* name) const {
    return reinterpret_cast<Function>(Export(name));
  }
  const std::string& path() const { return path_; }

 private:
  ModuleFile(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

  void* handle_;
  std::string path_;
};

}  // namespace host
