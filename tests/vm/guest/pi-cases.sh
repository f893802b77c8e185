# The Raspberry Pi 3's cases (qemu's raspi3b with Debian's arm64 kernel and device tree),
# sourced by cases.sh in the ARM machines' initramfs. The Pi's own GPIO driver
# (pinctrl-bcm2835) drives the header's lines; nothing is wired to them.
#
#   pi-chip             the chips as gpiodetect lists them and the header's lines as
#                       gpioinfo shows them: Debian's device tree names, not GPIO4 ...;
#                       the README's forms of Debian 12's tools (a chip by its label, a
#                       line by its name)
#   pi-default-refused  as root, without --io (the test and --scan), with --io=direct and
#                       --io=devport: one start-up line naming the ways there are, exit 2,
#                       nothing traced, and no kernel oops
#   pi-lines            the README's lines by number, as the chip's group: while the
#                       program holds them they are outputs, the acknowledge an input
#                       pulled down; after the end they are held by nobody and, with this
#                       kernel, stand as they stood: outputs, the acknowledge an input
#   pi-no-acknowledge   the same lines, the chip named by its label, with nothing wired:
#                       the fault stop after 10001 reads of port C, the simulated card's
#                       trace, exit 1; reports what a look at the acknowledge costs, from
#                       a second run without the trace
#   pi-refusals         no permission for the chip, a line another run holds, a line name
#                       the chip does not have: one start-up line each, exit 2
#   pi-host-tests       the host and terminal tests that qemu-user cannot run, on this
#                       kernel: none of them skips for qemu-user

pi_chip=/dev/gpiochip0
pi_lines=$gpio_lines

# The chip's group and mode as a udev rule gives them (there is no udev here).
pi_chip_for_group() {
    chgrp gpio "$pi_chip" && chmod 0660 "$pi_chip"
}

# Line N of gpioinfo's listing of the Pi's chip.
pi_line() {
    gpioinfo gpiochip0 | grep "^[[:space:]]*line[[:space:]]*$1:"
}

case_pi_chip() {
    local chips line number name
    chips=$(gpiodetect) || fail "gpiodetect failed" || return
    echo "$chips" | grep -q '^gpiochip0 \[pinctrl-bcm2835\] (54 lines)$' ||
        fail "gpiochip0 is not the Pi's 54 lines: $chips" || return
    echo "$chips" | grep -q '\[raspberrypi-exp-gpio\] (8 lines)$' ||
        fail "no raspberrypi-exp-gpio chip: $chips" || return
    # The header's lines that the README's example uses and whose names are not GPIOn.
    for line in 4:GPIO_GCLK 7:SPI_CE1_N 8:SPI_CE0_N 9:SPI_MISO 10:SPI_MOSI 11:SPI_SCLK \
        5:GPIO5 26:GPIO26; do
        number=${line%%:*} name=${line#*:}
        pi_line "$number" | grep -q "\"$name\"" ||
            fail "line $number is not named $name: $(pi_line "$number")" || return
    done
    [ "$(gpiofind GPIO17)" = "gpiochip0 17" ] || fail "gpiofind GPIO17 says '$(gpiofind GPIO17 2>&1)'" || return
    gpioinfo pinctrl-bcm2835 | head -n 1 | grep -q '^gpiochip0 - 54 lines:$' ||
        fail "gpioinfo by label: $(gpioinfo pinctrl-bcm2835 2>&1 | head -n 1)" || return
    passed "$(echo "$chips" | tr '\n' ';') line 4 is GPIO_GCLK, 7-11 SPI_CE1_N ... SPI_SCLK;" \
        "gpiofind GPIO17: gpiochip0 17; gpioinfo takes the label"
}

case_pi_default_refused() {
    local dir ways line
    dir=$(case_dir pi-default-refused)
    ways="use --io=gpio for the card bus on GPIO lines, --io=comedi for an 8255 board that has a comedi driver, or --simulate"
    line="weichentest: this $(uname -m) processor has no I/O ports for a PIO card, so there is no default way: $ways"
    expect_refused "$dir/test" root "" "$line" || return
    expect_refused "$dir/scan" root "" "$line" --scan || return
    for way in direct devport; do
        expect_refused "$dir/$way" root "" \
            "weichentest: --io=$way needs a PC's I/O ports, which this $(uname -m) processor does not have: $ways" \
            --io=$way || return
    done
    ! dmesg | grep -q -e 'Internal error' -e 'Unable to handle kernel' -e 'Oops' ||
        fail "the kernel oopsed: $(dmesg | grep -m 3 -e 'Internal error' -e 'Unable to handle' -e Oops)" || return
    passed "as root, no --io (test and --scan), --io=direct and --io=devport: one line, exit 2, no oops"
}

# Whether lines FIRST..LAST of the Pi's chip show WHAT (a word of gpioinfo's line).
pi_lines_show() {
    local first=$1 last=$2 what=$3 line
    for line in $(seq "$first" "$last"); do
        case $line in 14 | 15) continue ;; esac # the serial console's, not the card bus's
        pi_line "$line" | grep -q -e "$what" ||
            fail "line $line is not $what: $(pi_line "$line")" || return
    done
}

