#!/usr/bin/env bash
# Runs the frame fingerprints of the native build and of the browser build
# (under node) and passes when every line is the same.
# usage: same-frames.sh NATIVE_PROGRAM WEB_PROGRAM.js DATA_DIR
set -euo pipefail
native=$1 web=$2 data=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$native" "$data" >"$scratch/native"
node --no-experimental-fetch "$web" "$data" >"$scratch/web"
frames=$(wc -l <"$scratch/native")
if [ "$frames" -lt 1000 ]; then
    echo "the native run drew only $frames frames" >&2
    exit 1
fi
if ! cmp -s "$scratch/native" "$scratch/web"; then
    echo "the browser build's frames differ from the native build's (native | browser):" >&2
    diff "$scratch/native" "$scratch/web" | head -20 >&2
    exit 1
fi
echo "all $frames frames are the same in both builds"
