/*
 * Turns the arguments of the render and view commands into a RenderOptions, and builds the usage
 * texts that describe them. Each command's parser hands its own option names to ViewOptionsLine,
 * which adds the shared ones and splits the arguments. ReadViewOptions then fills in the shared
 * values, and the parser reads what is left for itself. A value out of range, or an option given
 * without the one it depends on, ends the parse with a UsageError naming the option. The limits
 * and defaults in the usage texts are written by hand, so a change to a check here needs the same
 * change there.
 */
#include "host/view/render_options.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "host/cli/command_line.h"

namespace host {

namespace {

// "A,B" or "A,B,C" into reals.
std::vector<double> ParseList(const std::string& text, std::size_t count, const std::string& option) {
  // Pieces are parsed as they are found and counted only at the end, so in a list that is both
  // malformed and too long the bad number is handed to ParseReal before the count is looked at.
  std::vector<double> values;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // The last piece has no comma after it: npos as the length takes the rest of the text. An
    // empty piece, as in "1,,2", still goes to ParseReal and counts as one.
    values.push_back(ParseReal(text.substr(start, comma == std::string::npos ? comma : comma - start), option));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() != count) {
    throw UsageError(option + ": expected " + std::to_string(count) + " comma-separated numbers, got '" + text + "'");
  }
  return values;
}

// Takes a real and not text, so that pieces from ParseList can be checked too. NaN fails the first
// test, since it never equals its own floor, and an infinity fails the bounds. The cast to int is
// therefore defined as long as callers pass bounds that fit an int.
int WholeNumber(double value, const std::string& option, double low, double high) {
  if (value != std::floor(value) || value < low || value > high) {
    throw UsageError(option + ": expected a whole number from " + std::to_string(static_cast<long long>(low)) +
                     " to " + std::to_string(static_cast<long long>(high)));
  }
  return static_cast<int>(value);
}

// Names match exactly, lower case only. A new filter needs its name in the error text and in the
// usage as well.
MapResampling ParseResampling(const std::string& text) {
  if (text == "nearest") return MapResampling::kNearest;
  if (text == "bilinear") return MapResampling::kBilinear;
  if (text == "cubic") return MapResampling::kCubic;
  if (text == "average") return MapResampling::kAverage;
  throw UsageError("--map-resampling: expected nearest, bilinear, cubic or average, got '" + text + "'");
}

// Splits the text itself because ParseList wants one fixed count, while here one or three bands
// will do. Numbers start at 1 and keep the order given, so "4,3,2" shows band 4 as red. A band may
// be repeated. Whether the raster has such a band is not checked here.
std::vector<int> ParseBands(const std::string& text) {
  std::vector<int> bands;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    bands.push_back(WholeNumber(ParseReal(part, "--map-bands"), "--map-bands", 1, 65535));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The count is checked after each number, so "1,0" is refused for its 0 and "1,2" for being two
  // bands.
  if (bands.size() != 1 && bands.size() != 3) {
    throw UsageError("--map-bands: expected three bands R,G,B or one for grey, got '" + text + "'");
  }
  return bands;
}

// Plain "percent" leaves low and high as MapStretch initialises them; only the "percent:LOW,HIGH"
// form sets them. The exact names are compared first, then the prefix.
MapStretch ParseStretch(const std::string& text) {
  MapStretch s;
  if (text == "none") {
    s.kind = MapStretch::Kind::kNone;
  } else if (text == "minmax") {
    s.kind = MapStretch::Kind::kMinMax;
  } else if (text == "percent") {
    s.kind = MapStretch::Kind::kPercent;
  } else if (text.rfind("percent:", 0) == 0) {
    s.kind = MapStretch::Kind::kPercent;
    // 8 is the length of "percent:", so "percent:5,90" passes on "5,90" and gives low 5 and high
    // 90.
    const std::vector<double> cut = ParseList(text.substr(8), 2, "--map-stretch");
    // Written as a negated condition so that NaN, which fails every comparison, is refused too.
    // Equal cuts such as 50,50 are refused because they leave no range to stretch.
    if (!(cut[0] >= 0 && cut[0] < cut[1] && cut[1] <= 100)) {
      throw UsageError("--map-stretch: percent:LOW,HIGH needs 0 <= LOW < HIGH <= 100, got '" + text + "'");
    }
    s.low = cut[0];
    s.high = cut[1];
  } else {
    throw UsageError("--map-stretch: expected none, minmax, percent or percent:LOW,HIGH, got '" + text + "'");
  }
  return s;
}

// The look of the host's own map.
void ReadHostMapOptions(const CommandLine& line, HostMap& map) {
  // Without the option map.style is not touched, so what HostMap starts with stays in force.
  if (const auto style = line.Value("--map-style")) {
    if (*style == "relief") {
      map.style = MapStyle::kRelief;
    } else if (*style == "topographic") {
      map.style = MapStyle::kTopographic;
    } else if (*style == "plain") {
      map.style = MapStyle::kPlain;
    } else {
      throw UsageError("--map-style: expected relief, topographic or plain, got '" + *style + "'");
    }
  }
  // An empty name stands for "not given" from here on, which is why an explicitly empty value is
  // refused on the next line instead of passing as no file.
  map.reliefColours = line.Value("--relief-colours").value_or("");
  if (line.Has("--relief-colours") && map.reliefColours.empty()) throw UsageError("--relief-colours: needs a file");
  if (const auto contours = line.Real("--contours")) {
    // The negated comparison refuses NaN along with zero and negative spacings.
    if (!(*contours > 0)) throw UsageError("--contours: must be a positive number of metres");
    map.contours = *contours;
  }
  if (const auto colour = line.Value("--nodata-colour")) {
    const std::vector<double> c = ParseList(*colour, 3, "--nodata-colour");
    // Starts with the alpha byte opaque; the loop then puts red at bit 16, green at bit 8 and blue
    // at bit 0. "154,154,154" gives 0xFF9A9A9A.
    std::uint32_t packed = 0xFF000000u;
    for (int i = 0; i < 3; ++i)
      packed |= static_cast<std::uint32_t>(WholeNumber(c[static_cast<std::size_t>(i)], "--nodata-colour", 0, 255))
                << (16 - 8 * i);
    map.noDataColour = packed;
  }
}

// Render and view take the eye from the command line.
const char* const kEyeOptionsUsage =
    "  --eye X,Y             eye position in the view's metres (default the centre of the region)\n"
    "  --eye-lonlat LON,LAT  eye position in degrees of longitude and latitude (WGS 84), instead of --eye\n"
    "  --bearing DEG         view bearing clockwise from north (default 0)\n";

}  // namespace

