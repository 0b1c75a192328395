#!/usr/bin/env bash
# Sets up, builds what the render needs, and renders the built-in sample
# region to a PNG.
#
# A user's first command: it builds only the program, the control module and
# the graphics module (no test, no benchmark), and with warnings as warnings,
# so that a newer compiler's new warning cannot fail it. scripts/test.sh and
# CI build every tree with warnings as errors.
# The output of each step goes to build/demo.log; a failing step names it.
set -euo pipefail
cd "$(dirname "$0")/.."

mkdir -p build
log=build/demo.log
: >"$log"

# Runs one step with its output in the log; on failure shows the log's end.
step() {
  local what=$1
  shift
  echo "$what"
  if ! "$@" >>"$log" 2>&1; then
    echo "demo.sh: ${what%...} failed; the whole log is $(pwd)/$log. Its last lines:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

step "Setting up (Debian packages the build needs)..." bash scripts/setup.sh
step "Building tolvex3d, the control and the graphics module..." \
  bash -c 'cmake -S . -B build -DTOLVEX_WERROR=OFF &&
           cmake --build build -j "$(nproc)" --target tolvex3d-host tolvex3d tolvex-d3d9'
out=build/sample-view.png
step "Drawing the sample view..." build/bin/tolvex3d render --out "$out" --info-mode 3
echo "The sample view is in $(pwd)/$out"
