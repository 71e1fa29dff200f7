#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan, in build-san/ beside the
# sanitized test build) and runs them.
#   ./scripts/fuzz.sh                  every target for 20 s
#   ./scripts/fuzz.sh TARGET [SECONDS] one target (names in fuzz/seeds.txt)
#   ./scripts/fuzz.sh all SECONDS      every target for SECONDS
# KT_FUZZ_JOBS=N sets how many targets run at once.
# Seeds are the test fixtures listed in fuzz/seeds.txt plus fuzz/corpus/<target>/
# (inputs that once crashed; a new crash is written there, to be committed
# with its mend). What a run learns stays in build-san/fuzz-work/<target>/.
# Exit status 1 when any target crashes or a sanitizer reports.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
target="${1:-all}"
seconds="${2:-20}"
./scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKT_SANITIZE=ON -DKT_WERROR=OFF >/dev/null
mapfile -t targets < <(grep -v '^#' fuzz/seeds.txt | cut -d' ' -f1)
if [ "$target" != all ]; then
  printf '%s\n' "${targets[@]}" | grep -qx "$target" || { echo "unknown fuzz target: $target" >&2; exit 2; }
  targets=("$target")
fi
cmake --build build-san -j"$(nproc)" --target "${targets[@]}"
source scripts/sanitizer-env.sh
# Targets run side by side, a few at a time (KT_FUZZ_JOBS, default half the
# cores, at most 8); each keeps its own work folder and log, and the logs are
# printed in the order of fuzz/seeds.txt once all have ended.
jobs="${KT_FUZZ_JOBS:-$(( $(nproc) / 2 ))}"
[ "$jobs" -ge 1 ] || jobs=1
[ "$jobs" -le 8 ] || jobs=8
run_target() {
  local t="$1" work="build-san/fuzz-work/$1"
  rm -rf "$work/seeds" "$work/failed"
  mkdir -p "$work/corpus" "$work/seeds" "fuzz/corpus/$t"
  # shellcheck disable=SC2046 # the seed globs expand here
  for s in $(grep "^$t " fuzz/seeds.txt | cut -d' ' -f2-); do
    if [ -d "$s" ]; then cp "$s"/* "$work/seeds/" 2>/dev/null || true; elif [ -f "$s" ]; then cp "$s" "$work/seeds/"; fi
  done
  if ! (cd "$work" && "$root/build-san/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -max_len=65536 -print_final_stats=1 -artifact_prefix="$root/fuzz/corpus/$t/crash-" \
          corpus seeds "$root/fuzz/corpus/$t" >fuzz.log 2>&1); then
    touch "$work/failed"
  fi
}
running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true
failed=()
for t in "${targets[@]}"; do
  work="build-san/fuzz-work/$t"
  echo "== $t: ${seconds} s"
  if [ -e "$work/failed" ] || [ ! -s "$work/fuzz.log" ]; then
    tail -n 60 "$work/fuzz.log" 2>/dev/null || true
    failed+=("$t")
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$work/fuzz.log" | tr '\n' ' '
    echo
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]} (inputs in fuzz/corpus/<target>/crash-*)" >&2
  exit 1
fi
echo "every fuzz target ran without a finding"