// The part of the help the commands share. viewFirst opens the view group and outputLines closes
// the output group, so each must hold whole lines ending in a line break, or it runs into the text
// after it.
std::string OptionGroupsUsage(const std::string& viewFirst, const std::string& outputLines) {
  return "\nview:\n" + viewFirst +
         "  --height M            eye height above the ground, within the hover band (default 300)\n"
         "  --pitch DEG           view pitch, -90 to 90, negative looks down (default -10)\n"
         "  --far M               how far the view reaches (default: for a raster, chosen for the data\n"
         "                        and the eye; else the settings' FarClippingPlane, or the map scale / 5)\n"
         "  --sky R,G,B           sky colour (default 58,99,163)\n"
         "  --sun DEG             sun elevation in whole degrees, -360 to 360 (default 22.5, from the east)\n"
         "  --info-mode N         information text, 0 to 4 (default 0: none)\n"
         "  --exaggeration F      host factor on the vertical exaggeration (default 1)\n"
         "  --map-type NAME       map type, the settings section of the view (default Sample)\n"
         "  --map-scale N         map scale: sets the hover band, step and reach the settings leave\n"
         "                        unset (default 25000)\n"
         "  --ini FILE            settings file (default none: every setting takes its default)\n"
         "  --section NAME        settings name in the file (default none)\n"
         "\ndata:\n"
         "  --dem FILE            heights from any elevation raster GDAL reads (GeoTIFF, SRTM .hgt, ESRI ASCII\n"
         "                        or binary grid, VRT, ...); a file or a stream (--dem <(zcat grid.asc.gz)),\n"
         "                        read in blocks through the cache (default none: the built-in sample)\n"
         "  --crs DEFINITION      the view's coordinate system (EPSG:32633, a PROJ string, WKT); default the\n"
         "                        raster's own, or for longitude and latitude the UTM zone of its centre\n"
         "  --cache-mb N          memory for the raster data read, in MiB, at least 32 (default: sized for\n"
         "                        the raster and the view, 32 to 256; 256 with --map)\n"
         "\nmap:\n"
         "  --map FILE            a map raster GDAL reads: placed by its georeferencing (GeoTIFF, or PNG or\n"
         "                        JPEG with a world file), else stretched over the heights' extent (default\n"
         "                        none: the host's own map)\n"
         "  --map-resampling F    how a magnified map is filtered: nearest, bilinear, cubic or average (default\n"
         "                        cubic); a reduced map is averaged but with nearest\n"
         "  --map-bands R,G,B     the map's bands shown as red, green and blue, or one band for grey (default\n"
         "                        the bands it names so, else 1,2,3)\n"
         "  --map-stretch S       none, minmax, percent or percent:LOW,HIGH, each band's values to 0..255\n"
         "                        (default percent:2,98, none for a palette and Byte red, green, blue or grey)\n"
         "  --pixels-per-km N     map pixels per kilometre (default 400: 2.5 m a pixel; with --map, two a\n"
         "                        map cell, from 400 to 1000)\n"
         "  --map-style S         the host's own map, under --map's holes too: relief (colours by height\n"
         "                        times a hillshade), topographic (tints, contours, kilometre grid) or plain\n"
         "                        (colours by height) (default relief for a raster, topographic for the sample)\n"
         "  --relief-colours FILE colours by height in the format of gdaldem color-relief: HEIGHT R G B, the\n"
         "                        height in metres, N% of the data's range, or nv for no data (default the\n"
         "                        host's greens, ochres, browns and pale summits over the data's range)\n"
         "  --contours M          contour lines every M metres on relief and plain (default none)\n"
         "  --nodata-colour R,G,B where the heights have no data and beyond them (default the colour file's\n"
         "                        nv, else 154,154,154)\n"
         "  --track FILE          draw a path on the map, where it runs on the ground: a GPX's tracks (else\n"
         "                        routes) and its waypoints with their names, or X Y lines as --path takes\n"
         "  --track-width PX      the track's width in map pixels (default 3)\n"
         "  --track-colour R,G,B  the track's colour, 0 to 255 each (default 224,25,27: a strong red); its\n"
         "                        edge stays light\n"
         "\noutput:\n"
         "  --size WxH            control and picture size, 1 to 8192 each way (default 1200x600)\n" +
         outputLines;
}

