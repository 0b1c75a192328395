// The region a drawing command shows: the built-in sample, or the heights
// of an elevation raster under a map (a raster of its own, else the host's
// shaded relief or topographic map drawn from the heights), all in the
// view's coordinates.
//
// The view's system: the one --crs names (any definition PROJ accepts,
// projected, its axes taken in metres); else a raster's own when that is
// projected (in metres, if the raster's unit is feet); else, for a raster
// in longitude and latitude, the UTM zone of its centre on its datum. A
// raster without a system of its own is taken to be in --crs's, or, with
// none, in metres as its coordinates stand. Heights and map pixels are
// served in the view's coordinates, so distances, slopes and the camera
// are true.
//
// Memory: one budget, cacheBytes, holds all the region reads: three
// quarters of it are the block cache of heights (filled holes among
// them), a quarter GDAL's own block cache, through which a map raster is
// read afresh for each map tile at the tile's resolution. The commands
// that draw size it for the raster and the view (cache_size.h) unless the
// user sets it.
//
// The sample needs nothing of GDAL; rasters are opened by the geodata
// module (region_rasters.h), loaded for the first.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/region/block_cache.h"
#include "host/region/coordinate_system.h"
#include "host/region/data_file.h"
#include "host/region/elevation_raster.h"
#include "host/region/height_source.h"
#include "host/region/host_map.h"
#include "host/region/map_options.h"
#include "host/region/map_painter.h"

namespace host {

class MapRaster;

inline constexpr std::size_t kDefaultCacheBytes = std::size_t{256} << 20;
inline constexpr std::size_t kSmallestCacheBytes = std::size_t{32} << 20;

struct RegionRequest {
  std::string dem;  // empty: the built-in sample
  std::string map;  // empty: the host's own map; needs dem
  std::string crs;  // empty: chosen as above
  std::size_t cacheBytes = kDefaultCacheBytes;
  HostMap hostMap;  // how the host draws its own map
  MapOptions mapOptions;  // how the map raster is drawn
  // The closest spacing, in metres, the view asks heights at (one map
  // pixel): heights in cells of less than half of it are read from a
  // raster of coarser cells no wider than it. 0: always the raster's own.
  double heightSpacing = 0;
};

// A raster already open in place of a file (cells in memory, see
// memory_raster.h); name stands for it in messages.
struct OpenRaster {
  std::string name;
  Dataset dataset;
};

class RegionData {
 public:
  // Opens the request's files; reads no cell yet but a sample for the map's
  // colours. Throws DataFileError naming a file that cannot be used (a
  // relief colour file among them), and
  // std::invalid_argument, its text beginning "--crs: ", for a --crs that
  // names no system a view can take.
  explicit RegionData(const RegionRequest& request);
  // The same over heights already open (request.dem is not read), under
  // the map already open, else request.map's, else the host's own.
  RegionData(const RegionRequest& request, OpenRaster heights, std::optional<OpenRaster> map = std::nullopt);
  ~RegionData();
  RegionData(const RegionData&) = delete;
  RegionData& operator=(const RegionData&) = delete;

  const HeightSource& heights() const { return *heights_; }
  const MapPainter& map() const { return map_ ? *map_ : *hostMap_; }
  // Null for the built-in sample and for a raster without a system.
  const CoordinateSystem* viewSystem() const { return view_ ? &*view_ : nullptr; }
  // The raster's own system; null for the sample and a raster without.
  const CoordinateSystem* rasterSystem() const { return own_ ? &*own_ : nullptr; }
  // Null for the built-in sample.
  const ElevationRaster* raster() const { return raster_; }
  // Null without a map raster.
  const MapRaster* mapRaster() const { return mapRaster_; }
  const BlockCache& cache() const { return cache_; }
  // The memory for reads from now on (at least the smallest budget; GDAL's
  // share never below one block of the heights): the budget a view sized,
  // set once the view is known. Blocks over it are let go.
  void SizeCache(std::size_t bytes);

  // Opens the region again from its files, for a thread of its own: the
  // copy has its own GDAL datasets (a dataset serves one thread at a time)
  // and answers as this one does. It shares this region's block cache, so
  // the blocks either reads serve both within the one budget, and must go
  // before this region does; GDAL's block cache is the process's, as this
  // region sized it. The function may be called on any thread, and throws
  // DataFileError where a file is no longer the one opened (replaced,
  // changed, gone). Empty where the region was not opened from regular
  // files alone: a stream's copy is gone once opened, and cells in memory
  // are the caller's.
  std::function<std::unique_ptr<RegionData>()> Reopener() const;

  // One line on what is shown: the raster's size and systems, or the
  // sample.
  std::string Describe() const;
  // What the user should know of how the files were taken (a unit not
  // known, a map that does not overlap the heights), one line each.
  const std::vector<std::string>& notes() const { return notes_; }

  // A line to tell the user when the eye (view metres) lies far from the
  // heights, farther than their larger side: numbers typed in another
  // system, say. Where the raster's own system is in another unit and the
  // same numbers read in it fall on the heights, the line gives them in
  // view metres. Empty for an eye near the heights, and for the sample.
  std::optional<std::string> FarEyeNote(MapPoint eye) const;
  // That reading alone: where the raster's own system is in another unit
  // and the eye's numbers read in it fall on the heights, they in view
  // metres, as "in NAME's own units (UNIT) (x, y) is (x', y') in view
  // metres". Empty otherwise.
  std::optional<std::string> OwnUnitsHint(MapPoint eye) const;

  // The view point of longitude lon, latitude lat on WGS 84, and back.
  // Throw std::invalid_argument when the region has no system.
  MapPoint FromLonLat(double lon, double lat) const;
  MapPoint ToLonLat(MapPoint point) const;

 private:
  friend struct RegionRasters;  // the geodata module's half

  // A file as it was opened: its device, inode, size and time of change.
  struct FileState {
    unsigned long long device = 0, inode = 0;
    long long size = 0, changed = 0;  // bytes; nanoseconds
    bool operator==(const FileState&) const = default;
  };
  static std::optional<FileState> RegularFile(const std::string& path);

  // blockBytes for a cache of its own, or shared's.
  RegionData(const RegionRequest& request, std::size_t blockBytes, std::size_t gdalBytes, BlockCache* shared);

  void MakeHostMap(const HostMap& look);

  BlockCache ownCache_;  // unused by a copy
  BlockCache& cache_;
  Dataset fineHeights_;  // the raster the heights read coarser; null when they read it as it is
  int fineColumns_ = 0, fineRows_ = 0;  // its cells
  std::size_t gdalBytes_;
  std::optional<CoordinateSystem> own_, view_;
  std::unique_ptr<HeightSource> heights_;
  const ElevationRaster* raster_ = nullptr;
  std::unique_ptr<MapPainter> hostMap_;  // drawn where the map raster has no pixel
  std::unique_ptr<MapPainter> map_;
  const MapRaster* mapRaster_ = nullptr;
  std::vector<std::string> notes_;
  // What Reopener opens again: the request, and its files as they were
  // when opened; empty for a region over rasters already open.
  std::optional<RegionRequest> request_;
  std::vector<FileState> files_;
};

}  // namespace host
