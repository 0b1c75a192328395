#include "host/region/geodata_module.h"

#include <dlfcn.h>

#include <stdexcept>

#include "platform/module_loader.h"

// Defined where the module's code is linked into the program itself (the
// tests); null elsewhere, where the module is loaded instead.
extern "C" __attribute__((weak)) const host::GeodataEntries* TolvexGeodataEntries();

namespace host {

namespace {

struct Loaded {
  const GeodataEntries* entries = nullptr;
  std::string error;  // why there are none
};

Loaded Load() {
  if (TolvexGeodataEntries) return {TolvexGeodataEntries(), {}};
  // By path: under the sanitizers a bare name would be looked for on the
  // sanitizer runtime's path.
  const std::string path = platform::SharedObjectLoader::ModuleFolder() + "/" + kGeodataModuleName;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return {nullptr, std::string("cannot load the geodata module: ") + (why ? why : kGeodataModuleName)};
  }
  const auto entries = reinterpret_cast<GeodataEntriesFunction>(dlsym(handle, kGeodataEntriesExport));
  if (!entries) return {nullptr, std::string("the geodata module ") + kGeodataModuleName + " lacks its entries"};
  return {entries(), {}};
}

}  // namespace

const GeodataEntries& Geodata() {
  static const Loaded loaded = Load();
  if (!loaded.entries) throw std::runtime_error(loaded.error);
  return *loaded.entries;
}

CoordinateSystem CoordinateSystem::FromDefinition(const std::string& text) {
  return Geodata().systemFromDefinition(text);
}

CoordinateSystem CoordinateSystem::Wgs84() { return Geodata().wgs84(); }

Dataset OpenDataFile(const std::string& path, DataKind kind, std::uint64_t streamLimit) {
  return Geodata().openDataFile(path, kind, streamLimit);
}

void DatasetCloser::operator()(GDALDataset* dataset) const { Geodata().closeDataset(dataset); }

Dataset MemoryRaster(const CellArray& cells, const MemoryRasterOptions& options) {
  return Geodata().memoryRaster(cells, options);
}

GpxPath ReadGpx(const std::string& path, const CoordinateSystem& view) { return Geodata().readGpx(path, view); }

}  // namespace host
