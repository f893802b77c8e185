# The cases the virtual machine runs, sourced by its init. A case name is a kind and, for
# most kinds, the port backend it runs with (the value of --io=):
#
#   floating-bus-IO      as root, nothing on the bus, at the PIO bases 528 and 796 (the
#                        two ends of the port window): port C reads 255, bit 4 beside a
#                        lower half that is not the write strobe, so the first write cycle
#                        polls to the limit and ends in the fault stop: the trace is the
#                        simulated PC's with its PIO card elsewhere
#                        (/vm/expected/empty-bus-BASE.trace), exit 1; IO "default" runs
#                        without --io; "comedi" runs on an 8255 attached at each of the two
#                        bases (/dev/comedi0 at 528, /dev/comedi2 at 796)
#   no-acknowledge-IO    as root, a device at port C that never acknowledges: the fault
#                        stop after 10001 reads of port C (no-acknowledge.trace), exit 1
#   card-answers-IO      as root at the PIO base 796, a device at port C that reads 28,
#                        the write strobe read back and the acknowledge, as a card that
#                        answers at once: the whole test, the simulated card's trace
#                        (card-796.trace) byte for byte, exit 0
#   unprivileged-IO      as the operator, without the capabilities this way needs, or
#                        for comedi without access to the device node: one start-up
#                        error line that names what would help, exit 2
#   least-privilege-IO   as a user other than root, with just the capabilities this way
#                        needs (given to a copy of the program), or for comedi with just
#                        the device node's group: the floating-bus trace at 528 and its
#                        fault stop, and while it waits in an entry it holds no capability
#                        and only the user's ids
#   no-debugger-IO       as the operator, with the least privilege of least-privilege-IO:
#                        while the program waits in an entry, holding the ports, the
#                        operator's debugger cannot attach to it; to the operator's own
#                        run of the simulated card, without privilege, it can
#   comedi-attach        an 8255 attached through comedi at 528 answers at /dev/comedi0
#   comedi-detached      that board detached during a run: the run ends with one line on
#                        stderr, exit 255
#   gpio-session         the cases' GPIO chip (tests/vm/card-bus-chip), a turnout card on
#                        its lines, wired as the README's Raspberry Pi example: as root at
#                        the PIO bases 528 and 796 the trace is exactly the simulated card's
#                        (/vm/expected/card-BASE.trace), exit 0, the card holds what the
#                        trace wrote, the acknowledge was pulled down, and the released lines
#                        are as the chip leaves them (vmtest.chip= on the kernel command
#                        line gives its parameters: still driving the idle pattern, or with
#                        release=input inputs again, which nothing then drives); reports the
#                        bus cycle's time through the lines
#   gpio-no-acknowledge  that card never acknowledging: the fault stop after 10001 reads of
#                        port C, the simulated card's trace, exit 1
#   gpio-late-acknowledge  that card acknowledging on the 10000th look: the simulated
#                        card's trace of 10000 reads a cycle, exit 0; reports a read's time
#   gpio-held            the lines held by another run of the program: one start-up line
#                        naming the line and its holder, exit 2; a line the chip lacks too
#   gpio-removed         the chip's module removed during a run: one line on stderr, exit
#                        255, nothing traced. The last case of the chip in a machine: this
#                        kernel keeps the removed chip's device while its lines were held,
#                        and crashes on the next chip that names its lines
#   host-tests           the host unit tests that skip without root, real port access or a
#                        spare virtual console: here all run, none skips
#   scan-empty-bus       --scan as root through direct ports, /dev/port and comedi at the
#                        PIO bases 528 and 796, nothing on the bus: one line that no PIO
#                        card is at the base, exit 1, the simulated PC's trace of it
#                        (/vm/expected/scan-empty-bus-BASE.trace)
#   shared-pc            the README's set-up for a PC several people use: a copy of the
#                        program given to the group iocard, mode 0750, then cap_sys_rawio:
#                        a member reaches the ports (the floating-bus trace, exit 1), the
#                        operator, no member, cannot start it; a copy given its group after
#                        the capability has lost the capability
#   lockdown-IO          the kernel locked down (integrity, raised through securityfs once
#                        the cases' GPIO chip is in, as an unsigned module cannot be loaded
#                        after): the raw ways (direct, devport, default) are refused to root
#                        and to a user with the capabilities alike, with the one start-up
#                        line that names the lockdown, exit 2; "comedi" loads comedi's
#                        modules and attaches the 8255 at 528 with the commands of the
#                        README's boot unit, and the node's group then runs the program on
#                        the empty bus (its fault stop, exit 1), and the unit's stop
#                        detaches the board; "gpio" runs the whole session on the chip
#                        (exit 0)
#
# Every run gets its keys (/vm/expected/keys-BASE) through a pipe (or a fifo) and writes a
# trace. A case function prints why it failed and returns non-zero, or prints a summary last.

program=/usr/bin/weichentest
as_user=/vm/as-user
expected=/vm/expected
keys=$expected/keys-528 # at the PIO base 528, where the cases but floating-bus run
operator=operator

# The PIO card at 528: port C, and the port the comedi 8255 is attached at.
port_c=530
pio_base_hex=0x210

# The cases' GPIO chip, its module's parameters, and the README's Raspberry Pi wiring,
# which the chip has.
gpio_chip=/dev/gpiochip0
chip_parameters=/sys/module/card_bus_chip/parameters
gpio_lines=4,5,6,7,8,9,10,11,12,13,16,17,18,19,20,21,22,23,24,25,26

passed() { echo "$*"; }
fail() {
    echo "$*"
    return 1
}

# A fresh folder for one case, owned by the user who runs the program there (root unless
# named): the program opens its trace after giving up its privileges, root's too, so only
# the folder's owner may create the trace in it.
case_dir() {
    local dir="/tmp/cases/$1" owner=${2:-root}
    rm -rf "$dir"
    mkdir -p "$dir"
    chown "$owner:$owner" "$dir"
    echo "$dir"
}

# Runs COMMAND... --trace=DIR/trace with the keys in the file KEYS piped in; DIR/status,
# DIR/stdout and DIR/stderr hold what it did. A hung program is stopped after a minute.
run_program() {
    local dir=$1 keys=$2
    shift 2
    # Without pipefail: a program that stops before reading its keys may end cat with
    # SIGPIPE, and the status wanted is the program's.
    (
        set +o pipefail
        status=0
        # shellcheck disable=SC2002 # the keys come through a pipe, as from a script
        cat "$keys" | timeout 60 "$@" --trace="$dir/trace" >"$dir/stdout" 2>"$dir/stderr" ||
            status=$?
        echo "$status" >"$dir/status"
    )
}

