#!/usr/bin/env bash
# Builds the Debian package from a build tree into a scratch directory, as `make package`
# packs it, unpacks it into a scratch root and checks what a workshop PC would get: the
# files, their owner and modes, the control fields and the description's layout, the
# copyright file and changelog, the bash completion at work, lintian's verdict, dependencies
# that cover every library the binary links, and every time in the package taken from
# SOURCE_DATE_EPOCH (the last commit's when it is not set).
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

# pack OUT [VARIABLE=VALUE...]: the package into the folder OUT, in that environment.
pack() {
    local out=$1
    shift
    (umask 022 && env "$@" "$cpack" --config "$build_dir/CPackConfig.cmake" -B "$out") \
        >"$out.log" 2>&1 || { cat "$out.log"; echo "package: cpack failed"; exit 1; }
    deb="$out/weichentest_${version}_${architecture}.deb"
    [ -f "$deb" ] || { ls "$out"; echo "package: no $(basename "$deb")"; exit 1; }
}
pack "$scratch/out" -u SOURCE_DATE_EPOCH

# --- Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = weichentest ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$(field Maintainer)" ||
    fail "Maintainer is not 'Name <address>': '$(field Maintainer)'"
# Read whole before the first line is taken: a reader that stops early would end dpkg-deb
# by SIGPIPE now and then, and pipefail would end this script without a word.
description=$(field Description)
summary=$(head -n 1 <<<"$description")
[ -n "$summary" ] && [ ${#summary} -le 80 ] || fail "Description summary is '$summary'"
[ "$(wc -l <<<"$description")" -gt 1 ] || fail "Description has no long text"
# The long text: paragraph lines one space in, the list's items verbatim two spaces in and
# their continued lines four, none over 80 columns.
misplaced=$(tail -n +2 <<<"$description" | grep -vE '^ [^ -]|^  - [^ ]|^    [^ -]' || true)
[ -z "$misplaced" ] || fail "Description lines out of place:"$'\n'"$misplaced"
long=$(tail -n +2 <<<"$description" | awk 'length > 80')
[ -z "$long" ] || fail "Description lines over 80 columns:"$'\n'"$long"
dpkg-deb --info "$deb" >/dev/null || fail "dpkg-deb cannot read the control part"

# --- Files: exactly these, owned by root, with the modes a system install has.
expected_files=$(printf '%s\n' \
    "./usr/bin/weichentest -rwxr-xr-x root/root" \
    "./usr/share/bash-completion/completions/weichentest -rw-r--r-- root/root" \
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
holder=$(sed -nE 's/^Copyright \(c\) (.+)$/\1/p' "$source_dir/LICENSE")
[ "$(head -n 2 <<<"$shown_version")" = "weichentest $version"$'\n'"Copyright (C) $holder" ] ||
    fail "--version does not begin with the version and LICENSE's copyright: '$shown_version'"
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

# --- The bash completion as bash-completion loads it, by the program's name: it completes
# an option cut short and the ways of --io.
completion="$root/usr/share/bash-completion/completions/weichentest"
cmp -s "$source_dir/weichentest.bash-completion" "$completion" ||
    fail "the packaged bash completion differs from weichentest.bash-completion"
completed=$(bash --norc --noprofile -c 'source "$1"
    complete -p weichentest >/dev/null || exit 1
    COMP_WORDS=(weichentest --simul); COMP_CWORD=1; _weichentest; echo "${COMPREPLY[*]}"
    COMP_WORDS=(weichentest --io = ""); COMP_CWORD=3; _weichentest; echo "${COMPREPLY[*]}"' \
    bash "$completion" 2>&1) || true
[ "$completed" = "--simulate"$'\n'"direct devport comedi gpio sim" ] ||
    fail "the packaged completion completes --simul and --io= as:"$'\n'"$completed"

# --- Every time in the package is SOURCE_DATE_EPOCH: the files', the control part's and
# the archive members'. Unset, it is the last commit's time (outside a git checkout the
# changelog's).
# times DEB: each member's and file's time, in seconds since 1970, one a line.
times() {
    local member
    for member in $(ar t "$1"); do
        ar p "$1" "$member" >"$scratch/member"
        case "$member" in
            *.tar*) tar --list --verbose --full-time --file "$scratch/member" ;;
        esac
    done | awk '{ print $4 " " $5 }' | TZ=UTC0 xargs -r -d '\n' -n 1 date +%s -d
    ar_headers "$1" | cut -d ' ' -f 2
}
# ar_headers DEB: each member's name, time and mode, from the archive's own headers.
ar_headers() {
    perl -e 'open(my $deb, "<", $ARGV[0]) or die; read($deb, my $magic, 8);
        while (read($deb, my $header, 60) == 60) {
            my ($name, $time, $uid, $gid, $mode, $size) = unpack("A16 A12 A6 A6 A8 A10", $header);
            print "$name $time $mode\n";
            seek($deb, $size + $size % 2, 1);
        }' "$1"
}
if epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null); then
    : # the last commit
else
    epoch=$(dpkg-parsechangelog --file "$changelog" --show-field Timestamp)
fi
other_times=$(times "$deb" | sort -u | grep -vx "$epoch" || true)
[ -z "$other_times" ] || fail "times in the package other than $epoch:"$'\n'"$other_times"
# The archive's members are as dpkg-deb writes them, whatever the umask of the build.
modes=$(ar_headers "$deb" | cut -d ' ' -f 3 | sort -u)
[ "$modes" = 100644 ] || fail "the archive's members have the modes"$'\n'"$modes"
packed=$deb
pack "$scratch/given" SOURCE_DATE_EPOCH=1234567890
other_times=$(times "$deb" | sort -u | grep -vx 1234567890 || true)
[ -z "$other_times" ] ||
    fail "times other than the given SOURCE_DATE_EPOCH 1234567890:"$'\n'"$other_times"
deb=$packed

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
echo "package: $(basename "$deb") holds the binary, the manual page, the bash completion," \
    "the README, the copyright file and the changelog, all at the time $epoch; lintian finds" \
    "nothing amiss; Depends: $depends"
