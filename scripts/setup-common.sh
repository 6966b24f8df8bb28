#!/usr/bin/env bash
# Shared by scripts/play and scripts/test: installs the Debian packages they need (only the
# missing ones, never waiting for a password), configures and builds a build folder, and times
# the phases of a run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# What building and playing the game needs (and building its score service, candy-board:
# Boost.Beast, hiredis, OpenSSL's SHA-256).
GAME_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
               fonts-dejavu-core libx11-dev libpugixml-dev libsqlite3-dev nlohmann-json3-dev
               libboost-dev libhiredis-dev libssl-dev zlib1g-dev)
# What the tests and benchmarks need on top: their libraries, a virtual X server with a way to
# click in it for the window checks, and Redis for the score service's (they start their own).
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool python3 redis-server redis-tools)

# install_missing_packages PACKAGE...: apt-get installs those not installed yet. As root it
# runs directly; otherwise through sudo only if sudo needs no password, and else it says what
# to run and fails.
install_missing_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! sudo -n true 2>/dev/null; then
      echo "Cannot install without a password. Run this, then start again:" >&2
      echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
      return 1
    fi
    as_root=(sudo -n)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_folder DIR [extra cmake arguments...]: cheap once done, and it takes in arguments
# changed since.
configure_folder() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# build_folder DIR [extra cmake arguments...]: configures and builds everything.
build_folder() {
  configure_folder "$@" && cmake --build "$1" --parallel "$(nproc)"
}

# Phases: `phase NAME COMMAND...` runs one and notes how long it took; `timed NAME COMMAND...`
# does the same for a part run beside another within a phase (listed under it);
# `print_phase_times` lists them all at the end. `start_phases` first.
start_phases() {
  PHASE_TIMES="$(mktemp)"
  PART_TIMES="$(mktemp)"
  trap 'rm -f "$PHASE_TIMES" "$PART_TIMES"' EXIT
}
note_time() {  # note_time FILE NAME SECONDS STATUS
  printf '%-30s %4d s%s\n' "$2" "$3" "$([ "$4" -eq 0 ] || echo "  (failed)")" >>"$1"
}
timed() {
  local name="$1" start=$SECONDS status=0
  shift
  "$@" || status=$?
  note_time "$PART_TIMES" "  $name" $((SECONDS - start)) $status
  return $status
}
phase() {
  local name="$1" start=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  note_time "$PHASE_TIMES" "$name" $((SECONDS - start)) $status
  cat "$PART_TIMES" >>"$PHASE_TIMES"
  : >"$PART_TIMES"
  return $status
}
print_phase_times() {
  echo "== time of each phase"
  cat "$PHASE_TIMES"
}