expect_status() {
    local status
    status=$(cat "$1/status")
    [ "$status" = "$2" ] || fail "exit status $status, not $2; stderr: $(head -c 400 "$1/stderr")"
}

expect_no_stderr() {
    [ ! -s "$1/stderr" ] || fail "unexpected output on stderr: $(head -c 400 "$1/stderr")"
}

expect_trace() {
    local dir=$1 wanted=$2
    [ -f "$dir/trace" ] || fail "no trace written" || return
    if ! cmp -s "$wanted" "$dir/trace"; then
        echo "the trace differs from $wanted ($(wc -l <"$dir/trace") lines, $(wc -l <"$wanted") wanted):"
        diff -u "$wanted" "$dir/trace" | head -n 30
        return 1
    fi
}

# The waveform of the same run (--waveform=DIR/waveform.vcd): one time step per line of
# the trace; with LOOKS, that many samples of the acknowledge at 0, one per look.
expect_waveform() {
    local dir=$1 looks=${2:-} steps lines acknowledge samples
    [ -f "$dir/waveform.vcd" ] || fail "no waveform written" || return
    steps=$(grep -c '^#' "$dir/waveform.vcd")
    lines=$(wc -l <"$dir/trace")
    [ "$steps" = "$lines" ] || fail "$steps time steps in the waveform, $lines lines in the trace" ||
        return
    [ -n "$looks" ] || return 0
    acknowledge=$(awk '$1 == "$var" && $5 == "acknowledge" { print $4 }' "$dir/waveform.vcd")
    samples=$(grep -c "^0$acknowledge\$" "$dir/waveform.vcd")
    [ "$samples" = "$looks" ] || fail "$samples samples of the acknowledge at 0, not $looks"
}

# The backend needs set-up in the machine before the program can use it.
prepare_io() {
    case $1 in
        comedi) comedi_attach ;;
        gpio) gpio_attach ;;
    esac
}

# The trace a run with IO at BASE gives with the keys of that base: on the empty bus, or
# for gpio the turnout card's on the chip's lines.
expected_trace() {
    case $1 in
        gpio) echo "$expected/card-$2.trace" ;;
        *) echo "$expected/empty-bus-$2.trace" ;;
    esac
}

# The exit status of that run: the empty bus ends in the fault stop, the card on the chip's
# lines answers.
expected_status() {
    case $1 in
        gpio) echo 0 ;;
        *) echo 1 ;;
    esac
}

# The options that run the program with IO (see the kinds above) at the PIO base BASE,
# words without blanks, for the caller to split: the comedi 8255 of that base.
io_options() {
    local io=$1 base=$2
    case $io in
        default) ;;
        comedi) echo "--io=comedi --comedi-device=$(comedi_device_at "$base") --comedi-pio-base=$base" ;;
        gpio) echo "--io=gpio --gpio-chip=$gpio_chip --gpio-lines=$gpio_lines --gpio-pio-base=$base" ;;
        *) echo "--io=$io" ;;
    esac
}

case_floating_bus() {
    local io=$1 dir base lines=""
    prepare_io "$io" || return
    for base in 528 796; do
        dir=$(case_dir "floating-bus-$io/$base")
        # Without --io the program takes the real ports of its own accord.
        # shellcheck disable=SC2046 # io_options gives words to split
        run_program "$dir" "$expected/keys-$base" "$program" $(io_options "$io" "$base") \
            --waveform="$dir/waveform.vcd"
        if ! { expect_status "$dir" 1 && expect_no_stderr "$dir" &&
            expect_trace "$dir" "$expected/empty-bus-$base.trace" &&
            expect_waveform "$dir"; }; then
            echo "(at the PIO base $base)"
            return 1
        fi
        lines="$lines $(grep -c "^in $((base + 2)) 255\$" "$dir/trace") at $base,"
    done
    passed "fault stop in the first write cycle after reads of 255 from port C:${lines%,};" \
        "the traces equal the simulated PC's with its PIO card elsewhere, and the waveforms" \
        "step by step, exit 1"
}

case_card_answers() {
    local io=$1 dir
    dir=$(case_dir "card-answers-$io")
    prepare_io "$io" || return
    # shellcheck disable=SC2046 # io_options gives words to split
    run_program "$dir" "$expected/keys-796" "$program" $(io_options "$io" 796) \
        --waveform="$dir/waveform.vcd"
    expect_status "$dir" 0 || return
    expect_no_stderr "$dir" || return
    expect_trace "$dir" "$expected/card-796.trace" || return
    expect_waveform "$dir" || return
    passed "$(grep -c "^in 798 28\$" "$dir/trace") looks at port C each acknowledged, the" \
        "simulated card's trace of $(wc -l <"$dir/trace") accesses, and the waveform step by" \
        "step, exit 0"
}

case_no_acknowledge() {
    local io=$1 dir reads
    dir=$(case_dir "no-acknowledge-$io")
    prepare_io "$io" || return
    # shellcheck disable=SC2046 # io_options gives words to split
    run_program "$dir" "$keys" "$program" $(io_options "$io" 528) --waveform="$dir/waveform.vcd"
    expect_status "$dir" 1 || return
    expect_no_stderr "$dir" || return
    expect_trace "$dir" "$expected/no-acknowledge.trace" || return
    reads=$(grep -c "^in $port_c " "$dir/trace")
    [ "$reads" = 10001 ] || fail "$reads reads of port C, not 10001" || return
    expect_waveform "$dir" 10001 || return
    passed "fault stop after $reads reads of port C, in the waveform too, exit 1"
}

# Who runs the program this way without root, and what capabilities a copy of it must be
# given for that: "USER CAPABILITIES", or just "USER" where the user's groups suffice.
least_privilege_for() {
    case $1 in
        direct) echo "$operator cap_sys_rawio" ;;
        # /dev/port is root's alone, and the raw I/O capability does not pass its permissions.
        devport) echo "$operator cap_sys_rawio,cap_dac_override" ;;
        # The device node's group is all it takes.
        comedi) echo iouser ;;
        gpio) echo gpiouser ;;
        *) return 1 ;;
    esac
}

# A copy of the program at DIR/bin/weichentest given CAPABILITIES. It lies on tmpfs, which
# keeps the extended attribute that file capabilities live in.
program_copy() {
    local dir=$1 capabilities=$2
    mkdir -p "$dir/bin"
    cp "$program" "$dir/bin/weichentest"
    setcap "$capabilities+ep" "$dir/bin/weichentest" || fail "setcap $capabilities+ep failed"
}

