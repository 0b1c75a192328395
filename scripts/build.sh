#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh [normal|sanitize|fuzz]   (default normal)
# fuzz: the libFuzzer programs of tests/fuzz, built with clang under the
# sanitizers, in build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-normal}
targets=()
case "$kind" in
  normal) dir=build; flags=() ;;
  # Debug, so asserts and the graphics module's GL checks run under the
  # sanitizers.
  sanitize) dir=build-sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DTOLVEX_SANITIZE=ON -DTOLVEX_BUILD_BENCHMARKS=OFF) ;;
  fuzz)
    dir=build-fuzz
    # Warnings are the g++ trees' gate; clang warns differently, and its
    # findings must not keep the fuzzers from building.
    flags=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DTOLVEX_FUZZ=ON
           -DTOLVEX_BUILD_TESTS=OFF -DTOLVEX_BUILD_BENCHMARKS=OFF -DTOLVEX_WERROR=OFF)
    targets=(--target tolvex-fuzzers)
    ;;
  *) echo "build.sh: unknown build kind '$kind' (normal, sanitize or fuzz)" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -DTOLVEX_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
