// Files the user named opened as GDAL datasets, behind the region's
// OpenDataFile (see host/region/data_file.h for what is opened and how).
#pragma once

#include <cstdint>
#include <string>

#include "host/region/data_file.h"

namespace host {

// As OpenDataFile.
Dataset OpenWithGdal(const std::string& path, DataKind kind, std::uint64_t streamLimit = kStreamLimit);
// Closes a dataset this module opened.
void CloseWithGdal(GDALDataset* dataset);

}  // namespace host
