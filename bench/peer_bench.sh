#!/usr/bin/env bash
# The game beside the puzzle games a player already has, measured the same way: a fresh window
# under Xvfb, left alone, then clicked (../shared/tools/peer-bench.sh). Runs `candy` on the map
# and in a round with each renderer, the bare SDL program drawing 63 moving sprites with each
# renderer (the floor while pieces move), and sgt-samegame when it is installed; prints the
# medians side by side and the ratios the game is held to.
# Usage: bench/peer_bench.sh [BUILD_DIR (build)] [RUNS (5)]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-5}"
peer="${PEER_BENCH:-$root/../shared/tools/peer-bench.sh}"
[ -x "$peer" ] || { echo "peer_bench: no $peer (set PEER_BENCH)" >&2; exit 2; }
samegame=/usr/games/sgt-samegame
tsv="$(mktemp --suffix=.tsv)"
trap 'rm -f "$tsv"' EXIT

measure() {  # measure LABEL [peer-bench options --] COMMAND...
  local label="$1"; shift
  echo "# measuring $label" >&2
  "$peer" -n "$runs" -w 1 --label "$label" --tsv "$tsv" "$@" >/dev/null 2>&1 || echo "# $label: peer-bench failed" >&2
}

for renderer in software gpu; do
  measure "candy-map-$renderer" -- "$build/candy" --renderer "$renderer"
  # A round is at rest once the intro, the countdown and the pouring-in are over (about 7 s).
  measure "candy-round-$renderer" --settle 10 -- "$build/candy" --level 1 --renderer "$renderer"
  measure "bare63-$renderer" -- "$build/bench/bare_sdl_window" --renderer "$renderer" --sprites 63
done
# The page's drawing path on the desktop's GPU.
measure "candy-round-batched" --settle 10 -- "$build/candy" --level 1 --renderer batched
measure "candy-map-auto" -- "$build/candy"
[ -x "$samegame" ] && measure "sgt-samegame" --click-twice -- "$samegame"

# Medians per label: first frame (ms), resident memory (MB), threads, CPU s at rest / 10 s and
# while clicked / 5 s; then the ratios.
awk -F'\t' '
  function median(label, col,   n, i, j, x, v) {
    n = 0
    for (i = 1; i <= count[label]; i++) if (cell[label, i, col] != "NA") v[++n] = cell[label, i, col] + 0
    if (n == 0) return "NA"
    for (i = 2; i <= n; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
    return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { if (!($1 in count)) order[++labels] = $1; r = ++count[$1]; for (c = 3; c <= NF; c++) cell[$1, r, c] = $c }
  END {
    printf "%-22s %10s %9s %7s %12s %13s\n", "program", "frame1_ms", "rss_MB", "threads", "cpu_rest_10s", "cpu_clicked_5s"
    for (k = 1; k <= labels; k++) {
      l = order[k]; f = median(l, 4); m = median(l, 7); t = median(l, 9); i = median(l, 10); p = median(l, 12)
      F[l] = f; M[l] = m; T[l] = t; I[l] = i; P[l] = p
      printf "%-22s %10s %9s %7s %12s %13s\n", l, f, (m == "NA" ? "NA" : sprintf("%.1f", m / 1024)), t, i, p
    }
    print ""
    print "targets: at rest <= 0.1 s / 10 s; clicked <= 1.2 x bare63 (same renderer); first frame <= 80 ms"
    print "         and < 0.5 x sgt-samegame; memory <= 40 MB and <= 0.5 x sgt-samegame; threads <= 3"
    for (k = 1; k <= labels; k++) {
      l = order[k]; if (l !~ /^candy-round-/) continue
      r = l; sub(/^candy-round-/, "", r); b = "bare63-" r
      if ((b in P) && P[b] > 0 && P[l] != "NA") printf "%-22s clicked / bare63-%s: %.2f\n", l, r, P[l] / P[b]
    }
    if ("sgt-samegame" in F) for (k = 1; k <= labels; k++) {
      l = order[k]; if (l !~ /^candy-/) continue
      s = "sgt-samegame"
      printf "%-22s first frame / samegame: %s   memory / samegame: %s\n", l,
        (F[s] > 0 && F[l] != "NA" ? sprintf("%.2f", F[l] / F[s]) : "NA"), (M[s] > 0 && M[l] != "NA" ? sprintf("%.2f", M[l] / M[s]) : "NA")
    }
  }' "$tsv"
