// The command line with any arguments: it is taken or refused, nothing else happens. A
// refusal is one line of text that says what is wrong. What it takes lies within the
// options' ranges, and the options written out again from it mean the same: as
// --name=value, as --name value, and with each name shortened as far as it stays its own.
//
// Input: the arguments, separated by NUL bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/bus_scan.h"
#include "app/hands_free_stepping.h"
#include "cli/command_line.h"
#include "cli/port_settings.h"
#include "fuzz_check.h"
#include "sim/sim_settings.h"
#include "support/plain_text.h"

namespace {

// Cuts the raw bytes into arguments and parses them once; a thrown CommandLineError goes to
// check_refusal, a parsed result to check_taken. The latter first checks ranges and which settings
// may stand together, then has written_out turn the result back into options and parses those in
// three spellings, each compared field by field with the first result. A failed check ends in
// fuzz::fail, which aborts, so a normal return means that every check made for this input held.
constexpr std::size_t most_arguments = 24;

// The views point into the input, which must outlive them. Two NULs in a row give an empty
// argument, but a NUL at the very end adds none: "a\0\0b\0" becomes "a", "" and "b". Bytes after
// the 24th argument are ignored.
std::vector<std::string_view> arguments_of(std::string_view input) {
    std::vector<std::string_view> arguments;
    while (!input.empty() && arguments.size() < most_arguments) {
        // Without another NUL, find returns npos, and the minimum turns it into the rest of the
        // input.
        const std::size_t end = std::min(input.find('\0'), input.size());
        arguments.push_back(input.substr(0, end));
        // Skips the NUL as well. For the last argument end + 1 is one past the input, and
        // remove_prefix must not be given more than the size.
        input.remove_prefix(std::min(end + 1, input.size()));
    }
    return arguments;
}

// The fields are listed by hand: one added to CommandLine or its settings goes uncompared until it
// is added here, and to written_out so that it survives the round trip.
bool same_meaning(const cli::CommandLine& a, const cli::CommandLine& b) {
    return a.ports == b.ports && a.simulation.pio_base == b.simulation.pio_base &&
           a.simulation.card_address == b.simulation.card_address &&
           a.simulation.ack_after == b.simulation.ack_after && a.trace_path == b.trace_path &&
           a.waveform_path == b.waveform_path && a.comedi.device == b.comedi.device &&
           a.comedi.subdevice == b.comedi.subdevice && a.comedi.pio_base == b.comedi.pio_base &&
           a.gpio.chip == b.gpio.chip && a.gpio.lines == b.gpio.lines &&
           a.gpio.pio_base == b.gpio.pio_base && a.printer_path == b.printer_path &&
           a.scan == b.scan && a.scan_pio_base == b.scan_pio_base && a.step_every == b.step_every &&
           a.help == b.help && a.version == b.version;
}

// A value given explicitly but equal to the default counts as unchanged, since the parsed line
// does not show the difference. The subdevice is optional, so its mere presence is a change.
bool comedi_changed(const cli::CommandLine& line) {
    const cli::ComediSettings defaults;
    return line.comedi.device != defaults.device || line.comedi.subdevice.has_value() ||
           line.comedi.pio_base != defaults.pio_base;
}

bool gpio_changed(const cli::CommandLine& line) {
    const cli::GpioSettings defaults;
    return line.gpio.chip != defaults.chip || !line.gpio.lines.empty() ||
           line.gpio.pio_base != defaults.pio_base;
}

std::string_view backend_name(cli::PortBackend backend) {
    switch (backend) {
        case cli::PortBackend::direct:
            return "direct";
        case cli::PortBackend::devport:
            return "devport";
        case cli::PortBackend::comedi:
            return "comedi";
        case cli::PortBackend::gpio:
            return "gpio";
        case cli::PortBackend::sim:
            return "sim";
    }
    // Reached only by a value outside the cases above. As fail never returns, the function needs
    // no return here.
    fuzz::fail("a port backend without a name");
}

// Seconds with all nine places of the nanoseconds: 0.500000000.
std::string decimal_seconds(console::Instant interval) {
    // Whole-number arithmetic keeps every nanosecond, so the interval reads back exactly:
    // 1500000000 gives 1.500000000. The count must not be negative, because the remainder would
    // then put a minus sign after the point.
    const long long nanoseconds = interval.count();
    // The largest 64-bit count gives 10 digits, the point and 9 digits, which with the closing NUL
    // is 21 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%09lld", nanoseconds / 1'000'000'000,
                  nanoseconds % 1'000'000'000);
    return text;
}

// The options that say what the parsed command line says, one of each, as --name=value.
// --help and --version come last: the reading stops at them.
std::vector<std::string> written_out(const cli::CommandLine& line) {
    std::vector<std::string> options;
    if (line.ports) {
        options.push_back("--io=" + std::string(backend_name(*line.ports)));
    }
    const sim::SimSettings defaults;
    // For the simulation these are written even at their defaults, so the defaults have to parse
    // too. For another backend they appear only when changed, which check_taken permits only with
    // --help or --version.
    if (line.ports == cli::PortBackend::sim || line.simulation.pio_base != defaults.pio_base ||
        line.simulation.card_address != defaults.card_address ||
        line.simulation.ack_after != defaults.ack_after) {
        options.push_back("--sim-pio-base=" + std::to_string(line.simulation.pio_base));
        options.push_back("--sim-card-address=" + std::to_string(line.simulation.card_address));
        options.push_back("--sim-ack-after=" + std::to_string(line.simulation.ack_after));
    }
    if (line.ports == cli::PortBackend::comedi || comedi_changed(line)) {
        options.push_back("--comedi-device=" + line.comedi.device);
        if (line.comedi.subdevice) {
            options.push_back("--comedi-subdevice=" + std::to_string(*line.comedi.subdevice));
        }
        options.push_back("--comedi-pio-base=" + std::to_string(line.comedi.pio_base));
    }
    if (line.ports == cli::PortBackend::gpio || gpio_changed(line)) {
        options.push_back("--gpio-chip=" + line.gpio.chip);
        // The list can be empty for the gpio backend too, when --help or --version was given; the
        // option is then left out.
        if (!line.gpio.lines.empty()) {
            std::string lines;
            for (const std::string& item : line.gpio.lines) {
                // The comma goes before each item but the first: "a" and "b" give "a,b". This
                // reads back as the same items only because check_taken has already ruled out
                // commas inside them.
                lines += (lines.empty() ? "" : ",") + item;
            }
            options.push_back("--gpio-lines=" + lines);
        }
        options.push_back("--gpio-pio-base=" + std::to_string(line.gpio.pio_base));
    }
    if (line.scan) {
        options.emplace_back("--scan");
    }
    if (line.scan || line.scan_pio_base != app::scan_default_pio_base) {
        options.push_back("--pio-base=" + std::to_string(line.scan_pio_base));
    }
    if (line.step_every) {
        options.push_back("--step-every=" + decimal_seconds(*line.step_every));
    }
    if (line.trace_path) {
        options.push_back("--trace=" + *line.trace_path);
    }
    if (line.waveform_path) {
        options.push_back("--waveform=" + *line.waveform_path);
    }
    options.push_back("--printer=" + line.printer_path);
    if (line.help) {
        options.emplace_back("--help");
    }
    if (line.version) {
        options.emplace_back("--version");
    }
    return options;
}

// The shortest beginning of an option's name that no other option's name begins with.
std::string shortest_name(std::string_view name) {
    const std::span<const cli::OptionSyntax> options = cli::options_taken();
    // Starts at the two dashes and one letter. Among the names written out above, "--sim-pio-base"
    // shares "--sim-" with two others, so "--sim-p" is its first own beginning.
    for (std::size_t length = 3; length < name.size(); ++length) {
        const std::string_view beginning = name.substr(0, length);
        const bool own = std::none_of(options.begin(), options.end(), [&](const auto& other) {
            const std::string other_name = "--" + std::string(other.name);
            // The option itself is left out of the comparison, as its name starts with each of its
            // own beginnings.
            return other_name != name && other_name.starts_with(beginning);
        });
        if (own) {
            return std::string(beginning);
        }
    }
    // The full name is needed when another name begins with it or when only its last character
    // sets it apart.
    return std::string(name);
}

// The same options with each value as the next word, the names shortened or not.
std::vector<std::string> values_as_next_words(const std::vector<std::string>& options,
                                              bool shortened) {
    std::vector<std::string> words;
    for (const std::string& option : options) {
        // Only the first equals sign separates: "--trace=a=b" becomes "--trace" and "a=b". Without
        // one, as in "--scan", substr takes the whole option and no value word follows.
        const std::size_t equals = option.find('=');
        const std::string name = option.substr(0, equals);
        words.push_back(shortened ? shortest_name(name) : name);
        if (equals != std::string::npos) {
            words.push_back(option.substr(equals + 1));
        }
    }
    return words;
}

void require_same_meaning(const std::vector<std::string>& options, const cli::CommandLine& line,
                          const char* form) {
    // The views refer to the caller's strings; a temporary list passed in lives until this call
    // has returned.
    const std::vector<std::string_view> again(options.begin(), options.end());
    try {
        fuzz::require(same_meaning(cli::parse_command_line(again), line), form);
    } catch (const cli::CommandLineError& error) {
        // A refusal is a failure here, unlike for the fuzzer's own arguments, because these
        // options come from a line that was already taken.
        fuzz::fail(std::string(form) + ", refused: " + error.what());
    }
}

// The range checks come before the round trip because written_out relies on some of them. Several
// rules about which settings belong to which backend are waived when --help or --version was
// given.
void check_taken(const cli::CommandLine& line) {
    fuzz::require(!sim::settings_problem(line.simulation).has_value(),
                  "the simulation settings lie within their ranges");
    const sim::SimSettings defaults;
    const bool simulation_changed = line.simulation.pio_base != defaults.pio_base ||
                                    line.simulation.card_address != defaults.card_address ||
                                    line.simulation.ack_after != defaults.ack_after;
    fuzz::require(
        !simulation_changed || line.ports == cli::PortBackend::sim || line.help || line.version,
        "simulation settings are taken only for the simulation");
    // Both ends belong to the range.
    const auto within = [](int value, console::NumberRange range) {
        return value >= range.lowest && value <= range.highest;
    };
    fuzz::require(
        within(line.comedi.pio_base, card::pio_window::base_range) &&
            (!line.comedi.subdevice || within(*line.comedi.subdevice, cli::comedi_subdevice_range)),
        "the comedi settings lie within their ranges");
    fuzz::require(!comedi_changed(line) || line.ports == cli::PortBackend::comedi || line.help ||
                      line.version,
                  "comedi settings are taken only for the comedi way");
    fuzz::require(
        !gpio_changed(line) || line.ports == cli::PortBackend::gpio || line.help || line.version,
        "gpio settings are taken only for the gpio way");
    fuzz::require(within(line.gpio.pio_base, card::pio_window::base_range),
                  "the gpio way's PIO base lies within the window");
    fuzz::require(line.gpio.lines.empty() || line.gpio.lines.size() == 21,
                  "the GPIO lines are none or the card bus's 21");
    for (const std::string& item : line.gpio.lines) {
        // The comma separates items in --gpio-lines, so an item "a,b" would read back as two.
        fuzz::require(!item.empty() && item.find(',') == std::string::npos,
                      "each GPIO line is a non-empty item without a comma");
    }
    fuzz::require(line.ports != cli::PortBackend::gpio || !line.gpio.lines.empty() || line.help ||
                      line.version,
                  "the GPIO way is taken only with its lines");
    fuzz::require(within(line.scan_pio_base, card::pio_window::base_range),
                  "the scan's PIO base lies within the window");
    // A --pio-base equal to the default cannot be told from one not given, so only a differing
    // value is checked.
    fuzz::require(
        line.scan || line.scan_pio_base == app::scan_default_pio_base || line.help || line.version,
        "a PIO base is taken only for the scan");
    fuzz::require(!line.step_every || (*line.step_every >= app::shortest_step_interval &&
                                       *line.step_every <= app::longest_step_interval),
                  "the step interval lies within its range");
    fuzz::require(!line.step_every || !line.scan || line.help || line.version,
                  "the stepping is taken only for the test, not for the scan");
    fuzz::require(!line.printer_path.empty() && !line.comedi.device.empty() &&
                      !line.gpio.chip.empty() && (!line.trace_path || !line.trace_path->empty()) &&
                      (!line.waveform_path || !line.waveform_path->empty()),
                  "file names are never empty");

    const std::vector<std::string> options = written_out(line);
    require_same_meaning(options, line, "the options written out again mean the same");
    require_same_meaning(values_as_next_words(options, false), line,
                         "the options with their values as the next words mean the same");
    require_same_meaning(values_as_next_words(options, true), line,
                         "the options shortened, with their values next, mean the same");
}

void check_refusal(const cli::CommandLineError& error) {
    const std::string_view message = error.what();
    fuzz::require(!message.empty(), "a refusal says what is wrong");
    fuzz::require(support::plain_text(message),
                  "a refusal is one line of plain text: UTF-8 without control characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> arguments =
        arguments_of(std::string_view(reinterpret_cast<const char*>(data), size));
    // Declared outside the try block so that check_taken runs after it: an exception from the
    // checks is then not mistaken for a refusal of the input. Exceptions of other types are not
    // caught here and so end the run as a crash.
    cli::CommandLine line;
    try {
        line = cli::parse_command_line(arguments);
    } catch (const cli::CommandLineError& error) {
        check_refusal(error);
        return 0;
    }
    check_taken(line);
    return 0;
}
