#!/usr/bin/env bash
# Reads a linked binary with readelf and says, for each hardening measure, whether the binary
# carries it; fails when one is missing.
#
#   check_hardening.sh [--start-files='FILE...'] [--expect-missing=NAME] [--skip=NAME]
#                      BINARY [OBJECT...]
#
# The measures: relro (GNU_RELRO segment), bind-now (BIND_NOW or the NOW flag), pie (a
# position-independent executable), nx-stack (GNU_STACK without execute), fortify (imports
# of checked __*_chk functions), stack-protector (imports __stack_chk_fail) and, on x86,
# cet (IBT and SHSTK in .note.gnu.property), on 64-bit ARM branch-protection (BTI and PAC
# there).
#
# The linker marks the binary for CET (or BTI and PAC) only when every object it links is
# marked. OBJECT...
# are the program's own objects and static libraries, each of which must be marked;
# --start-files names the C library's start files: when one of those is unmarked (Debian 12
# builds them so), the binary cannot be marked, and the program's objects are the proof.
#
# --expect-missing=NAME turns the check round: it passes only when NAME, and nothing else,
# is missing. The tests use it on probes built without one measure each.
#
# --skip=NAME leaves out the check of NAME: for a compiler that cannot give the binary that
# measure, though it is asked to.
set -euo pipefail

start_files=""
expect_missing=""
skip=""
while [ $# -gt 0 ]; do
    case "$1" in
        --start-files=*) start_files="${1#*=}" ;;
        --expect-missing=*) expect_missing="${1#*=}" ;;
        --skip=*) skip="${1#*=}" ;;
        --) shift; break ;;
        -*) echo "check_hardening: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
    shift
done
[ $# -ge 1 ] || { echo "usage: check_hardening.sh [options] BINARY [OBJECT...]" >&2; exit 2; }
binary="$1"
shift
[ -f "$binary" ] || { echo "check_hardening: no binary $binary" >&2; exit 2; }

header=$(readelf --file-header --wide "$binary")
dynamic=$(readelf --dynamic --wide "$binary")
segments=$(readelf --program-headers --wide "$binary")
symbols=$(readelf --dyn-syms --wide "$binary")

missing=()
report() {  # name, whether it is there, what gives it
    if [ "$1" = "$skip" ]; then
        echo "hardening: $1: not checked"
    elif [ "$2" = yes ]; then
        echo "hardening: $1: ok"
    else
        echo "hardening: $1: MISSING ($3)"
        missing+=("$1")
    fi
}
has() { grep -Eq "$2" <<<"$1" && echo yes || echo no; }

report relro "$(has "$segments" '^ *GNU_RELRO ')" "link with -Wl,-z,relro"
report bind-now "$(has "$dynamic" '\(FLAGS\) +.*BIND_NOW|\(FLAGS_1\) +Flags:.* NOW')" \
    "link with -Wl,-z,now"
pie=no
if grep -Eq '^ *Type: +DYN ' <<<"$header" && grep -Eq '\(FLAGS_1\) +Flags:.* PIE' <<<"$dynamic"; then
    pie=yes
fi
report pie "$pie" "compile with -fPIE, link with -pie"
nx_stack=no
if stack=$(grep -E '^ *GNU_STACK ' <<<"$segments"); then
    # The flags stand before the alignment, the last field: RW is right, RWE is not.
    flags=$(awk '{ $NF = ""; $1 = $2 = $3 = $4 = $5 = $6 = ""; print }' <<<"$stack")
    [[ "$flags" == *E* ]] || nx_stack=yes
fi
report nx-stack "$nx_stack" "link with -Wl,-z,noexecstack"
# Imported (undefined) checked functions: __memcpy_chk, __fprintf_chk, __read_chk ...
report fortify "$(has "$symbols" ' UND +__[a-z0-9_]+_chk(@|$)')" \
    "compile optimised with -D_FORTIFY_SOURCE=3 (or 2)"
report stack-protector "$(has "$symbols" ' UND +__stack_chk_fail(@|$)')" \
    "compile with -fstack-protector-strong"

# The marks of indirect-branch and return protection, which the machine's processor checks:
# on x86 CET's IBT and SHSTK, on 64-bit ARM BTI and PAC.
branch_measure=""
if grep -Eq '^ *Machine: +(Advanced Micro Devices X86-64|Intel 80386)' <<<"$header"; then
    branch_measure=cet feature="x86 feature:" marks=(IBT SHSTK) why="compile with -fcf-protection"
elif grep -Eq '^ *Machine: +AArch64' <<<"$header"; then
    branch_measure=branch-protection feature="AArch64 feature:" marks=(BTI PAC)
    why="compile with -mbranch-protection=standard"
fi

# Whether a file (an object, or every member of an archive) carries both marks; prints the
# unmarked ones.
unmarked() {
    readelf --notes --wide "$1" 2>/dev/null | awk -v whole="$1" -v feature="$feature" \
        -v first="${marks[0]}" -v second="${marks[1]}" '
        /^File: / { if (name != "" && !marked) print name; name = $2; marked = 0; next }
        index($0, feature) && index($0, first) && index($0, second) { marked = 1 }
        END {
            if (name == "") name = whole
            if (!marked) print name
        }'
}

if [ -n "$branch_measure" ]; then
    marked=yes
    for object in "$@"; do
        unmarked_objects=$(unmarked "$object")
        if [ -n "$unmarked_objects" ]; then
            marked=no
            echo "hardening: not marked for ${marks[0]}/${marks[1]}: $(wc -l <<<"$unmarked_objects") of $object," \
                "the first $(head -n 1 <<<"$unmarked_objects")"
        fi
    done
    runtime_marked=yes
    for file in $start_files; do
        [ -z "$(unmarked "$file")" ] || runtime_marked=no
    done
    if [ "$runtime_marked" = yes ]; then
        [ -z "$(unmarked "$binary")" ] || marked=no
    elif [ $# -eq 0 ]; then
        marked=no
        why="the C library's start files are not marked; name the program's objects"
    elif [ "$marked" = yes ]; then
        echo "hardening: $branch_measure: the C library's start files are not marked, so the" \
            "binary cannot be; the program's own objects are"
    fi
    report "$branch_measure" "$marked" "$why"
fi

if [ -n "$expect_missing" ]; then
    if [ "${missing[*]:-}" = "$expect_missing" ]; then
        echo "hardening: $expect_missing is missing, and nothing else: the check sees it"
        exit 0
    fi
    echo "hardening: expected only $expect_missing to be missing, found: ${missing[*]:-nothing}"
    exit 1
fi
[ ${#missing[@]} -eq 0 ]