# USER runs the program (a copy given CAPABILITIES, if any) with OPTIONS... and is refused
# with exactly LINE: one line on stderr, exit 2, no trace.
expect_refused() {
    local dir=$1 user=$2 capabilities=$3 line=$4 binary=$program
    shift 4
    mkdir -p "$dir"
    chown "$user:$user" "$dir"
    if [ -n "$capabilities" ]; then
        program_copy "$dir" "$capabilities" || return
        binary="$dir/bin/weichentest"
    fi
    run_program "$dir" "$keys" "$as_user" "$user" "$binary" "$@"
    expect_status "$dir" 2 || return
    [ "$(cat "$dir/stderr")" = "$line" ] ||
        fail "as $user with '$capabilities' and $* stderr is not the start-up line wanted:" \
            "$(cat "$dir/stderr")" || return
    [ "$(wc -l <"$dir/stderr")" = 1 ] || fail "stderr has $(wc -l <"$dir/stderr") lines" || return
    [ ! -e "$dir/trace" ] || fail "a trace was opened before the start-up error"
}

# The raw ports' start-up line: the cause CAUSE, and the capabilities ADVISED.
port_refusal() {
    local cause=$1 advised=$2
    echo "weichentest: no permission for the I/O ports 528-799 ($cause): run as root or with \`setcap $advised+ep\`, or use --simulate"
}

# The comedi way's start-up lines for the device DEVICE.
comedi_no_permission() {
    echo "weichentest: no permission for the comedi device $1 (comedi_open: Permission denied): $2"
}
comedi_no_board() {
    echo "weichentest: no board is attached to the comedi device $1 (comedi_open: No such device):" \
        "for an ISA card run \`comedi_config $1 8255 0x210\` with the card's base; or name the" \
        "device of a PCI board with --comedi-device"
}

