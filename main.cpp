// weichentest: options, the host objects wired into console, card and program; nothing else.

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/bus_scan.h"
#include "app/card_test_program.h"
#include "card/card_bus.h"
#include "console/console.h"
#include "host/command_line.h"
#include "host/plain_command_host.h"
#include "host/ports/port_access.h"
#include "host/ports/port_trace.h"
#include "host/ports_as_operator.h"
#include "host/printer_device.h"
#include "host/scan_streams.h"
#include "host/startup_error.h"
#include "host/terminal/host_terminal.h"
#include "host/terminal/standard_streams.h"

#ifndef WEICHEN_VERSION
#define WEICHEN_VERSION "unknown"
#endif

namespace {

int report_startup_error(std::string_view message) {
    std::fprintf(stderr, "weichentest: %.*s\n", static_cast<int>(message.size()), message.data());
    return console::exit_status::startup_error;
}

// --help and --version on a standard output that takes nothing (a full disk, /dev/full)
// say so, as the standard tools do.
int write_or_report(std::string_view text) {
    if (const auto error = host::write_standard_output(text)) {
        std::fprintf(stderr, "weichentest: cannot write to standard output: %s\n", error->c_str());
        return 1;
    }
    return 0;
}

// The host's lines on stderr after the program, once the terminal is given back: the first
// on a row of its own below the program's last screen.
class ClosingLines {
  public:
    explicit ClosingLines(bool screen_ends_mid_row)
        : new_row_(screen_ends_mid_row && host::standard_error_is_terminal()) {}

    void say(const std::string& text) {
        std::fprintf(stderr, "%sweichentest: %s\n", new_row_ ? "\n" : "", text.c_str());
        new_row_ = false;
    }

  private:
    bool new_row_;
};

// The trace's last lines: a reader that lags behind is waited for, bounded, and the operator
// is told why the program has not ended yet. Whatever it does not take is reported lost.
int finish_trace(std::optional<host::PortTrace>& trace, ClosingLines& lines, int exit_status) {
    if (!trace) {
        return exit_status;
    }
    if (const auto waiting = trace->waiting_report()) {
        lines.say(*waiting);
    }
    trace->finish();
    const auto loss = trace->loss_report();
    if (!loss) {
        return exit_status;
    }
    lines.say(*loss);
    return exit_status == console::exit_status::done ? console::exit_status::trace_lost
                                                     : exit_status;
}

// The trace goes out before every wait, so that it holds what the card was sent while the
// operator looks at the screen.
void flush_trace_before_waits(console::Console& console, std::optional<host::PortTrace>& trace) {
    if (trace) {
        console.on_wait([&trace] { trace->flush(); });
    }
}

// The bus scan is a plain command-line run: no terminal taken, no signal caught.
int run_scan(const host::CommandLine& options, card::PortIo& ports, host::UniqueFd trace_file) {
    host::PlainCommandHost plain;
    std::optional<host::PortTrace> trace;
    if (trace_file) {
        trace.emplace(ports, *options.trace_path, std::move(trace_file), plain.output_waiter());
    }
    console::Console console({.streams = plain.streams(), .events = plain.events()});
    flush_trace_before_waits(console, trace);
    card::CardBus card_bus(trace ? *trace : ports, console);
    host::ScanStreams report(plain);
    app::BusScan scan(console, card_bus, report);
    const int exit_status =
        console.run([&] { scan.run(static_cast<console::Integer>(options.scan_pio_base)); });
    ClosingLines lines(false);
    if (const auto notice = host::port_access_notice(ports)) {
        lines.say(*notice);
    }
    return finish_trace(trace, lines, exit_status);
}

int run_program(const host::CommandLine& options) {
    // A device the operator names is opened with the operator's rights only, unless the
    // backend needs more.
    const std::unique_ptr<card::PortIo> ports =
        host::open_ports_as_operator(options.ports ? *options.ports : host::default_port_backend(),
                                     options.simulation, options.comedi, options.gpio);
    // Opened before the terminal is taken: a trace that cannot be written is a start-up
    // error on a terminal left alone.
    host::UniqueFd trace_file;
    if (options.trace_path) {
        trace_file = host::open_trace_file(*options.trace_path);
    }
    if (options.scan) {
        return run_scan(options, *ports, std::move(trace_file));
    }

    host::HostTerminal terminal;
    std::optional<host::PortTrace> trace;
    if (trace_file) {
        trace.emplace(*ports, *options.trace_path, std::move(trace_file), terminal.output_waiter());
    }
    host::PrinterDevice printer(options.printer_path, terminal.output_waiter());
    console::Console console({.presenter = terminal.presenter(),
                              .streams = terminal.streams(),
                              .printer = &printer,
                              .events = terminal.events()});
    flush_trace_before_waits(console, trace);
    const auto connection = terminal.connect(console.keyboard());

    card::CardBus card_bus(trace ? *trace : *ports, console);
    app::CardTestProgram program(console, card_bus, options.step_every);
    const int exit_status = console.run([&program] { program.run(); });
    // The terminal goes back to the shell first: nothing waits with it still taken.
    ClosingLines lines(terminal.has_terminal() && console.screen().state().cursor_column != 1);
    terminal.give_back();
    if (const auto notice = host::port_access_notice(*ports)) {
        lines.say(*notice);
    }
    return finish_trace(trace, lines, exit_status);
}

}  // namespace

int main(int argc, char** argv) {
    host::ensure_standard_descriptors_open();
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    host::CommandLine options;
    try {
        options = host::parse_command_line(arguments);
    } catch (const host::CommandLineError& error) {
        return report_startup_error(std::string(error.what()) +
                                    "; 'weichentest --help' lists the options");
    }
    if (options.help) {
        return write_or_report(host::help_text());
    }
    if (options.version) {
        return write_or_report("weichentest " WEICHEN_VERSION "\n");
    }
    // Every failure that reaches main ends here, with the terminal already given back:
    //   host::StartupError   before the first screen: one line that says what to do, exit 2
    //   console::ProgramEnd  an ending signal before the console ran (the console turns its
    //                        own endings and its run-time errors into an exit status)
    //   std::system_error    a port device (or the terminal) failing in the middle of a run
    //   std::exception       anything else is a fault of the program itself (a port outside
    //                        the PIO window, a second signal bridge): said in one line too,
    //                        never left to std::terminate
    try {
        return run_program(options);
    } catch (const host::StartupError& error) {
        return report_startup_error(error.what());
    } catch (const console::ProgramEnd& end) {
        // An ending signal before the console ran, e.g. while waiting for the foreground.
        return end.exit_status;
    } catch (const std::system_error& error) {
        // A port device that fails in the middle of a run: the terminal is already given
        // back by the time this is written.
        std::fprintf(stderr, "weichentest: port access failed: %s\n", error.what());
        return console::exit_status::run_time_error;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "weichentest: internal failure: %s\n", error.what());
        return console::exit_status::run_time_error;
    }
}
