#!/usr/bin/env bash
# Runs a command on an X server of its own: a fresh Xvfb on a display number the server picks
# itself (so tests started together, by anyone on the machine, never share or race for one),
# gone when the command ends. Without -noreset the server resets whenever its last client
# leaves, and the next window could not connect for a moment.
#   tests/support/own_display.sh WIDTHxHEIGHT COMMAND [ARGUMENTS...]
set -euo pipefail
size="$1"
shift
numberFile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$numberFile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$numberFile"' EXIT
for _ in $(seq 200); do  # the server writes its number once it listens; up to 20 s on a busy machine
  [ -s "$numberFile" ] && break
  kill -0 "$server" 2>/dev/null || { echo "own_display: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$numberFile" ] || { echo "own_display: Xvfb gave no display number within 20 s" >&2; exit 1; }
export DISPLAY=":$(head -1 "$numberFile")"
unset XAUTHORITY
status=0
"$@" || status=$?
exit "$status"
