#!/usr/bin/env bash
# Checks what `make install` and `make deb` give: the files installed into a temporary DESTDIR
# under two prefixes, with and without a built web page, the manual pages rendering without a
# warning, the desktop entry, the icons, the README's pictures, the copyright and the
# changelog; the Debian package's fields, dependencies and contents, and lintian's verdict.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR install|deb
set -euo pipefail
BUILD=$(readlink -f "$1")
SOURCE=$(readlink -f "$2")
PART=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL [$PART]: $*" >&2; exit 1; }
# The web page's folder is named for each install, so that a build-web/ in the source tree,
# which the browser tests may be writing meanwhile, does not count.
mkdir "$work/no-web"
export PATRULATER_WEB_DIR="$work/no-web"

# The files of an install under a prefix (without its leading slash), in sorted order; with
# "web", the web page's too.
expected_files() {  # prefix [web]
    local p=$1
    {
    printf '%s\n' \
        "./$p/bin/patrulater" \
        "./$p/bin/patrulater-export" \
        "./$p/share/applications/patrulater.desktop" \
        "./$p/share/doc/patrulater/README.md" \
        "./$p/share/doc/patrulater/changelog.gz" \
        "./$p/share/doc/patrulater/copyright" \
        "./$p/share/icons/hicolor/128x128/apps/patrulater.png" \
        "./$p/share/icons/hicolor/256x256/apps/patrulater.png" \
        "./$p/share/icons/hicolor/32x32/apps/patrulater.png" \
        "./$p/share/icons/hicolor/64x64/apps/patrulater.png" \
        "./$p/share/man/man1/patrulater-export.1.gz" \
        "./$p/share/man/man1/patrulater.1.gz"
    # Every picture the README links, and only those.
    grep -oE '\(docs/[A-Za-z0-9_.-]+\.(png|gif|svg)\)' "$SOURCE/README.md" | tr -d '()' | sort -u |
        sed "s#^#./$p/share/doc/patrulater/#"
    if [ "${2:-}" = web ]; then
        local f
        for f in index.html page.js patrulater.js patrulater.wasm; do echo "./$p/share/patrulater/web/$f"; done
    fi
    } | LC_ALL=C sort
}

# The copyright in Debian's machine-readable form, musl's COPYRIGHT carried whole in it, and
# the project's own files stated as without a licence.
check_copyright() {  # file
    local c=$1 line
    head -1 "$c" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
        fail "the copyright is not in the machine-readable format: $(head -1 "$c")"
    grep -qx "Files: model/libm/\*" "$c" || fail "the copyright has no stanza for model/libm"
    grep -qx "License: MIT" "$c" || fail "the copyright has no MIT licence text"
    grep -qx " No licence chosen yet; all rights reserved." "$c" ||
        fail "the copyright does not state that the project's files have no licence yet"
    while IFS= read -r line; do
        [ -z "$line" ] && continue
        grep -qxF " $line" "$c" || fail "the copyright lacks this line of model/libm/COPYRIGHT: $line"
    done <"$SOURCE/model/libm/COPYRIGHT"
}

# The changelog in Debian's form, for the version that the programs report.
check_changelog() {  # changelog.gz, version
    local got
    got=$(zcat "$1" | dpkg-parsechangelog -l - -S Version) || fail "the changelog does not parse"
    [ "$got" = "$2" ] || fail "the changelog's version is $got, the programs' $2"
}

# Every picture that the installed README shows is installed beside it.
check_readme_pictures() {  # doc dir
    local doc=$1 n=0 path
    while read -r path; do
        [ -f "$doc/$path" ] || fail "the installed README's picture $path is missing"
        n=$((n + 1))
    done < <(grep -oE '!\[[^]]*\]\([^)]+\)' "$doc/README.md" | sed -E 's/.*\(([^)]+)\)/\1/')
    [ "$n" -gt 0 ] || fail "no pictures found in the installed README"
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
    grep -qF "Web page: not installed" "$work/install.log" ||
        fail "without a built web page the install does not say so: $(cat "$work/install.log")"
    check_copyright "$root/share/doc/patrulater/copyright"
    check_changelog "$root/share/doc/patrulater/changelog.gz" \
        "$("$root/bin/patrulater-export" --version | awk '{print $2}')"
    check_readme_pictures "$root/share/doc/patrulater"
    # A built web page is installed as it is; one without all its files is not.
    mkdir "$work/web"
    local f
    for f in index.html page.js patrulater.js patrulater.wasm; do echo "$f $RANDOM" >"$work/web/$f"; done
    rm "$work/web/page.js"
    DESTDIR="$work/dest_part" PATRULATER_WEB_DIR="$work/web" cmake --install "$BUILD" --prefix /usr >"$work/install.log" ||
        fail "cmake --install failed: $(cat "$work/install.log")"
    [ ! -e "$work/dest_part/usr/share/patrulater" ] || fail "a web page without page.js was installed"
    echo "page.js $RANDOM" >"$work/web/page.js"
    DESTDIR="$work/dest_web" PATRULATER_WEB_DIR="$work/web" cmake --install "$BUILD" --prefix /usr >"$work/install.log" ||
        fail "cmake --install failed: $(cat "$work/install.log")"
    diff -u <(expected_files usr web) <(cd "$work/dest_web" && find . -type f | LC_ALL=C sort) >"$work/diff" ||
        fail "installed files with a web page differ from the expected list: $(cat "$work/diff")"
    for f in index.html page.js patrulater.js patrulater.wasm; do
        cmp -s "$work/web/$f" "$work/dest_web/usr/share/patrulater/web/$f" || fail "the web page's $f was not installed as built"
    done
    check_page "$root/share/man/man1/patrulater.1.gz" NAME SYNOPSIS DESCRIPTION OPTIONS "THE DIALOGUE" KEYS \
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
    # lintian, where it is installed: no error and no warning, but for the placeholder maintainer's
    # address while the package names it.
    if command -v lintian >/dev/null; then
        local report allowed=()
        report=$(lintian --fail-on none "$deb" 2>&1 | grep -v "^running with root privileges")
        echo "lintian: ${report:-no tags}"
        [ "$(dpkg-deb --field "$deb" Maintainer)" = "patrulater developers <patrulater@localhost>" ] &&
            allowed=(-e ' bogus-mail-host ' -e ' bogus-mail-host-in-debian-changelog ')
        local bad
        bad=$(grep -E '^[EW]: ' <<<"$report" | { [ ${#allowed[@]} -gt 0 ] && grep -v "${allowed[@]}" || cat; } || true)
        [ -z "$bad" ] || fail "lintian reports: $bad"
    else
        echo "lintian: not installed, not run"
    fi
    echo "package: $(basename "$deb"); Depends: $depends"
}

"${PART}_part"
echo "package [$PART]: all checks passed"
