/*
 * Wraps cells that already lie in memory as a GDAL dataset without copying them. The MEM driver
 * makes a dataset without bands, then each band is added through text options that give the
 * address of its first cell and the byte steps to the next cell and the next line. The dataset
 * only points into cells.data, so that memory must stay in place and outlive it. Bad arguments and
 * the GDAL failures checked here are thrown as std::invalid_argument.
 */
#include "host/geodata/memory_dataset.h"

#include <gdal_priv.h>

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "host/geodata/gdal_runtime.h"
#include "host/geodata/gdal_system.h"

namespace host {

namespace {

GDALDataType GdalType(CellType type) {
  switch (type) {
    case CellType::kUInt8:
      return GDT_Byte;
    case CellType::kInt16:
      return GDT_Int16;
    case CellType::kUInt16:
      return GDT_UInt16;
    case CellType::kInt32:
      return GDT_Int32;
    case CellType::kUInt32:
      return GDT_UInt32;
    case CellType::kInt64:
      return GDT_Int64;
    case CellType::kUInt64:
      return GDT_UInt64;
    case CellType::kFloat32:
      return GDT_Float32;
    case CellType::kFloat64:
      return GDT_Float64;
  }
  return GDT_Unknown;
}

// The MEM driver takes a band's memory as options of text.
std::string Option(const char* name, std::int64_t value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s=%" PRId64, name, value);
  return text;
}

// The address travels as text and the driver turns it back into a pointer, so it means something
// only within this process.
std::string PointerOption(const void* pointer) {
  char text[64];
  std::snprintf(text, sizeof text, "DATAPOINTER=%p", pointer);
  return text;
}

}  // namespace

Dataset MemoryDataset(const CellArray& cells, const MemoryRasterOptions& options) {
  if (cells.columns < 1 || cells.rows < 1) throw std::invalid_argument("it holds no cells");
  // With colour on, the band index picks from kColours below, which has four entries; otherwise
  // the number of bands has no upper limit here.
  if (cells.bands < 1 || (options.colour && cells.bands > 4)) {
    throw std::invalid_argument("it has " + std::to_string(cells.bands) + " bands");
  }
  StartGdal();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("MEM");
  if (!driver) throw std::invalid_argument("GDAL has no MEM driver");
  // Made with no bands, because Create would give them memory of their own; the byte type
  // therefore describes nothing.
  Dataset dataset(driver->Create("", cells.columns, cells.rows, 0, GDT_Byte, nullptr));
  if (!dataset) throw std::invalid_argument("GDAL cannot hold it in memory: " + LastGdalMessage());
  const GDALDataType type = GdalType(cells.type);
  static constexpr GDALColorInterp kColours[] = {GCI_RedBand, GCI_GreenBand, GCI_BlueBand, GCI_AlphaBand};
  for (int b = 0; b < cells.bands; ++b) {
    // Strides are in bytes. Interleaved 8-bit RGB in lines of 100 cells has strides of 1 per band,
    // 3 per column and 300 per line, so the third band starts at byte 2.
    const auto* first = static_cast<const unsigned char*>(cells.data) + b * cells.bandStride;
    // The strings need names, since bandOptions holds only pointers into them while AddBand runs.
    const std::string pointer = PointerOption(first);
    const std::string pixel = Option("PIXELOFFSET", cells.columnStride);
    const std::string line = Option("LINEOFFSET", cells.lineStride);
    const char* const bandOptions[] = {pointer.c_str(), pixel.c_str(), line.c_str(), nullptr};
    // GDAL only reads through the pointer: the dataset is opened read-only
    // by everything that uses it.
    if (dataset->AddBand(type, const_cast<char**>(bandOptions)) != CE_None) {
      throw std::invalid_argument("GDAL cannot read its cells in place: " + LastGdalMessage());
    }
    GDALRasterBand* band = dataset->GetRasterBand(b + 1);
    if (options.colour) band->SetColorInterpretation(kColours[b]);
    if (options.noData) band->SetNoDataValue(*options.noData);
  }
  if (options.geoTransform) {
    GeoTransform geo = *options.geoTransform;
    dataset->SetGeoTransform(geo.data());
  }
  if (!options.crs.empty()) {
    CoordinateSystem system = [&] {
      try {
        return GdalSystemFromDefinition(options.crs);
      } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(std::string("crs: ") + e.what());
      }
    }();
    dataset->SetSpatialRef(&SrsOf(system));
  }
  return dataset;
}

}  // namespace host
