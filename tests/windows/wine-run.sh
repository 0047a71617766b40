#!/usr/bin/env bash
# Runs a Windows program under wine in a prefix of its own, which it makes on
# first use, and passes on the program's exit status. Wine writes no menu
# entries and no debug chatter.
#
# usage: WINEPREFIX=DIR wine-run.sh PROGRAM [ARG...]
#        WINEPREFIX=DIR wine-run.sh --boot    make the prefix now
#        WINEPREFIX=DIR wine-run.sh --stop    end the prefix's wine server
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX names the prefix}"
export WINEPREFIX WINEDLLOVERRIDES=winemenubuilder.exe=d WINEDEBUG=-all

boot() {
    mkdir -p "$WINEPREFIX"
    exec 8>"$WINEPREFIX.lock"
    flock 8
    if [ ! -f "$WINEPREFIX/.booted" ]; then
        wineboot -i >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.booted"
    fi
    exec 8>&-
}

case "${1:-}" in
--boot) boot ;;
--stop) wineserver -k 2>/dev/null || true ;;
*)
    boot
    exec wine "$@"
    ;;
esac
