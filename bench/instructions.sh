#!/usr/bin/env bash
# Instruction counts of benchmarks, from callgrind: exact and the same on every run, where times
# move with the machine's load. Each selected benchmark runs alone under callgrind for a fixed
# number of iterations, collecting only inside fl_bench::Measured (the measured part of an
# iteration) or, with --function, only inside that function.
#
#   bench/instructions.sh [--bench BIN] [--iterations N] [--function FN] [--per COUNTER] FILTER
#
# Prints one line per benchmark: its name, instructions per iteration and, with --per, per unit
# of one of its counters (e.g. --per frames for the frames of a whole battle).
#   bench/instructions.sh 'BM_StepAndFrame/(1000|2000)$'
#   bench/instructions.sh --function 'engine::EventSystem::Process()' --per frames BM_WholeBattle50
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/default/frontline_bench
iterations=20
function=""
per=""
while (($#)); do
  case "$1" in
    --bench) bench=$2; shift 2 ;;
    --iterations) iterations=$2; shift 2 ;;
    --function) function=$2; shift 2 ;;
    --per) per=$2; shift 2 ;;
    -*) echo "instructions.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
(($# == 1)) || { echo "usage: bench/instructions.sh [--bench BIN] [--iterations N] [--function FN] [--per COUNTER] FILTER" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
toggle=${function:-*fl_bench::Measured<*}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bench" --benchmark_list_tests --benchmark_filter="$1" >"$tmp/list"
[[ -s "$tmp/list" ]] || { echo "instructions.sh: no benchmark matches $1" >&2; exit 1; }
while read -r name; do
  FL_BENCH_ITERATIONS=$iterations valgrind --tool=callgrind --callgrind-out-file=/dev/null --collect-atstart=no \
    --toggle-collect="$toggle" "$bench" --benchmark_filter="^${name}/iterations:${iterations}\$" --benchmark_format=csv \
    >"$tmp/out" 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
  collected=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$tmp/err" | tail -n 1)
  # The CSV's header names the columns; the row of this benchmark follows it.
  awk -F, -v name="$name" -v ir="$collected" -v per="$per" '
    /^name,/ { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
    col["name"] && index($1, name) {
      it = $(col["iterations"]);
      shown = name; sub("/iterations:[0-9]+$", "", shown);
      line = sprintf("%-40s %14.0f instructions/iteration", shown, ir / it);
      if (per != "" && (per in col) && $(col[per]) > 0) line = line sprintf("  %12.0f per %s", ir / it / $(col[per]), per);
      print line
    }' "$tmp/out"
done <"$tmp/list"
