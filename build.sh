#!/usr/bin/env bash
# Installs what is missing, builds everything and then either runs the intro
# (./build.sh run) or runs the whole test suite, plain and under the address
# and undefined-behaviour sanitizers (./build.sh test).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config clang googletest libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libopenmpt-dev libjpeg62-turbo-dev libpng-dev libfreetype-dev fonts-dejavu-core
          libavformat-dev libavcodec-dev libavutil-dev libswscale-dev xvfb xauth xdotool imagemagick)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

build() { # build <dir> [cmake options...]
    local dir=$1; shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

case "${1:-run}" in
run)
    install_missing
    build build
    if [ -x build/bin/ulvane ]; then
        exec build/bin/ulvane
    fi
    echo "Built everything; the intro itself is not part of this build yet."
    ;;
test)
    install_missing
    build build -DULVANE_WERROR=ON
    (cd build && ctest --output-on-failure -j "$jobs")
    build build-sanitize -DULVANE_WERROR=ON -DULVANE_SANITIZE=ON
    (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j "$jobs")
    ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
