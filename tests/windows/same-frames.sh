#!/usr/bin/env bash
# Runs the frame fingerprints of the native build and of a Windows build
# (under wine) and passes when every line is the same. Wine's standard output
# is in text mode: its line ends are CR LF.
# usage: same-frames.sh NATIVE_PROGRAM WINDOWS_PROGRAM.exe DATA_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$1 windows=$2 data=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$native" "$data" >"$scratch/native"
"$here/wine-run.sh" "$windows" "$data" | tr -d '\r' >"$scratch/windows"
frames=$(wc -l <"$scratch/native")
if [ "$frames" -lt 1000 ]; then
    echo "the native run drew only $frames frames" >&2
    exit 1
fi
if ! cmp -s "$scratch/native" "$scratch/windows"; then
    echo "the Windows build's frames differ from the native build's (native | Windows):" >&2
    diff "$scratch/native" "$scratch/windows" | head -20 >&2
    exit 1
fi
echo "all $frames frames are the same in both builds"
