#!/usr/bin/env bash
# Memory of long headless runs: a round of level 1 left to run out and then the result panel
# for the rest of the run, dumping the state at the end and every 10,000 frames. Peak memory
# should not grow with the number of frames.
set -euo pipefail
build="${1:-build}"
dump="$(mktemp)"
measure="$(mktemp)"
for frames in 60000 300000 600000; do
  for every in 0 10000; do
    dumping=(--dump "$dump")
    [ "$every" -gt 0 ] && dumping+=(--dump-every "$every")
    /usr/bin/time -o "$measure" -f "%e %M" "$build/candy" --headless --level 1 --seed 3 --frames "$frames" \
      "${dumping[@]}" >/dev/null 2>&1
    read -r seconds kb < "$measure"
    label=$([ "$every" -gt 0 ] && echo "dump every $every" || echo "dump at the end")
    awk -v f="$frames" -v m="$label" -v s="$seconds" -v k="$kb" \
      'BEGIN{printf "%7d frames, %-17s %6.1f s %7.1f MB peak\n", f, m, s, k/1024}'
  done
done
rm -f "$dump" "$measure"
