#!/usr/bin/env bash
# Start-up side by side: the game rendering its first frame offscreen, and a bare SDL program
# of ours opening the same window with the same (dummy) video driver. Prints wall time and
# peak memory of each, best of five runs.
set -euo pipefail
build="${1:-build}"
shot="$(mktemp --suffix=.png)"
measure="$(mktemp)"
best() {  # best LABEL COMMAND...: the fastest of five runs, with its peak memory
  local label="$1"; shift
  local best_seconds="" best_kb=""
  for _ in 1 2 3 4 5; do
    /usr/bin/time -o "$measure" -f "%e %M" "$@" >/dev/null 2>&1
    read -r seconds kb < "$measure"
    if [ -z "$best_seconds" ] || awk -v a="$seconds" -v b="$best_seconds" 'BEGIN{exit !(a<b)}'; then
      best_seconds="$seconds"; best_kb="$kb"
    fi
  done
  awk -v l="$label" -v s="$best_seconds" -v k="$best_kb" 'BEGIN{printf "%-30s %6.0f ms %7.1f MB\n", l, s*1000, k/1024}'
}
(unset DISPLAY; best "candy --screenshot (1 frame)" "$build/candy" --screenshot "$shot" --frames 1)
SDL_VIDEODRIVER=dummy best "bare SDL window (dummy)" "$build/bench/bare_sdl_window"
(unset DISPLAY; "$build/candy" --screenshot "$shot" --frames 1 2>&1 | grep 'start-up' | sed 's/^/candy: /')
SDL_VIDEODRIVER=dummy "$build/bench/bare_sdl_window" 2>/dev/null | sed 's/^/bare (dummy): /' || true
rm -f "$shot" "$measure"
