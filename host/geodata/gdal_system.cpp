#include "host/region/coordinate_system.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <ogr_spatialref.h>

#include "host/region/gdal_runtime.h"

namespace host {

namespace {

std::shared_ptr<OGRSpatialReference> Fresh() {
  auto srs = std::make_shared<OGRSpatialReference>();
  srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

std::shared_ptr<OGRSpatialReference> Copy(const OGRSpatialReference& from) {
  auto srs = std::make_shared<OGRSpatialReference>(from);
  srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

}  // namespace

CoordinateSystem CoordinateSystem::FromDefinition(const std::string& text) {
  StartGdal();
  ClearGdalMessage();
  auto srs = Fresh();
  const char* const options[] = {"ALLOW_NETWORK_ACCESS=NO", nullptr};
  if (text.empty() || srs->SetFromUserInput(text.c_str(), options) != OGRERR_NONE || srs->IsEmpty()) {
    const std::string why = LastGdalMessage();
    throw std::invalid_argument("'" + OneLine(text, 60) + "' is no coordinate system PROJ knows" +
                                (why.empty() ? "" : ": " + why));
  }
  return CoordinateSystem(srs);
}

std::optional<CoordinateSystem> CoordinateSystem::Of(const OGRSpatialReference* srs) {
  if (!srs || srs->IsEmpty()) return std::nullopt;
  auto copy = Copy(*srs);
  // A system read from an ESRI .prj names no authority even where it is
  // an EPSG one; naming it helps the user.
  if (!copy->GetAuthorityCode(nullptr)) copy->AutoIdentifyEPSG();
  return CoordinateSystem(copy);
}

CoordinateSystem CoordinateSystem::Wgs84() {
  StartGdal();
  auto srs = Fresh();
  srs->SetWellKnownGeogCS("WGS84");
  return CoordinateSystem(srs);
}

bool CoordinateSystem::IsGeographic() const { return srs_->IsGeographic() != 0; }
bool CoordinateSystem::IsProjected() const { return srs_->IsProjected() != 0; }
double CoordinateSystem::MetresPerUnit() const { return srs_->GetLinearUnits(nullptr); }

std::string CoordinateSystem::UnitName() const {
  const char* name = nullptr;
  srs_->GetLinearUnits(&name);
  return name ? name : "unit";
}

CoordinateSystem CoordinateSystem::InMetres() const {
  auto srs = Copy(*srs_);
  srs->SetLinearUnitsAndUpdateParameters(SRS_UL_METER, 1.0);
  // Its name would still say feet, of a system no longer in feet.
  srs->SetProjCS((Name() + ", in metres").c_str());
  return CoordinateSystem(srs);
}

CoordinateSystem CoordinateSystem::UtmAt(double lon, double lat) const {
  // Held to the zones in floating point: a damaged raster's longitude may
  // lie far outside any zone, or be no number at all.
  const double column = std::floor((lon + 180.0) / 6.0) + 1.0;
  const int zone = std::isnan(column) ? 1 : static_cast<int>(std::clamp(column, 1.0, 60.0));
  const bool north = lat >= 0;
  auto srs = Fresh();
  const CoordinateSystem wgs84 = Wgs84();
  if (srs_->IsSameGeogCS(&wgs84.srs())) {
    srs->importFromEPSG((north ? 32600 : 32700) + zone);
  } else {
    srs.reset(srs_->CloneGeogCS());
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::string name = std::string(srs->GetName() ? srs->GetName() : "unnamed") + " / UTM zone " +
                             std::to_string(zone) + (north ? "N" : "S");
    srs->SetProjCS(name.c_str());
    srs->SetUTM(zone, north ? TRUE : FALSE);
  }
  return CoordinateSystem(srs);
}

CoordinateSystem CoordinateSystem::Horizontal() const {
  if (!srs_->IsCompound()) return *this;
  auto srs = Copy(*srs_);
  srs->StripVertical();
  return CoordinateSystem(srs);
}

bool CoordinateSystem::SameAs(const CoordinateSystem& other) const { return srs_->IsSame(other.srs_.get()) != 0; }

std::string CoordinateSystem::Name() const { return srs_->GetName() ? srs_->GetName() : "unnamed"; }

std::string CoordinateSystem::Id() const {
  const char* authority = srs_->GetAuthorityName(nullptr);
  const char* code = srs_->GetAuthorityCode(nullptr);
  if (!authority || !code) return "";
  return std::string(authority) + ":" + code;
}

std::optional<double> CoordinateSystem::VerticalMetresPerUnit() const {
  if (!srs_->IsCompound() && !srs_->IsVertical()) return std::nullopt;
  return srs_->GetTargetLinearUnits("VERT_CS", nullptr);
}

CoordinateTransform::CoordinateTransform(const CoordinateSystem& from, const CoordinateSystem& to) {
  ClearGdalMessage();
  transform_.reset(OGRCreateCoordinateTransformation(&from.srs(), &to.srs()));
  if (!transform_) {
    const std::string why = LastGdalMessage();
    throw std::invalid_argument("no transformation from " + from.Name() + " to " + to.Name() +
                                (why.empty() ? "" : ": " + why));
  }
}

CoordinateTransform::~CoordinateTransform() = default;

bool CoordinateTransform::Transform(std::span<double> x, std::span<double> y) const {
  std::vector<int> reached(x.size());
  if (!transform_->Transform(static_cast<int>(x.size()), x.data(), y.data(), nullptr, reached.data())) {
    std::fill(reached.begin(), reached.end(), 0);
  }
  bool all = true;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!reached[i] || !std::isfinite(x[i]) || !std::isfinite(y[i])) {
      x[i] = y[i] = NAN;
      all = false;
    }
  }
  return all;
}

std::optional<Extent> CoordinateTransform::TransformExtent(const Extent& extent) const {
  constexpr int kPointsAlongEachEdge = 21;
  Extent out;
  if (!transform_->TransformBounds(extent.west, extent.south, extent.east, extent.north, &out.west, &out.south,
                                   &out.east, &out.north, kPointsAlongEachEdge)) {
    return std::nullopt;
  }
  if (!std::isfinite(out.west) || !std::isfinite(out.south) || !std::isfinite(out.east) ||
      !std::isfinite(out.north)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace host
