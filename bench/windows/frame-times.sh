#!/usr/bin/env bash
# Times the intro's sections natively and in the Windows builds under wine,
# in alternating rounds on the same machine, and prints each round's
# main-section medians and the Windows builds' ratios to the native one
# (the machine's speed drifts, so each ratio is taken within a round).
#
# usage: bench/windows/frame-times.sh [ROUNDS]   after ./build.sh windows
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-3}
here=$PWD/tests/windows
data=$PWD/build/bin/data
export WINEPREFIX=$PWD/build-windows/bench-wine-prefix
trap '"$here/wine-run.sh" --stop' EXIT
"$here/wine-run.sh" --boot
wineserver -p # one server for all the runs, ended by --stop
main_median() { awk '$1 == "main" { print $3 } END { if (NR == 0) exit 1 }'; }
for round in $(seq "$rounds"); do
    native=$(build/bin/intro_frame_times "$data" | main_median)
    line="round $round: native $native ms"
    for flavour in win64 win32; do
        exe=build-windows/$flavour/bin/intro_frame_times.exe
        [ -f "$exe" ] || continue
        ms=$("$here/wine-run.sh" "$exe" "$data" | tr -d '\r' | main_median)
        line+=", $flavour $ms ms ($(awk -v a="$ms" -v b="$native" 'BEGIN { printf "%.3f", a / b }')x)"
    done
    echo "$line"
done
