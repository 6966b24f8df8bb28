#!/usr/bin/env bash
# The game as a player meets it, in a real window under Xvfb with the dummy sound driver:
# level 1 with random taps through the window until the time is out, the result panel, Replay,
# a second round, then the window closed. Passes when the game exits 0 (and, in the sanitizer
# build, AddressSanitizer found nothing). Runs about a minute and a half.
#   tests/window_soak.sh CANDY [SEED]
set -euo pipefail
candy="$1"
seed="${2:-$RANDOM}"
if [ -z "${SOAK_UNDER_XVFB:-}" ]; then
  export SOAK_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 600x900x24" "$0" "$@"
fi
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled:
data="$(mktemp -d)"
log="$data/candy.log"
trap 'rm -rf "$data"' EXIT
echo "seed $seed"
RANDOM=$seed

"$candy" --level 1 --seed "$seed" --data-dir "$data" >"$log" 2>&1 &
game=$!
window=$(timeout 20 xdotool search --sync --pid "$game" --onlyvisible --name . | head -1)
[ -n "$window" ] || { echo "no window"; cat "$log"; exit 1; }
xdotool windowmove "$window" 0 0

click() {  # click X Y: a press and release at window pixel X, Y (the window is 480 x 800)
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
alive() {
  kill -0 "$game" 2>/dev/null || { echo "the game stopped"; cat "$log"; wait "$game" || true; exit 1; }
}
tap_board_for() {  # tap_board_for SECONDS: random taps on the board, a few a second
  local until=$((SECONDS + $1))
  while [ $SECONDS -lt $until ]; do
    click $((30 + RANDOM % 420)) $((150 + RANDOM % 540))
    sleep 0.$((1 + RANDOM % 3))
    alive
  done
}

tap_board_for 68   # the countdown, then the 60 s of level 1
sleep 2            # the result panel fills in
alive
click 145 500      # Replay
tap_board_for 36   # past the end of the round music's first pass
alive
"$(dirname "$0")/support/close_window.py" "$window"   # the close button
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$game" || status=$?
if [ "$status" -ne 0 ]; then
  echo "candy exited with $status"
  cat "$log"
  exit 1
fi
grep -q "interstitial load requested" "$log" || { echo "the first round never ended"; cat "$log"; exit 1; }
echo "played, replayed and closed: exit 0"
