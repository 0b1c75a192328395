#!/usr/bin/env bash
# The long forms of the reliability runs, on the normal build: the flight of
# MINUTES of virtual time over each region (default 60) and 1000 device
# losses. CI runs the short forms as part of the tests.
#   scripts/long-runs.sh [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-60}
if ! [[ $minutes =~ ^[1-9][0-9]*$ ]]; then
  echo "long-runs.sh: MINUTES must be a whole number of minutes, not '$minutes'" >&2
  exit 2
fi

bash scripts/setup.sh
bash scripts/build.sh normal
echo "== device loss, 1000 cycles; a flight of $minutes minutes over each region"
TOLVEX3D_LOSS_CYCLES=1000 TOLVEX3D_FLIGHT_MINUTES=$minutes \
  build/bin/reliability_tests --gtest_filter='DeviceLossCycles.*:LongFlight.*' \
  --gtest_output=json:build/long-runs.json
echo "== figures (build/long-runs.json)"
grep -E '"name"|_bytes|chunk_loads' build/long-runs.json | sed 's/^ */  /'
