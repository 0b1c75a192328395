#!/usr/bin/env bash
# Builds the Release tree (build-release) and runs the benchmark suite: the
# usual Google Benchmark output, then one table of every benchmark measured
# against its floor (control, floor, ratio, goal), also written as JSON to
# build/bench.json.
#   scripts/bench.sh            three repetitions, medians in the table
#   scripts/bench.sh --quick    one short pass, as CI runs it: it shows the
#                               suite still works; its figures mean little
# Further arguments go to the suite (--benchmark_filter=Frame, ...).
# TOLVEX_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

run=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
if [[ ${1:-} == --quick ]]; then
  shift
  run=(--quick --benchmark_min_time=0.01)
fi

bash scripts/setup.sh
# -O2, as the normal tree and distributions build: g++ 12 warns falsely
# about string copies at -O3.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DTOLVEX_WERROR=ON \
  >/dev/null
cmake --build build-release --target tolvex-bench -j "${TOLVEX_JOBS:-$(nproc)}"
mkdir -p build
build-release/bin/tolvex-bench "${run[@]}" --floor_table=build/bench.json "$@"
echo "The table is also in $(pwd)/build/bench.json"
