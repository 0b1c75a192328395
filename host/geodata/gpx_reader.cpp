#include "host/geodata/gpx_reader.h"

#include <chrono>
#include <string_view>

#include <ogrsf_frmts.h>

#include "host/geodata/data_file.h"
#include "host/geodata/gdal_system.h"
#include "host/region/data_file_error.h"

namespace host {

namespace {

// A GPX time field as seconds since 1970 UTC. GDAL's time zone flag is 100
// for UTC and 100 + n for n quarter hours east of it; 0 (unknown) and 1
// (local) are taken as UTC, since only differences are used.
std::optional<double> TimeOf(const OGRFeature& feature, int field) {
  if (field < 0 || !feature.IsFieldSetAndNotNull(field)) return std::nullopt;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, zone = 0;
  float second = 0;
  if (!feature.GetFieldAsDateTime(field, &year, &month, &day, &hour, &minute, &second, &zone)) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const double offset = zone > 1 ? (zone - 100) * 900.0 : 0.0;
  // Days from 1970-01-01 in the proleptic Gregorian calendar; a day past
  // the month's end counts on into the next, as the arithmetic always did.
  const std::chrono::sys_days date = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / 1;
  const double days = static_cast<double>(date.time_since_epoch().count()) + (day - 1);
  return days * 86400.0 + hour * 3600.0 + minute * 60.0 + second -
         offset;
}

// The points of a layer of points (GDAL's "track_points" or
// "route_points"), in the file's order, with their times; and how many
// lines (tracks or routes) and segments they belong to.
void ReadPoints(GDALDataset& dataset, const char* name, const char* lineField, const char* segmentField,
                GpxPath& out, int& lines, int& segments) {
  OGRLayer* layer = dataset.GetLayerByName(name);
  if (!layer) return;
  const OGRFeatureDefn* fields = layer->GetLayerDefn();
  const int line = fields->GetFieldIndex(lineField);
  const int segment = segmentField ? fields->GetFieldIndex(segmentField) : -1;
  const int time = fields->GetFieldIndex("time");
  long long lastLine = -1, lastSegment = -1;
  layer->ResetReading();
  for (const auto& feature : *layer) {
    const OGRGeometry* geometry = feature->GetGeometryRef();
    if (!geometry || wkbFlatten(geometry->getGeometryType()) != wkbPoint) continue;
    const OGRPoint* point = geometry->toPoint();
    const long long lineId = line >= 0 ? feature->GetFieldAsInteger64(line) : 0;
    const long long segmentId = segment >= 0 ? feature->GetFieldAsInteger64(segment) : 0;
    if (lineId != lastLine) {
      ++lines;
      ++segments;
    } else if (segmentId != lastSegment) {
      ++segments;
    }
    lastLine = lineId;
    lastSegment = segmentId;
    out.points.push_back({point->getX(), point->getY()});
    out.times.push_back(TimeOf(*feature, time));
  }
}

void ReadWaypoints(GDALDataset& dataset, GpxPath& out) {
  OGRLayer* layer = dataset.GetLayerByName("waypoints");
  if (!layer) return;
  const int name = layer->GetLayerDefn()->GetFieldIndex("name");
  layer->ResetReading();
  for (const auto& feature : *layer) {
    const OGRGeometry* geometry = feature->GetGeometryRef();
    if (!geometry || wkbFlatten(geometry->getGeometryType()) != wkbPoint) continue;
    const OGRPoint* point = geometry->toPoint();
    out.waypoints.push_back({{point->getX(), point->getY()},
                             name >= 0 && feature->IsFieldSetAndNotNull(name) ? feature->GetFieldAsString(name) : ""});
  }
}

}  // namespace

GpxPath ReadGpxWithGdal(const std::string& path, const CoordinateSystem& view) {
  const Dataset dataset = OpenWithGdal(path, DataKind::kVector);
  const GDALDriver* driver = dataset->GetDriver();
  if (!driver || std::string_view(driver->GetDescription()) != "GPX") {
    throw DataFileError(path + ": is no GPX file" +
                        (driver ? std::string(" (GDAL reads it as ") + driver->GetDescription() + ")" : ""));
  }
  GpxPath gpx;
  ReadPoints(*dataset, "track_points", "track_fid", "track_seg_id", gpx, gpx.tracks, gpx.segments);
  if (gpx.points.empty()) {
    gpx.tracks = gpx.segments = 0;
    int segments = 0;
    ReadPoints(*dataset, "route_points", "route_fid", nullptr, gpx, gpx.routes, segments);
  }
  if (gpx.points.empty()) throw DataFileError(path + ": holds no track or route point");
  ReadWaypoints(*dataset, gpx);
  const CoordinateTransform toView(GdalWgs84(), view);
  const auto place = [&](MapPoint& p, const std::string& what) {
    const MapPoint lonLat = p;
    if (!toView.Transform(p.x, p.y)) {
      throw DataFileError(path + ": " + what + " (longitude " + std::to_string(lonLat.x) + ", latitude " +
                          std::to_string(lonLat.y) + ") lies outside " + view.Name());
    }
  };
  for (std::size_t i = 0; i < gpx.points.size(); ++i) place(gpx.points[i], "point " + std::to_string(i + 1));
  for (GpxWaypoint& w : gpx.waypoints) place(w.at, "the waypoint \"" + w.name + "\"");
  return gpx;
}

}  // namespace host
