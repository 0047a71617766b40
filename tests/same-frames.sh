#!/usr/bin/env bash
# Runs the frame fingerprints of the native build and of another build of the
# same code (the browser build under node, a Windows build under wine) and
# passes when every line is the same. Wine's standard output is in text mode,
# so carriage returns are dropped from the other build's lines.
# usage: same-frames.sh NATIVE_PROGRAM DATA_DIR BUILD_NAME COMMAND...
# COMMAND... runs the other build's fingerprint program; DATA_DIR is added.
set -euo pipefail
native=$1 data=$2 name=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$native" "$data" >"$scratch/native"
"$@" "$data" | tr -d '\r' >"$scratch/other"
frames=$(wc -l <"$scratch/native")
if [ "$frames" -lt 1000 ]; then
    echo "the native run drew only $frames frames" >&2
    exit 1
fi
if ! cmp -s "$scratch/native" "$scratch/other"; then
    echo "the $name build's frames differ from the native build's (native | $name):" >&2
    diff "$scratch/native" "$scratch/other" | head -20 >&2
    exit 1
fi
echo "all $frames frames are the same in both builds"
