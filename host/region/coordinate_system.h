// Coordinate reference systems and the transformations between them. x is
// always the easting or longitude and y the northing or latitude, whatever
// axis order a system's definition gives (EPSG:4326 defines latitude
// first).
//
// Both are handles: what a system is and how points are transformed is
// the geodata module's (GDAL's OGR and PROJ), loaded when the first system
// is made, so that a process that never meets one starts without them.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/region/height_source.h"

namespace host {

class TransformFace;

// A system as the geodata module holds it.
class SystemFace {
 public:
  virtual ~SystemFace() = default;
  virtual bool IsGeographic() const = 0;
  virtual bool IsProjected() const = 0;
  virtual double MetresPerUnit() const = 0;
  virtual std::string UnitName() const = 0;
  virtual std::shared_ptr<const SystemFace> InMetres() const = 0;
  virtual std::shared_ptr<const SystemFace> UtmAt(double lon, double lat) const = 0;
  virtual std::shared_ptr<const SystemFace> Horizontal() const = 0;
  virtual bool SameAs(const SystemFace& other) const = 0;
  virtual std::string Name() const = 0;
  virtual std::string Id() const = 0;
  virtual std::optional<double> VerticalMetresPerUnit() const = 0;
  // Throws std::invalid_argument when PROJ knows no way to the other.
  virtual std::unique_ptr<TransformFace> TransformTo(const SystemFace& to) const = 0;
};

class TransformFace {
 public:
  virtual ~TransformFace() = default;
  virtual bool Transform(std::span<double> x, std::span<double> y) const = 0;
  virtual std::optional<Extent> TransformExtent(const Extent& extent) const = 0;
};

class CoordinateSystem {
 public:
  // Any definition PROJ accepts: "EPSG:32633", a PROJ string, WKT, or a
  // file holding one. Nothing is fetched from the network. Throws
  // std::invalid_argument saying why text is not one.
  static CoordinateSystem FromDefinition(const std::string& text);
  // Longitude and latitude on WGS 84, as GPS gives them.
  static CoordinateSystem Wgs84();
  // The geodata module's own system; face is not null.
  explicit CoordinateSystem(std::shared_ptr<const SystemFace> face) : face_(std::move(face)) {}

  bool IsGeographic() const { return face_->IsGeographic(); }
  bool IsProjected() const { return face_->IsProjected(); }
  // Metres per unit along a projected system's axes.
  double MetresPerUnit() const { return face_->MetresPerUnit(); }
  // The name of that unit ("US survey foot").
  std::string UnitName() const { return face_->UnitName(); }
  // The same projection with its axes in metres, named as the system's
  // name followed by ", in metres".
  CoordinateSystem InMetres() const { return CoordinateSystem(face_->InMetres()); }
  // The UTM zone (the standard 6-degree zones, north or south) holding
  // longitude lon and latitude lat, on this geographic system's datum:
  // EPSG's WGS 84 / UTM zone on WGS 84.
  CoordinateSystem UtmAt(double lon, double lat) const { return CoordinateSystem(face_->UtmAt(lon, lat)); }
  // Without a vertical part, for transforming points in the plane.
  CoordinateSystem Horizontal() const { return CoordinateSystem(face_->Horizontal()); }

  bool SameAs(const CoordinateSystem& other) const { return face_->SameAs(*other.face_); }
  std::string Name() const { return face_->Name(); }
  // "EPSG:32633", or empty when no authority names it.
  std::string Id() const { return face_->Id(); }
  // The name followed by the id in parentheses where there is one, as
  // messages name a system: "WGS 84 / UTM zone 33N (EPSG:32633)".
  std::string NameAndId() const {
    const std::string id = Id();
    return Name() + (id.empty() ? "" : " (" + id + ")");
  }
  // Metres per unit of a vertical part, empty when there is none.
  std::optional<double> VerticalMetresPerUnit() const { return face_->VerticalMetresPerUnit(); }

  const SystemFace& face() const { return *face_; }

 private:
  std::shared_ptr<const SystemFace> face_;
};

class CoordinateTransform {
 public:
  // Throws std::invalid_argument when PROJ knows no way between the two.
  CoordinateTransform(const CoordinateSystem& from, const CoordinateSystem& to)
      : transform_(from.face().TransformTo(to.face())) {}

  // Transforms in place; a point the transformation does not reach (out
  // of its area) becomes NaN. Returns whether every point was reached.
  bool Transform(std::span<double> x, std::span<double> y) const { return transform_->Transform(x, y); }
  bool Transform(double& x, double& y) const { return Transform(std::span(&x, 1), std::span(&y, 1)); }
  // The box holding the image of extent, its edges followed closely;
  // empty when no part of it is reached.
  std::optional<Extent> TransformExtent(const Extent& extent) const { return transform_->TransformExtent(extent); }

 private:
  std::unique_ptr<TransformFace> transform_;
};

}  // namespace host
