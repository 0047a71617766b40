#!/usr/bin/env bash
# Builds the libraries the Windows build links (SDL2, libjpeg-turbo and
# libopenmpt) with mingw-w64 from Debian's own source packages, static, into
# a prefix cached per machine and architecture, and prints the prefix. A
# second run finds the prefix complete and only prints it; a run that finds
# another one building the same prefix waits for it.
#
# usage: build-deps.sh i686|x86_64
set -euo pipefail

arch=${1:?usage: build-deps.sh i686|x86_64}
case "$arch" in
i686 | x86_64) ;;
*) echo "build-deps: unknown architecture $arch (i686 or x86_64)" >&2; exit 2 ;;
esac
triple=$arch-w64-mingw32
script_dir=$(cd "$(dirname "$0")" && pwd)
toolchain=$script_dir/toolchain-$arch.cmake
cache_root=${ULVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ulvane-windows}
# The prefix is named after this script, the toolchain files and the
# compiler, so a change to any of them builds a fresh one instead of reusing
# stale libraries.
key=$( (cat "$0" "$script_dir"/toolchain-*.cmake; "$triple-gcc-posix" --version 2>/dev/null | head -1) |
    sha256sum | cut -c1-12)
prefix=$cache_root/prefix-$arch-$key
mkdir -p "$cache_root"
exec 9>"$cache_root/.lock-$arch"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

jobs=${ULVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
flags="-O2"
[ "$arch" = i686 ] && flags="-O2 -msse2 -mfpmath=sse" # as the toolchain file sets for our code

log() { echo "build-deps ($arch): $*" >&2; }

work=$(mktemp -d "$cache_root/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
rm -rf "$prefix"
mkdir -p "$prefix"

source "$script_dir/../debian-sources.sh"

# The browser build downloads the same source packages: its folder is read
# first, so a machine fetches each package once.
web_sources=${ULVANE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ulvane-web}/sources

fetch_sources() { # fetch_sources <package>: unpacks its upstream tarball into $work
    unpack_debian_source "$1" "$work" "$cache_root/sources" "$web_sources"
}

cmake_build() { # cmake_build <source> <build> [options...]
    local src=$1 build=$2; shift 2
    # An absolute library folder: libjpeg-turbo takes a relative one as
    # relative to the working directory.
    cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" "$@" >/dev/null
    cmake --build "$build" -j "$jobs" >/dev/null
    cmake --install "$build" >/dev/null
}

build_sdl2() {
    fetch_sources libsdl2
    log "building SDL2"
    cmake_build "$(ls -d "$work"/SDL2-* | head -1)" "$work/sdl2-build" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_jpeg() {
    fetch_sources libjpeg-turbo
    log "building libjpeg-turbo"
    cmake_build "$(ls -d "$work"/libjpeg-turbo-* | head -1)" "$work/jpeg-build" \
        -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF
}

build_openmpt() {
    fetch_sources libopenmpt
    local src
    src=$(ls -d "$work"/libopenmpt-* | head -1)
    log "building libopenmpt"
    # Without -g: the default flags put tens of megabytes of debug
    # information into the archive.
    (cd "$src" && CC="$triple-gcc-posix" CXX="$triple-g++-posix" CFLAGS="$flags" CXXFLAGS="$flags" \
        ./configure --host="$triple" --prefix="$prefix" --disable-shared --enable-static \
        --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
        --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile \
        --without-flac --disable-openmpt123 --disable-examples --disable-tests \
        --disable-doxygen-doc >/dev/null &&
        make -j "$jobs" >/dev/null && make install >/dev/null)
}

start=$SECONDS
build_jpeg
build_openmpt
build_sdl2
touch "$prefix/.complete"
log "libraries built into $prefix in $((SECONDS - start)) s"
echo "$prefix"
