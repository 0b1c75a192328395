#include "host/region/gpx_path.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include <sys/stat.h>

#include <ogrsf_frmts.h>

#include "host/region/data_file.h"
#include "host/region/data_file_error.h"

namespace host {

namespace {

void AddPoints(const OGRLineString& line, std::vector<MapPoint>& points) {
  for (int i = 0; i < line.getNumPoints(); ++i) points.push_back({line.getX(i), line.getY(i)});
}

// Every point of a layer's lines, feature by feature.
std::vector<MapPoint> LayerPoints(GDALDataset& dataset, const char* name) {
  std::vector<MapPoint> points;
  OGRLayer* layer = dataset.GetLayerByName(name);
  if (!layer) return points;
  layer->ResetReading();
  for (const auto& feature : *layer) {
    const OGRGeometry* geometry = feature->GetGeometryRef();
    if (!geometry) continue;
    switch (wkbFlatten(geometry->getGeometryType())) {
      case wkbLineString:
        AddPoints(*geometry->toLineString(), points);
        break;
      case wkbMultiLineString:
        for (const OGRLineString* part : *geometry->toMultiLineString()) AddPoints(*part, points);
        break;
      default:
        break;
    }
  }
  return points;
}

}  // namespace

bool IsGpxFile(const std::string& path) {
  if (path.size() >= 4) {
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (end == ".gpx") return true;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char start[64] = {};
  const std::size_t n = std::fread(start, 1, sizeof start, f);
  std::fclose(f);
  std::string_view text(start, n);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  return !text.empty() && text.front() == '<';
}

std::vector<MapPoint> ReadGpxPath(const std::string& path, const CoordinateSystem& view) {
  const Dataset dataset = OpenDataFile(path, DataKind::kVector);
  const GDALDriver* driver = dataset->GetDriver();
  if (!driver || std::string_view(driver->GetDescription()) != "GPX") {
    throw DataFileError(path + ": is no GPX file" +
                        (driver ? std::string(" (GDAL reads it as ") + driver->GetDescription() + ")" : ""));
  }
  std::vector<MapPoint> points = LayerPoints(*dataset, "tracks");
  if (points.empty()) points = LayerPoints(*dataset, "routes");
  if (points.empty()) throw DataFileError(path + ": holds no track or route point");
  const CoordinateTransform toView(CoordinateSystem::Wgs84(), view);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const MapPoint lonLat = points[i];
    if (!toView.Transform(points[i].x, points[i].y)) {
      throw DataFileError(path + ": point " + std::to_string(i + 1) + " (longitude " + std::to_string(lonLat.x) +
                          ", latitude " + std::to_string(lonLat.y) + ") lies outside " + view.Name());
    }
  }
  return points;
}

}  // namespace host
