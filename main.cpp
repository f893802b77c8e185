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
#include "host/host_terminal.h"
#include "host/plain_command_host.h"
#include "host/port_access.h"
#include "host/port_trace.h"
#include "host/printer_device.h"
#include "host/privileges.h"
#include "host/scan_streams.h"
#include "host/standard_streams.h"
#include "host/startup_error.h"

#ifndef WEICHEN_VERSION
#define WEICHEN_VERSION "unknown"
#endif

namespace {

int report_startup_error(std::string_view message) {
    std::fprintf(stderr, "weichentest: %.*s\n", static_cast<int>(message.size()), message.data());
    return console::exit_status::startup_error;
}

// The ports and files the program holds, acquired in this order: port access while the
// privileges last, then the operator's own files once they are given up.
struct HeldPorts {
    std::unique_ptr<card::PortIo> ports;
    std::optional<host::PortTrace> trace;

    card::PortIo& io() { return trace ? static_cast<card::PortIo&>(*trace) : *ports; }
    void flush_trace() {
        if (trace) {
            trace->flush();
        }
    }
};

// The bus scan is a plain command-line run: no terminal taken, no signal caught.
int run_scan(const host::CommandLine& options, HeldPorts& held) {
    host::PlainCommandHost plain;
    console::Console console({.streams = &plain, .events = &plain, .clock = &plain});
    console.on_wait([&held] { held.flush_trace(); });
    card::CardBus card_bus(held.io(), console);
    host::ScanStreams report;
    app::BusScan scan(console, card_bus, report);
    return console.run([&] { scan.run(static_cast<console::Integer>(options.scan_pio_base)); });
}

int run_program(const host::CommandLine& options) {
    HeldPorts held;
    const host::PortBackend backend = options.ports.value_or(host::default_port_backend());
    // A device the operator names is opened with the operator's rights only, unless the
    // backend needs more.
    const bool privileged = host::port_access_needs_privileges(backend);
    if (!privileged) {
        host::drop_privileges();
    }
    held.ports = host::open_port_access(backend, options.simulation, options.comedi);
    if (privileged) {
        host::drop_privileges();
    }
    if (options.trace_path) {
        held.trace.emplace(*held.ports, *options.trace_path);
    }
    if (options.scan) {
        return run_scan(options, held);
    }
    host::PrinterDevice printer(options.printer_path);

    host::HostTerminal terminal;
    console::Console console({.presenter = terminal.presenter(),
                              .streams = terminal.streams(),
                              .printer = &printer,
                              .events = terminal.events(),
                              .clock = terminal.clock()});
    console.on_wait([&held] { held.flush_trace(); });
    const auto connection = terminal.connect(console.keyboard());

    card::CardBus card_bus(held.io(), console);
    app::CardTestProgram program(console, card_bus, options.step_every);
    // The trace writes each line as it is made; every ending runs the wait hooks, which
    // check that the file took them all.
    return console.run([&program] { program.run(); });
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
        std::fputs(host::help_text().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("weichentest " WEICHEN_VERSION);
        return 0;
    }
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
    }
}