// Kept out of OptionGroupsUsage because view refuses --frames and must not offer it.
const char* const kFramesOptionUsage =
    "  --frames N            most frames drawn before a picture is taken (default 20000)\n";

// The set is taken by value so that the shared names can be added to the caller's own. An option
// that takes a value goes into more, a bare switch into flags. --eye, --eye-lonlat and --bearing
// are not in the shared list, though ReadViewOptions reads them: a command that wants them must
// name them itself.
CommandLine ViewOptionsLine(const std::vector<std::string>& args, std::set<std::string> more,
                            const std::set<std::string>& flags) {
  more.insert({"--size", "--height", "--pitch", "--sky", "--sun", "--info-mode", "--exaggeration", "--map-type",
               "--map-scale", "--pixels-per-km", "--ini", "--section", "--dem", "--map", "--frames", "--crs",
               "--cache-mb", "--map-resampling", "--map-bands", "--map-stretch", "--far", "--map-style",
               "--relief-colours", "--contours", "--nodata-colour", "--track", "--track-width", "--track-colour"});
  CommandLine line(args, more, flags);
  // These commands take options only, so a stray word is an error; the first one is named.
  if (!line.positional().empty()) throw UsageError("unexpected argument " + line.positional().front());
  return line;
}

// Expects o to hold its defaults. Many options keep the default when absent, but the file names,
// --crs, --exaggeration and --pixels-per-km are overwritten either way. It stops at the first
// error, leaving o partly filled. Some checks look at fields set earlier in the function, so the
// order of the steps matters.
void ReadViewOptions(const CommandLine& line, RenderOptions& o) {
  if (const auto size = line.Value("--size")) {
    // Splits at the first lower-case x: "1200x600" gives 1200 and 600, while "1200x600x2" leaves
    // "600x2" for ParseReal.
    const std::size_t x = size->find('x');
    if (x == std::string::npos) throw UsageError("--size: expected WxH, got '" + *size + "'");
    o.width = WholeNumber(ParseReal(size->substr(0, x), "--size"), "--size", 1, 8192);
    o.height = WholeNumber(ParseReal(size->substr(x + 1), "--size"), "--size", 1, 8192);
  }
  if (const auto eye = line.Value("--eye")) {
    const std::vector<double> xy = ParseList(*eye, 2, "--eye");
    o.eyeX = xy[0];
    o.eyeY = xy[1];
  }
  if (const auto eye = line.Value("--eye-lonlat")) {
    // Relies on --eye having been read just above; moved before it, this test would let both
    // through.
    if (o.eyeX) throw UsageError("--eye-lonlat: give --eye or --eye-lonlat, not both");
    const std::vector<double> lonLat = ParseList(*eye, 2, "--eye-lonlat");
    // Both limits are included, so the poles and the 180th meridian can be given. The negated form
    // refuses NaN.
    if (!(std::abs(lonLat[0]) <= 180) || !(std::abs(lonLat[1]) <= 90)) {
      throw UsageError("--eye-lonlat: expected a longitude from -180 to 180 and a latitude from -90 to 90");
    }
    o.eyeLon = lonLat[0];
    o.eyeLat = lonLat[1];
  }
  o.heightAboveGround = line.Real("--height").value_or(o.heightAboveGround);
  o.bearingDegrees = line.Real("--bearing").value_or(o.bearingDegrees);
  o.pitchDegrees = line.Real("--pitch").value_or(o.pitchDegrees);
  // The control's keys and mouse stop the pitch at straight up and down;
  // beyond, the picture would be upside down.
  if (!(std::abs(o.pitchDegrees) <= 90)) throw UsageError("--pitch: expected degrees from -90 to 90");
  if (const auto sky = line.Value("--sky")) {
    const std::vector<double> c = ParseList(*sky, 3, "--sky");
    // The bounds are those of a 32-bit int, which keeps the cast in WholeNumber defined; unlike
    // the other colours, these channels are not held to 0 to 255 here.
    o.sky = Rgb3{WholeNumber(c[0], "--sky", -2147483648.0, 2147483647.0),
                 WholeNumber(c[1], "--sky", -2147483648.0, 2147483647.0),
                 WholeNumber(c[2], "--sky", -2147483648.0, 2147483647.0)};
  }
  // Whole degrees only, so the 22.5 the usage names as default can be had only by leaving the
  // option out.
  if (const auto sun = line.Real("--sun")) o.sunDegrees = WholeNumber(*sun, "--sun", -360, 360);
  if (const auto mode = line.Real("--info-mode")) {
    o.infoMode = WholeNumber(*mode, "--info-mode", 0, 4);
  }
  // Stored as read, so an absent option stays absent and can be told from a factor of 1.
  o.exaggeration = line.Real("--exaggeration");
  o.mapType = line.Value("--map-type").value_or(o.mapType);
  o.mapScale = line.Real("--map-scale").value_or(o.mapScale);
  // mapScale has a default, so its value alone cannot tell a user's 25000 from none given; this
  // flag keeps the difference.
  o.mapScaleGiven = line.Has("--map-scale");
  if (const auto far = line.Real("--far")) {
    if (!(*far > 0)) throw UsageError("--far: must be a positive number of metres");
    o.far = *far;
  }
  ReadHostMapOptions(line, o.hostMap);
  // Left unset when absent, so that a density fitting the map can be chosen once the data is open.
  o.pixelsPerKm = line.Real("--pixels-per-km");
  if (o.pixelsPerKm && !(*o.pixelsPerKm > 0)) throw UsageError("--pixels-per-km: must be positive");
  // For these names empty means "not given", so an option with an empty value acts as if it were
  // left out.
  o.ini = line.Value("--ini").value_or("");
  o.section = line.Value("--section").value_or("");
  o.dem = line.Value("--dem").value_or("");
  o.map = line.Value("--map").value_or("");
  o.crs = line.Value("--crs").value_or("");
  // Must follow the reading of both --dem and --map.
  if (!o.map.empty() && o.dem.empty()) throw UsageError("--map needs --dem: the map lies over the heights");
  // These would have no effect without a map raster, so they are refused rather than ignored. The
  // check comes before their values are parsed, so a missing --map is reported ahead of a misspelt
  // value.
  for (const char* option : {"--map-resampling", "--map-bands", "--map-stretch"}) {
    if (o.map.empty() && line.Has(option)) throw UsageError(std::string(option) + " needs --map: it says how the map is drawn");
  }
  if (const auto r = line.Value("--map-resampling")) o.mapOptions.resampling = ParseResampling(*r);
  if (const auto b = line.Value("--map-bands")) o.mapOptions.bands = ParseBands(*b);
  if (const auto s = line.Value("--map-stretch")) o.mapOptions.stretch = ParseStretch(*s);
  if (!o.crs.empty() && o.dem.empty()) throw UsageError("--crs needs --dem: the built-in sample has no system");
  if (const auto cache = line.Integer("--cache-mb")) {
    // In MiB, so the upper limit is 1 TiB.
    if (*cache < 32 || *cache > 1048576) throw UsageError("--cache-mb: expected a whole number from 32 to 1048576");
    o.cacheMb = *cache;
  }
  if (const auto frames = line.Integer("--frames")) {
    if (*frames < 1) throw UsageError("--frames: must be at least 1");
    o.frames = *frames;
  }
  o.track = line.Value("--track").value_or("");
  // An empty name would otherwise pass for no track and the picture would come out without one,
  // with no message.
  if (line.Has("--track") && o.track.empty()) throw UsageError("--track: needs a file");
  if (const auto width = line.Real("--track-width")) {
    // Fractions are allowed, down to half a map pixel; NaN is refused by the negated form.
    if (!(*width >= 0.5 && *width <= 64)) throw UsageError("--track-width: expected pixels from 0.5 to 64");
    o.trackStyle.width = *width;
  }
  if (const auto colour = line.Value("--track-colour")) {
    const std::vector<double> c = ParseList(*colour, 3, "--track-colour");
    // Opaque alpha in the top byte, then red, green and blue, the same layout as the no-data
    // colour: "224,25,27" gives 0xFFE0191B.
    o.trackStyle.colour = 0xFF000000u | static_cast<std::uint32_t>(WholeNumber(c[0], "--track-colour", 0, 255)) << 16 |
                          static_cast<std::uint32_t>(WholeNumber(c[1], "--track-colour", 0, 255)) << 8 |
                          static_cast<std::uint32_t>(WholeNumber(c[2], "--track-colour", 0, 255));
  }
}

