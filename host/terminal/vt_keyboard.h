#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "terminal/keycode_translator.h"

namespace host {

// The keyboard of a Linux virtual console that the program runs on: taken in keycode mode,
// so that every key arrives going down and up, and read through the console's own keymap
// (read once at the start, with its accent table); the lock keys' LEDs follow the program's
// lock state. Given back — keyboard mode and LEDs as they were — by give_back(), the
// destructor, and the crash restore.
class VtKeyboard {
  public:
    // nullptr when `terminal` is no virtual console, or the kernel refuses keycode mode
    // (the program is not its owner): the keys then come as characters. The characters
    // typed before are appended to `typed_ahead`, read at the last moment before the
    // keyboard speaks in key codes.
    static std::unique_ptr<VtKeyboard> take(int terminal, std::string& typed_ahead);
    // Whether `terminal` is a virtual console.
    static bool on_console(int terminal);
    ~VtKeyboard();
    VtKeyboard(const VtKeyboard&) = delete;
    VtKeyboard& operator=(const VtKeyboard&) = delete;

    terminal::KeycodeTranslator& translator() { return translator_; }
    // The console's number (N of /dev/ttyN).
    int console_number() const { return console_; }

    // Keycode mode and the program's LEDs again, after a stop. The characters typed while
    // the keyboard was given back, not read by the shell, are appended to `typed_ahead`
    // first, as at the start.
    void take_again(std::string& typed_ahead);
    // Keyboard mode and LEDs as they were. Only the first call after a take acts.
    void give_back();

    // The LEDs show the translator's lock state.
    void show_locks();
    // Does what the keymap binds to a key: goes to another console.
    void switch_console(const terminal::ConsoleSwitch& to);
    // Whether the console is shown again after it was left: then its screen wants a repaint,
    // and the keys held when it was left count as up. Asks the kernel only after a switch.
    bool returned();
    // The characters the console shows now, row by row (from /dev/vcsuN), with its width;
    // nothing where they cannot be read.
    struct Contents {
        std::vector<char32_t> cells;
        int columns = 0;
        int rows = 0;
    };
    std::optional<Contents> read_contents() const;

  private:
    struct Taken {};  // only take() makes one

  public:
    VtKeyboard(Taken /*taken*/, int terminal, int console, int mode, unsigned leds,
               unsigned lock_flags, terminal::ConsoleKeymap keymap);

  private:
    void arm_crash_restore() const;
    bool shown() const;

    int terminal_;
    int console_;
    int saved_mode_;
    unsigned saved_leds_;
    unsigned saved_lock_flags_;
    terminal::KeycodeTranslator translator_;
    bool taken_ = true;
    bool left_ = false;  // switched away, not yet seen back
    mutable bool contents_unreadable_ = false;
};

}  // namespace host
