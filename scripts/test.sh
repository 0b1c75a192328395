#!/usr/bin/env bash
# Sets up, builds the normal and the sanitizer trees, and runs every test in
# both; then runs every fuzz target for a short while, and the benchmarks
# once, briefly, in their Release tree.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh normal
bash scripts/build.sh sanitize

jobs=$(nproc)
echo "== tests (normal build)"
ctest --test-dir build --output-on-failure -j "$jobs"
echo "== tests (AddressSanitizer and UndefinedBehaviorSanitizer)"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
echo "== fuzz targets, 20 s each"
bash scripts/fuzz.sh --no-keep all 20
echo "== benchmarks, one short pass to show they still run (no figure is checked)"
bash scripts/bench.sh --quick
