// Opening a file the user named as a GDAL dataset.
//
// Regular files are opened by GDAL where they are, so that it finds their
// companions (.prj, world files, .hdr, .aux.xml). Streams (named pipes and
// process substitutions such as --dem <(zcat grid.asc.gz)) are copied into
// a temporary file in $TMPDIR (else /tmp), at most kStreamLimit bytes,
// which GDAL then opens; the copy is removed as soon as GDAL holds it open,
// so nothing is left behind. Opening a stream waits for its writer, as any
// Unix tool does, and a stream whose first bytes no GDAL driver takes is
// refused without reading the rest. Devices, sockets and directories are
// refused before they are opened: none holds data, and opening some
// devices has effects of its own.
//
// GDAL is the geodata module's: a dataset is a handle here, and the first
// file opened loads the module.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class GDALDataset;

namespace host {

enum class DataKind { kRaster, kVector };

struct DatasetCloser {
  void operator()(GDALDataset* dataset) const;
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// The longest stream copied: 2 GiB, far more than any height raster or
// map that comes as a stream rather than a file.
inline constexpr std::uint64_t kStreamLimit = std::uint64_t{2} << 30;
// How much of a stream is looked at before the rest is copied.
inline constexpr std::size_t kStreamLook = 64 * 1024;

// Opens path read-only as data of the given kind. Throws DataFileError,
// whose text begins with "PATH: ", when it cannot be opened, is of a kind
// refused above, is a stream longer than streamLimit, or is nothing GDAL
// reads.
Dataset OpenDataFile(const std::string& path, DataKind kind, std::uint64_t streamLimit = kStreamLimit);

}  // namespace host
