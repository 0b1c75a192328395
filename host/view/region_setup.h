// What the commands that draw the region share between reading their
// options and drawing: the region the options name, and the control
// started on its view.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/terrain3d_ctrl.h"
#include "host/binding/region_binding.h"
#include "host/region/gpx_path.h"
#include "host/region/height_source.h"
#include "host/region/map_painter.h"
#include "host/region/region_data.h"
#include "host/region/track_overlay.h"
#include "host/view/render_options.h"
#include "host/view/view_settings_file.h"
#include "platform/bitmap.h"

namespace host {

// How far a view reaches: the far clipping distance in effect (the
// settings' FarClippingPlaneAdjustment applied), what set it, for
// messages, the FarClippingPlane the control's settings file must carry,
// where the host sets one, and the coarser map pixels per kilometre the
// control's chunks need to hold a reach the host chose.
struct ViewReach {
  double far = 0;
  std::string source;
  std::optional<double> written;
  std::optional<double> pixelsPerKm;
};

struct Region {
  // The heights, the map and the view's coordinate system.
  std::unique_ptr<RegionData> data;
  // The options' eye (--eye, or --eye-lonlat placed in the view's system),
  // else the centre of the region.
  double eyeX = 0;
  double eyeY = 0;
  // Map pixels per kilometre: --pixels-per-km, else chosen for the map.
  double pixelsPerKm = kDefaultPixelsPerKm;

  static constexpr double kDefaultPixelsPerKm = 400;
  // A map raster's default: two pixels a cell, so that its interpolated
  // cells show no texels on the near ground, between the default and 1 m
  // pixels, which the texture budget holds over a view's reach with room
  // to spare (369 chunks for the default view, of 976 in 256 MB).
  static constexpr double kFinestDefaultPixelsPerKm = 1000;
  static constexpr double kDefaultPixelsPerCell = 2;

  // How far the view reaches, and the settings file the control reads.
  ViewReach reach;
  std::unique_ptr<ViewSettingsFile> settings;

  // The tracks drawn over the map, each over the one before.
  std::vector<std::unique_ptr<TrackOverlay>> tracks;

