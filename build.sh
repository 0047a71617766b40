#!/usr/bin/env bash
# Installs what is missing, builds everything and then either runs the intro
# (./build.sh run) or runs the whole test suite: plain, under the address and
# undefined-behaviour sanitizers, and the browser build's (./build.sh test).
# ./build.sh web builds the intro as a web page in build-web/ (with gzip and
# brotli copies of its files); ./build.sh package builds the Debian package
# in build/; ./build.sh windows builds the Windows release zips in
# build-windows/.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config clang googletest libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libopenmpt-dev libjpeg62-turbo-dev libpng-dev libfreetype-dev fonts-dejavu-core
          libavformat-dev libavcodec-dev libavutil-dev libswscale-dev xvfb xauth xdotool imagemagick ccache
          openbox librsvg2-bin desktop-file-utils groff-base man-db dpkg-dev file hunspell hunspell-es lintian)

install_missing() { # install_missing [package...]: the native build's packages and these
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

# The browser build: emscripten for the program, the three browser engines
# for its tests (Chromium, Firefox, WebKit's MiniBrowser and its WebDriver),
# and Debian's node and npm where the machine has none of its own.
WEB_PACKAGES=(emscripten binaryen node-acorn chromium firefox-esr webkit2gtk-driver)
command -v npm >/dev/null || WEB_PACKAGES+=(nodejs npm)

# ULVANE_JOBS caps the parallel compiles on a machine shared with other work.
jobs=${ULVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Compiles go through ccache with paths taken relative to this checkout, so a
# fresh clone in another folder (as CI makes) reuses what an earlier run on
# the same machine compiled. Debug information of a reused object may name
# the other checkout's folder.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

build() { # build <dir> [cmake options...]
    local dir=$1; shift
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

timed() { # timed <what> <command...>: runs it and says how long it took
    local what=$1 start=$SECONDS; shift
    "$@"
    echo "build.sh: $what took $((SECONDS - start)) s" >&2
}

# The test builds keep line tables only (-g1): enough for the sanitizers'
# stack traces, and much cheaper to compile than full debug information.
TEST_OPTIONS=(-DULVANE_WERROR=ON "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
              "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
DEFAULT_OPTIONS=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG")

# The browser build in build-emscripten/, writing the page to build-web/. The
# data set is the native build's, packed unchanged; the libraries come from
# a prefix built once per machine.
build_web() { # build_web [targets...]
    local prefix
    prefix=$(tools/web/build-deps.sh)
    export NODE_OPTIONS=--no-experimental-fetch NODE_PATH=/usr/share/nodejs
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    emcmake cmake -S . -B build-emscripten -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" \
        -DULVANE_WEB_PREFIX="$prefix" -DULVANE_WEB_DATA="$PWD/build/bin/data" \
        -DULVANE_WEB_PAGE_DIR="$PWD/build-web" -DULVANE_NATIVE_BIN="$PWD/build/bin" >/dev/null
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build build-emscripten -j "$jobs" "${targets[@]}"
}

# The Windows build: Debian's mingw-w64 for both architectures, wine (with
# its 32-bit half, from the i386 architecture) and Xvfb to test them, zip to
# pack them.
WINDOWS_PACKAGES=(mingw-w64 wine wine64 wine32:i386 zip unzip)

install_windows_packages() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        local sudo=()
        [ "$(id -u)" -ne 0 ] && sudo=(sudo)
        "${sudo[@]}" dpkg --add-architecture i386 # install_missing then updates the lists
    fi
    install_missing "${WINDOWS_PACKAGES[@]}"
}

# Both architectures in build-windows/win32 and build-windows/win64, each
# with its release zip in build-windows/. The data set and the icon are the
# native build's (in build/); the libraries come from prefixes built once per
# machine.
build_windows() {
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    local arch flavour prefix
    for arch in i686 x86_64; do
        flavour=win64
        [ "$arch" = i686 ] && flavour=win32
        prefix=$(tools/windows/build-deps.sh "$arch")
        cmake -S . -B "build-windows/$flavour" -DCMAKE_TOOLCHAIN_FILE="tools/windows/toolchain-$arch.cmake" \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" -DULVANE_WERROR=ON \
            "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
            -DULVANE_WINDOWS_PREFIX="$prefix" -DULVANE_DATA_FROM="$PWD/build/bin/data" \
            -DULVANE_WINDOWS_ICON="$PWD/build/icons/ulvane.ico" -DULVANE_NATIVE_BIN="$PWD/build/bin" \
            -DULVANE_ZIP_DIR="$PWD/build-windows" >/dev/null
        cmake --build "build-windows/$flavour" -j "$jobs"
    done
}

# The Windows builds' suites, frames and zips under wine.
test_windows() {
    local flavour
    for flavour in win32 win64; do
        (cd "build-windows/$flavour" && ctest --output-on-failure -j "$jobs")
    done
}

# The page in Chromium, Firefox (both driven by puppeteer-core from npm) and
# WebKit (through its WebDriver, on Xvfb), one engine after another.
test_page() {
    (cd tests/web/browser && npm install --no-audit --no-fund --loglevel=error >/dev/null)
    node --test --test-concurrency=1 tests/web/browser/
}

case "${1:-run}" in
run)
    install_missing
    build build "${DEFAULT_OPTIONS[@]}"
    exec build/bin/ulvane
    ;;
test)
    install_missing
    # ctest reports its own time as its last line.
    timed "the plain build" build build "${TEST_OPTIONS[@]}"
    (cd build && ctest --output-on-failure -j "$jobs")
    # The sanitizer build copies the plain build's data set instead of
    # building and running the generator under the sanitizers once more.
    timed "the sanitizer build" build build-sanitize "${TEST_OPTIONS[@]}" -DULVANE_SANITIZE=ON \
        -DULVANE_DATA_FROM="$PWD/build/bin/data"
    (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j "$jobs")
    # The browser build: the same tests under node give the native results,
    # then the page itself in three browser engines.
    install_missing "${WEB_PACKAGES[@]}"
    timed "the browser build" build_web
    (cd build-emscripten && ctest --output-on-failure -j "$jobs")
    timed "the page's tests" test_page
    # The Windows builds, cross-compiled, their tests run under wine.
    install_windows_packages
    timed "the Windows builds" build_windows
    timed "the Windows builds' tests" test_windows
    ;;
web)
    install_missing "${WEB_PACKAGES[@]}"
    build build "${DEFAULT_OPTIONS[@]}"
    timed "the browser build" build_web ulvane web_page
    echo
    echo "The intro's page is in build-web/. Try it locally with"
    echo "    python3 -m http.server --bind 127.0.0.1 --directory build-web"
    echo "and open http://127.0.0.1:8000/ in a browser. A server that sends the .br or"
    echo ".gz copy beside each file (nginx: gzip_static on; brotli_static on;) makes"
    echo "the download less than half as large."
    ;;
windows)
    install_windows_packages
    build build "${DEFAULT_OPTIONS[@]}"
    timed "the Windows builds" build_windows
    echo
    echo "The Windows release zips are"
    ls build-windows/ulvane-*-win32.zip build-windows/ulvane-*-win64.zip | sed 's/^/    /'
    ;;
package)
    install_missing
    build build "${DEFAULT_OPTIONS[@]}"
    # The package holds what cmake --install puts under /usr, binaries
    # stripped; dpkg-shlibdeps works out the libraries it depends on.
    (cd build && cpack -G DEB)
    deb=$(cd build && ls -t ulvane_*.deb | head -n 1)
    # Debian's checker, as the package test runs it: no error, no warning.
    lintian --fail-on error,warning "build/$deb"
    echo
    echo "The package is build/$deb. Install it with"
    echo "    sudo apt install ./build/$deb"
    ;;
*)
    echo "usage: $0 [run|test|web|package|windows]" >&2
    exit 2
    ;;
esac
