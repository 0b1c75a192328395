#!/usr/bin/env bash
# Sets up, builds, and runs the main job on the built-in sample.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh normal
build/bin/tolvex3d settings --ini samples/sample.ini --map-type Sample --map-scale 25000 --section Fast
