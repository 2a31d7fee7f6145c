#!/usr/bin/env bash
# Measures in a real window on an X display (a private Xvfb when none is given; under it SDL
# draws with Mesa's software GL):
#   1. the idle placement screen: CPU seconds the game uses in SECONDS of wall time, against the
#      floor frontline_floor_present (the same screen as one PNG presented 60 times a second),
#      run in turn, RUNS times each; medians and their ratio;
#   2. battles in the window (BM_WindowBattle: presented and logical frames per second), and the
#      same battles' frame drawn over and over (BM_WindowDraw: drawing alone, CPU per frame).
#   bench/window.sh [SECONDS] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
runs=${2:-3}
build=build/default
for tool in "$build/frontline" "$build/frontline_floor_present" "$build/frontline_bench"; do
  [[ -x "$tool" ]] || { echo "window.sh: $tool is missing; build the benchmarks first (./dev bench)" >&2; exit 1; }
done
tmp=$(mktemp -d)
xvfb=""
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
  command -v Xvfb >/dev/null || { echo "window.sh: no DISPLAY and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
  for n in $(seq 90 120); do [[ -e /tmp/.X$n-lock ]] || break; done
  Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=":$n"
  sleep 1
fi
export SDL_AUDIODRIVER=dummy

# A store past the first-run choice, and the placement screen as the floor shows it.
data="$tmp/data"
echo '[{"click":"mainUI/TutorialView/LanguageView/Panel/KoreanButton"},{"frames":2},
       {"click":"mainUI/TutorialView/RootView/Panel/CloseButton"},{"frames":2},{"quit":true}]' >"$tmp/close.json"
"$build/frontline" --data-dir "$data" script "$tmp/close.json" >/dev/null
"$build/frontline" --data-dir "$data" screenshot --out "$tmp/screen.png" >/dev/null

cpu() {  # CPU seconds (user + system) of a command, whole process
  /usr/bin/time -f "%U %S" -o "$tmp/time" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$tmp/time" | awk '{ printf "%.3f", $1 + $2 }'
}
median() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
game="" floor=""
for ((i = 0; i < runs; i++)); do
  game+="$(cpu timeout -s INT "$seconds" "$build/frontline" --data-dir "$data") "
  floor+="$(cpu "$build/frontline_floor_present" "$tmp/screen.png" "$seconds") "
done
g=$(echo $game | median)
f=$(echo $floor | median)
echo "idle placement screen, $seconds s: game $g s CPU (runs: $game), present loop $f s (runs: $floor)"
awk -v g="$g" -v f="$f" 'BEGIN { printf "idle ratio game/floor: %.3f\n", g / f }'

"$build/frontline_bench" --benchmark_filter='BM_Window(Battle|Draw)' 2>/dev/null | grep BM_
