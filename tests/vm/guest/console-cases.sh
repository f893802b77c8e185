# The cases of the text console, sourced by cases.sh: the program runs on /dev/tty1 (a VGA
# console) as an operator starts it there, and real keys are pressed on the machine's
# keyboard. A case asks for keys with a line "VMTEST KEYS NAME" on the serial console; the
# host presses the keys of NAME (tests/vm/run) through qemu's monitor. What a case then
# checks it reads from the console itself (/dev/vcs1), the trace and the printer file.
#
#   console-keymaps      the console's keymaps, the kernel's own and the German ones loaded
#                        with loadkeys, as the kernel hands them out: written between
#                        "VMTEST FILE NAME" and "VMTEST FILE END" for the host to compare
#                        with the recorded ones the translation is tested against
#   console-steps        Enter steps (three outputs), Num Lock lights its LED, Escape ends
#   console-halt         Ctrl+NumLock halts: the next Enter only ends the halt
#   console-repeat       Enter held down steps again with each repeat of the key
#   console-printer      Ctrl+PrtSc echoes what is written to the printer file
#   console-break-pause  Ctrl+Pause ends with "*Break*", exit 0
#   console-break-scroll-lock  Ctrl+ScrollLock the same, and no task list in the kernel log
#   console-alt-keypad   Alt with the keypad's 6 and 5 types "A" into the entry
#   console-german       the German keymap: the keys labelled Y ; ' [ - on a US keyboard type
#                        "zöäüß"
#   console-switch       Ctrl+Alt+F2 and Alt+F1 back: what was written over the screen
#                        meanwhile is repainted; then what is written over it while the
#                        program waits is repainted at the next key; SIGTERM ends it
#   console-typed-ahead  keys typed before the program starts reach its entry
#   console-stop         SIGTSTP gives the keyboard back while the program stands, SIGCONT
#                        takes it again; what was typed meanwhile reaches the program
#   console-crash        SIGSEGV: the crash restore gives the keyboard back
#   console-signals      every signal number: each that ends a process (SIGHUP, SIGTERM,
#                        SIGUSR1, the faults, every real-time signal ...) gives the keyboard
#                        back first; the program's own and those a process ignores leave it
#                        running, and a stop lets it go on
#   console-killed       SIGKILL leaves the keyboard in keycode mode: the ways back the
#                        README gives (kbd_mode from another login, Alt+SysRq+R) make
#                        typed keys reach the next reader of tty1 again
#
# After every run the keyboard mode, the LEDs and the terminal modes (stty -g) of tty1 are
# as before it.

console=/dev/tty1
console_dir=/tmp/console

# The keyboard, LEDs and terminal modes of tty1, in one line.
console_state() {
    echo "mode: $(kbd_mode -C "$console"); leds: $(setleds <"$console" 2>&1 | tr -s '\n ' ' '); stty: $(stty -g -F "$console")"
}

# Asks the host for the keys of NAME on the serial console (the case's own output goes to
# its log), and waits until it says it has pressed them.
keys() {
    local reply=""
    echo "VMTEST KEYS $1" >/dev/console
    read -r -t 60 reply <&5 || true
    [ "$reply" = "done $1" ] || fail "the host did not press the keys of $1 (it said '$reply')"
}

# The line on which the host answers, opened once per case before it asks for keys; the
# kernel's own keymap kept, to be loaded again after a German one.
console_case_setup() {
    stty -F /dev/ttyS1 raw -echo
    exec 5</dev/ttyS1
    [ -f /tmp/default.keymap ] || dumpkeys -C "$console" >/tmp/default.keymap
}

# Row ROW (from 1) of tty1 as the console shows it, one code page 437 byte per column.
console_row() {
    dd if=/dev/vcs1 bs=80 skip=$(($1 - 1)) count=1 2>/dev/null
}

