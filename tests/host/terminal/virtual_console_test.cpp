// The program's input on a real Linux virtual console, which it reads in keycode mode: what
// was typed as characters before the keyboard spoke in key codes reaches the keyboard.
// Keycode mode throws away what waits on the console, so the program reads it first and
// holds it; no poll of the console sees it then, so the program's next look at its input
// must take it in, whatever asked for that look.
//
// The tests need root and a console no one uses, named by WEICHENTEST_SPARE_CONSOLE (the
// virtual machine's host-tests case gives one); they would take a real console's keyboard.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "host/process/monotonic_clock.h"
#include "host/process/signal_bridge.h"
#include "host/process/unique_fd.h"
#include "host/terminal/event_loop.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_session.h"
#include "host/terminal/vt_keyboard.h"

namespace {

struct VirtualConsole : ::testing::Test {
    host::UniqueFd tty;

    void SetUp() override {
        const char* path = std::getenv("WEICHENTEST_SPARE_CONSOLE");
        if (path == nullptr || *path == 0 || ::geteuid() != 0) {
            GTEST_SKIP() << "needs root and a spare virtual console (WEICHENTEST_SPARE_CONSOLE)";
        }
        tty = host::UniqueFd{::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC)};
        ASSERT_TRUE(tty) << path;
        ASSERT_TRUE(host::VtKeyboard::on_console(tty.get())) << path << " is no console";
    }

    // As if typed on the console's keyboard while it gives characters: through its line
    // discipline, which turns Enter into a line feed.
    void type(std::string_view characters) const {
        for (const char character : characters) {
            ASSERT_EQ(::ioctl(tty.get(), TIOCSTI, &character), 0);
        }
    }

    static std::vector<console::PcKey> keys_of(console::Keyboard& keyboard) {
        std::vector<console::PcKey> keys;
        while (const auto key = keyboard.take_key()) {
            keys.push_back(*key);
        }
        return keys;
    }
};

const std::vector<console::PcKey> keys_of_52_enter_8 = {{'5', 0}, {'2', 0}, {13, 0}, {'8', 0}};

// Everything the program's host has on the console, the keyboard connected as in main; no
// screen, so that no frame timer runs.
struct ProgramOnConsole {
    host::SignalBridge signals;
    host::TerminalSession session;
    host::TerminalInput input{session, host::monotonic_now()};
    host::EventLoop loop{signals, &session, nullptr, &input};
    console::Keyboard keyboard;

    explicit ProgramOnConsole(int tty)
        : session(host::UniqueFd{::fcntl(tty, F_DUPFD_CLOEXEC, 0)}, terminal::xterm_cursor_codes,
                  &signals) {
        signals.connect(&keyboard.request_word());
    }
    ~ProgramOnConsole() { signals.connect(nullptr); }
    ProgramOnConsole(const ProgramOnConsole&) = delete;
    ProgramOnConsole& operator=(const ProgramOnConsole&) = delete;

    // The frame timer has asked for the screen, and the break check collects for it (as the
    // first wait does first): only the frame is due, no signal has come.
    console::Collected collect_for_a_frame() {
        keyboard.record(host::request::frame_due);
        return loop.collect(keyboard);
    }
};

// A start slower than a frame: the frame timer asks for the screen before the first wait.
TEST_F(VirtualConsole, KeysTypedBeforeTheStartAreTakenInWhenOnlyTheFrameIsDue) {
    type("52\r8");
    ProgramOnConsole program(tty.get());
    ASSERT_NE(program.session.vt_keyboard(), nullptr) << "keycode mode refused";
    EXPECT_EQ(program.collect_for_a_frame(), console::Collected::present_due);
    EXPECT_EQ(keys_of(program.keyboard), keys_of_52_enter_8);
}

// Stopped, the program gives the keyboard back; keys typed then that no shell read are the
// program's when it goes on, and keycode mode would throw them away.
TEST_F(VirtualConsole, KeysTypedWhileStoppedReachTheProgramWhenItGoesOn) {
    ProgramOnConsole program(tty.get());
    ASSERT_NE(program.session.vt_keyboard(), nullptr) << "keycode mode refused";
    program.session.suspend();
    type("52\r8");
    program.session.resume();
    program.collect_for_a_frame();
    EXPECT_EQ(keys_of(program.keyboard), keys_of_52_enter_8);
}

}  // namespace
