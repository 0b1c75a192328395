/*
 * Builds coordinate systems and the transformations between them on OGRSpatialReference, behind
 * the SystemFace and TransformFace interfaces. A system starts from a user's text, from a raster's
 * own reference or as WGS84, and is then held as a shared const object: deriving one in metres, in
 * UTM or without heights works on a new object and leaves the first as it was. TransformTo joins
 * two systems into a transform that moves points in place or bounds an extent. Systems made here
 * keep x as east or longitude and y as north or latitude, whatever order their authority defines.
 */
#include "host/geodata/gdal_system.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <ogr_spatialref.h>

#include "host/geodata/gdal_runtime.h"

namespace host {

namespace {

std::shared_ptr<OGRSpatialReference> Fresh() {
  auto srs = std::make_shared<OGRSpatialReference>();
  srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

// The strategy is set again because a copy takes over the one its source had, which may put
// latitude first.
std::shared_ptr<OGRSpatialReference> Copy(const OGRSpatialReference& from) {
  auto srs = std::make_shared<OGRSpatialReference>(from);
  srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

class GdalTransform final : public TransformFace {
 public:
  explicit GdalTransform(std::unique_ptr<OGRCoordinateTransformation> transform) : transform_(std::move(transform)) {}
  bool Transform(std::span<double> x, std::span<double> y) const override;
  std::optional<Extent> TransformExtent(const Extent& extent) const override;

 private:
  std::unique_ptr<OGRCoordinateTransformation> transform_;
};

// Holds its reference as const, so several faces may share one object without a change in one
// showing in another.
class GdalSystem final : public SystemFace {
 public:
  explicit GdalSystem(std::shared_ptr<const OGRSpatialReference> srs) : srs_(std::move(srs)) {}
  static std::shared_ptr<const SystemFace> Of(std::shared_ptr<const OGRSpatialReference> srs) {
    return std::make_shared<const GdalSystem>(std::move(srs));
  }

  bool IsGeographic() const override;
  bool IsProjected() const override;
  double MetresPerUnit() const override;
  std::string UnitName() const override;
  std::shared_ptr<const SystemFace> InMetres() const override;
  std::shared_ptr<const SystemFace> UtmAt(double lon, double lat) const override;
  std::shared_ptr<const SystemFace> Horizontal() const override;
  bool SameAs(const SystemFace& other) const override;
  std::string Name() const override;
  std::string Id() const override;
  std::optional<double> VerticalMetresPerUnit() const override;
  std::unique_ptr<TransformFace> TransformTo(const SystemFace& to) const override;

  const OGRSpatialReference& srs() const { return *srs_; }

 private:
  std::shared_ptr<const OGRSpatialReference> srs_;
};

// The cast is unchecked: each face passed here must be a GdalSystem, so faces of another
// implementation cannot be mixed in.
const OGRSpatialReference& Srs(const SystemFace& face) { return static_cast<const GdalSystem&>(face).srs(); }

}  // namespace

const OGRSpatialReference& SrsOf(const CoordinateSystem& system) { return Srs(system.face()); }

CoordinateSystem GdalSystemFromDefinition(const std::string& text) {
  StartGdal();
  ClearGdalMessage();
  auto srs = Fresh();
  // User input may also be a web address, which GDAL would otherwise fetch.
  const char* const options[] = {"ALLOW_NETWORK_ACCESS=NO", nullptr};
  // Empty text is refused before GDAL sees it; with the message cleared above, the error then ends
  // without a reason.
  if (text.empty() || srs->SetFromUserInput(text.c_str(), options) != OGRERR_NONE || srs->IsEmpty()) {
    const std::string why = LastGdalMessage();
    throw std::invalid_argument("'" + OneLine(text, 60) + "' is no coordinate system PROJ knows" +
                                (why.empty() ? "" : ": " + why));
  }
  return CoordinateSystem(GdalSystem::Of(srs));
}

std::optional<CoordinateSystem> SystemOf(const OGRSpatialReference* srs) {
  if (!srs || srs->IsEmpty()) return std::nullopt;
  // Identifying the system below writes to it, so this works on a copy and the caller's reference
  // stays untouched.
  auto copy = Copy(*srs);
  // A system read from an ESRI .prj names no authority even where it is
  // an EPSG one; naming it helps the user.
  if (!copy->GetAuthorityCode(nullptr)) copy->AutoIdentifyEPSG();
  return CoordinateSystem(GdalSystem::Of(copy));
}

CoordinateSystem GdalWgs84() {
  StartGdal();
  auto srs = Fresh();
  srs->SetWellKnownGeogCS("WGS84");
  return CoordinateSystem(GdalSystem::Of(srs));
}

bool GdalSystem::IsGeographic() const { return srs_->IsGeographic() != 0; }
bool GdalSystem::IsProjected() const { return srs_->IsProjected() != 0; }
double GdalSystem::MetresPerUnit() const { return srs_->GetLinearUnits(nullptr); }

std::string GdalSystem::UnitName() const {
  const char* name = nullptr;
  srs_->GetLinearUnits(&name);
  return name ? name : "unit";
}

std::shared_ptr<const SystemFace> GdalSystem::InMetres() const {
  auto srs = Copy(*srs_);
  // Converts lengths among the projection's parameters too, so places stay put: a false easting of
  // 2,000,000 feet of 0.3048 m becomes 609,600 m.
  srs->SetLinearUnitsAndUpdateParameters(SRS_UL_METER, 1.0);
  // Its name would still say feet, of a system no longer in feet.
  srs->SetProjCS((Name() + ", in metres").c_str());
  return Of(srs);
}

std::shared_ptr<const SystemFace> GdalSystem::UtmAt(double lon, double lat) const {
  // Held to the zones in floating point: a damaged raster's longitude may
  // lie far outside any zone, or be no number at all.
  const double column = std::floor((lon + 180.0) / 6.0) + 1.0;
  // Longitude 7.5 gives floor(187.5 / 6) + 1 = 32; longitude 180 gives 61 and is held to 60. NaN
  // passes through clamp unchanged and has no defined int value, hence its own case.
  const int zone = std::isnan(column) ? 1 : static_cast<int>(std::clamp(column, 1.0, 60.0));
  const bool north = lat >= 0;
  auto srs = Fresh();
  const CoordinateSystem wgs84 = GdalWgs84();
  if (srs_->IsSameGeogCS(&SrsOf(wgs84))) {
    // Zone 32 becomes EPSG 32632 in the north and 32732 in the south.
    srs->importFromEPSG((north ? 32600 : 32700) + zone);
  } else {
    // On another datum the zone is built over this system's own geographic part, so going to UTM
    // brings in no datum shift.
    srs.reset(srs_->CloneGeogCS());
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::string name = std::string(srs->GetName() ? srs->GetName() : "unnamed") + " / UTM zone " +
                             std::to_string(zone) + (north ? "N" : "S");
    srs->SetProjCS(name.c_str());
    srs->SetUTM(zone, north ? TRUE : FALSE);
  }
  return Of(srs);
}

std::shared_ptr<const SystemFace> GdalSystem::Horizontal() const {
  if (!srs_->IsCompound()) return Of(srs_);
  auto srs = Copy(*srs_);
  srs->StripVertical();
  return Of(srs);
}

bool GdalSystem::SameAs(const SystemFace& other) const { return srs_->IsSame(&Srs(other)) != 0; }

std::string GdalSystem::Name() const { return srs_->GetName() ? srs_->GetName() : "unnamed"; }

std::string GdalSystem::Id() const {
  // Null asks for the authority of the whole system, not of a part such as its datum.
  const char* authority = srs_->GetAuthorityName(nullptr);
  const char* code = srs_->GetAuthorityCode(nullptr);
  if (!authority || !code) return "";
  return std::string(authority) + ":" + code;
}

std::optional<double> GdalSystem::VerticalMetresPerUnit() const {
  // Empty means the system says nothing of heights, which differs from heights in metres (1.0).
  if (!srs_->IsCompound() && !srs_->IsVertical()) return std::nullopt;
  return srs_->GetTargetLinearUnits("VERT_CS", nullptr);
}

std::unique_ptr<TransformFace> GdalSystem::TransformTo(const SystemFace& to) const {
  ClearGdalMessage();
  std::unique_ptr<OGRCoordinateTransformation> transform(OGRCreateCoordinateTransformation(srs_.get(), &Srs(to)));
  if (!transform) {
    const std::string why = LastGdalMessage();
    throw std::invalid_argument("no transformation from " + Name() + " to " + to.Name() +
                                (why.empty() ? "" : ": " + why));
  }
  return std::make_unique<GdalTransform>(std::move(transform));
}

// Overwrites x and y, which must be of equal length. A failed point becomes NaN in both, so no
// half-converted pair is left; the others keep their results even when this returns false.
bool GdalTransform::Transform(std::span<double> x, std::span<double> y) const {
  std::vector<int> reached(x.size());
  // When the call as a whole fails, every point counts as failed, whatever flags it wrote.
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

std::optional<Extent> GdalTransform::TransformExtent(const Extent& extent) const {
  // Straight edges can bow outwards in the other system, so bounds taken from the corners alone
  // could be too small.
  constexpr int kPointsAlongEachEdge = 21;
  Extent out;
  if (!transform_->TransformBounds(extent.west, extent.south, extent.east, extent.north, &out.west, &out.south,
                                   &out.east, &out.north, kPointsAlongEachEdge)) {
    return std::nullopt;
  }
  // Success alone is not enough: an extent is returned only with four finite sides.
  if (!std::isfinite(out.west) || !std::isfinite(out.south) || !std::isfinite(out.east) ||
      !std::isfinite(out.north)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace host
