#include "host/geodata/choose_map_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <gdal_priv.h>

#include "host/geodata/gdal_runtime.h"
#include "host/region/data_file_error.h"

namespace host {

namespace {

// Enough buckets that a cut of a wide-ranging band lands within a
// thousandth of its range.
constexpr int kBuckets = 1024;

std::string Number(double value) {
  char text[32];
  // A point rounded up from below zero is -0, which reads as a fault.
  std::snprintf(text, sizeof text, "%.6g", value == 0 ? 0.0 : value);
  return text;
}

std::string BandList(const std::vector<int>& bands) {
  std::string text;
  for (int b : bands) text += (text.empty() ? "" : ", ") + std::to_string(b);
  return text;
}

// The bands named red, green and blue, or empty.
std::vector<int> NamedColourBands(GDALDataset& dataset) {
  int found[3] = {0, 0, 0};
  for (int i = 1; i <= dataset.GetRasterCount(); ++i) {
    const GDALColorInterp interp = dataset.GetRasterBand(i)->GetColorInterpretation();
    const int slot = interp == GCI_RedBand ? 0 : interp == GCI_GreenBand ? 1 : interp == GCI_BlueBand ? 2 : -1;
    if (slot >= 0 && found[slot] == 0) found[slot] = i;
  }
  if (found[0] && found[1] && found[2]) return {found[0], found[1], found[2]};
  return {};
}

// Byte bands that already hold what a screen shows.
bool DisplayColours(GDALDataset& dataset, const std::vector<int>& bands, bool named) {
  for (int b : bands) {
    GDALRasterBand& band = *dataset.GetRasterBand(b);
    if (band.GetRasterDataType() != GDT_Byte) return false;
    if (bands.size() == 1 && band.GetColorInterpretation() != GCI_GrayIndex) return false;
  }
  return bands.size() == 1 || named;
}

// The band's approximate histogram between its approximate extremes: the
// base class's, since a format's own may store it beside the file.
struct Histogram {
  double low = 0, high = 0;
  std::vector<GUIntBig> counts;
  double BucketWidth() const { return (high - low) / static_cast<double>(counts.size()); }
};

Histogram ApproximateHistogram(GDALRasterBand& band, const std::string& name) {
  Histogram h;
  if (band.GetRasterDataType() == GDT_Byte) {
    h.low = -0.5;
    h.high = 255.5;
    h.counts.resize(256);
  } else {
    double extremes[2] = {0, 0};
    ClearGdalMessage();
    if (band.GDALRasterBand::ComputeRasterMinMax(TRUE, extremes) != CE_None) {
      throw DataFileError(name + ": cannot read a sample of its values: " + LastGdalMessage());
    }
    h.low = extremes[0];
    h.high = extremes[1] > extremes[0] ? extremes[1] : extremes[0] + 1;
    h.counts.resize(kBuckets);
  }
  ClearGdalMessage();
  if (band.GDALRasterBand::GetHistogram(h.low, h.high, static_cast<int>(h.counts.size()), h.counts.data(), TRUE,
                                        TRUE, GDALDummyProgress, nullptr) != CE_None) {
    throw DataFileError(name + ": cannot read a sample of its values: " + LastGdalMessage());
  }
  return h;
}

// The value below which share (0 to 1) of the histogram's cells lie.
double CumulativePoint(const Histogram& h, double share) {
  GUIntBig total = 0;
  for (GUIntBig n : h.counts) total += n;
  if (total == 0) return share < 0.5 ? h.low : h.high;
  const double wanted = share * static_cast<double>(total);
  double below = 0;
  for (std::size_t i = 0; i < h.counts.size(); ++i) {
    const double next = below + static_cast<double>(h.counts[i]);
    if (next >= wanted && h.counts[i] > 0) {
      // Linear within the bucket.
      const double within = (wanted - below) / static_cast<double>(h.counts[i]);
      return h.low + (static_cast<double>(i) + within) * h.BucketWidth();
    }
    below = next;
  }
  return h.high;
}

BandStretch Stretch(GDALRasterBand& band, const MapStretch& stretch, const std::string& name) {
  const Histogram h = ApproximateHistogram(band, name);
  const bool minMax = stretch.kind == MapStretch::Kind::kMinMax;
  BandStretch s{CumulativePoint(h, minMax ? 0 : stretch.low / 100), CumulativePoint(h, minMax ? 1 : stretch.high / 100)};
  if (band.GetRasterDataType() == GDT_Byte) {
    // The buckets are whole values; their edges are half-way between, and
    // a point on an edge belongs to the bucket it was found in: a low point
    // at a bucket's lower edge, a high one at its upper edge.
    s.low = std::floor(s.low + 0.5);
    s.high = std::ceil(s.high - 0.5);
  }
  // A band of one value has no contrast to stretch: it is shown as it is.
  if (!(s.high > s.low)) return {};
  return s;
}

}  // namespace

MapColours ChooseMapColours(GDALDataset& dataset, const MapOptions& options, const std::string& name) {
  const int count = dataset.GetRasterCount();
  if (count < 1) throw DataFileError(name + ": has no raster band");
  MapColours colours;
  bool named = false;
  if (!options.bands.empty()) {
    if (options.bands.size() != 1 && options.bands.size() != 3) {
      throw DataFileError(name + ": --map-bands takes three bands (red, green, blue) or one (grey)");
    }
    for (int b : options.bands) {
      if (b < 1 || b > count) {
        throw DataFileError(name + ": --map-bands: it has no band " + std::to_string(b) + " (its bands are 1 to " +
                            std::to_string(count) + ")");
      }
    }
    colours.bands = options.bands;
  } else if (count < 3) {
    colours.bands = {1};
  } else if (std::vector<int> found = NamedColourBands(dataset); !found.empty()) {
    colours.bands = found;
    named = true;
  } else {
    colours.bands = {1, 2, 3};
    colours.notes.push_back(name + ": its " + std::to_string(count) +
                            " bands name no colours; bands 1, 2, 3 are shown as red, green and blue "
                            "(--map-bands R,G,B chooses others)");
  }
  named = named || NamedColourBands(dataset) == colours.bands;
  GDALRasterBand& first = *dataset.GetRasterBand(colours.bands[0]);
  colours.paletted = colours.bands.size() == 1 && first.GetColorTable() != nullptr;
  MapStretch::Kind kind = options.stretch.kind;
  if (colours.paletted) {
    if (kind != MapStretch::Kind::kAutomatic && kind != MapStretch::Kind::kNone) {
      throw DataFileError(name + ": its band " + std::to_string(colours.bands[0]) +
                          " holds palette entries, not values to stretch");
    }
    kind = MapStretch::Kind::kNone;
  }
  if (kind == MapStretch::Kind::kAutomatic) {
    kind = DisplayColours(dataset, colours.bands, named) ? MapStretch::Kind::kNone : MapStretch::Kind::kPercent;
  }
  const MapStretch stretch{kind, options.stretch.low, options.stretch.high};
  std::string points;
  for (int b : colours.bands) {
    GDALRasterBand& band = *dataset.GetRasterBand(b);
    if (kind == MapStretch::Kind::kNone) {
      colours.stretch.push_back({});
      continue;
    }
    colours.stretch.push_back(Stretch(band, stretch, name));
    points += std::string(points.empty() ? "" : ", ") + "band " + std::to_string(b) + " " +
              Number(colours.stretch.back().low) + " to " + Number(colours.stretch.back().high);
  }
  if (!points.empty()) {
    const std::string how = kind == MapStretch::Kind::kMinMax
                                ? "from its least to its greatest value"
                                : "from its " + Number(stretch.low) + " % to its " + Number(stretch.high) + " % point";
    colours.notes.push_back(name + (colours.bands.size() == 1 ? ": band " : ": bands ") + BandList(colours.bands) +
                            " stretched " + how + " (" + points +
                            "; --map-stretch none shows the values as they are)");
  }
  return colours;
}

}  // namespace host
