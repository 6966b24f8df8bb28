# Sourced by the window tests: candy ($candy) in a real 600 x 900 window on an X server of the
# test's own, the window found and moved to the corner, and closed by its close button; `fail`
# stops the test with the reason, what describe_failure says (if the test defines it) and the
# game's log.
#   on_own_display "$0" "$@"     first: runs the test again on a display of its own
#   start_game LOG ARGUMENTS...  candy ARGUMENTS in the background: $game, its window $window
#   close_game                   the close button, then fails unless candy exits with 0
support="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

on_own_display() {
  if [ -z "${CANDY_ON_OWN_DISPLAY:-}" ]; then
    export CANDY_ON_OWN_DISPLAY=1
    exec "$support/own_display.sh" 600x900 "$@"
  fi
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled:
}

fail() {
  echo "$1"
  if declare -F describe_failure >/dev/null; then describe_failure; fi
  echo "--- game log:"
  cat "$log"
  kill "$game" 2>/dev/null || true
  exit 1
}

start_game() {
  log="$1"
  shift
  "$candy" "$@" >"$log" 2>&1 &
  game=$!
  window=$(timeout 20 xdotool search --sync --pid "$game" --onlyvisible --name . | head -1) || true
  [ -n "$window" ] || fail "no window within 20 s"
  xdotool windowmove "$window" 0 0
}

close_game() {
  "$support/close_window.py" "$window"
  for _ in $(seq 200); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  local status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || fail "candy exited with $status"
}
