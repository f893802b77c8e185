#!/usr/bin/env bash
# Builds the Debian package from a build tree into a scratch directory, unpacks it into a
# scratch root and checks what a workshop PC would get: the files, their owner and modes,
# the control fields, the copyright file and changelog, lintian's verdict, and dependencies
# that cover every library the binary links.
#
#   check_package.sh CPACK BUILD_DIR SOURCE_DIR VERSION [--architecture=ARCH
#                    --admindir=DIR -- EMULATOR...]
#
# A cross build's package is of ARCH (not this machine's); DIR is the package database of
# its architecture's root, which knows the packages of the libraries the binary links, and
# the packaged binary runs through EMULATOR.
set -euo pipefail

cpack="$1"
build_dir="$2"
source_dir="$3"
version="$4"
shift 4
architecture=$(dpkg --print-architecture)
admindir=""
while [ $# -gt 0 ]; do
    case "$1" in
        --architecture=*) architecture=${1#*=} ;;
        --admindir=*) admindir=${1#*=} ;;
        --) shift; break ;;
        *) echo "check_package: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done
emulator=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "package: $*"
    failures=$((failures + 1))
}

"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; echo "package: cpack failed"; exit 1; }
deb="$scratch/out/weichentest_${version}_${architecture}.deb"
[ -f "$deb" ] || { ls "$scratch/out"; echo "package: no $(basename "$deb")"; exit 1; }

# --- Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = weichentest ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$(field Maintainer)" ||
    fail "Maintainer is not 'Name <address>': '$(field Maintainer)'"
# Read whole before the first line is taken: a reader that stops early would end dpkg-deb
# by SIGPIPE now and then, and pipefail would end this script without a word.
summary=$(head -n 1 <<<"$(field Description)")
[ -n "$summary" ] && [ ${#summary} -le 80 ] || fail "Description summary is '$summary'"
[ "$(field Description | wc -l)" -gt 1 ] || fail "Description has no long text"
dpkg-deb --info "$deb" >/dev/null || fail "dpkg-deb cannot read the control part"

# --- Files: exactly these, owned by root, with the modes a system install has.
expected_files=$(printf '%s\n' \
    "./usr/bin/weichentest -rwxr-xr-x root/root" \
    "./usr/share/doc/weichentest/README.md -rw-r--r-- root/root" \
    "./usr/share/doc/weichentest/changelog.gz -rw-r--r-- root/root" \
    "./usr/share/doc/weichentest/copyright -rw-r--r-- root/root" \
    "./usr/share/man/man1/weichentest.1.gz -rw-r--r-- root/root")
actual_files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6, $1, $2 }' | sort)
[ "$actual_files" = "$expected_files" ] ||
    fail "the files are"$'\n'"$actual_files"$'\n'"not"$'\n'"$expected_files"
directories=$(dpkg-deb --contents "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
[ -z "$directories" ] || fail "directories not drwxr-xr-x root/root:"$'\n'"$directories"

root="$scratch/root"
dpkg-deb --extract "$deb" "$root"
binary="$root/usr/bin/weichentest"
shown_version=$("${emulator[@]}" "$binary" --version) || fail "the packaged binary does not run"
[ "$shown_version" = "weichentest $version" ] || fail "--version says '$shown_version'"
cmp -s "$source_dir/README.md" "$root/usr/share/doc/weichentest/README.md" ||
    fail "the packaged README differs from the repository's"
zcat "$root/usr/share/man/man1/weichentest.1.gz" | cmp -s "$source_dir/weichentest.1" - ||
    fail "the packaged manual page differs from weichentest.1"

# --- Copyright and changelog: LICENSE's terms in Debian's machine-readable format; the
# changelog's latest entry is this version, signed by the package's maintainer.
doc="$root/usr/share/doc/weichentest"
maintainer=$(field Maintainer)
[ "$(head -n 1 "$doc/copyright")" = \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file does not start with the machine-readable format's Format line"
grep -qxF "Upstream-Contact: $maintainer" "$doc/copyright" ||
    fail "the copyright file's Upstream-Contact is not the Maintainer $maintainer"
holder=$(sed -nE 's/^Copyright \(c\) (.+)$/\1/p' "$source_dir/LICENSE")
[ -n "$holder" ] && grep -qxF "Copyright: $holder" "$doc/copyright" ||
    fail "the copyright file does not name LICENSE's holder '$holder'"
# The licence paragraph, up to a blank line (which would end it), with its indent and its
# " ." lines undone, is LICENSE's text.
packaged_terms=$(awk '/^License: Expat$/ { paragraph++; next }
                      paragraph == 2 && /^[ \t]*$/ { exit }
                      paragraph == 2' "$doc/copyright" |
    sed -E 's/^ //; s/^\.$//')
license_terms=$(sed '1,/^Copyright (c)/d' "$source_dir/LICENSE" | sed '/./,$!d')
[ "$(grep -c '^License: Expat$' "$doc/copyright")" = 2 ] ||
    fail "the copyright file has not one Files paragraph and one licence paragraph of Expat"
[ "$packaged_terms" = "$license_terms" ] ||
    fail "the copyright file's licence text differs from LICENSE:"$'\n'"$packaged_terms"
changelog="$scratch/changelog"
zcat "$doc/changelog.gz" >"$changelog" || fail "changelog.gz is not gzip"
entry() { dpkg-parsechangelog --file "$changelog" --show-field "$1"; }
[ "$(entry Version)" = "$version" ] ||
    fail "the changelog's latest entry is version '$(entry Version)', not $version"
[ "$(entry Maintainer)" = "$maintainer" ] ||
    fail "the changelog's latest entry is signed '$(entry Maintainer)', not by the Maintainer"

# --- Debian's own checks: no error and no warning. The infos left are in the build's
# lintian.log.
lintian --display-info --fail-on error,warning "$deb" >"$build_dir/lintian.log" 2>&1 ||
    fail "lintian:"$'\n'"$(grep -v '^running with root privileges' "$build_dir/lintian.log")"

# --- Dependencies: every library the binary needs comes from a package it depends on.
depends=$(field Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | sort -u)
needed=$(readelf --dynamic --wide "$binary" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
[ -n "$needed" ] || fail "the binary names no library at all"
for library in $needed; do
    owners=$(DPKG_ADMINDIR=${admindir:-${DPKG_ADMINDIR:-/var/lib/dpkg}} dpkg --search "*/$library" 2>/dev/null |
        sed -E 's/: .*//; s/, /\n/g; s/:[a-z0-9]+$//' | sort -u) || true
    if [ -z "$owners" ]; then
        fail "no installed package ships $library"
    elif [ -z "$(comm -12 <(echo "$owners") <(echo "$depended"))" ]; then
        fail "Depends ($depends) names none of $(tr '\n' ' ' <<<"$owners")for $library"
    fi
done
grep -Eq 'libc6 \(>= [0-9]' <<<"$depends" || fail "Depends has no versioned libc6: $depends"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "package: $(basename "$deb") holds the binary, the manual page, the README, the" \
    "copyright file and the changelog; lintian finds nothing amiss; Depends: $depends"
