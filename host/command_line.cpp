/*
 * Turns the program's arguments into one CommandLine, or throws CommandLineError with a message
 * for the user at the first problem found. The work has two stages: a loop takes the arguments in
 * order and lets small parsers check and convert each value on its own, then a series of checks
 * after the loop judges the options against each other. Flags set in the loop carry to the second
 * stage which groups of options were given. Nothing is opened or started here, so a wrong device
 * or file name passes as long as its form is right.
 */
#include "host/command_line.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/hands_free_stepping.h"
#include "host/ports/gpio_bus_lines.h"
#include "terminal/visible_text.h"

namespace host {

namespace {

// An argument as a refusal quotes it, shown as every outside text in a message is.
std::string shown(std::string_view argument) {
    return terminal::visible_text(argument);
}

// The range the simulated cards accept for one of their settings.
constexpr NumberRange of_simulation(sim::SettingRange range) {
    return {range.lowest, range.highest};
}

// The whole value must be the number: from_chars skips no blanks and takes no plus sign, and
// stopping short of the end is refused, so "12x" and " 12" both fail. A number too large for int
// comes back as an error, not as a wrapped value. Both ends of the range are quoted in the
// refusal.
int parse_number(std::string_view option, std::string_view value, NumberRange range) {
    int number = 0;
    const char* end = value.data() + value.size();
    auto [stop, error] = std::from_chars(value.data(), end, number);
    if (value.empty() || error != std::errc{} || stop != end || !range.contains(number)) {
        throw CommandLineError(std::string(option) + " needs a whole number from " +
                               std::to_string(range.lowest) + " to " +
                               std::to_string(range.highest) + ", not '" + shown(value) + "'");
    }
    return number;
}

// A decimal number of seconds (2, 0.5, .25), taken exactly to the nanosecond: no floating
// point, so that 0.2 is 0.2 at the edge of the range. nullopt for anything else, and for
// more digits than nanoseconds after the point.
std::optional<console::Instant> decimal_seconds(std::string_view text) {
    const std::size_t point = text.find('.');
    // Without a point, find gives npos and substr takes the entire text as the whole part. A
    // second point stays in the fraction, where the digit check refuses it.
    std::string_view whole = text.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto all_digits = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    // One side of the point may be missing, as in "2." or ".25", but not both, so "." and the
    // empty text are refused.
    if ((whole.empty() && fraction.empty()) || !all_digits(whole) || !all_digits(fraction)) {
        return std::nullopt;
    }
    constexpr std::size_t nanosecond_digits = 9;
    // Zeros that carry no value are dropped before the lengths are judged, so "0.50000000000"
    // passes and "007" counts as one digit. The last digit of the whole part is kept even when it
    // is zero.
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.remove_suffix(1);
    }
    while (whole.size() > 1 && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    // At most nine digits of whole seconds also keeps the sum below 10^18 nanoseconds, so the
    // 64-bit arithmetic below cannot overflow.
    if (fraction.size() > nanosecond_digits || whole.size() > nanosecond_digits) {
        return std::nullopt;
    }
    std::int64_t seconds = 0;
    for (const char digit : whole) {
        seconds = seconds * 10 + (digit - '0');
    }
    std::int64_t nanoseconds = 0;
    // Pads the fraction with zeros up to nine places: for ".25" the digits 2 and 5 are followed by
    // seven zeros, giving 250000000 ns.
    for (std::size_t i = 0; i < nanosecond_digits; ++i) {
        nanoseconds = nanoseconds * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    return std::chrono::seconds(seconds) + console::Instant(nanoseconds);
}

// Both limits are themselves accepted. The comparison uses app's constants while the message
// spells the range out, so the two have to change together.
console::Instant parse_step_interval(std::string_view option, std::string_view value) {
    const auto interval = decimal_seconds(value);
    if (!interval || *interval < app::shortest_step_interval ||
        *interval > app::longest_step_interval) {
        throw CommandLineError(std::string(option) +
                               " needs a decimal number of seconds from 0.2 to 60 (such as 0.5), "
                               "not '" +
                               shown(value) + "'");
    }
    return *interval;
}

PortBackend parse_port_backend(std::string_view value) {
    if (auto backend = port_backend_named(value)) {
        return *backend;
    }
    // The list of names is written out here, apart from port_backend_named, which decides what is
    // accepted; a new backend has to be added to both.
    throw CommandLineError("--io takes direct, devport, comedi, gpio or sim, not '" + shown(value) +
                           "'");
}

// The 21 items of --gpio-lines, split at the commas; each is checked against the chip when
// it is opened.
std::vector<std::string> parse_gpio_lines(std::string_view option, std::string_view value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = value.find(',', start);
        // For the last item comma is npos, and substr cuts the oversized length off at the end of
        // the value. A trailing comma therefore yields a final empty item, and an empty value
        // yields a single empty one.
        items.emplace_back(value.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    const auto empty = std::find(items.begin(), items.end(), std::string());
    if (items.size() != gpio_bus::line_count || empty != items.end()) {
        // An empty item is reported ahead of a wrong count, since a stray comma usually upsets
        // both.
        const std::string found =
            empty != items.end()
                ? "an empty item"
                : std::to_string(items.size()) + (items.size() == 1 ? " line" : " lines");
        throw CommandLineError(std::string(option) + " needs " +
                               std::to_string(gpio_bus::line_count) +
                               " lines, each a line number or name of the chip, separated by "
                               "commas, in the order data 0-7, address 0-7, control 0-3, "
                               "acknowledge: '" +
                               shown(value) + "' has " + found);
    }
    return items;
}

// Hands back the same view it was given, so callers copy it into a std::string before keeping it
// in the CommandLine.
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
    // These record that an option was given, whatever its value, so that even a setting equal to
    // its default is refused without its backend.
    bool simulation_option_given = false;
    bool comedi_option_given = false;
    bool gpio_option_given = false;
    bool scan_base_given = false;
    // A repeated option overwrites the earlier one, and --simulate and --io write the same field:
    // "--simulate --io=gpio" ends with gpio.
    for (std::string_view argument : arguments) {
        // Only the first equals sign splits, so a file name may contain more of them.
        const auto equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const bool has_value = equals != std::string_view::npos;
        const std::string_view value = has_value ? argument.substr(equals + 1) : "";
        // Asks only for the equals sign; "--trace=" passes here and is refused by non_empty.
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
            line.simulation.pio_base =
                parse_number(name, value, of_simulation(sim::pio_base_range));
            simulation_option_given = true;
        } else if (name == "--sim-card-address") {
            require_value();
            line.simulation.card_address =
                parse_number(name, value, of_simulation(sim::card_address_range));
            simulation_option_given = true;
        } else if (name == "--sim-ack-after") {
            require_value();
            line.simulation.ack_after =
                parse_number(name, value, of_simulation(sim::ack_after_range));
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
            line.comedi.pio_base = parse_number(name, value, accepted_pio_base_range);
            comedi_option_given = true;
        } else if (name == "--gpio-chip") {
            require_value();
            line.gpio.chip = std::string(non_empty(name, value));
            gpio_option_given = true;
        } else if (name == "--gpio-lines") {
            require_value();
            line.gpio.lines = parse_gpio_lines(name, value);
            gpio_option_given = true;
        } else if (name == "--gpio-pio-base") {
            require_value();
            line.gpio.pio_base = parse_number(name, value, accepted_pio_base_range);
            gpio_option_given = true;
        } else if (name == "--scan") {
            refuse_value();
            line.scan = true;
        } else if (name == "--pio-base") {
            require_value();
            line.scan_pio_base = parse_number(name, value, accepted_pio_base_range);
            scan_base_given = true;
        } else if (name == "--step-every") {
            require_value();
            line.step_every = parse_step_interval(name, value);
        } else if (name == "--trace") {
            require_value();
            line.trace_path = std::string(non_empty(name, value));
        } else if (name == "--printer") {
            require_value();
            line.printer_path = std::string(non_empty(name, value));
        } else {
            // Also reached by words without dashes. The argument is quoted whole, value included.
            throw CommandLineError("unknown option '" + shown(argument) + "'");
        }
    }
    // With --help or --version the checks that depend on this are skipped, so asking for help
    // works beside an incomplete set of options. Bad values have already thrown in the loop.
    const bool runs = !line.help && !line.version;
    // Judged after the loop so that order does not matter: --sim-pio-base may stand before
    // --simulate.
    if (simulation_option_given && line.ports != PortBackend::sim && runs) {
        throw CommandLineError("the --sim-... options need --simulate (or --io=sim)");
    }
    // What the ranges above cannot say, such as a card address between two cards'.
    if (const auto problem = sim::settings_problem(line.simulation)) {
        throw CommandLineError(*problem);
    }
    if (comedi_option_given && line.ports != PortBackend::comedi && runs) {
        throw CommandLineError("the --comedi-... options need --io=comedi");
    }
    if (gpio_option_given && line.ports != PortBackend::gpio && runs) {
        throw CommandLineError("the --gpio-... options need --io=gpio");
    }
    // A list that parse_gpio_lines accepted is never empty, so an empty one means --gpio-lines was
    // not given.
    if (line.ports == PortBackend::gpio && line.gpio.lines.empty() && runs) {
        throw CommandLineError(
            "--io=gpio needs --gpio-lines=LIST: the 21 lines the card bus is wired to, in the "
            "order data 0-7, address 0-7, control 0-3, acknowledge");
    }
    if (scan_base_given && !line.scan && runs) {
        throw CommandLineError(
            "--pio-base is the base --scan reads through; the test asks for it on screen 1");
    }
    if (line.step_every && line.scan && runs) {
        throw CommandLineError("--step-every steps the output test, which --scan does not run");
    }
    return line;
}

}  // namespace host
