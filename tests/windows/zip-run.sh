#!/usr/bin/env bash
# The Windows release zip as a viewer gets it. Unpacked under a folder whose
# name has a space and non-ASCII letters: it holds one folder with
# ulvane.exe, the data set and the text, and nothing else; the executable
# imports only Windows' own DLLs; and under wine on a virtual X display
# ulvane.exe opens its window with the intro's title, shows the letterboxed
# opening and ends on Escape with status 0. A bad argument gives status 2
# and its message (in a box when there are no standard streams), a missing
# data folder status 1 and where it looked.
#
# usage: zip-run.sh ZIP OBJDUMP WORK_DIR DATA_DIR
#   DATA_DIR: the data set the zip must hold
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zip=$1 objdump=$2 work=$3 data=$4
for program in unzip xvfb-run xdotool import; do
    command -v "$program" >/dev/null || { echo "zip-run: $program is not installed" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/wine-prefix
trap '"$here/wine-run.sh" --stop' EXIT

passed=0 failed=0
check() { # check <what> <command...>: counts a check that passes or fails
    local what=$1; shift
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "FAILED: $what" >&2
        failed=$((failed + 1))
    fi
}

# --- the zip's contents ---------------------------------------------------------
folder=$(basename "$zip" .zip)
unpacked="$work/Party Intros/Ülvane Démo"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
app="$unpacked/$folder"
top=$(cd "$unpacked" && ls -A)
check "the zip holds the one folder $folder (it holds: $top)" test "$top" = "$folder"
inside=$(cd "$app" && ls -A | tr '\n' ' ')
check "the folder holds README.txt, data and ulvane.exe (it holds: $inside)" test "$inside" = "README.txt data ulvane.exe "
check "the data set is the build's" diff -r -q -x .complete "$data" "$app/data"
check "the text names the version" grep -q "Ulvane Party Intro .*(${folder##*-})" "$app/README.txt"
check "the text carries the licence and the typeface's notices" grep -q "Bitstream Vera is a trademark" "$app/README.txt"
check "the text carries the MIT licence" grep -q "^MIT License" "$app/README.txt"

# --- the executable's imports -------------------------------------------------------
own_dlls=" KERNEL32.dll USER32.dll GDI32.dll ADVAPI32.dll SHELL32.dll ole32.dll OLEAUT32.dll IMM32.dll SETUPAPI.dll VERSION.dll WINMM.dll msvcrt.dll "
imports=$("$objdump" -p "$app/ulvane.exe" | sed -n 's/^\s*DLL Name: //p' | tr -d '\r')
echo "ulvane.exe imports: $(echo $imports)"
for dll in $imports; do
    check "$dll is one of Windows' own DLLs" grep -qi " $dll " <<<"$own_dlls"
done
check "ulvane.exe is a program of the desktop (GUI subsystem)" \
    grep -q "Subsystem.*(Windows GUI)" <("$objdump" -p "$app/ulvane.exe")

# --- the command line and the data folder, without a window ---------------------------
"$here/wine-run.sh" --boot
run_intro() { # run_intro ARGS...: status in $status, standard error in $work/stderr
    status=0
    (cd "$work" && SDL_AUDIODRIVER=dummy timeout 60 "$here/wine-run.sh" "$app/ulvane.exe" "$@" \
        >"$work/stdout" 2>"$work/stderr") || status=$?
    tr -d '\r' <"$work/stderr" >"$work/stderr.txt"
}
run_intro --bogus
check "a bad argument gives status 2 (got $status)" test "$status" = 2
check "a bad argument gives its message" grep -q "^ulvane: unknown argument '--bogus'; usage: ulvane" "$work/stderr.txt"
run_intro --version
check "--version gives status 0 and the version" grep -q "^ulvane [0-9]" "$work/stdout"
mv "$app/data" "$app/data.away"
run_intro
mv "$app/data.away" "$app/data"
check "a missing data folder gives status 1 (got $status)" test "$status" = 1
check "a missing data folder names where it looked: $(cat "$work/stderr.txt")" \
    grep -q "the data folder was not found: looked in .*Ülvane Démo.$folder.data" "$work/stderr.txt"

# --- the window on a virtual X display ----------------------------------------------------
cat >"$work/window.sh" <<'EOF'
cd "$WORK"
# window_of PID TENTHS: the intro's window (by its title) once it shows;
# nothing when PID ends first or the time runs out.
window_of() {
    local i win=""
    for i in $(seq "$2"); do
        win=$(xdotool search --name '^Ulvane Party Intro$' 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    echo "$win"
}
# end_of PID TENTHS NAME: prints NAME=PID's exit status, or NAME=hung (and
# kills it) when it has not ended in time.
end_of() {
    local i
    for i in $(seq "$2"); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$1" 2>/dev/null; then kill "$1"; echo "$3=hung"; else wait "$1"; echo "$3=$?"; fi
}
SDL_AUDIODRIVER=dummy "$WINE_RUN" "$APP/ulvane.exe" >"$WORK/window-stdout" 2>"$WORK/window-stderr" & pid=$!
win=$(window_of $pid 300)
echo "window=$win"
[ -z "$win" ] && { kill $pid 2>/dev/null; exit 0; }
sleep 2.5
xdotool getwindowgeometry --shell "$win"
import -window "$win" -depth 8 "$WORK/opening.png" && echo "picture=yes"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key Escape
end_of $pid 150 exit
# Started as from the desktop (wine's start hands it no standard streams),
# a bad argument is shown in a box; Return closes it.
"$WINE_RUN" start /wait /unix "$APP/ulvane.exe" --bogus & pid=$!
box=$(window_of $pid 100)
echo "box=$box"
[ -n "$box" ] && { sleep 0.5; xdotool windowfocus --sync "$box" 2>/dev/null; xdotool key Return; }
end_of $pid 50 box_exit
EOF
WORK=$work APP=$app WINE_RUN=$here/wine-run.sh timeout 120 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$work/window.sh" >"$work/window.out" 2>&1 || true
field() { sed -n "s/^$1=//p" "$work/window.out" | head -n 1; }
check "the window with the intro's title appeared ($(tr '\n' ' ' <"$work/window.out"))" test -n "$(field window)"
if [ -n "$(field window)" ]; then
    check "the window is twice the intro's size" test "$(field WIDTH)x$(field HEIGHT)" = 1280x960
    check "a picture of the window was taken" test "$(field picture)" = yes
    # The opening's letterbox: black strips above and below, the scene lit
    # between them.
    brightest() { convert "$work/opening.png" -crop "$1" +repage -format "%[fx:int(255*max(maxima.r,max(maxima.g,maxima.b)))]" info:; }
    if [ -f "$work/opening.png" ]; then
        check "the strip above the opening is black" test "$(brightest 1280x100+0+0)" = 0
        check "the strip below the opening is black" test "$(brightest 1280x100+0+860)" = 0
        check "the opening's scene is lit" test "$(brightest 1280x200+0+380)" -gt 100
    fi
    check "Escape ends the intro with status 0 (got $(field exit); stderr: $(tr -d '\r' <"$work/window-stderr"))" \
        test "$(field exit)" = 0
fi
check "without standard streams a bad argument is shown in a box" test -n "$(field box)"
check "closing the box ends the program with status 2 (got $(field box_exit))" test "$(field box_exit)" = 2

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