case_pi_lines() {
    local dir pid started
    dir=$(case_dir pi-lines gpiouser)
    pi_chip_for_group || return
    start_held "$dir" gpiouser "$program" --io=gpio --gpio-lines="$pi_lines"
    # Both addresses: the program programs the lines, resets the bus and waits in the test.
    printf '\r\r' >&3
    started=$(uptime_seconds)
    until grep -q '^out 530 8$' "$dir/trace" 2>/dev/null; do
        if [ -e "$dir/status" ] || [ $(($(uptime_seconds) - started)) -ge 30 ]; then
            exec 3>&-
            wait
            fail "the program never reached the test: exit $(cat "$dir/status" 2>/dev/null)," \
                "stderr: $(cat "$dir/stderr")" || return
        fi
        sleep 0.1
    done
    gpioinfo gpiochip0 >"$dir/held" 2>&1
    pi_lines_show 4 25 '"weichentest" *output' || {
        printf '\033' >&3
        exec 3>&-
        wait
        return 1
    }
    pi_line 26 | grep -q '"weichentest" *input.*pull-down' ||
        fail "the acknowledge is not a pulled-down input while held: $(pi_line 26)" || return
    printf '\033' >&3
    exec 3>&-
    wait
    expect_status "$dir" 0 || return
    gpioinfo gpiochip0 >"$dir/released" 2>&1
    # Debian 12's kernel lets them go as they stood. A kernel whose Pi driver makes them
    # inputs again (newer ones) shows here: the README says what the bus then needs.
    pi_lines_show 4 25 'unused *output' || return
    pi_line 26 | grep -q 'unused *input' || fail "the acknowledge is not an input: $(pi_line 26)" || return
    passed "held: lines 4-25 outputs, 26 a pulled-down input, all weichentest's;" \
        "after the end held by nobody, 4-25 still outputs"
}

case_pi_no_acknowledge() {
    local dir started ended reads status=0
    dir=$(case_dir pi-no-acknowledge)
    run_program "$dir" "$keys" "$program" --io=gpio --gpio-chip=pinctrl-bcm2835 --gpio-lines="$pi_lines"
    expect_status "$dir" 1 || return
    expect_no_stderr "$dir" || return
    expect_trace "$dir" "$expected/card-no-acknowledge.trace" || return
    reads=$(grep -c "^in $port_c " "$dir/trace")
    [ "$reads" = 10001 ] || fail "$reads reads of port C, not 10001" || return
    # The same run untraced, timed: the one-second reset and 10001 looks.
    started=$(cut -d ' ' -f 1 /proc/uptime)
    timeout 60 "$program" --io=gpio --gpio-lines="$pi_lines" <"$keys" >/dev/null 2>&1 || status=$?
    ended=$(cut -d ' ' -f 1 /proc/uptime)
    [ "$status" = 1 ] || fail "the untraced run ended with $status, not 1" || return
    passed "fault stop after $reads reads of port C, exit 1; untraced in" \
        "$(echo "$started $ended" | awk '{ printf "%.2f s: %.0f us a look at the acknowledge, the one-second reset taken off", $2 - $1, ($2 - $1 - 1) * 1e6 / 10001 }')"
}

