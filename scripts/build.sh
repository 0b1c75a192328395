#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh [normal|sanitize]   (default normal)
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-normal}
case "$kind" in
  normal) dir=build; flags=() ;;
  sanitize) dir=build-sanitize; flags=(-DTOLVEX_SANITIZE=ON -DTOLVEX_BUILD_BENCHMARKS=OFF) ;;
  *) echo "build.sh: unknown build kind '$kind' (normal or sanitize)" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -DTOLVEX_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
