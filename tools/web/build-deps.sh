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

jobs=$(nproc 2>/dev/null || echo 2)
# emscripten 3.1.6's output only loads in node 20 without its fetch.
export NODE_OPTIONS=--no-experimental-fetch NODE_PATH=/usr/share/nodejs
emulator="-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"

log() { echo "build-deps: $*" >&2; }

work=$(mktemp -d "$cache_root/work.XXXXXX" 2>/dev/null || { mkdir -p "$cache_root"; mktemp -d "$cache_root/work.XXXXXX"; })
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

# Source packages need a deb-src entry for the archive apt already uses.
ensure_source_entries() {
    if grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    log "adding deb-src entries beside the archive's deb entries"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    local src=/etc/apt/sources.list.d/debian.sources
    if [ -f "$src" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$src" | "${sudo[@]}" tee /etc/apt/sources.list.d/ulvane-deb-src.sources >/dev/null
    else
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${sudo[@]}" tee /etc/apt/sources.list.d/ulvane-deb-src.list >/dev/null
    fi
    "${sudo[@]}" apt-get update >/dev/null
}

fetch_sources() { # fetch_sources <package> <unpacked-folder-glob>
    local sources=$cache_root/sources
    mkdir -p "$sources"
    if ! ls "$sources/$1"_*.dsc >/dev/null 2>&1; then
        ensure_source_entries
        log "downloading the source package $1"
        (cd "$sources" && apt-get source --download-only "$1" >/dev/null 2>&1) || {
            log "could not download the source package $1"; exit 1; }
    fi
    local orig
    orig=$(ls "$sources/$1"_*.orig.tar.* | head -1)
    tar -xf "$orig" -C "$work"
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
