#pragma once

#include <termios.h>

#include <string_view>

namespace host {

// When the program dies of a fault or a signal it does not handle (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGUSR1 and the other signals whose default ends the process, every
// real-time signal among them), the terminal is given back first — its modes as they were,
// the bytes that undo the program's look, and a virtual console's keyboard mode and LEDs —
// by async-signal-safe calls only; then the process dies of the same signal, so that a core
// dump and the usual status still happen. One object at a time installs the handlers.
class CrashRestore {
  public:
    CrashRestore();
    ~CrashRestore();
    CrashRestore(const CrashRestore&) = delete;
    CrashRestore& operator=(const CrashRestore&) = delete;

    // What to give back from now on: the terminal, its modes before the program, the
    // restore bytes (at most max_bytes).
    static constexpr std::size_t max_bytes = 128;
    static void arm(int terminal, const termios& modes, std::string_view bytes);
    // The terminal has been given back the ordinary way.
    static void disarm();
    // A virtual console's keyboard taken in keycode mode: its mode and LED value before.
    static void arm_keyboard(int terminal, int mode, unsigned leds);
    static void disarm_keyboard();
};

}  // namespace host
