#!/usr/bin/env bash
# Fuzzes the readers of outside input (board file, input script, level table, number list and
# key-code table) with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer: builds
# build-fuzz with clang, runs every target for SECONDS (default 600) in parallel, from the seeds
# in tests/fuzz_seeds/, and prints each target's executions and findings. Findings are left in
# build-fuzz/findings/.
#   bench/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup-common.sh"
install_missing_packages "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}" clang   # libFuzzer comes with clang
seconds="${1:-600}"
shift || true
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCANDY_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_targets -j "${FUZZ_BUILD_JOBS:-6}" >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(sed -n 's/^set(FUZZ_TARGETS \(.*\))$/\1/p' "$root/fuzz/CMakeLists.txt"))
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/findings/$target"
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
  # The seeds are copied, so the repository keeps only the small hand-picked ones.
  cp -n "$root/tests/fuzz_seeds/$target/"* "$corpus/" 2>/dev/null || true
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 nice "$build/fuzz/$target" "${dict[@]}" \
    -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target/" "$corpus" >"$build/findings/$target.log" 2>&1 &
done
wait || true
printf '%-22s %14s %10s %9s\n' target executions corpus findings
for target in "${targets[@]}"; do
  log="$build/findings/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$build/findings/$target" -type f | wc -l)
  units=$(find "$build/corpus/$target" -type f | wc -l)
  printf '%-22s %14s %10s %9s\n' "$target" "${runs:-?}" "$units" "$found"
  [ "$found" -eq 0 ] || find "$build/findings/$target" -type f | sed 's/^/    /'
done
