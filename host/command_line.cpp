#include "host/command_line.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace host {

namespace {

// An argument as a refusal quotes it: a control character (a line feed, an escape sequence
// for the terminal) is written as \xNN, so the message stays one line of plain text.
std::string shown(std::string_view argument) {
    std::string text;
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02X", byte);
            text += escaped.data();
        } else {
            text += c;
        }
    }
    return text;
}

int parse_number(std::string_view option, std::string_view value, sim::SettingRange range) {
    int number = 0;
    const char* end = value.data() + value.size();
    auto [stop, error] = std::from_chars(value.data(), end, number);
    if (value.empty() || error != std::errc{} || stop != end || number < range.lowest ||
        number > range.highest) {
        throw CommandLineError(std::string(option) + " needs a whole number from " +
                               std::to_string(range.lowest) + " to " +
                               std::to_string(range.highest) + ", not '" + shown(value) + "'");
    }
    return number;
}

PortBackend parse_port_backend(std::string_view value) {
    if (auto backend = port_backend_named(value)) {
        return *backend;
    }
    throw CommandLineError("--io takes direct, devport, comedi or sim, not '" + shown(value) + "'");
}

std::string_view non_empty(std::string_view option, std::string_view value) {
    if (value.empty()) {
        throw CommandLineError(std::string(option) + " needs a file name");
    }
    return value;
}

}  // namespace

// One flat branch per option: the list reads as the table of options it is.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
CommandLine parse_command_line(std::span<const std::string_view> arguments) {
    CommandLine line;
    bool simulation_option_given = false;
    bool comedi_option_given = false;
    for (std::string_view argument : arguments) {
        const auto equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const bool has_value = equals != std::string_view::npos;
        const std::string_view value = has_value ? argument.substr(equals + 1) : "";
        auto require_value = [&] {
            if (!has_value) {
                throw CommandLineError(std::string(name) + " needs a value: " + std::string(name) +
                                       "=...");
            }
        };
        auto refuse_value = [&] {
            if (has_value) {
                throw CommandLineError(std::string(name) + " takes no value");
            }
        };
        if (name == "--help" || name == "-h") {
            refuse_value();
            line.help = true;
        } else if (name == "--version") {
            refuse_value();
            line.version = true;
        } else if (name == "--simulate") {
            refuse_value();
            line.ports = PortBackend::sim;
        } else if (name == "--io") {
            require_value();
            line.ports = parse_port_backend(value);
        } else if (name == "--sim-pio-base") {
            require_value();
            line.simulation.pio_base = parse_number(name, value, sim::pio_base_range);
            simulation_option_given = true;
        } else if (name == "--sim-card-address") {
            require_value();
            line.simulation.card_address = parse_number(name, value, sim::card_address_range);
            simulation_option_given = true;
        } else if (name == "--sim-ack-after") {
            require_value();
            line.simulation.ack_after = parse_number(name, value, sim::ack_after_range);
            simulation_option_given = true;
        } else if (name == "--comedi-device") {
            require_value();
            line.comedi.device = std::string(non_empty(name, value));
            comedi_option_given = true;
        } else if (name == "--comedi-subdevice") {
            require_value();
            line.comedi.subdevice = parse_number(name, value, comedi_subdevice_range);
            comedi_option_given = true;
        } else if (name == "--comedi-pio-base") {
            require_value();
            line.comedi.pio_base = parse_number(name, value, comedi_pio_base_range);
            comedi_option_given = true;
        } else if (name == "--trace") {
            require_value();
            line.trace_path = std::string(non_empty(name, value));
        } else if (name == "--printer") {
            require_value();
            line.printer_path = std::string(non_empty(name, value));
        } else {
            throw CommandLineError("unknown option '" + shown(argument) + "'");
        }
    }
    const bool runs = !line.help && !line.version;
    if (simulation_option_given && line.ports != PortBackend::sim && runs) {
        throw CommandLineError("the --sim-... options need --simulate (or --io=sim)");
    }
    if (comedi_option_given && line.ports != PortBackend::comedi && runs) {
        throw CommandLineError("the --comedi-... options need --io=comedi");
    }
    return line;
}

}  // namespace host
