#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs them.
#   scripts/fuzz.sh [--no-keep] [TARGET|all] [SECONDS]
# Each target runs SECONDS (default 600) from its corpus tests/fuzz/corpus/
# TARGET. Inputs that reach new code are merged into that corpus unless
# --no-keep is given (CI gives it). A crash, a leak, a hang of more than 10 s
# or an input that needs more than 2 GB stops that target: its input is kept
# in build-fuzz/artifacts/ and the script exits 1 once every target has run.
set -euo pipefail
cd "$(dirname "$0")/.."

keep=1
if [[ ${1:-} == --no-keep ]]; then keep=0; shift; fi
which=${1:-all}
seconds=${2:-600}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz.sh: SECONDS must be a whole number of seconds, not '$seconds'" >&2
  exit 2
fi

corpora=tests/fuzz/corpus
mapfile -t all < <(find "$corpora" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
if [[ $which == all ]]; then
  targets=("${all[@]}")
elif [[ -d $corpora/$which ]]; then
  targets=("$which")
else
  echo "fuzz.sh: no fuzz target '$which' (targets: ${all[*]})" >&2
  exit 2
fi

bash scripts/setup.sh
bash scripts/build.sh fuzz

artifacts=build-fuzz/artifacts
logs=build-fuzz/logs
mkdir -p "$artifacts" "$logs"
failed=()
for t in "${targets[@]}"; do
  bin=build-fuzz/bin/fuzz-$t
  found=$(mktemp -d)
  echo "== fuzz $t for ${seconds}s"
  if ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$t-" "$found" "$corpora/$t" >"$logs/$t.log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$logs/$t.log" | sed "s/^/  /" || true
    if ((keep)) && [[ -n $(ls -A "$found") ]]; then
      "$bin" -merge=1 "$corpora/$t" "$found" >>"$logs/$t.log" 2>&1
      echo "  corpus: $(find "$corpora/$t" -type f | wc -l) inputs"
    fi
  else
    echo "fuzz.sh: $t failed; its log is $logs/$t.log, the input in $artifacts/:" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$logs/$t.log" | head -5 >&2 || true
    failed+=("$t")
  fi
  rm -rf "$found"
done

if ((${#failed[@]})); then
  echo "fuzz.sh: failed: ${failed[*]}" >&2
  exit 1
fi