// The text is built on the first call and kept in a static, so the returned pointer stays valid
// after the function returns; a local string would leave it dangling.
const char* RenderUsage() {
  static const std::string usage =
      std::string("usage: tolvex3d render --out FILE.png [options]\n"
                  "Renders one view of the region through the control, headless, and saves it as a PNG.\n"
                  "A file at FILE.png is replaced whole once the picture is complete; a link is followed\n"
                  "to its target; a device or named pipe is written to, not replaced.\n") +
      OptionGroupsUsage(kEyeOptionsUsage,
                        std::string("  --out FILE.png        the picture\n") + kFramesOptionUsage +
                            "  --stats               once the view has settled, where the time went (frames, the\n"
                            "                        host's map drawing and heights, chunk building, drawing,\n"
                            "                        presenting) as one JSON line of seconds on standard error\n");
  return usage.c_str();
}

// Holds its text in a static for the same reason as RenderUsage. The output group gets --pictures
// in place of --out, --frames and --stats.
const char* ViewUsage() {
  static const std::string usage =
      std::string("usage: tolvex3d view [options]\n"
                  "Opens a window over the region: fly with the control's keys (W, S, A, D, ... as the settings\n"
                  "map them), drag with the left button to look around. F2 saves the view as a PNG and prints\n"
                  "its name, I cycles the information text, M toggles ground-following and free flight, P\n"
                  "pauses loading, Esc or closing the window quits.\n") +
      OptionGroupsUsage(kEyeOptionsUsage,
                        "  --pictures DIR        folder of the pictures F2 saves, view-001.png and on (default .)\n");
  return usage.c_str();
}

RenderOptions ParseViewOptions(const std::vector<std::string>& args) {
  const CommandLine line = ViewOptionsLine(args, {"--eye", "--eye-lonlat", "--bearing", "--pictures"});
  // ViewOptionsLine accepts --frames for every command, so view has to turn it down itself, and
  // can say why.
  if (line.Has("--frames")) throw UsageError("--frames: view draws for as long as its window is open");
  RenderOptions o;
  ReadViewOptions(line, o);
  // Falls back to the folder RenderOptions starts with.
  o.pictures = line.Value("--pictures").value_or(o.pictures);
  return o;
}

// --stats is passed as a flag, so it takes no value and only its presence counts.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  const CommandLine line = ViewOptionsLine(args, {"--out", "--eye", "--eye-lonlat", "--bearing"}, {"--stats"});
  RenderOptions o;
  // Asked for before the shared options are read, so a missing --out is reported ahead of a bad
  // value among them.
  o.out = line.Required("--out");
  ReadViewOptions(line, o);
  o.stats = line.Has("--stats");
  return o;
}

}  // namespace host