case_pi_refusals() {
    local dir pid line result=0
    dir=$(case_dir pi-refusals gpiouser)
    pi_chip_for_group || return
    expect_refused "$dir/no-permission" "$operator" "" \
        "weichentest: no permission for the GPIO chip $pi_chip (open: Permission denied): add the user to its group gpio (\`sudo usermod -aG gpio \$USER\`, then log in again)" \
        --io=gpio --gpio-lines="$pi_lines" || return
    expect_refused "$dir/unknown-name" gpiouser "" \
        "weichentest: the GPIO chip $pi_chip (pinctrl-bcm2835) has no line named 'GPIO4', given in --gpio-lines for data 0: give a line's number or its name (\`gpioinfo gpiochip0\` lists them)" \
        --io=gpio "--gpio-lines=GPIO4,${pi_lines#4,}" || return
    mkdir -p "$dir/holder" && chown gpiouser:gpiouser "$dir/holder"
    start_held "$dir/holder" gpiouser "$program" --io=gpio --gpio-lines="$pi_lines"
    pid=$(await_entry "$dir/holder" "$program") || {
        never_seen_waiting "$dir/holder"
        return 1
    }
    line="weichentest: line 4 (GPIO_GCLK) of the GPIO chip $pi_chip (pinctrl-bcm2835), for data 0,"
    line="$line is in use by 'weichentest': end the program that holds it or free it from its"
    line="$line driver, or wire data 0 to a free line"
    expect_refused "$dir/held" gpiouser "" "$line" --io=gpio --gpio-lines="$pi_lines" || result=$?
    printf '\033' >&3
    exec 3>&-
    wait
    [ "$result" = 0 ] || return
    passed "no permission, an unknown name (GPIO4), lines process $pid holds: one line each, exit 2"
}

case_pi_host_tests() {
    local dir count
    dir=$(case_dir pi-host-tests)
    # The terminal tests' pseudo-terminals.
    mkdir -p /dev/pts
    grep -q ' /dev/pts ' /proc/mounts || mount -t devpts -o ptmxmode=0666 devpts /dev/pts ||
        fail "no devpts" || return
    [ -e /dev/ptmx ] || ln -s pts/ptmx /dev/ptmx
    WEICHENTEST_BINARY=$program /vm/bin/host_tests \
        --gtest_filter='UnprivilegedChild.*:DropPrivileges.*:ComediDevice.*:GpioCharacterDevice.*:PortBackends.*' \
        >"$dir/host" 2>&1 || fail "host tests failed:" || {
        grep -e '^\[  FAILED' -e 'Failure' -A6 "$dir/host" | head -n 40
        return 1
    }
    WEICHENTEST_BINARY=$program /vm/bin/pty_tests --gtest_filter='ComediProgram.*:Signals.*' \
        >"$dir/pty" 2>&1 || fail "terminal tests failed:" || {
        grep -e '^\[  FAILED' -e 'Failure' -A3 "$dir/pty" | head -n 40
        return 1
    }
    ! grep -q qemu-user "$dir/host" "$dir/pty" || fail "tests skipped for qemu-user here:" || {
        grep -h -B1 qemu-user "$dir/host" "$dir/pty"
        return 1
    }
    count=$(cat "$dir/host" "$dir/pty" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests*\.$/\1/p' |
        awk '{ n += $1 } END { print n + 0 }')
    [ "$count" -gt 0 ] || fail "no test ran" || return
    passed "$count host and terminal tests passed on the arm64 kernel, none skipped for qemu-user;" \
        "skipped: $(grep -c '^\[  SKIPPED \] [A-Za-z.]*$' "$dir/host" || true) that need x86's I/O ports"
}
