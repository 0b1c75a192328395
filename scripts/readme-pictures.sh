#!/usr/bin/env bash
# Draws the README's pictures into docs/pictures with the built program:
# the built-in sample, and a real-data render of a DEM this script makes
# with GDAL's tools (gdal-bin): hills of 30 m cells in UTM zone 33 with a
# small void and a large no-data area, as surveys have them; and
# tolvex3d-studio over that DEM, in an X server of its own (Xvfb),
# photographed with ImageMagick's import.
#   bash scripts/readme-pictures.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build}/bin/tolvex3d
out=docs/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# 400 x 300 cells of 30 m: ridges and valleys from a few crossing waves, a
# river valley running north-east, a void of 3 x 2 cells and a no-data
# corner in the south-east; written as an ESRI ASCII grid, then a tiled
# GeoTIFF with its system.
awk 'BEGIN {
  cols = 400; rows = 300
  printf "ncols %d\nnrows %d\nxllcorner 500000\nyllcorner 5000000\ncellsize 30\nNODATA_value -9999\n", cols, rows
  for (r = 0; r < rows; r++) {
    line = ""
    for (c = 0; c < cols; c++) {
      x = c / cols; y = 1 - r / rows
      h = 900 + 700 * sin(3.1 * x + 1.3) * cos(2.3 * y - 0.4) + 260 * sin(9.7 * x + 4.1 * y) \
          + 110 * cos(17.3 * x - 12.9 * y) + 40 * sin(41 * x + 37 * y) + 900 * y * y
      v = (y - 0.15 - 0.8 * x) * 5
      h -= 600 * exp(-v * v)
      if ((c >= 120 && c < 123 && r >= 80 && r < 82) || (c > 300 && r > 200 && c + r > 540)) h = -9999
      line = line sprintf("%s%.1f", c ? " " : "", h)
    }
    print line
  }
}' >"$work/hills.asc"
gdal_translate -q -a_srs EPSG:32633 -co TILED=YES -co COMPRESS=DEFLATE "$work/hills.asc" "$work/hills.tif"

"$bin" render --out "$out/sample.png" --size 480x240 --info-mode 3 2>/dev/null
"$bin" render --dem "$work/hills.tif" --out "$out/relief.png" --size 480x240 \
  --eye 502000,4998000 --height 1800 --pitch -20 --bearing 35 --contours 100 2>/dev/null
"$bin" render --dem "$work/hills.tif" --out "$out/relief-above.png" --size 480x240 \
  --eye 506000,5004500 --height 14000 --pitch -90 2>/dev/null
# The studio: Xvfb picks a free display and says which; the picture is
# taken once the view has reported the eye and drawn its ground.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
studio_pid=
trap 'kill $studio_pid $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
"${bin}-studio" --dem "$work/hills.tif" --size 1000x520 --height 1200 --bearing 35 --pitch -15 2>/dev/null &
studio_pid=$!
window=$(timeout 60 xdotool search --sync --name "^Tolvex3D Studio - E" | head -n 1)
sleep 3
import -window "$window" "$out/studio.png"
echo "wrote $out/sample.png, $out/relief.png, $out/relief-above.png and $out/studio.png"