# Waits up to SECONDS for COMMAND... to succeed.
await() {
    local tenths=$(($1 * 10))
    shift
    while ! "$@" 2>/dev/null; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

keycode_mode() {
    kbd_mode -C "$console" | grep -q 'mediumraw'
}
program_gone() {
    ! pidof weichentest >/dev/null
}
# The shell that led the program's session has exited (gone, or a zombie): the kernel hangs
# up tty1 for the session when its leader exits, which throws away what waits in its line,
# so the next case types only after that.
session_gone() {
    local leader
    leader=$(cat "$console_dir/session" 2>/dev/null) || return 0
    [ ! -e "/proc/$leader" ] || grep -q '^[0-9]* (.*) Z' "/proc/$leader/stat" 2>/dev/null
}
console_active() {
    [ "$(cat /sys/class/tty/tty0/active)" = "$1" ]
}
# The program has carried out a Num Lock: tty1's Num Lock LED is lit.
num_lock_lit() {
    setleds <"$console" | grep -q '^Current leds: *NumLock on'
}

# Starts the program on tty1 with OPTIONS..., the trace and the printer file in the case's
# folder, and waits until it has the keyboard in keycode mode.
console_start() {
    # What a failed case left running: killed, and the keyboard got back as the operator
    # would after that (the README says how).
    if pidof weichentest >/dev/null; then
        kill -KILL $(pidof weichentest)
        kbd_mode -f -u -C "$console"
    fi
    rm -rf "$console_dir"
    mkdir -p "$console_dir"
    console_state >"$console_dir/before"
    chvt 1
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    setsid -c sh -c 'echo $$ >'"$console_dir/session"'; TERM=linux LANG=C.UTF-8 "$@"; echo $? >'"$console_dir/status" \
        weichentest "$program" --simulate --trace="$console_dir/trace" \
        --printer="$console_dir/printer" "$@" <>"$console" >&0 2>&0 &
    await 10 keycode_mode || fail "the keyboard of tty1 never went into keycode mode: $(kbd_mode -C "$console")"
}

# Waits for the program's end and checks its exit status and what it gave back.
console_end() {
    local wanted=$1
    await 20 program_gone || fail "the program did not end" || return
    await 5 test -s "$console_dir/status" || fail "no exit status" || return
    await 10 session_gone || fail "the program's session did not end" || return
    local status
    status=$(cat "$console_dir/status")
    [ "$status" = "$wanted" ] || fail "exit status $status, not $wanted" || return
    console_state >"$console_dir/after"
    cmp -s "$console_dir/before" "$console_dir/after" ||
        fail "tty1 not given back as it was: before '$(cat "$console_dir/before")', after '$(cat "$console_dir/after")'"
}

# The trace of a simulated run with KEYS typed (made by the host).
expect_console_trace() {
    cmp -s "$expected/console-$1.trace" "$console_dir/trace" ||
        fail "the trace differs from console-$1.trace: $(diff "$expected/console-$1.trace" "$console_dir/trace" | head -n 6)"
}

screen_shows() {
    od -An -c /dev/vcs1 | tr -d ' \n' | grep -q -F "$1"
}

case_console_keymaps() {
    local name
    for name in linux-default de-latin1-nodeadkeys de-latin1; do
        if [ "$name" != linux-default ]; then
            loadkeys -q -C "$console" "$name" || fail "loadkeys $name failed" || return
        fi
        {
            echo "VMTEST FILE $name.keymap"
            /vm/bin/record-keymap "$console" | sed 's/^/VMTEST FILE | /'
            echo "VMTEST FILE END"
        } >/dev/console
    done
    loadkeys -q -C "$console" /tmp/default.keymap
    passed "the kernel's keymap and two German ones recorded"
}

case_console_steps() {
    console_start || return
    keys enter-enter || return
    keys steps-three || return
    keys num-lock || return
    await 5 num_lock_lit || fail "the Num Lock LED did not light: $(setleds <"$console" | head -n 1)" || return
    keys escape || return
    console_end 0 || return
    expect_console_trace steps || return
    passed "three steps, Escape ends, exit 0, the Num Lock LED lit while it ran; tty1 as before"
}

case_console_halt() {
    console_start || return
    keys enter-enter || return
    keys step-halt-enter-step || return
    keys escape || return
    console_end 0 || return
    expect_console_trace halt || return
    passed "Ctrl+NumLock halted and the next Enter only ended the halt; tty1 as before"
}

# The outputs a trace switched: the card cycles in it, less those of the set-up, as the
# simulated runs with three steps and with two count them.
steps_in_trace() {
    local cycles per_step set_up
    cycles() { grep -c '^out 530 12$' "$1" || true; }
    per_step=$(($(cycles "$expected/console-steps.trace") - $(cycles "$expected/console-halt.trace")))
    set_up=$(($(cycles "$expected/console-halt.trace") - 2 * per_step))
    echo $((($(cycles "$1") - set_up) / per_step))
}

case_console_repeat() {
    console_start || return
    keys enter-enter || return
    keys hold-enter || return
    keys escape || return
    console_end 0 || return
    local steps
    steps=$(steps_in_trace "$console_dir/trace")
    [ "$steps" -ge 3 ] || fail "Enter held for 1.5 s switched $steps outputs" || return
    passed "Enter held for 1.5 s switched $steps outputs, as its repeats came; tty1 as before"
}

case_console_printer() {
    console_start || return
    keys enter-enter || return
    keys printer-step || return
    keys escape || return
    console_end 0 || return
    [ -s "$console_dir/printer" ] || fail "nothing reached the printer file" || return
    grep -q 'beendet' "$console_dir/printer" || fail "the printer file lacks the closing text: $(head -c 200 "$console_dir/printer")" || return
    passed "Ctrl+PrtSc echoed $(wc -c <"$console_dir/printer") bytes to the printer file; tty1 as before"
}

# Ctrl+Break by KEY: "*Break*" on the screen; the key asked for then ends the program.
break_end() {
    keys "$1" || return
    await 5 screen_shows '*Break*' || fail "no *Break* on the screen after $1" || return
    keys any-key || return
    console_end 0
}

# Ctrl with Pause or Scroll Lock (KEY) ends with *Break*; the kernel's Show_State is not run.
console_break() {
    local key=$1 tasks_before tasks_after
    tasks_before=$(dmesg | grep -c -e 'task:' -e 'Show State' || true)
    console_start || return
    keys enter-enter || return
    break_end "$key" || return
    tasks_after=$(dmesg | grep -c -e 'task:' -e 'Show State' || true)
    [ "$tasks_before" = "$tasks_after" ] || fail "the kernel dumped its tasks: $(dmesg | tail -n 3)" || return
    passed "$key ended with *Break*, exit 0, no task dump; tty1 as before"
}
case_console_break_pause() { console_break ctrl-pause; }
case_console_break_scroll_lock() { console_break ctrl-scroll-lock; }

entry_shows() {
    console_row 8 | grep -q -F "$1"
}

case_console_alt_keypad() {
    console_start || return
    keys alt-keypad-65 || return
    await 5 entry_shows ':A' || fail "the entry shows '$(console_row 8)', not A" || return
    break_end ctrl-pause || return
    passed "Alt with keypad 6 5 typed A; tty1 as before"
}

case_console_german() {
    loadkeys -q -C "$console" de-latin1-nodeadkeys || fail "loadkeys failed" || return
    local wanted
    wanted=$(printf ':z\224\204\201\341')
    console_start || { loadkeys -q -C "$console" /tmp/default.keymap; return 1; }
    keys german-letters || return
    local ok=yes
    await 5 entry_shows "$wanted" || ok=""
    local shown
    shown=$(console_row 8 | od -An -tx1 | tr -s ' \n' ' ')
    break_end ctrl-pause || { loadkeys -q -C "$console" /tmp/default.keymap; return 1; }
    loadkeys -q -C "$console" /tmp/default.keymap
    [ -n "$ok" ] || fail "the entry row is $shown, not z ö ä ü ß after the prompt" || return
    passed "the German keymap typed zöäüß; tty1 as before"
}

case_console_switch() {
    console_start || return
    keys ctrl-alt-f2 || return
    await 5 console_active tty2 || fail "Ctrl+Alt+F2 did not go to tty2" || return
    printf '\033[1;1HWRITTEN OVER WHILE AWAY' >"$console"
    keys alt-f1 || return
    await 5 console_active tty1 || fail "Alt+F1 on tty2 did not come back" || return
    keys shift || return
    await 5 sh -c '! od -An -c /dev/vcs1 | tr -d " \n" | grep -q WRITTENOVER' ||
        fail "not repainted after coming back: $(console_row 1)" || return
    screen_shows 'TestprogrammTRAVIKO' || fail "the first screen is not shown: $(console_row 1)" || return
    printf '\033[2;1HWRITTEN OVER IN PLACE' >"$console"
    keys shift || return
    await 5 sh -c '! od -An -c /dev/vcs1 | tr -d " \n" | grep -q WRITTENOVER' ||
        fail "not repainted at the next key: $(console_row 2)" || return
    kill -TERM "$(pidof weichentest)"
    console_end 143 || return
    passed "Ctrl+Alt+F2 and back repainted; a write over the screen repainted at the next key; SIGTERM: exit 143, tty1 as before"
}

case_console_typed_ahead() {
    rm -rf "$console_dir"
    mkdir -p "$console_dir"
    chvt 1
    # Typed while nothing reads tty1 (but it is open, so that it keeps what is typed): the
    # keys wait in its line as characters.
    exec 6<>"$console"
    keys digits-796 || return
    console_start || return
    exec 6>&-
    await 5 entry_shows ':796' || fail "the entry shows '$(console_row 8)', not 796" || return
    break_end ctrl-pause || return
    passed "796 typed before the program took the keyboard reached its entry; tty1 as before"
}

case_console_stop() {
    console_start || return
    local pid
    pid=$(pidof weichentest)
    kill -TSTP "$pid"
    # It stops once it has given everything back.
    await 5 program_stopped "$pid" || fail "SIGTSTP did not stop the program" || return
    ! keycode_mode || fail "a stop did not give the keyboard back" || return
    console_state >"$console_dir/stopped"
    cmp -s "$console_dir/before" "$console_dir/stopped" ||
        fail "stopped, tty1 is not as before: '$(cat "$console_dir/stopped")'" || return
    # An Enter typed while it stands (no shell reads it here) is the program's when it goes
    # on, as the operator types on after fg; then one in keycode mode.
    keys enter || return
    kill -CONT "$pid"
    await 5 keycode_mode || fail "going on did not take the keyboard again" || return
    keys enter || return
    await 5 screen_shows 'Weichenkarteist128' || fail "the keys typed while stopped and after going on did not reach the program: $(console_row 11)" || return
    kill -TERM "$pid"
    console_end 143 || return
    passed "SIGTSTP gave the keyboard back, SIGCONT took it again; an Enter typed while stopped and one after reached the program; SIGTERM: tty1 as before"
}

case_console_crash() {
    console_start || return
    keys num-lock || return
    await 5 num_lock_lit || fail "the Num Lock LED did not light" || return
    kill -SEGV "$(pidof weichentest)"
    console_end 139 || return
    passed "SIGSEGV: the crash restore gave back keyboard mode, LEDs and terminal modes"
}

# The program stands stopped.
program_stopped() {
    grep -q '^[0-9]* (.*) T' "/proc/$1/stat"
}

# No signal waits to be delivered to the process PID: each one sent has been taken.
signals_taken() {
    grep -q '^SigPnd:[[:space:]]*0*$' "/proc/$1/status" &&
        grep -q '^ShdPnd:[[:space:]]*0*$' "/proc/$1/status"
}

case_console_signals() {
    local signal pid ended=0
    # The program's own (SIGPIPE ignored, SIGALRM, SIGWINCH, SIGIO) and those a process
    # ignores, all in one run; SIGTTIN and SIGTTOU stop only a shell's job, and the
    # program's process group here has no parent in its session. It goes on, and SIGTERM
    # ends it with its own status rather than that of a signal before.
    console_start || return
    pid=$(pidof weichentest)
    for signal in 13 14 17 18 21 22 23 28 29; do
        kill -"$signal" "$pid"
    done
    # All taken before SIGTERM, which the kernel would hand over before those numbered higher.
    await 5 signals_taken "$pid" || fail "the signals that end nothing were not all taken: $(grep Pnd "/proc/$pid/status")" || return
    await 5 keycode_mode || fail "after the signals that end nothing, the keyboard is no longer in keycode mode" || return
    kill -TERM "$pid"
    console_end 143 || fail "after the signals that end nothing" || return
    # SIGINT is Ctrl+Break, which waits for a key; SIGSTOP and SIGTSTP stop the program,
    # and it goes on.
    for signal in 2 19 20; do
        console_start || return
        pid=$(pidof weichentest)
        kill -"$signal" "$pid"
        if [ "$signal" = 2 ]; then
            await 5 screen_shows '*Break*' || fail "SIGINT: no *Break* on the screen" || return
        else
            await 5 program_stopped "$pid" || fail "signal $signal: the program did not stop" || return
            kill -CONT "$pid"
            await 5 keycode_mode || fail "signal $signal: going on did not take the keyboard again" || return
        fi
        kill -TERM "$pid"
        console_end 143 || fail "signal $signal" || return
    done
    # Every other signal ends the program, the keyboard given back first. SIGKILL cannot be
    # caught (the README says how to get the keyboard back); 32 and 33 are the C library's
    # own, which it lets no program handle.
    for signal in $(seq 1 64); do
        case $signal in 2 | 9 | 13 | 14 | 17 | 18 | 19 | 20 | 21 | 22 | 23 | 28 | 29 | 32 | 33) continue ;; esac
        console_start || return
        kill -"$signal" "$(pidof weichentest)"
        console_end $((128 + signal)) || fail "signal $signal" || return
        ended=$((ended + 1))
    done
    passed "$ended signals ended the program and gave tty1 back as it was; the others left it running or stopped it, and it went on"
}