case_unprivileged() {
    local io=$1 dir mode result line
    dir=$(case_dir "unprivileged-$io" "$operator")
    case $io in
        direct)
            expect_refused "$dir/plain" "$operator" "" \
                "$(port_refusal "ioperm: Operation not permitted" cap_sys_rawio)" --io=direct || return
            ;;
        devport)
            # The node's file permissions come first; the raw I/O capability does not pass them.
            line=$(port_refusal "open /dev/port: Permission denied" cap_sys_rawio,cap_dac_override)
            expect_refused "$dir/plain" "$operator" "" "$line" --io=devport || return
            expect_refused "$dir/raw-io-only" "$operator" cap_sys_rawio "$line" --io=devport || return
            # Past them, the kernel still wants the raw I/O capability.
            mode=$(stat -c %a /dev/port)
            chmod 0666 /dev/port
            result=0
            expect_refused "$dir/node-open" "$operator" "" \
                "$(port_refusal "open /dev/port: Operation not permitted" cap_sys_rawio)" \
                --io=devport || result=$?
            chmod "$mode" /dev/port
            [ "$result" = 0 ] || return
            ;;
        comedi)
            prepare_io comedi || return
            # The node of the attached 8255 is the group iocard's, which the operator is not in.
            expect_refused "$dir/not-in-group" "$operator" "" \
                "$(comedi_no_permission /dev/comedi0 "add the user to its group iocard (\`sudo usermod -aG iocard \$USER\`, then log in again)")" \
                --io=comedi --comedi-pio-base=528 || return
            # A node the kernel made for root alone: no group to join yet. Its board is not
            # attached, so this also shows that the permissions are checked first.
            expect_refused "$dir/root-only" "$operator" "" \
                "$(comedi_no_permission /dev/comedi1 "give the comedi devices a group with a udev rule (KERNEL==\"comedi[0-9]*\", MODE=\"0660\", GROUP=\"iocard\") and add the user to that group")" \
                --io=comedi --comedi-device=/dev/comedi1 || return
            # Past the permissions, a node without a board.
            chgrp iocard /dev/comedi1 && chmod 0660 /dev/comedi1
            result=0
            expect_refused "$dir/no-board" iouser "" "$(comedi_no_board /dev/comedi1)" \
                --io=comedi --comedi-device=/dev/comedi1 || result=$?
            chgrp root /dev/comedi1 && chmod 0600 /dev/comedi1
            [ "$result" = 0 ] || return
            ;;
        gpio)
            prepare_io gpio || return
            # The chip's node is the group gpio's, which the operator is not in.
            # shellcheck disable=SC2046 # io_options gives words to split
            expect_refused "$dir/not-in-group" "$operator" "" \
                "$(gpio_no_permission "add the user to its group gpio (\`sudo usermod -aG gpio \$USER\`, then log in again)")" \
                $(io_options gpio 528) || return
            # A node as the kernel makes it, root's alone: no group to join yet.
            chgrp root "$gpio_chip" && chmod 0600 "$gpio_chip"
            result=0
            # shellcheck disable=SC2046 # io_options gives words to split
            expect_refused "$dir/root-only" gpiouser "" \
                "$(gpio_no_permission "give the GPIO chips a group with a udev rule (SUBSYSTEM==\"gpio\", KERNEL==\"gpiochip[0-9]*\", MODE=\"0660\", GROUP=\"gpio\") and add the user to that group")" \
                $(io_options gpio 528) || result=$?
            chgrp gpio "$gpio_chip" && chmod 0660 "$gpio_chip"
            [ "$result" = 0 ] || return
            ;;
        *) fail "no start-up error known for --io=$io" || return ;;
    esac
    passed "each refusal one start-up line naming what would help, exit 2"
}

uptime_seconds() {
    local uptime
    read -r uptime _ </proc/uptime
    echo "${uptime%.*}"
}

# The process that runs PATH, once there is one.
pid_of() {
    local path=$1 exe
    for exe in /proc/[0-9]*/exe; do
        if [ "$(readlink "$exe" 2>/dev/null)" = "$path" ]; then
            exe=${exe#/proc/}
            echo "${exe%/exe}"
            return 0
        fi
    done
    return 1
}

# What /proc/PID/status must show of a program that has given up its privileges, run by
# USER: no capability in any set but the bounding set (which only CAP_SETPCAP could empty),
# and real, effective, saved and file-system user and group ids the user's.
expect_no_privileges() {
    local status=$1 user=$2 field id
    for field in CapInh CapPrm CapEff CapAmb; do
        grep -q "^$field:[[:space:]]*0000000000000000\$" "$status" ||
            fail "$(grep "^$field:" "$status") while waiting in an entry" || return
    done
    for field in Uid Gid; do
        if [ "$field" = Uid ]; then id=$(id -u "$user"); else id=$(id -g "$user"); fi
        grep -q "^$field:[[:space:]]*${id}[[:space:]]\+${id}[[:space:]]\+${id}[[:space:]]\+${id}\$" "$status" ||
            fail "$(grep "^$field:" "$status") while waiting in an entry, not $user's $id" || return
    done
}

# Starts USER's run of BINARY OPTIONS... --trace=DIR/trace in the background. Its keys come
# through the fifo DIR/keys, which file descriptor 3 holds open and empty until the caller
# writes them; DIR/status gets its exit status.
start_held() {
    local dir=$1 user=$2 binary=$3
    shift 3
    mkfifo "$dir/keys"
    (
        status=0
        timeout 60 "$as_user" "$user" "$binary" "$@" --trace="$dir/trace" \
            <"$dir/keys" >"$dir/stdout" 2>"$dir/stderr" || status=$?
        echo "$status" >"$dir/status"
    ) &
    exec 3>"$dir/keys"
}

# The process of the held run of BINARY (start_held DIR) once it waits in an entry:
# started, the trace opened (which comes after the privileges are given up), asleep waiting
# for a key (in poll, or reading the fifo). Fails after half a minute or when the program
# has ended.
await_entry() {
    local dir=$1 binary=$2 started pid
    started=$(uptime_seconds)
    while :; do
        if pid=$(pid_of "$binary") && [ -e "$dir/trace" ] &&
            grep -q -e poll -e pipe_read "/proc/$pid/wchan"; then
            echo "$pid"
            return 0
        fi
        if [ -e "$dir/status" ] || [ $(($(uptime_seconds) - started)) -ge 30 ]; then
            return 1
        fi
        sleep 0.1
    done
}

# The held run in DIR never waited in an entry: its keys are closed, its end awaited.
never_seen_waiting() {
    local dir=$1
    exec 3>&-
    wait
    fail "the program was never seen waiting in an entry; exit status" \
        "$(cat "$dir/status" 2>/dev/null); stderr: $(cat "$dir/stderr")"
}

case_least_privilege() {
    local io=$1 privilege dir user capabilities binary=$program pid
    privilege=$(least_privilege_for "$io") || fail "no least privilege known for --io=$io" || return
    read -r user capabilities <<EOF
$privilege
EOF
    dir=$(case_dir "least-privilege-$io" "$user")
    if [ -n "$capabilities" ]; then
        program_copy "$dir" "$capabilities" || return
        binary="$dir/bin/weichentest"
    fi
    prepare_io "$io" || return

    # shellcheck disable=SC2046 # io_options gives words to split
    start_held "$dir" "$user" "$binary" $(io_options "$io" 528)
    pid=$(await_entry "$dir" "$binary") || {
        never_seen_waiting "$dir"
        return 1
    }
    cp "/proc/$pid/status" "$dir/proc-status"
    [ ! -s "$dir/trace" ] || fail "the card was reached before the entries were made" || return
    cat "$keys" >&3
    exec 3>&-
    wait

    expect_no_privileges "$dir/proc-status" "$user" || return
    expect_status "$dir" "$(expected_status "$io")" || return
    expect_no_stderr "$dir" || return
    expect_trace "$dir" "$(expected_trace "$io" 528)" || return
    passed "as $user (groups $(id -Gn "$user")) with ${capabilities:-no capability} the trace" \
        "equals the simulated one, exit $(expected_status "$io");" \
        "waiting in an entry: CapEff, CapPrm, CapInh, CapAmb 0, uid and gid x4 $user's"
}

# USER's held run of BINARY OPTIONS... in DIR (start_held), attached to by USER's debugger
# while it waits in an entry, then given its keys to the end: DIR/attach holds the
# debugger's answer ("attached", or why it was refused) after "process PID: ".
attach_to_held_run() {
    local dir=$1 user=$2 binary=$3 pid
    shift 3
    start_held "$dir" "$user" "$binary" "$@"
    pid=$(await_entry "$dir" "$binary") || {
        never_seen_waiting "$dir"
        return 1
    }
    echo "process $pid: $("$as_user" "$user" /vm/bin/ptrace_attach "$pid" 2>&1)" >"$dir/attach"
    cat "$keys" >&3
    exec 3>&-
    wait
}

case_no_debugger() {
    local io=$1 privilege dir user capabilities
    privilege=$(least_privilege_for "$io") || fail "no least privilege known for --io=$io" || return
    read -r user capabilities <<EOF
$privilege
EOF
    dir=$(case_dir "no-debugger-$io" "$user")
    # Only the program's own protection counts here, not a rule of the kernel's that lets a
    # debugger attach only to its own children.
    [ ! -w /proc/sys/kernel/yama/ptrace_scope ] || echo 0 >/proc/sys/kernel/yama/ptrace_scope

    # The control: the operator's run without any privilege lets the operator's debugger in.
    mkdir "$dir/control" && chown "$user:$user" "$dir/control"
    attach_to_held_run "$dir/control" "$user" "$program" --simulate || return
    grep -q '^process [0-9]*: attached$' "$dir/control/attach" ||
        fail "the control run refused the debugger: $(cat "$dir/control/attach")" || return
    expect_status "$dir/control" 0 || return

    program_copy "$dir" "$capabilities" || return
    attach_to_held_run "$dir" "$user" "$dir/bin/weichentest" --io="$io" || return
    grep -q '^process \([0-9]*\): ptrace_attach \1: Operation not permitted$' "$dir/attach" ||
        fail "the debugger's attach to the run holding the ports was not refused:" \
            "$(cat "$dir/attach")" || return
    expect_status "$dir" 1 || return
    expect_trace "$dir" "$expected/empty-bus-528.trace" || return
    passed "as $user, a debugger's attach to the run with $capabilities holding the ports" \
        "is refused (Operation not permitted); to the simulated run without privilege it is allowed"
}

case_host_tests() {
    local dir count
    dir=$(case_dir host-tests)
    # The comedi device's tests run the program itself for a set-user-ID start; the virtual
    # console's take the keyboard of a console that nothing else uses here.
    WEICHENTEST_BINARY=$program WEICHENTEST_SPARE_CONSOLE=/dev/tty2 /vm/bin/host_tests \
        --gtest_filter='UnprivilegedChild.*:DropPrivileges.*:ComediDevice.*:VirtualConsole.*' >"$dir/output" 2>&1 ||
        fail "host unit tests failed:" || {
        grep -e '^\[  FAILED' -e 'Failure' -A3 "$dir/output" | head -n 40
        return 1
    }
    ! grep -q '^\[  SKIPPED \]' "$dir/output" || fail "host unit tests skipped here:" || {
        grep '^\[  SKIPPED \]' "$dir/output"
        return 1
    }
    grep DBG "$dir/output" >/dev/console || true
    count=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests*\.$/\1/p' "$dir/output")
    [ "${count:-0}" -gt 0 ] || fail "no host unit test ran" || return
    passed "$count host unit tests (UnprivilegedChild, DropPrivileges, ComediDevice, VirtualConsole) passed," \
        "none skipped"
}

# The comedi device of the 8255 at the PIO base BASE: /dev/comedi0 at 528, /dev/comedi2 at
# 796 (/dev/comedi1 stays without a board).
comedi_device_at() {
    case $1 in
        796) echo /dev/comedi2 ;;
        *) echo /dev/comedi0 ;;
    esac
}

# Attaches a plain 8255 at BASE (hexadecimal) to the comedi device DEVICE unless it is;
# the node gets the group and mode that Debian's comedi package gives it (there is no
# udev here).
comedi_attach_8255() {
    local device=$1 base=$2
    if ! grep -q "^ *${device#/dev/comedi}: " /proc/comedi 2>/dev/null; then
        comedi_config "$device" 8255 "$base" || fail "comedi_config $device 8255 $base failed" || return
    fi
    chgrp iocard "$device" && chmod 0660 "$device"
}

# Loads comedi with legacy minors and attaches a plain 8255 at each of the two PIO bases,
# once.
comedi_attach() {
    if [ ! -c /dev/comedi0 ]; then
        modprobe comedi comedi_num_legacy_minors=4 || fail "modprobe comedi failed" || return
        modprobe 8255 || fail "modprobe 8255 failed" || return
        [ -c /dev/comedi0 ] || fail "no /dev/comedi0 after loading comedi with legacy minors" || return
    fi
    comedi_attach_8255 /dev/comedi0 "$pio_base_hex" || return
    comedi_attach_8255 /dev/comedi2 0x31c
}

# The device answers through its node: the 8255 driver, one digital I/O subdevice of 24
# channels (ports A, B and C); the node's group may use it, the operator may not.
case_comedi_attach() {
    local dir line
    dir=$(case_dir comedi-attach)
    comedi_attach || return
    comedi_board_info /dev/comedi0 >"$dir/info" 2>&1 ||
        fail "comedi_board_info failed: $(cat "$dir/info")" || return
    for line in "driver name: 8255" "number of subdevices: 1" "type: 5 (digital I/O)" \
        "number of channels: 24"; do
        grep -q "^ *$line\$" "$dir/info" || fail "comedi_board_info shows no '$line':" || {
            cat "$dir/info"
            return 1
        }
    done
    "$as_user" iouser comedi_board_info /dev/comedi0 >/dev/null 2>&1 ||
        fail "a member of the group iocard cannot use /dev/comedi0" || return
    ! "$as_user" "$operator" comedi_board_info /dev/comedi0 >/dev/null 2>&1 ||
        fail "the operator, not in the group iocard, can use /dev/comedi0" || return
    passed "/dev/comedi0 answers: driver 8255, one digital I/O subdevice of 24 channels;" \
        "the group iocard may use it, the operator may not"
}

# The board detached while the program waits in an entry: the next comedi call fails, and
# the program ends as when the port device fails, with one line on stderr and exit 255.
# The board is attached again afterwards.
case_comedi_detached() {
    local dir pid line result=0
    dir=$(case_dir comedi-detached iouser)
    comedi_attach || return
    start_held "$dir" iouser "$program" --io=comedi --comedi-pio-base=528
    pid=$(await_entry "$dir" "$program") || {
        never_seen_waiting "$dir"
        return 1
    }
    comedi_config -r /dev/comedi0 || result=$?
    # Enter takes the PIO base, and the first thing the program then does is the mode set.
    cat "$keys" >&3
    exec 3>&-
    wait
    [ "$result" = 0 ] || fail "comedi_config -r /dev/comedi0 failed" || return
    comedi_attach || return
    comedi_board_info /dev/comedi0 >/dev/null 2>&1 || fail "/dev/comedi0 not attached again" || return
    expect_status "$dir" 255 || return
    line="weichentest: port access failed: comedi_dio_config on subdevice 0 of /dev/comedi0: No such device"
    [ "$(cat "$dir/stderr")" = "$line" ] || fail "stderr is not the line wanted: $(cat "$dir/stderr")" || return
    # A failed access is not traced.
    [ ! -s "$dir/trace" ] || fail "the trace shows accesses: $(head -n 3 "$dir/trace")" || return
    passed "the next comedi call failed (process $pid): one line on stderr, exit 255, nothing traced;" \
        "attached again"
}

# The GPIO way's start-up line for no permission on the chip, with the advice ADVICE.
gpio_no_permission() {
    echo "weichentest: no permission for the GPIO chip $gpio_chip (open: Permission denied): $1"
}

# The chip of the highest number, the one added last, as gpio_chip.
last_gpio_chip() {
    local node
    for node in /dev/gpiochip*; do
        [ "${node#/dev/gpiochip}" -le "${gpio_chip#/dev/gpiochip}" ] || gpio_chip=$node
    done
}

# Loads the cases' GPIO chip once, with a card that acknowledges at once and the parameters
# of vmtest.chip=NAME=VALUE,... on the kernel command line; its node gets the group and
# mode a udev rule gives it (there is no udev here). The chip is the last one the machine
# has (gpio_chip): an ARM machine has its own before it.
gpio_attach() {
    local parameters
    [ ! -e /tmp/chip-removed ] || fail "the card bus chip was removed in this machine already" || return
    if [ ! -d "$chip_parameters" ]; then
        parameters=$(sed -n 's/.*vmtest\.chip=\([^ ]*\).*/\1/p' /proc/cmdline | tr , ' ')
        # shellcheck disable=SC2086 # the parameters are words
        insmod /vm/card_bus_chip.ko $parameters || fail "insmod card_bus_chip.ko failed" || return
        last_gpio_chip
        [ -c "$gpio_chip" ] || fail "no $gpio_chip after loading the card bus chip:" \
            "$(ls /dev/gpiochip* 2>&1)" || return
        chgrp gpio "$gpio_chip" && chmod 0660 "$gpio_chip"
    fi
    last_gpio_chip
    echo 1 >"$chip_parameters/ack_after"
}

# The card's four registers once the writes of TRACE at BASE reached a card at 128, as the
# module shows them: each write strobe latches the data into the addressed register, the
# reset clears them all.
registers_after() {
    awk -v a="$2" 'BEGIN { r[0] = r[1] = r[2] = r[3] = 0 }
        $1 == "out" && $2 == a + 1 { address = $3 }
        $1 == "out" && $2 == a { data = $3 }
        $1 == "out" && $2 == a + 2 && $3 == 1 { r[0] = r[1] = r[2] = r[3] = 0 }
        $1 == "out" && $2 == a + 2 && $3 == 12 && address >= 128 && address < 132 { r[address - 128] = data }
        END { print r[0] "," r[1] "," r[2] "," r[3] }' "$1"
}

# The module's count of bus cycles and their nanoseconds, as "CYCLES NANOSECONDS".
chip_cycles() {
    echo "$(cat "$chip_parameters/cycles") $(cat "$chip_parameters/cycle_ns")"
}

# Runs the program on the chip at BASE in DIR with the card acknowledging on look
# ACK_AFTER, and checks exit STATUS, the trace WANTED and the card's registers; prints the
# mean nanoseconds of the run's bus cycles.
gpio_run() {
    local dir=$1 base=$2 ack_after=$3 status=$4 wanted=$5 before after registers
    shift 5
    echo "$ack_after" >"$chip_parameters/ack_after"
    before=$(chip_cycles)
    # shellcheck disable=SC2046 # io_options gives words to split
    run_program "$dir" "$expected/keys-$base" "$program" $(io_options gpio "$base") "$@"
    after=$(chip_cycles)
    echo 1 >"$chip_parameters/ack_after"
    expect_status "$dir" "$status" || return
    expect_no_stderr "$dir" || return
    expect_trace "$dir" "$wanted" || return
    # The program has ended and given the lines back: a chip that lets them go as they stood
    # still sees the idle pattern; the Raspberry Pi's driver makes every one an input again,
    # so that nothing drives the bus (what the card then sees is the bus side's resistors').
    if [ "$(cat "$chip_parameters/release")" = input ]; then
        [ "$(cat "$chip_parameters/outputs")" = 0 ] ||
            fail "the released lines are not all inputs: outputs $(cat "$chip_parameters/outputs")" || return
    else
        [ "$(cat "$chip_parameters/bus_control")" = 8 ] ||
            fail "the released control lines show $(cat "$chip_parameters/bus_control"), not the idle pattern 8" || return
    fi
    # The acknowledge, line 26, had its pull-down.
    [ $(($(cat "$chip_parameters/pulled_down") >> 26 & 1)) = 1 ] ||
        fail "the acknowledge was not pulled down: $(cat "$chip_parameters/pulled_down")" || return
    registers=$(cat "$chip_parameters/registers")
    [ "$registers" = "$(registers_after "$wanted" "$base")" ] ||
        fail "the card holds $registers, not $(registers_after "$wanted" "$base") as the trace wrote" || return
    # shellcheck disable=SC2086 # the counts and nanoseconds before and after, four words
    set -- $before $after
    [ "$3" -gt "$1" ] || fail "no bus cycle came back to idle" || return
    echo "$(((${4} - ${2}) / (${3} - ${1}))) ns a cycle over $((${3} - ${1})) cycles"
}

case_gpio_session() {
    local dir base result lines=""
    gpio_attach || return
    for base in 528 796; do
        dir=$(case_dir "gpio-session/$base")
        result=$(gpio_run "$dir" "$base" 1 0 "$expected/card-$base.trace" \
            --waveform="$dir/waveform.vcd") && expect_waveform "$dir" ||
            fail "$result (at the PIO base $base)" || return
        lines="$lines $(wc -l <"$dir/trace") at $base ($result),"
    done
    passed "traces of${lines%,} port accesses equal the simulated card's, and the waveforms" \
        "step by step, exit 0, the card's registers as written: $(cat "$chip_parameters/registers")"
}

case_gpio_no_acknowledge() {
    local dir result reads
    gpio_attach || return
    dir=$(case_dir gpio-no-acknowledge)
    result=$(gpio_run "$dir" 528 0 1 "$expected/card-no-acknowledge.trace" \
        --waveform="$dir/waveform.vcd") || fail "$result" || return
    reads=$(grep -c "^in $port_c " "$dir/trace")
    [ "$reads" = 10001 ] || fail "$reads reads of port C, not 10001" || return
    expect_waveform "$dir" 10001 || return
    passed "fault stop after $reads reads of port C ($result), in the waveform too, exit 1"
}

# The mean nanoseconds of a bus cycle of a run without a trace, the card acknowledging on
# look ACK_AFTER: what a cycle costs on the lines alone.
untraced_cycle() {
    local status=0
    echo "$1" >"$chip_parameters/ack_after"
    # shellcheck disable=SC2046 # the count and the nanoseconds, two words
    set -- $(chip_cycles)
    # shellcheck disable=SC2046 # io_options gives words to split
    timeout 60 "$program" $(io_options gpio 528) <"$expected/keys-528" >/dev/null 2>&1 || status=$?
    # shellcheck disable=SC2046 # the count and the nanoseconds, two words
    set -- "$@" $(chip_cycles)
    echo 1 >"$chip_parameters/ack_after"
    [ "$status" = 0 ] || fail "the run without a trace ended with $status" || return
    echo "$((($4 - $2) / ($3 - $1)))"
}

case_gpio_late_acknowledge() {
    local dir result quick slow
    gpio_attach || return
    dir=$(case_dir gpio-late-acknowledge)
    result=$(gpio_run "$dir" 528 10000 0 "$expected/card-late-acknowledge.trace") ||
        fail "$result" || return
    quick=$(untraced_cycle 1) || fail "$quick" || return
    slow=$(untraced_cycle 10000) || fail "$slow" || return
    passed "$(grep -c "^in $port_c " "$dir/trace") reads of port C, 10000 a cycle, as the" \
        "simulated card's trace; $result; without the trace $quick ns a cycle of one read," \
        "$slow ns of 10000 reads: $(((slow - quick) / 9999)) ns a read"
}

case_gpio_held() {
    local dir pid line result=0
    dir=$(case_dir gpio-held gpiouser)
    gpio_attach || return
    mkdir -p "$dir/holder" && chown gpiouser:gpiouser "$dir/holder"
    # shellcheck disable=SC2046 # io_options gives words to split
    start_held "$dir/holder" gpiouser "$program" $(io_options gpio 528)
    pid=$(await_entry "$dir/holder" "$program") || {
        never_seen_waiting "$dir/holder"
        return 1
    }
    line="weichentest: line 4 (GPIO4) of the GPIO chip $gpio_chip (card-bus-chip), for data 0,"
    line="$line is in use by 'weichentest': end the program that holds it or free it from its"
    line="$line driver, or wire data 0 to a free line"
    # shellcheck disable=SC2046 # io_options gives words to split
    expect_refused "$dir/second" gpiouser "" "$line" $(io_options gpio 528) || result=$?
    if [ "$result" = 0 ]; then
        line="weichentest: the GPIO chip $gpio_chip (card-bus-chip) has no line 28 (its lines are"
        line="$line 0-27), given in --gpio-lines for acknowledge: give a line's number or its name"
        line="$line (\`gpioinfo gpiochip0\` lists them)"
        expect_refused "$dir/missing-line" gpiouser "" "$line" --io=gpio \
            "--gpio-lines=${gpio_lines%,26},28" || result=$?
    fi
    cat "$expected/keys-528" >&3
    exec 3>&-
    wait
    [ "$result" = 0 ] || return
    expect_status "$dir/holder" 0 || return
    expect_trace "$dir/holder" "$expected/card-528.trace" || return
    passed "while process $pid held the lines, a second run was refused with one line naming" \
        "line 4 and its holder, exit 2; a line the chip lacks likewise; the holder ran on, exit 0"
}

# The chip goes away under a run that waits in an entry: the next call on the lines fails,
# and the program ends as when the port device fails.
case_gpio_removed() {
    local dir pid line result=0 loglevel
    dir=$(case_dir gpio-removed gpiouser)
    gpio_attach || return
    # shellcheck disable=SC2046 # io_options gives words to split
    start_held "$dir" gpiouser "$program" $(io_options gpio 528)
    pid=$(await_entry "$dir" "$program") || {
        never_seen_waiting "$dir"
        return 1
    }
    # The kernel's warning of a chip removed with lines held stays off the serial console.
    read -r loglevel _ </proc/sys/kernel/printk
    echo 1 >/proc/sys/kernel/printk
    touch /tmp/chip-removed
    rmmod card_bus_chip || result=$?
    cat "$expected/keys-528" >&3
    exec 3>&-
    wait
    echo "$loglevel" >/proc/sys/kernel/printk
    [ "$result" = 0 ] || fail "rmmod card_bus_chip failed while the lines were held" || return
    expect_status "$dir" 255 || return
    line="weichentest: port access failed: GPIO_V2_LINE_SET_CONFIG on $gpio_chip: No such device"
    [ "$(cat "$dir/stderr")" = "$line" ] || fail "stderr is not the line wanted: $(cat "$dir/stderr")" || return
    [ ! -s "$dir/trace" ] || fail "the trace shows accesses: $(head -n 3 "$dir/trace")" || return
    passed "the next call on the lines failed (process $pid): one line on stderr, exit 255," \
        "nothing traced"
}

# --scan on the empty bus: the PIO card itself is missing, which the scan says in one line
# before it reads any card address.
case_scan_empty_bus() {
    local io dir base
    comedi_attach || return
    for io in direct devport comedi; do
        for base in 528 796; do
            dir=$(case_dir "scan-empty-bus/$io-$base")
            # shellcheck disable=SC2046 # io_options gives words to split
            run_program "$dir" /dev/null "$program" $(io_options "$io" "$base") --scan --pio-base="$base"
            if ! { expect_status "$dir" 1 && expect_no_stderr "$dir" &&
                expect_trace "$dir" "$expected/scan-empty-bus-$base.trace"; }; then
                echo "(--io=$io at the PIO base $base)"
                return 1
            fi
            cmp -s "$expected/scan-empty-bus-$base.out" "$dir/stdout" ||
                fail "--io=$io at $base printed '$(cat "$dir/stdout")'," \
                    "not '$(cat "$expected/scan-empty-bus-$base.out")'" || return
        done
    done
    passed "through direct, devport and comedi at 528 and 796, after the bus reset one read of" \
        "port C (255) and '$(cut -c 1-40 "$expected/scan-empty-bus-528.out")...', exit 1"
}

# The README's set-up of the capable copy on a PC several people use.
case_shared_pc() {
    local dir copy line
    dir=$(case_dir shared-pc iouser)
    copy="$dir/bin/weichentest"
    mkdir -p "$dir/bin" "$dir/operator" "$dir/late"
    chown "$operator:$operator" "$dir/operator"
    chown iouser:iouser "$dir/late"
    cp "$program" "$copy"
    # The group and the mode first: a change of the group would clear the capability.
    { chgrp iocard "$copy" && chmod 0750 "$copy" && setcap cap_sys_rawio+ep "$copy"; } ||
        fail "the set-up of the copy failed" || return
    run_program "$dir" "$keys" "$as_user" iouser "$copy" --io=direct
    expect_status "$dir" 1 || return
    expect_no_stderr "$dir" || return
    expect_trace "$dir" "$expected/empty-bus-528.trace" || return

    run_program "$dir/operator" "$keys" "$as_user" "$operator" "$copy" --io=direct
    expect_status "$dir/operator" 126 || return
    grep -q "Permission denied" "$dir/operator/stderr" ||
        fail "the operator's start failed otherwise: $(cat "$dir/operator/stderr")" || return
    [ ! -e "$dir/operator/trace" ] || fail "the operator's start reached the program" || return

    # In the other order the capability is gone, and the member gets the start-up line.
    cp "$program" "$dir/late/weichentest"
    setcap cap_sys_rawio+ep "$dir/late/weichentest" || fail "setcap failed" || return
    chgrp iocard "$dir/late/weichentest" && chmod 0750 "$dir/late/weichentest"
    run_program "$dir/late" "$keys" "$as_user" iouser "$dir/late/weichentest" --io=direct
    expect_status "$dir/late" 2 || return
    line=$(port_refusal "ioperm: Operation not permitted" cap_sys_rawio)
    [ "$(cat "$dir/late/stderr")" = "$line" ] ||
        fail "the copy given its group after the capability: $(cat "$dir/late/stderr")" || return
    passed "a member of iocard reached the ports (fault stop on the empty bus, exit 1); the" \
        "operator could not start the copy (exit 126); chgrp after setcap left no capability"
}

lockdown_file=/sys/kernel/security/lockdown

# Locks the kernel down (integrity) unless it is; the cases' GPIO chip goes in before, since
# a locked-down kernel loads no unsigned module.
lock_down() {
    [ -r "$lockdown_file" ] || fail "no $lockdown_file: this kernel has no lockdown" || return
    ! grep -q '\[integrity\]' "$lockdown_file" || return 0
    gpio_attach || return
    echo integrity >"$lockdown_file" || fail "cannot raise the lockdown" || return
    grep -q '\[integrity\]' "$lockdown_file" ||
        fail "the lockdown shows '$(cat "$lockdown_file")', not integrity" || return
}

# The raw ways' start-up line under lockdown, for the refused call CAUSE.
lockdown_refusal() {
    echo "weichentest: the kernel is locked down (integrity), which refuses the I/O ports" \
        "528-799 to every user, root too ($1): use --io=comedi with a comedi driver for the" \
        "board, --io=gpio, or boot without Secure Boot"
}

# Runs the commands of the README's boot unit under KEY (ExecStart or ExecStop) in order,
# as systemd runs a oneshot unit's, logging to LOG; fails on the first that fails.
run_boot_unit() {
    local key=$1 log=$2 command
    sed -n "s/^$key=//p" "$expected/comedi-8255.service" >"$log.commands"
    [ -s "$log.commands" ] || fail "the boot unit has no $key" || return
    while read -r command; do
        # shellcheck disable=SC2086 # a unit's command line is split on blanks
        $command >>"$log" 2>&1 || fail "'$command' failed: $(tail -n 3 "$log")" || return
    done <"$log.commands"
}

case_lockdown() {
    local io=$1 dir
    lock_down || return
    dir=$(case_dir "lockdown-$io")
    case $io in
        direct | default)
            local options=--io=direct
            [ "$io" = direct ] || options=""
            # shellcheck disable=SC2086 # no option for the default way
            expect_refused "$dir/root" root "" "$(lockdown_refusal "ioperm: Operation not permitted")" \
                $options || return
            # shellcheck disable=SC2086 # no option for the default way
            expect_refused "$dir/capable" "$operator" cap_sys_rawio \
                "$(lockdown_refusal "ioperm: Operation not permitted")" $options || return
            ;;
        devport)
            expect_refused "$dir/root" root "" \
                "$(lockdown_refusal "open /dev/port: Operation not permitted")" --io=devport || return
            expect_refused "$dir/capable" "$operator" cap_sys_rawio,cap_dac_override \
                "$(lockdown_refusal "open /dev/port: Operation not permitted")" --io=devport || return
            # Refused by the node's permissions first: no capability would help either.
            expect_refused "$dir/plain" "$operator" "" \
                "$(lockdown_refusal "open /dev/port: Permission denied")" --io=devport || return
            ;;
        comedi)
            [ ! -c /dev/comedi0 ] || fail "comedi was loaded before the lockdown" || return
            run_boot_unit ExecStart "$dir/start.log" || return
            comedi_board_info /dev/comedi0 >"$dir/info" 2>&1 && grep -q "driver name: 8255" "$dir/info" ||
                fail "no 8255 at /dev/comedi0 after the boot unit: $(cat "$dir/info")" || return
            # udev's part on a Debian system.
            chgrp iocard /dev/comedi0 && chmod 0660 /dev/comedi0
            chown iouser:iouser "$dir"
            # shellcheck disable=SC2046 # io_options gives words to split
            run_program "$dir" "$keys" "$as_user" iouser "$program" $(io_options comedi 528)
            expect_status "$dir" 1 || return
            expect_no_stderr "$dir" || return
            expect_trace "$dir" "$expected/empty-bus-528.trace" || return
            run_boot_unit ExecStop "$dir/stop.log" || return
            ! comedi_board_info /dev/comedi0 >/dev/null 2>&1 ||
                fail "the 8255 is still attached after the unit's stop" || return
            passed "locked down, the README's boot unit loaded comedi and the 8255 driver and" \
                "attached the 8255 at 0x210; the group iocard ran the program on it (the empty" \
                "bus's fault stop, exit 1); the unit's stop detached it"
            return
            ;;
        gpio)
            local result
            result=$(gpio_run "$dir" 528 1 0 "$expected/card-528.trace") || fail "$result" || return
            passed "locked down, the whole session on the chip's lines: the simulated card's" \
                "trace, exit 0 ($result)"
            return
            ;;
        *) fail "no lockdown case for --io=$io" || return ;;
    esac
    passed "locked down, root and a user with the capabilities are refused with the line" \
        "that names the lockdown, exit 2"
}

. /vm/console-cases.sh
# The Raspberry Pi's own cases, in the ARM machines' initramfs.
[ ! -f /vm/pi-cases.sh ] || . /vm/pi-cases.sh

console_case() {
    console_case_setup
    "$@"
}

# Runs one case and reports it on the console.
run_case() {
    local name=$1 log=/tmp/case.log
    case $name in
        floating-bus-*) set -- case_floating_bus "${name#floating-bus-}" ;;
        no-acknowledge-*) set -- case_no_acknowledge "${name#no-acknowledge-}" ;;
        card-answers-*) set -- case_card_answers "${name#card-answers-}" ;;
        unprivileged-*) set -- case_unprivileged "${name#unprivileged-}" ;;
        least-privilege-*) set -- case_least_privilege "${name#least-privilege-}" ;;
        no-debugger-*) set -- case_no_debugger "${name#no-debugger-}" ;;
        comedi-attach) set -- case_comedi_attach ;;
        comedi-detached) set -- case_comedi_detached ;;
        gpio-session) set -- case_gpio_session ;;
        gpio-no-acknowledge) set -- case_gpio_no_acknowledge ;;
        gpio-late-acknowledge) set -- case_gpio_late_acknowledge ;;
        gpio-held) set -- case_gpio_held ;;
        gpio-removed) set -- case_gpio_removed ;;
        host-tests) set -- case_host_tests ;;
        scan-empty-bus) set -- case_scan_empty_bus ;;
        shared-pc) set -- case_shared_pc ;;
        lockdown-*) set -- case_lockdown "${name#lockdown-}" ;;
        pi-*) set -- "case_pi_$(echo "${name#pi-}" | tr - _)" ;;
        console-*) set -- console_case "case_$(echo "$name" | tr - _)" ;;
        *)
            echo "VMTEST CASE FAIL $name: no such case"
            return 0
            ;;
    esac
    if ("$@") >"$log" 2>&1; then
        echo "VMTEST CASE PASS $name: $(tail -n 1 "$log")"
    else
        echo "VMTEST CASE FAIL $name: $(head -n 1 "$log")"
        tail -n +2 "$log" | sed 's/^/VMTEST   | /'
    fi
}
