# Sourced by the library builds of tools/web/ and tools/windows/: unpacks the
# upstream tarball of one of Debian's source packages, downloading it from the
# archive apt already uses when no cached folder holds it. The sourcing
# script defines log().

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

# unpack_debian_source <package> <into> <download-folder> [folder...]: the
# further folders are read first, so machines that build for several targets
# fetch each package once.
unpack_debian_source() {
    local package=$1 into=$2 downloads=$3 folder orig=""
    shift 3
    for folder in "$@" "$downloads"; do
        orig=$(ls "$folder/$package"_*.orig.tar.* 2>/dev/null | head -1) || true
        [ -n "$orig" ] && break
    done
    if [ -z "$orig" ]; then
        ensure_source_entries
        log "downloading the source package $package"
        mkdir -p "$downloads"
        (cd "$downloads" && apt-get source --download-only "$package" >/dev/null 2>&1) || {
            log "could not download the source package $package"; exit 1; }
        orig=$(ls "$downloads/$package"_*.orig.tar.* | head -1)
    fi
    tar -xf "$orig" -C "$into"
}
