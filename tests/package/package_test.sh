#!/usr/bin/env bash
# Checks what `make install` and `make deb` give: the files installed into a temporary DESTDIR
# under two prefixes, the manual pages rendering without a warning, the desktop entry and the
# icons; the Debian package's fields, dependencies and contents.
# Usage: package_test.sh BUILD_DIR install|deb
set -euo pipefail
BUILD=$(readlink -f "$1")
PART=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL [$PART]: $*" >&2; exit 1; }

# The files of an install under a prefix (without its leading slash), in sorted order.
expected_files() {  # prefix
    local p=$1
    printf '%s\n' \
        "./$p/bin/patrulater" \
        "./$p/bin/patrulater-export" \
        "./$p/share/applications/patrulater.desktop" \
        "./$p/share/doc/patrulater/README.md" \
        "./$p/share/icons/hicolor/128x128/apps/patrulater.png" \
        "./$p/share/icons/hicolor/256x256/apps/patrulater.png" \
        "./$p/share/icons/hicolor/32x32/apps/patrulater.png" \
        "./$p/share/icons/hicolor/64x64/apps/patrulater.png" \
        "./$p/share/man/man1/patrulater-export.1.gz" \
        "./$p/share/man/man1/patrulater.1.gz" | LC_ALL=C sort
}

# What a user reads: each page renders without a warning and has its sections.
check_page() {  # file, sections...
    local page=$1; shift
    local out err
    out=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err") || fail "man could not render $page"
    err=$(cat "$work/man.err")
    [ -z "$err" ] || fail "warnings rendering $(basename "$page"): $err"
    local s
    for s in "$@"; do
        grep -q "^$s" <<<"$out" || fail "$(basename "$page") has no section $s"
    done
}

install_part() {
    local prefix
    for prefix in /usr/local /opt/patrulater; do
        local dest="$work/dest${prefix//\//_}"
        DESTDIR="$dest" cmake --install "$BUILD" --prefix "$prefix" >"$work/install.log" ||
            fail "cmake --install failed: $(cat "$work/install.log")"
        diff -u <(expected_files "${prefix#/}") <(cd "$dest" && find . -type f | LC_ALL=C sort) >"$work/diff" ||
            fail "installed files under $prefix differ from the expected list: $(cat "$work/diff")"
    done
    local root="$work/dest_usr_local/usr/local"
    check_page "$root/share/man/man1/patrulater.1.gz" NAME SYNOPSIS DESCRIPTION "THE DIALOGUE" KEYS \
        "THE PANEL" WINDOW "EXIT STATUS"
    check_page "$root/share/man/man1/patrulater-export.1.gz" NAME SYNOPSIS OPTIONS "CSV COLUMNS" \
        "EXIT STATUS" EXAMPLES
    # Every option and column of --help is in the export's page.
    local page help name
    page=$(MANWIDTH=200 man -l "$root/share/man/man1/patrulater-export.1.gz" 2>/dev/null)
    help=$("$root/bin/patrulater-export" --help)
    while read -r name; do
        grep -qE "^ +$name( |$)" <<<"$page" || fail "the export's page lacks '$name' of --help"
    done < <(sed -nE 's/^  ([-A-Za-z0-9]+).*/\1/p' <<<"$help")
    local desktop="$root/share/applications/patrulater.desktop"
    for line in "Type=Application" "Exec=patrulater" "Icon=patrulater" "Terminal=true"; do
        grep -qx "$line" "$desktop" || fail "the desktop entry lacks $line"
    done
    local size got
    for size in 32 64 128 256; do
        got=$(identify -format '%m %wx%h' "$root/share/icons/hicolor/${size}x${size}/apps/patrulater.png")
        [ "$got" = "PNG ${size}x${size}" ] || fail "icon ${size}x${size}: got $got"
    done
    "$root/bin/patrulater-export" --version | grep -q "^patrulater-export " || fail "the installed export does not run"
}

deb_part() {
    (cd "$work" && cpack -G DEB -B "$work/pkg" --config "$BUILD/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
        fail "cpack failed: $(tail -20 "$work/cpack.log")"
    local deb
    deb=$(find "$work/pkg" -maxdepth 1 -name 'patrulater_*.deb' | head -1)
    [ -n "$deb" ] || fail "no package made: $(tail -20 "$work/cpack.log")"
    local info
    info=$(dpkg-deb --info "$deb")
    local field
    for field in "Package: patrulater" "Architecture: $(dpkg --print-architecture)" "Section: science"; do
        grep -qF " $field" <<<"$info" || fail "the package's control lacks '$field': $info"
    done
    local depends
    depends=$(dpkg-deb --field "$deb" Depends)
    # Computed from the binaries: the libraries they link, with their versions (the programs write
    # PNG through zlib, not libpng).
    for lib in libc6 libstdc++6 libsdl2-2.0-0 libgif7 libcairo2; do
        tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$lib" || fail "Depends lacks $lib: $depends"
    done
    diff -u <(expected_files usr) <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | LC_ALL=C sort) \
        >"$work/diff" || fail "the package's files differ from the expected list: $(cat "$work/diff")"
    echo "package: $(basename "$deb"); Depends: $depends"
}

"${PART}_part"
echo "package [$PART]: all checks passed"
