// Runs the host terminal as the program does, with a small screen of its own: draws text in
// colours, presents it, presents it again unchanged and shows how many bytes that cost,
// then waits for a key (or a break) and ends. Without a terminal it pauses for two clock
// ticks and echoes its standard input.

#include <string>

#include "console/keyboard.h"
#include "console/pc_ticks.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "host/host_terminal.h"

namespace {

void show(console::Screen& screen, int row, const std::string& text) {
    screen.locate(row, 1);
    screen.set_color(7, 0);
    screen.print_text(text, false);
}

int without_terminal(host::HostTerminal& host) {
    console::Keyboard keyboard;
    const auto connection = host.connect(keyboard);
    // Ends only by clock ticks: nothing else can reach this keyboard.
    const console::Instant end = console::pause_end(host.events()->now(), 2);
    while (host.events()->now() < end) {
        host.events()->wait(keyboard, end);
    }
    console::StandardStreams& streams = *host.streams();
    std::string echo = "no terminal; paused for 2 ticks; input console: ";
    echo += streams.input_is_console() ? "yes" : "no";
    echo += "; input: ";
    for (auto input = streams.read_input_byte(); input.kind != console::InputByte::Kind::end;
         input = streams.read_input_byte()) {
        if (input.kind == console::InputByte::Kind::byte) {
            echo += static_cast<char>(input.value);
        }
    }
    streams.write_output(echo + "\n");
    return 0;
}

}  // namespace

int run_driver() {
    host::HostTerminal host;
    if (!host.has_terminal()) {
        return without_terminal(host);
    }
    console::Keyboard keyboard;
    const auto connection = host.connect(keyboard);
    host::TerminalPresenter& presenter = *host.presenter();

    console::Screen screen;
    screen.clear_screen();
    screen.set_color(14, 1);
    screen.print_text(
        "Gr\x81\xE1"
        "e \x9A\x84\x94\x81",
        false);
    screen.set_color(0, 15);
    screen.print_text(" inverse ", false);
    screen.set_color(31, 0);
    screen.print_text("blinks", false);
    presenter.present(screen);
    const auto after_first = presenter.bytes_written();
    presenter.present(screen);
    const auto unchanged = presenter.bytes_written() - after_first;
    show(screen, 3, "unchanged present: " + std::to_string(unchanged) + " bytes");
    show(screen, 4, "waiting for a key");
    presenter.present(screen);

    std::string ending;
    for (;;) {
        if (keyboard.take_request(console::request::break_pending)) {
            ending = "break";
            break;
        }
        if (auto key = keyboard.take_key()) {
            ending = "key " + std::to_string(key->character) + " " + std::to_string(key->code);
            break;
        }
        host.events()->wait(keyboard, std::nullopt);
    }
    show(screen, 5, ending);
    screen.show_cursor_at_end();
    presenter.present(screen);
    return 0;
}

int main() {
    // An ending signal ends the program as in weichentest: by unwinding, the terminal
    // given back on the way.
    try {
        return run_driver();
    } catch (const console::ProgramEnd& end) {
        return end.exit_status;
    }
}
