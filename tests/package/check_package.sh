#!/usr/bin/env bash
# Builds the Debian package from a build tree into a scratch directory, unpacks it into a
# scratch root and checks what a workshop PC would get: the files, their owner and modes,
# the control fields, and dependencies that cover every library the binary links.
#
#   check_package.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail

cpack="$1"
build_dir="$2"
source_dir="$3"
version="$4"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "package: $*"
    failures=$((failures + 1))
}

"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; echo "package: cpack failed"; exit 1; }
architecture=$(dpkg --print-architecture)
deb="$scratch/out/weichentest_${version}_${architecture}.deb"
[ -f "$deb" ] || { ls "$scratch/out"; echo "package: no $(basename "$deb")"; exit 1; }

# --- Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = weichentest ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$(field Maintainer)" ||
    fail "Maintainer is not 'Name <address>': '$(field Maintainer)'"
summary=$(field Description | head -n 1)
[ -n "$summary" ] && [ ${#summary} -le 80 ] || fail "Description summary is '$summary'"
[ "$(field Description | wc -l)" -gt 1 ] || fail "Description has no long text"
dpkg-deb --info "$deb" >/dev/null || fail "dpkg-deb cannot read the control part"

# --- Files: exactly these, owned by root, with the modes a system install has.
expected_files=$(printf '%s\n' \
    "./usr/bin/weichentest -rwxr-xr-x root/root" \
    "./usr/share/doc/weichentest/README.md -rw-r--r-- root/root" \
    "./usr/share/man/man1/weichentest.1.gz -rw-r--r-- root/root")
actual_files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6, $1, $2 }' | sort)
[ "$actual_files" = "$expected_files" ] ||
    fail "the files are"$'\n'"$actual_files"$'\n'"not"$'\n'"$expected_files"
directories=$(dpkg-deb --contents "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
[ -z "$directories" ] || fail "directories not drwxr-xr-x root/root:"$'\n'"$directories"

root="$scratch/root"
dpkg-deb --extract "$deb" "$root"
binary="$root/usr/bin/weichentest"
shown_version=$("$binary" --version) || fail "the packaged binary does not run"
[ "$shown_version" = "weichentest $version" ] || fail "--version says '$shown_version'"
cmp -s "$source_dir/README.md" "$root/usr/share/doc/weichentest/README.md" ||
    fail "the packaged README differs from the repository's"
zcat "$root/usr/share/man/man1/weichentest.1.gz" | cmp -s "$source_dir/weichentest.1" - ||
    fail "the packaged manual page differs from weichentest.1"

# --- Dependencies: every library the binary needs comes from a package it depends on.
depends=$(field Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | sort -u)
needed=$(readelf --dynamic --wide "$binary" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
[ -n "$needed" ] || fail "the binary names no library at all"
for library in $needed; do
    owners=$(dpkg --search "*/$library" 2>/dev/null |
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
echo "package: $(basename "$deb") holds the binary, the manual page and the README;" \
    "Depends: $depends"