# tty1 takes lines, an Enter ending them, as stty sane sets it.
reads_lines() {
    case " $(stty -F "$console" -a | tr '\n' ' ') " in
        *" -icanon "* | *" -icrnl "*) return 1 ;;
        *" icanon "*" icrnl "* | *" icrnl "*" icanon "*) return 0 ;;
    esac
    return 1
}

# After SIGKILL: a reader of tty1 in the modes a shell sets, and what the keys typed reach.
typed_line_reaches_a_reader() {
    rm -f "$console_dir/typed"
    sh -c 'stty sane; read -r line; echo "$line" >'"$console_dir/typed" <>"$console" >&0 2>&0 &
    # Typed before, the Enter would not end a line.
    await 5 reads_lines || fail "stty sane did not set tty1's modes: $(stty -F "$console")" || return
    keys type-ok || return
    await 5 test -s "$console_dir/typed" || fail "the keys typed reached no reader" || return
    [ "$(cat "$console_dir/typed")" = ok ] ||
        fail "the reader got '$(od -An -c "$console_dir/typed" | tr -s ' \n' ' ')'"
}

case_console_killed() {
    local way
    for way in kbd_mode sysrq; do
        console_start || return
        kill -KILL "$(pidof weichentest)"
        await 5 program_gone || fail "SIGKILL did not end the program" || return
        await 10 session_gone || fail "the killed program's session did not end" || return
        keycode_mode || fail "after SIGKILL the keyboard is not in keycode mode" || return
        if [ "$way" = kbd_mode ]; then
            kbd_mode -f -u -C "$console" || fail "kbd_mode -f -u failed" || return
        else
            keys sysrq-unraw || return
        fi
        await 5 sh -c '! kbd_mode -C '"$console"' | grep -q mediumraw' ||
            fail "$way did not take the keyboard out of keycode mode" || return
        typed_line_reaches_a_reader || fail "after $way" || return
    done
    passed "SIGKILL: kbd_mode -f -u -C and Alt+SysRq+R give the keyboard back, typed keys arrive"
}
