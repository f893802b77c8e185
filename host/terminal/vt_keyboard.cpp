#include "host/terminal/vt_keyboard.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "host/process/unique_fd.h"
#include "host/terminal/crash_restore.h"

namespace host {

namespace {

// The device numbers of the virtual consoles /dev/tty1 … /dev/tty63.
constexpr unsigned console_major = 4;
// Serial ports share major 4 from minor 64 on (/dev/ttyS0 is 4:64), so the major alone does not
// tell a console.
constexpr unsigned last_console = 63;
// A LED value beyond the three LEDs gives them back to the lock state of the console.
constexpr unsigned leds_follow_locks = 0xFF;
// The consoles whose existence VT_GETSTATE tells: 1 … 15.
constexpr int listed_consoles = 15;

// 0 stands for "no virtual console"; it cannot clash with a real number because minor 0 is refused
// below.
int console_of(int terminal) {
    char type = 0;
    if (::ioctl(terminal, KDGKBTYPE, &type) != 0) {
        return 0;
    }
    // TIOCGDEV names the real device even when the descriptor was opened as /dev/tty: on /dev/tty3
    // it gives 4:3, hence console 3.
    unsigned int device = 0;
    if (::ioctl(terminal, TIOCGDEV, &device) != 0) {
        return 0;
    }
    const unsigned number = minor(device);
    if (major(device) != console_major || number < 1 || number > last_console) {
        return 0;
    }
    return static_cast<int>(number);
}

// The keymap as the console holds it; in Unicode mode the kernel shows its characters too.
terminal::ConsoleKeymap read_keymap(int terminal) {
    terminal::ConsoleKeymap keymap;
    for (unsigned table = 0; table < terminal::keysym::tables; ++table) {
        // Key 0 probes the table: the kernel answers K_NOSUCHMAP there for a table that is not
        // allocated, and such a table is left out of the keymap.
        kbentry entry{static_cast<unsigned char>(table), 0, 0};
        if (::ioctl(terminal, KDGKBENT, &entry) != 0 || entry.kb_value == K_NOSUCHMAP) {
            continue;
        }
        terminal::ConsoleKeymap::Table values{};
        for (unsigned key = 0; key < terminal::keysym::key_codes; ++key) {
            entry = kbentry{static_cast<unsigned char>(table), static_cast<unsigned char>(key), 0};
            values[key] = ::ioctl(terminal, KDGKBENT, &entry) == 0 ? entry.kb_value
                                                                   : terminal::keysym::no_entry;
        }
        keymap.set_table(table, values);
    }
    auto accents = std::make_unique<kbdiacrsuc>();
    if (::ioctl(terminal, KDGKBDIACRUC, accents.get()) == 0) {
        for (unsigned i = 0; i < accents->kb_cnt && i < std::size(accents->kbdiacruc); ++i) {
            const kbdiacruc& accent = accents->kbdiacruc[i];
            keymap.add_accent({accent.diacr, accent.base, accent.result});
        }
    }
    return keymap;
}

unsigned leds_of(const terminal::KeyboardLocks& locks) {
    return (locks.scroll_lock ? LED_SCR : 0U) | (locks.num_lock ? LED_NUM : 0U) |
           (locks.caps_lock ? LED_CAP : 0U);
}

terminal::KeyboardLocks locks_of(unsigned flags) {
    return {(flags & K_SCROLLLOCK) != 0, (flags & K_NUMLOCK) != 0, (flags & K_CAPSLOCK) != 0};
}

// What waits on the terminal, to its end (the terminal does not block).
void read_characters(int terminal, std::string& into) {
    std::array<char, 256> bytes{};
    for (;;) {
        const ssize_t got = ::read(terminal, bytes.data(), bytes.size());
        if (got > 0) {
            into.append(bytes.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            // An empty terminal ends the loop either with EAGAIN or, when VMIN is 0, with a plain
            // 0; an interrupted read is tried again.
            return;
        }
    }
}

}  // namespace

bool VtKeyboard::on_console(int terminal) {
    return console_of(terminal) != 0;
}

std::unique_ptr<VtKeyboard> VtKeyboard::take(int terminal, std::string& typed_ahead) {
    const int console = console_of(terminal);
    if (console == 0) {
        return nullptr;
    }
    int mode = 0;
    if (::ioctl(terminal, KDGKBMODE, &mode) != 0 || (mode != K_XLATE && mode != K_UNICODE)) {
        return nullptr;  // another program has the keyboard already
    }
    char leds = 0;
    char flags = 0;
    if (::ioctl(terminal, KDGETLED, &leds) != 0 || ::ioctl(terminal, KDGKBLED, &flags) != 0) {
        return nullptr;
    }
    terminal::ConsoleKeymap keymap = read_keymap(terminal);
    // Keycode mode throws away what waits on the terminal: it is read last, after the
    // keymap, which takes a while (keys typed meanwhile came as characters too).
    read_characters(terminal, typed_ahead);
    // Up to here the console's settings are untouched, so the earlier returns have nothing to
    // undo. When the mode is refused, the characters already read stay in typed_ahead for the
    // caller.
    if (::ioctl(terminal, KDSKBMODE, K_MEDIUMRAW) != 0) {
        return nullptr;
    }
    auto keyboard = std::make_unique<VtKeyboard>(
        Taken{}, terminal, console, mode, static_cast<unsigned char>(leds),
        static_cast<unsigned char>(flags), std::move(keymap));
    // The saved state is registered before show_locks() overrides the LEDs.
    keyboard->arm_crash_restore();
    keyboard->show_locks();
    return keyboard;
}

VtKeyboard::VtKeyboard(Taken /*only take() makes one*/, int terminal, int console, int mode,
                       unsigned leds, unsigned lock_flags, terminal::ConsoleKeymap keymap)
    : terminal_(terminal),
      console_(console),
      saved_mode_(mode),
      saved_leds_(leds),
      saved_lock_flags_(lock_flags),
      translator_(std::move(keymap), locks_of(lock_flags)) {}

VtKeyboard::~VtKeyboard() {
    give_back();
}

void VtKeyboard::arm_crash_restore() const {
    // LEDs that showed the locks follow them again; LEDs set by hand are set again.
    const bool leds_showed_locks =
        saved_leds_ == (saved_lock_flags_ & (LED_SCR | LED_NUM | LED_CAP));
    CrashRestore::arm_keyboard(terminal_, saved_mode_,
                               leds_showed_locks ? leds_follow_locks : saved_leds_);
}

void VtKeyboard::take_again(std::string& typed_ahead) {
    if (taken_) {
        return;
    }
    // Keycode mode throws away what waits on the terminal.
    read_characters(terminal_, typed_ahead);
    if (::ioctl(terminal_, KDSKBMODE, K_MEDIUMRAW) != 0) {
        return;
    }
    taken_ = true;
    translator_.forget_held_keys();
    arm_crash_restore();
    show_locks();
}

void VtKeyboard::give_back() {
    if (!taken_) {
        return;
    }
    // Cleared first, so the destructor after an explicit call returns at the check above, and
    // show_locks() leaves the LEDs alone until the next take.
    taken_ = false;
    CrashRestore::disarm_keyboard();
    const bool leds_showed_locks =
        saved_leds_ == (saved_lock_flags_ & (LED_SCR | LED_NUM | LED_CAP));
    ::ioctl(terminal_, KDSETLED, leds_showed_locks ? leds_follow_locks : saved_leds_);
    ::ioctl(terminal_, KDSKBMODE, saved_mode_);
    // Key codes not read by now would reach the shell as characters.
    ::tcflush(terminal_, TCIFLUSH);
}

void VtKeyboard::show_locks() {
    if (taken_) {
        ::ioctl(terminal_, KDSETLED, leds_of(translator_.locks()));
    }
}

bool VtKeyboard::shown() const {
    vt_stat state{};
    return ::ioctl(terminal_, VT_GETSTATE, &state) == 0 && state.v_active == console_;
}

void VtKeyboard::switch_console(const terminal::ConsoleSwitch& to) {
    vt_stat state{};
    if (::ioctl(terminal_, VT_GETSTATE, &state) != 0) {
        return;
    }
    int target = to.number;
    if (to.to != terminal::ConsoleSwitch::To::number) {
        // The nearest console that exists that way round, as the console itself goes.
        const int step = to.to == terminal::ConsoleSwitch::To::next ? 1 : -1;
        // Walks the ring of consoles 1 to 15, counted from 0 for the modulo. Adding
        // listed_consoles keeps a backward step from going negative: from console 1 with step -1,
        // distance 1 gives -1, then 14, then console 15. When no other console exists, target
        // stays to.number.
        for (int distance = 1; distance < listed_consoles; ++distance) {
            const int candidate =
                ((state.v_active - 1 + step * distance) % listed_consoles + listed_consoles) %
                    listed_consoles +
                1;
            if ((state.v_state & (1U << candidate)) != 0) {
                target = candidate;
                break;
            }
        }
    }
    // A switch to the active console, or one the kernel refuses, leaves left_ and the held keys as
    // they are.
    if (target == state.v_active || ::ioctl(terminal_, VT_ACTIVATE, target) != 0) {
        return;
    }
    left_ = true;
    // The keys that asked for the switch may be released on the other console, where this program
    // does not see them go up.
    translator_.forget_held_keys();
}

bool VtKeyboard::returned() {
    if (!left_ || !shown()) {
        return false;
    }
    left_ = false;
    translator_.forget_held_keys();
    return true;
}

std::optional<VtKeyboard::Contents> VtKeyboard::read_contents() const {
    if (contents_unreadable_) {
        return std::nullopt;
    }
    const std::string path = "/dev/vcsu" + std::to_string(console_);
    const UniqueFd contents{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (!contents) {
        contents_unreadable_ = true;  // not the program's to read: it does not try again
        return std::nullopt;
    }
    winsize window{};
    // Unlike a failed open, this is not remembered: the next call tries again.
    if (::ioctl(terminal_, TIOCGWINSZ, &window) != 0 || window.ws_col == 0) {
        return std::nullopt;
    }
    Contents read;
    read.columns = window.ws_col;
    read.rows = window.ws_row;
    read.cells.resize(static_cast<std::size_t>(read.columns) * static_cast<std::size_t>(read.rows));
    // The device gives four bytes per character and no attributes: 80 by 25 makes 2000 cells and
    // 8000 bytes.
    const std::size_t wanted = read.cells.size() * sizeof(char32_t);
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(read.cells.data());
    while (got < wanted) {
        const ssize_t n = ::read(contents.get(), bytes + got, wanted - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // An early end, as when the console shrank after its size was asked, yields nothing rather
        // than a partly filled screen.
        if (n <= 0) {
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    return read;
}

}  // namespace host
