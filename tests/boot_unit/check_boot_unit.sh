#!/usr/bin/env bash
# The README's unit that attaches an ISA 8255 through comedi at boot, as systemd reads it:
# systemd-analyze finds no fault in it, and it stays active once its commands are done, so
# that its stop (the detach) runs only when it is stopped. The virtual machine runs its
# commands on Debian's kernel (tests/vm).
#
#   check_boot_unit.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unit="$scratch/comedi-8255.service"
"$source_dir/tests/boot_unit/readme-boot-unit" "$source_dir/README.md" >"$unit"

if ! command -v systemd-analyze >/dev/null; then
    echo "boot unit: no systemd-analyze (Debian's systemd package): .ci/install-deps tests"
    exit 1
fi
if ! systemd-analyze verify "$unit" >"$scratch/verify.log" 2>&1; then
    echo "boot unit: systemd-analyze verify finds faults in the README's unit:"
    cat "$scratch/verify.log"
    exit 1
fi
# A oneshot service without it counts as stopped once its commands are done, and systemd
# then runs the stop at once: the card would be detached right after it was attached.
for setting in Type=oneshot RemainAfterExit=yes WantedBy=multi-user.target; do
    grep -qx "$setting" "$unit" || { echo "boot unit: the README's unit lacks $setting"; exit 1; }
done
echo "boot unit: $(grep -c '^Exec' "$unit") commands, verified"
