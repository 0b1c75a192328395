/*
 * Builds GDAL datasets that are recipes over another dataset: a palette expanded into colours, a
 * warp to north-up, or a coarser resolution. Each one writes the arguments of GDAL's translate or
 * warp utility, asks for the VRT format and passes the handle through Made, which wraps it or
 * throws. Cells are computed when they are read, so the source must stay open as long as the
 * result is in use.
 */
#include "host/geodata/virtual_raster.h"

#include <memory>
#include <vector>

#include <cpl_string.h>
#include <gdal_priv.h>
#include <gdal_utils.h>
#include <ogr_spatialref.h>

#include "host/geodata/gdal_runtime.h"
#include "host/geodata/gdal_system.h"
#include "host/region/data_file_error.h"

namespace host {

namespace {

// As a unique_ptr deleter this frees the options also when Made throws.
struct TranslateOptionsFree {
  void operator()(GDALTranslateOptions* o) const { GDALTranslateOptionsFree(o); }
};
struct WarpOptionsFree {
  void operator()(GDALWarpAppOptions* o) const { GDALWarpAppOptionsFree(o); }
};

// A null-terminated argument list for GDAL's utility functions.
class Arguments {
 public:
  void Add(std::string text) { texts_.push_back(std::move(text)); }
  // The pointers lead into texts_, so they are good only until the next Add or the end of this
  // object.
  char** Get() {
    pointers_.clear();
    for (std::string& t : texts_) pointers_.push_back(t.data());
    pointers_.push_back(nullptr);
    return pointers_.data();
  }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

// exportToWkt allocates the text, so it is copied and then released with CPLFree; no text gives an
// empty string.
std::string Wkt(const CoordinateSystem& system) {
  char* text = nullptr;
  SrsOf(system).exportToWkt(&text);
  std::string wkt = text ? text : "";
  CPLFree(text);
  return wkt;
}

const char* WarpName(MapResampling resampling) {
  switch (resampling) {
    case MapResampling::kNearest: return "near";
    case MapResampling::kBilinear: return "bilinear";
    case MapResampling::kCubic: return "cubic";
    case MapResampling::kAverage: return "average";
  }
  return "near";
}

// The callers clear the last message before their GDAL call, so the one quoted here belongs to
// that call.
Dataset Made(GDALDatasetH made, const std::string& name, const char* what) {
  if (!made) {
    const std::string why = LastGdalMessage();
    throw DataFileError(name + ": GDAL cannot " + what + (why.empty() ? "" : ": " + why));
  }
  return Dataset(GDALDataset::FromHandle(made));
}

}  // namespace

// band counts from 1. The result has four bands: red, green, blue and alpha.
Dataset ExpandPalette(GDALDataset& source, int band, const std::string& name) {
  Arguments args;
  for (const char* a : {"-of", "VRT", "-expand", "rgba", "-b"}) args.Add(a);
  args.Add(std::to_string(band));
  ClearGdalMessage();
  std::unique_ptr<GDALTranslateOptions, TranslateOptionsFree> options(GDALTranslateOptionsNew(args.Get(), nullptr));
  return Made(GDALTranslate("", GDALDataset::ToHandle(&source), options.get(), nullptr), name,
              "expand its palette into colours");
}

// With both systems given, from overrides what the source says of itself. With either missing, the
// warp keeps the source's system and just straightens a rotated grid. The added alpha band leaves
// cells that the source does not reach transparent.
Dataset WarpNorthUp(GDALDataset& source, const CoordinateSystem* from, const CoordinateSystem* to,
                    MapResampling resampling, const std::string& name) {
  Arguments args;
  for (const char* a : {"-of", "VRT", "-dstalpha", "-r", WarpName(resampling)}) args.Add(a);
  if (from && to) {
    args.Add("-s_srs");
    args.Add(Wkt(*from));
    args.Add("-t_srs");
    args.Add(Wkt(*to));
  }
  ClearGdalMessage();
  std::unique_ptr<GDALWarpAppOptions, WarpOptionsFree> options(GDALWarpAppOptionsNew(args.Get(), nullptr));
  GDALDatasetH handle = GDALDataset::ToHandle(&source);
  int usageError = 0;
  return Made(GDALWarp("", nullptr, 1, &handle, options.get(), &usageError), name,
              "warp it into the view's system");
}

Dataset Coarser(GDALDataset& source, int factor, bool average, const std::string& name) {
  // Rounds up, so a partial block at the edge still gets a cell: 1001 columns at factor 4 give
  // (1001 + 3) / 4 = 251.
  const auto cells = [factor](int n) { return std::to_string((n + factor - 1) / factor); };
  Arguments args;
  for (const char* a : {"-of", "VRT", "-r", average ? "average" : "near", "-outsize"}) args.Add(a);
  args.Add(cells(source.GetRasterXSize()));
  args.Add(cells(source.GetRasterYSize()));
  ClearGdalMessage();
  std::unique_ptr<GDALTranslateOptions, TranslateOptionsFree> options(GDALTranslateOptionsNew(args.Get(), nullptr));
  return Made(GDALTranslate("", GDALDataset::ToHandle(&source), options.get(), nullptr), name,
              "read it at a coarser resolution");
}

}  // namespace host
