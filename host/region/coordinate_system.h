// Coordinate reference systems and the transformations between them,
// through GDAL's OGR and PROJ. x is always the easting or longitude and y
// the northing or latitude, whatever axis order a system's definition
// gives (EPSG:4326 defines latitude first).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/region/height_source.h"

class OGRSpatialReference;
class OGRCoordinateTransformation;

namespace host {

class CoordinateSystem {
 public:
  // Any definition PROJ accepts: "EPSG:32633", a PROJ string, WKT, or a
  // file holding one. Nothing is fetched from the network. Throws
  // std::invalid_argument saying why text is not one.
  static CoordinateSystem FromDefinition(const std::string& text);
  // A copy of srs; empty when srs is null or defines nothing.
  static std::optional<CoordinateSystem> Of(const OGRSpatialReference* srs);
  // Longitude and latitude on WGS 84, as GPS gives them.
  static CoordinateSystem Wgs84();

  bool IsGeographic() const;
  bool IsProjected() const;
  // Metres per unit along a projected system's axes.
  double MetresPerUnit() const;
  // The name of that unit ("US survey foot").
  std::string UnitName() const;
  // The same projection with its axes in metres, named as the system's
  // name followed by ", in metres".
  CoordinateSystem InMetres() const;
  // The UTM zone (the standard 6-degree zones, north or south) holding
  // longitude lon and latitude lat, on this geographic system's datum:
  // EPSG's WGS 84 / UTM zone on WGS 84.
  CoordinateSystem UtmAt(double lon, double lat) const;
  // Without a vertical part, for transforming points in the plane.
  CoordinateSystem Horizontal() const;

  bool SameAs(const CoordinateSystem& other) const;
  std::string Name() const;
  // "EPSG:32633", or empty when no authority names it.
  std::string Id() const;
  // Metres per unit of a vertical part, empty when there is none.
  std::optional<double> VerticalMetresPerUnit() const;

  const OGRSpatialReference& srs() const { return *srs_; }

 private:
  explicit CoordinateSystem(std::shared_ptr<const OGRSpatialReference> srs) : srs_(std::move(srs)) {}
  std::shared_ptr<const OGRSpatialReference> srs_;
};

class CoordinateTransform {
 public:
  // Throws std::invalid_argument when PROJ knows no way between the two.
  CoordinateTransform(const CoordinateSystem& from, const CoordinateSystem& to);
  ~CoordinateTransform();
  CoordinateTransform(const CoordinateTransform&) = delete;
  CoordinateTransform& operator=(const CoordinateTransform&) = delete;

  // Transforms in place; a point the transformation does not reach (out
  // of its area) becomes NaN. Returns whether every point was reached.
  bool Transform(std::span<double> x, std::span<double> y) const;
  bool Transform(double& x, double& y) const { return Transform(std::span(&x, 1), std::span(&y, 1)); }
  // The box holding the image of extent, its edges followed closely;
  // empty when no part of it is reached.
  std::optional<Extent> TransformExtent(const Extent& extent) const;

 private:
  std::unique_ptr<OGRCoordinateTransformation> transform_;
};

}  // namespace host
