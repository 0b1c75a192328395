#!/usr/bin/env bash
# Sets up, builds, and renders the built-in sample region to a PNG.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh normal
out=build/sample-view.png
build/bin/tolvex3d render --out "$out" --info-mode 3
echo "The sample view is in $(pwd)/$out"
