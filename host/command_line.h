#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/comedi_settings.h"
#include "host/port_access.h"
#include "sim/simulated_pio.h"

namespace host {

struct CommandLine {
    std::optional<PortBackend> ports;  // none given: the system's default
    sim::SimSettings simulation;
    ComediSettings comedi;
    std::optional<std::string> trace_path;
    std::string printer_path = "/dev/lp0";
    bool help = false;
    bool version = false;
};

// A command line the program cannot run with; the message says what is wrong.
class CommandLineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

CommandLine parse_command_line(std::span<const std::string_view> arguments);

// The --help text: what the program does, its options, keys and exit statuses.
std::string help_text();

}  // namespace host
