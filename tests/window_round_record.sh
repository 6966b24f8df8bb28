#!/usr/bin/env bash
# A round played by hand in a real window (an X server of its own, taps by xdotool) is the
# round its record plays again: the window writes the record as the result shows, and the
# headless replay of it gives the same score, counts and outcome (candy --replay exits 0).
# The level is a short one of a level table of the test's own (a copy of the assets with it).
#   tests/window_round_record.sh CANDY [SEED]
set -euo pipefail
candy="$1"
seed="${2:-5}"
source "$(dirname "$0")/support/window_game.sh"
on_own_display "$0" "$@"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log="$work/candy.log"
record="$work/round.json"
echo "seed $seed (again: $0 $candy $seed)"
RANDOM=$seed

# The build's assets, with a level table of one 12 s round of two kinds.
assets="$work/assets"
mkdir -p "$assets"
for entry in "$(cd "$(dirname "$candy")" && pwd)"/assets/*; do ln -s "$entry" "$assets/"; done
rm "$assets/levels.xml"
cat >"$assets/levels.xml" <<'LEVELS'
<?xml version="1.0" encoding="UTF-8"?>
<levels>
  <level number="1" mission="collection" time="12"><collect kind="Dau" count="3"/><collect kind="Tao" count="3"/></level>
</levels>
LEVELS

start_game "$log" --level 1 --seed "$seed" --data-dir "$work" --assets "$assets" --record "$record"

# Taps over the board until the record is written: some hold a while, some slide a little.
until=$((SECONDS + 120))
until [ -s "$record" ]; do
  [ $SECONDS -lt $until ] || fail "no record within 120 s"
  kill -0 "$game" 2>/dev/null || fail "the game stopped"
  x=$((40 + RANDOM % 400)) y=$((200 + RANDOM % 480))
  xdotool mousemove --window "$window" "$x" "$y" mousedown 1
  sleep 0.0$((RANDOM % 9))
  xdotool mousemove --window "$window" $((x + RANDOM % 5)) "$y" mouseup 1
  sleep 0.$((1 + RANDOM % 3))
done
close_game

presses=$(grep -o '"press"' "$record" | wc -l)
echo "the window's record: $(grep -o '"result":{[^}]*}' "$record"), $presses presses"
[ "$presses" -gt 0 ] || fail "the record holds no press"
"$candy" --replay "$record" --assets "$assets" || fail "the replay differs from the window's round"
