#!/usr/bin/env bash
# The game as a player meets it, in a real window on an X server of its own with the dummy
# sound driver: level 1 with random taps through the window until the time is out, the result
# panel, its Replay button found by name in the game's own state, a second round seen to start
# and run, then the window closed. Passes when the game exits 0 (and, in the sanitizer build,
# AddressSanitizer found nothing). Runs about a minute and a half.
#   tests/window_soak.sh CANDY [SEED]   (SEED, of the game and of the taps, defaults to 1)
set -euo pipefail
candy="$1"
seed="${2:-1}"
source "$(dirname "$0")/support/window_game.sh"
on_own_display "$0" "$@"
data="$(mktemp -d)"
log="$data/candy.log"
state="$data/state.jsonl"
trap 'rm -rf "$data"' EXIT
echo "seed $seed (again: $0 $candy $seed)"
RANDOM=$seed

# The game writes its state four times a second; the soak reads where buttons are from there.
describe_failure() { echo "--- last state: $("$support/soak_state.py" "$state" round 2>/dev/null || echo none)"; }
start_game "$log" --level 1 --seed "$seed" --data-dir "$data" --dump "$state" --dump-every 15
eval "$(xdotool getwindowgeometry --shell "$window")"   # WIDTH and HEIGHT

click() {  # click X Y: a press and release at window pixel X, Y
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
alive() {
  kill -0 "$game" 2>/dev/null || { wait "$game" || true; fail "the game stopped"; }
}
round_state() { "$support/soak_state.py" "$state" round 2>/dev/null || echo "0 none none none"; }
over() { [ "$(round_state | cut -d' ' -f3)" = over ]; }
tap_board_once() {  # a random tap on the board, then a short pause
  click $((30 + RANDOM % 420)) $((150 + RANDOM % 540))
  sleep 0.$((1 + RANDOM % 3))
  alive
}
wait_for() {  # wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds
  local limit="$1" what="$2"
  local until=$((SECONDS + limit))
  shift 2
  until "$@"; do
    [ $SECONDS -lt $until ] || fail "no $what within $limit s"
    alive
    sleep 0.25
  done
}

# The countdown, then the 60 s of level 1; a busy machine may stretch them.
until=$((SECONDS + 200))
until over; do
  [ $SECONDS -lt $until ] || fail "the first round did not end within 200 s"
  tap_board_once
done
replay=""
find_replay() { replay=$("$support/soak_state.py" "$state" button "$WIDTH" "$HEIGHT" ReplayWenWin ReplayWenFailed); }
wait_for 30 "Replay button on the result panel" find_replay
read -r name x y <<<"$replay"
read -r clicked _ <<<"$(round_state)"
echo "round 1 over at frame $clicked; pressing $name at ($x, $y)"
click "$x" "$y"

second_round_started() {
  local frame screen over timeplay
  read -r frame screen over timeplay <<<"$(round_state)"
  [ "$frame" -gt "$clicked" ] && [ "$screen" = MainGame ] && [ "$over" = running ] && [ "$timeplay" != none ] &&
    startedWith=$timeplay
}
startedWith=""
wait_for 30 "second round after pressing $name" second_round_started
echo "round 2 started with $startedWith s on its clock"
until=$((SECONDS + 36))   # past the end of the round music's first pass
while [ $SECONDS -lt $until ] && ! over; do tap_board_once; done
read -r _ _ _ timeplay <<<"$(round_state)"
[ "$timeplay" != none ] && [ "$timeplay" -lt "$startedWith" ] || fail "the second round's clock did not run ($startedWith s, then $timeplay s)"
echo "round 2 ran down to $timeplay s"

close_game
grep -q "interstitial load requested" "$log" || fail "the first round never ended"
echo "played, replayed and closed: exit 0"
