#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/bus_scan.h"
#include "card/pio_window.h"
#include "cli/option_reader.h"
#include "cli/port_settings.h"
#include "console/host_interfaces.h"
#include "sim/sim_settings.h"

namespace cli {

struct CommandLine {
    std::optional<PortBackend> ports;  // none given: the system's default
    sim::SimSettings simulation;
    ComediSettings comedi;
    GpioSettings gpio;
    std::optional<std::string> trace_path;
    std::optional<std::string> waveform_path;  // --waveform: the card bus as a VCD file
    std::string printer_path = "/dev/lp0";
    bool scan = false;                               // --scan: the bus scan, not the test
    int scan_pio_base = app::scan_default_pio_base;  // --pio-base, for the scan
    std::optional<console::Instant> step_every;      // --step-every: hands-free stepping
    bool help = false;
    bool version = false;
};

// The options as the GNU tools take them (OptionReader); a command line the program cannot
// run with is a CommandLineError that says what is wrong.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// Every option the command line takes, in the order --help lists them.
std::span<const OptionSyntax> options_taken();

// The --help text: what the program does, its options, keys and exit statuses.
std::string help_text();

}  // namespace cli