  const HeightSource& heights() const { return data->heights(); }
  const MapPainter& map() const {
    return tracks.empty() ? data->map() : static_cast<const MapPainter&>(*tracks.back());
  }
  // Draws line and marks over the region's map, and any track drawn
  // before, from now on.
  void DrawTrack(std::vector<MapPoint> line, std::vector<TrackMark> marks, const TrackStyle& style);
};

// What the options ask of the region's data: files, system, cache and how
// the host draws its own map (in the view's light).
RegionRequest RequestFor(const RenderOptions& o);

// The built-in sample, or the options' raster and map, with the options'
// track drawn on it (read as --path reads a path). Throws
// std::runtime_error (DataFileError naming the file) when a file cannot
// serve, and std::invalid_argument for a --crs no view can take or an
// --eye-lonlat the region cannot place; PathFileError for a text track
// that cannot be read. What the user should know of the
// files is told as "COMMAND: note: ..." lines, and a raster's size and
// systems as one "COMMAND: ..." line; a settings file that cannot be read
// is only noted too: the control takes it as all defaults.
// The eye is placed as PlaceRegionEye places it, unless placeEye is false:
// a command that places it elsewhere (a fly-through at its path's start)
// then calls PlaceRegionEye itself before the view starts.
Region LoadRegion(const RenderOptions& o, const char* command, bool placeEye = true);

// How far a view of data from eye (view coordinates) reaches: --far;
// else the settings' (FarClippingPlane, or one derived from --map-scale);
// else, for a raster, the host's choice, far enough for all the ground a
// steep view meets, or for the data's far edge and the ground at the foot
// and the middle of the view, at most 150 km, with map pixels coarse
// enough for it where the user gave none and pixelsPerKm is too fine. An
// eye farther from a raster's data than that is refused with
// std::invalid_argument naming the data's extent (and what the eye's
// numbers are in view metres when read in the raster's own unit).
ViewReach ChooseReach(const RenderOptions& o, const RegionData& data, MapPoint eye, double pixelsPerKm);

// Puts the region's eye at eye (view coordinates), with its reach and the
// settings file that carries it; a reach the host chose, and the map
// pixels the view takes when they were chosen for it, are told on standard
// error as "COMMAND: ..." lines. Throws as ChooseReach.
void PlaceRegionEye(const RenderOptions& o, Region& region, MapPoint eye, const char* command);

// Map pixels a kilometre for the options over data: --pixels-per-km, else
// for a map raster its default (Region's constants), else the default.
// PlaceRegionEye tells the user which one the view takes.
double ChosenPixelsPerKm(const RenderOptions& o, const RegionData& data);

// The GPX file's path and waypoints placed in the region's system. Throws
// std::runtime_error naming the file when the region has no system (the
// built-in sample, or a raster without one), and as ReadGpx does.
GpxPath ReadGpxOnRegion(const std::string& file, const Region& region, const RenderOptions& o);

// What a binding needs to paint tiles ahead of the control for the view o
// asks of region: its reach, its shape and the eye it starts at.
LookAhead LookAheadFor(const RenderOptions& o, const Region& region);
// The same for a view that reaches far metres from eye (real coordinates).
LookAhead LookAheadFor(const RenderOptions& o, MapPoint eye, double far);
// The workers of ahead paint and read data's map and heights from copies
// of their own where data can be opened again (from regular files), for a
// binding to data's own map (one with no track drawn over it); data must
// outlive the binding. Then at most kMostCopyWorkers of them: each copy
// holds its datasets, their systems and its thread's allocator arena (3 to
// 5 MB over an 8000 x 8000 DEM, twice that with a map), while over such a
// raster 4 workers make a render 1.6 times as fast as none and 14 only 1.7
// times, a fly-through no faster at all.
inline constexpr unsigned kMostCopyWorkers = 4;
void ReadAheadFromCopies(LookAhead& ahead, const RegionData& data);

// Registers the binding's Height, MapTile and PositionChanged with the
// control this program links; the binding must stay alive while the control
// may call them. StartView does it first.
void RegisterCallbacks(const RegionBinding& binding);

// Init with the options' map type, scale and the region's settings file at
// the region's eye (in the binding's coordinates for the control), then the
// sky, sun, information mode, exaggeration and the eye's height, bearing
// and pitch. When Init fails nothing more is done and the failure is
// returned as a text. An eye asked outside the control's hover band is
// told of once as a "COMMAND: note: ..." line; one beyond the control's
// reach from the binding's origin is refused before Init, in real
// coordinates.
std::optional<std::string> StartView(control::CTerrain3DCtrl& c, const RenderOptions& o, const Region& region,
                                     const RegionBinding& binding, const char* command);
// The same at eye, in real coordinates, with that settings file.
std::optional<std::string> StartView(control::CTerrain3DCtrl& c, const RenderOptions& o, MapPoint eye,
                                     const ViewSettingsFile& settings, const RegionBinding& binding);
// Places the eye at eye (real coordinates), the options' height above the
// ground, bearing and pitch.
void PlaceEye(control::CTerrain3DCtrl& c, const RenderOptions& o, MapPoint eye, const RegionBinding& binding);

// When a finished picture shows no ground at all although the view looks
// down, why, and the option that helps; empty otherwise (and for a view
// that looks level or up, where sky alone is what one sees).
std::optional<std::string> NoGroundReason(const platform::Bitmap& picture, std::uint32_t sky, const RenderOptions& o,
                                          const Region& region);

// A name from the command line as messages show it: control characters
// escaped.
std::string Shown(const std::string& name);

// Prints "COMMAND: MESSAGE" on standard error as one line, so that scripts
// can take it as one (the control's error texts carry line breaks), with
// control characters escaped (messages quote files' bytes), and returns the
// exit status 1.
int Fail(const char* command, std::string message);

}  // namespace host
