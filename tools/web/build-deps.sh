#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, libjpeg-turbo and
# libopenmpt) with emscripten from Debian's own source packages, static, into
# a prefix cached per machine, and prints the prefix. A second run finds the
# prefix complete and only prints it.
#
# Never emscripten's ports: they download from servers these machines do not
# reach. The sources come from the same archive apt already uses.
set -euo pipefail

script_dir=$(cd "$(dirname "$0")" && pwd)
cache_root=${ULVANE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ulvane-web}
# The prefix is named after this script and the compiler, so a change to
# either builds a fresh one instead of reusing stale libraries.
key=$( (cat "$0"; emcc --version 2>/dev/null | head -1) | sha256sum | cut -c1-12)
prefix=$cache_root/prefix-$key
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# ULVANE_JOBS caps the parallel compiles on a machine shared with other work.
jobs=${ULVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
# emscripten 3.1.6's output only loads in node 20 without its fetch.
export NODE_OPTIONS=--no-experimental-fetch NODE_PATH=/usr/share/nodejs
emulator="-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"

log() { echo "build-deps: $*" >&2; }

work=$(mktemp -d "$cache_root/work.XXXXXX" 2>/dev/null || { mkdir -p "$cache_root"; mktemp -d "$cache_root/work.XXXXXX"; })
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

source "$script_dir/../debian-sources.sh"

fetch_sources() { # fetch_sources <package>: unpacks its upstream tarball into $work
    unpack_debian_source "$1" "$work" "$cache_root/sources"
}

build_sdl2() {
    fetch_sources libsdl2
    local src
    src=$(ls -d "$work"/SDL2-* | head -1)
    log "building SDL2"
    emcmake cmake -S "$src" -B "$work/sdl2-build" -DCMAKE_BUILD_TYPE=Release "$emulator" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF \
        -DSDL_TEST=OFF >/dev/null
    cmake --build "$work/sdl2-build" -j "$jobs" >/dev/null
    cmake --install "$work/sdl2-build" >/dev/null
}

build_jpeg() {
    fetch_sources libjpeg-turbo
    local src
    src=$(ls -d "$work"/libjpeg-turbo-* | head -1)
    log "building libjpeg-turbo"
    emcmake cmake -S "$src" -B "$work/jpeg-build" -DCMAKE_BUILD_TYPE=Release "$emulator" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DWITH_SIMD=OFF \
        -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF >/dev/null
    cmake --build "$work/jpeg-build" -j "$jobs" >/dev/null
    cmake --install "$work/jpeg-build" >/dev/null
}

build_openmpt() {
    fetch_sources libopenmpt
    local src
    src=$(ls -d "$work"/libopenmpt-* | head -1)
    log "building libopenmpt"
    # -O2 without -g: the default flags put 41 MB of debug information into
    # the archive. Exceptions must stay on: libopenmpt reports bad modules
    # with them.
    (cd "$src" && CFLAGS="-O2" CXXFLAGS="-O2 -fexceptions" LDFLAGS="-fexceptions" \
        emconfigure ./configure --prefix="$prefix" --disable-shared --enable-static \
        --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
        --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile \
        --without-flac --disable-openmpt123 --disable-examples --disable-tests \
        --disable-doxygen-doc >/dev/null &&
        emmake make -j "$jobs" >/dev/null && emmake make install >/dev/null)
}

start=$SECONDS
build_jpeg
build_openmpt
build_sdl2
touch "$prefix/.complete"
log "libraries built into $prefix in $((SECONDS - start)) s"
echo "$prefix"
