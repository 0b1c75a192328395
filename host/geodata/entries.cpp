// The module's one export: the functions the region's geodata_module.h
// asks for.
#include <gdal.h>

#include "host/geodata/data_file.h"
#include "host/geodata/gdal_system.h"
#include "host/geodata/gpx_reader.h"
#include "host/geodata/memory_dataset.h"
#include "host/geodata/region_rasters.h"
#include "host/region/geodata_module.h"

namespace host {

namespace {

// GDAL has one block cache for the whole process, so this limit covers every open dataset
// together.
void SetGdalCacheBytes(std::size_t bytes) { GDALSetCacheMax64(static_cast<GIntBig>(bytes)); }

// The entries are matched by position: their order must follow the members of GeodataEntries.
constexpr GeodataEntries kEntries{
    GdalSystemFromDefinition, GdalWgs84,       OpenWithGdal,         CloseWithGdal,
    MemoryDataset,            ReadGpxWithGdal, RegionRasters::Open, SetGdalCacheBytes,
};

}  // namespace

}  // namespace host

// C linkage keeps the name unmangled, so it can be looked up as written.
extern "C" __attribute__((visibility("default"))) const host::GeodataEntries* TolvexGeodataEntries() {
  return &host::kEntries;
}
