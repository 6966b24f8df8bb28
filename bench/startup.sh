#!/usr/bin/env bash
# Start-up side by side: the game rendering its first frame offscreen, and a bare SDL program
# of ours opening the same window with the same (dummy) video driver. Prints wall time and
# peak memory of each, best of five runs; then the cost of the frame that opens the world map,
# and the peak memory of a whole first run (menu, map, shop, round, result, map).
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

# The frame that opens the world map: the menu's frame, then the map's, against the menu's frame
# drawn twice (back skips the loading panel; a frame that shows nothing new is not drawn).
script_menu="$(mktemp)"; script_map="$(mktemp)"
printf '1 key escape\n' > "$script_menu"
printf '1 key escape\n2 click Play\n' > "$script_map"
fastest_ms() {  # fastest_ms COMMAND...: wall milliseconds of the fastest of five runs
  local fastest=""
  for _ in 1 2 3 4 5; do
    local start="$EPOCHREALTIME"
    "$@" >/dev/null 2>&1
    local ms; ms=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN{printf "%.1f", (b-a)*1000}')
    if [ -z "$fastest" ] || awk -v a="$ms" -v b="$fastest" 'BEGIN{exit !(a<b)}'; then fastest="$ms"; fi
  done
  echo "$fastest"
}
menu_ms=$(unset DISPLAY; fastest_ms "$build/candy" --screenshot "$shot" --frames 2 --script "$script_menu")
map_ms=$(unset DISPLAY; fastest_ms "$build/candy" --screenshot "$shot" --frames 2 --script "$script_map")
awk -v a="$menu_ms" -v b="$map_ms" 'BEGIN{printf "%-30s %6.1f ms (menu only %.1f ms, menu then map %.1f ms)\n", "frame that opens the map", b-a, a, b}'
# The whole first-run journey of the golden replay, drawn: its peak memory.
root="$(cd "$(dirname "$0")/.." && pwd)"
(unset DISPLAY; /usr/bin/time -o "$measure" -f "%e %M" "$build/candy" --screenshot "$shot" --frames 5600 --seed 42 \
  --script "$root/tests/golden/journey.script" >/dev/null 2>&1)
read -r seconds kb < "$measure"
awk -v s="$seconds" -v k="$kb" 'BEGIN{printf "%-30s %6.0f ms %7.1f MB peak\n", "journey (5,600 frames, drawn)", s*1000, k/1024}'
rm -f "$shot" "$measure" "$script_menu" "$script_map"
