#!/usr/bin/env bash
# Builds the package twice with `make package` from two clean clones of the last commit,
# made one after the other in two places, the second with other file times, another umask
# and another time zone, and checks that the two packages are the same bytes. Outside a git
# checkout there is nothing to clone: skipped (exit 77).
#
#   check_reproducible.sh SOURCE_DIR
set -euo pipefail

source_dir="$1"
commit=$(git -C "$source_dir" rev-parse --verify --quiet HEAD) ||
    { echo "package: $source_dir is no git checkout, so there is no commit to clone"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# build CLONE UMASK TIME_ZONE [FILE_TIME]: the package of a fresh clone; prints its path.
build() {
    local clone="$1" mask="$2" zone="$3" file_time="${4:-}"
    git clone --quiet --no-checkout "$source_dir" "$clone"
    git -C "$clone" checkout --quiet "$commit"
    if [ -n "$file_time" ]; then
        find "$clone" -path "$clone/.git" -prune -o -exec touch -h -d "$file_time" {} +
    fi
    # Two build jobs: the other tests run beside this one.
    (cd "$clone" && umask "$mask" &&
        env -u SOURCE_DATE_EPOCH TZ="$zone" CMAKE_BUILD_PARALLEL_LEVEL=2 make package) \
        >"$clone.log" 2>&1 || { cat "$clone.log"; echo "package: make package failed"; exit 1; }
    local debs=("$clone"/build/weichentest_*.deb)
    [ -f "${debs[0]}" ] || { echo "package: make package made no package in $clone"; exit 1; }
    echo "${debs[0]}"
}

first=$(build "$scratch/first" 022 UTC0)
second=$(build "$scratch/the-second-clone-elsewhere" 002 LINT-14 '2001-02-03 04:05:06')
if cmp -s "$first" "$second"; then
    echo "package: $(basename "$first") is the same, byte for byte, from two clones of $commit"
    exit 0
fi

# Where they differ: the archive's members, and in them the files.
echo "package: two clones of $commit gave two different packages"
for deb in "$first" "$second"; do
    echo "$deb:"
    ar tv "$deb"
    dpkg-deb --contents "$deb"
    dpkg-deb --info "$deb" md5sums
done
exit 1
