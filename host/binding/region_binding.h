// Binds the control's callbacks to the host's region for as long as the
// binding lives: heights, map tiles and the eye's position reports. The
// callbacks are plain function pointers, so one region at a time is bound
// in the process.
//
// The control holds world positions as 32-bit integers of 1/256 m, so it
// can place nothing farther than about 8388 km from its own origin, while
// real map coordinates are often larger (every southern-hemisphere UTM
// northing is). The binding therefore gives the control coordinates local
// to an origin of its own near the region, and every coordinate crossing
// between host and control goes through it: users give and see real
// coordinates only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/binding/tile_order.h"
#include "host/binding/worker_region.h"
#include "host/region/height_source.h"
#include "host/region/map_painter.h"
#include "platform/dc_api.h"

namespace host {

// What the control reported of the eye, in real coordinates.
struct EyeReport {
  MapPoint eye;
  double bearing = 0, pitch = 0;  // radians
  double heightAboveGround = 0;   // metres
};

// What a binding needs to paint the map tiles the control will ask for
// next ahead of its requests, on threads of its own (tile_prefetch.h).
struct LookAhead {
  ViewShape view;
  // The eye as the view starts, in real coordinates; empty: known from the
  // control's first tile request and its position reports.
  std::optional<EyeReport> start;
  // 0: none, the tiles are painted when asked for.
  unsigned workers = DefaultLookAheadWorkers();
  static unsigned DefaultLookAheadWorkers();
  // For a map that may not be painted on several threads at once (one
  // read from rasters): opens, on a worker, a copy of the region of its
  // own, which answers as the bound one does; called once by each worker,
  // on its own thread, at its first tile. A worker whose copy cannot be
  // opened (it throws) paints nothing. Empty: no copies; such a map is
  // painted on the control's thread.
  std::function<WorkerRegion()> openCopy;
};

class RegionBinding {
 public:
  // metresPerPixel turns the control's map pixels into metres. heights and
  // map must outlive the binding; heights' extent must be finite. The
  // binding knows no control: whoever holds one registers Height, MapTile
  // and PositionChanged with it (the view session with the control it
  // links, the script container with the module it loads).
  //
  // Timing the callbacks costs two reads of a monotonic clock a call, a
  // call for every vertex of every chunk, so only a binding made for
  // someone who reads the times (render --stats, the benchmarks) keeps
  // them.
  //
  // With ahead, tiles are painted ahead of the control's requests where the
  // map may be painted on several threads at once (the host's own maps
  // over the built-in sample), and with them the heights each chunk will
  // ask, where those may be read on several threads. A map that reads a
  // raster is painted ahead, with its heights, only where ahead can open
  // each worker a copy of the region (a raster, its block cache and its
  // GDAL dataset serve one thread); else on the control's thread. Either way every callback
  // answers on the control's thread with the same bytes (the same doubles),
  // and a failure on a worker is kept as one in the callback, at the
  // request that meets it.
  enum class Timing { Off, On };
  RegionBinding(const HeightSource& heights, const MapPainter& map, double metresPerPixel,
                Timing timing = Timing::Off, std::optional<LookAhead> ahead = std::nullopt);

  // The callbacks, answering from the region bound now.
  static double Height(double x, double y);
  static void MapTile(TolvexDC* dc, std::int32_t showUserData, std::int32_t showUserData2, const char* mapTypeName,
                      std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  static void PositionChanged(double eyeX, double eyeY, double eyeHor, double eyeVert, double heightAboveGround);
  ~RegionBinding();
  RegionBinding(const RegionBinding&) = delete;
  RegionBinding& operator=(const RegionBinding&) = delete;

  // The control's origin for a region: its centre, rounded to whole
  // 100 km, so that a region near the real origin (the built-in sample
  // among them) is drawn in its own coordinates, exactly as without one.
  static MapPoint OriginFor(const Extent& extent);
  MapPoint origin() const;
  // The width of a map pixel, which the control's Init must be given too.
  double metresPerPixel() const;
  MapPoint ToControl(MapPoint real) const;
  MapPoint FromControl(MapPoint local) const;

  // The control's last report of the eye; empty before the first.
  std::optional<EyeReport> lastReport() const;
  long long heightCalls() const;
  long long tileCalls() const;
  // What went wrong first when the region failed to answer a callback
  // (a raster whose blocks cannot be read): the callbacks answer 0 and
  // draw nothing from then on, since nothing may be thrown through the
  // control. Empty while all is well.
  std::optional<std::string> failure() const;
  // The time spent answering them, by a monotonic clock; empty unless the
  // binding was made with Timing::On.
  std::optional<double> heightSeconds() const;
  std::optional<double> tileSeconds() const;
  // The threads painting tiles ahead; 0 when none do.
  unsigned lookAheadWorkers() const;
  // Tile requests answered by a tile painted ahead, and height calls by a
  // height read ahead.
  long long tilesPrepared() const;
  long long heightsPrepared() const;
};

// An eye coordinate as the control's Init takes it, in whole metres: one
// beyond the 32-bit range is held at its end, and the control's own range
// check judges it.
std::int32_t WholeMetres(double metres);

}  // namespace host
