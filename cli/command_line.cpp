/*
 * Turns the program's arguments into a CommandLine, or throws CommandLineError with a message for
 * the operator. A single table holds each option's syntax, the way to the ports or the run it is
 * for, and the function that checks its value and stores it. The parse loop takes options one at a
 * time from an OptionReader, applies the table entry at the index it returns and notes which group
 * was used. Rules between options are checked only once the arguments have run out, so the options
 * may come in any order.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "app/hands_free_stepping.h"
#include "cli/option_reader.h"
#include "console/number_range.h"
#include "terminal/visible_text.h"

namespace cli {

namespace {

// An argument as a refusal quotes it, shown as every outside text in a message is.
std::string shown(std::string_view argument) {
    return terminal::visible_text(argument);
}

int parse_number(std::string_view option, std::string_view value,
                 const console::NumberRange& range) {
    int number = 0;
    const char* end = value.data() + value.size();
    auto [stop, error] = std::from_chars(value.data(), end, number);
    // from_chars skips no blanks, takes no plus sign and stops at the first character that does
    // not fit. For "528x" it yields 528 without an error, and only the comparison of `stop` with
    // `end` refuses it. A number too large for int comes back as an error and gets the same
    // message.
    if (value.empty() || error != std::errc{} || stop != end || !range.contains(number)) {
        throw CommandLineError(console::needs_whole_number(option, range, shown(value)));
    }
    return number;
}

// A decimal number of seconds (2, 0.5, .25), taken exactly to the nanosecond: no floating
// point, so that 0.2 is 0.2 at the edge of the range. nullopt for anything else, and for
// more digits than nanoseconds after the point.
std::optional<console::Instant> decimal_seconds(std::string_view text) {
    // Without a point, `find` gives npos and `substr` then takes the whole text, so "2" has an
    // empty fraction.
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // True for an empty part as well, which is why the condition below asks separately that at
    // least one part has digits: "5." and ".5" pass, "." does not.
    const auto all_digits = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if ((whole.empty() && fraction.empty()) || !all_digits(whole) || !all_digits(fraction)) {
        return std::nullopt;
    }
    constexpr std::size_t nanosecond_digits = 9;
    // Zeros at the end of the fraction and at the front of the whole part do not change the value,
    // so they are dropped before the digits are counted: "0.5000000000" has ten decimals but
    // passes as "0.5". The whole part keeps its last digit, even a zero.
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.remove_suffix(1);
    }
    while (whole.size() > 1 && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    // Nine digits on either side also keep the sum within 64 bits: 999999999 seconds are just
    // under 10^18 nanoseconds, and the type holds about 9.2 times that.
    if (fraction.size() > nanosecond_digits || whole.size() > nanosecond_digits) {
        return std::nullopt;
    }
    std::int64_t seconds = 0;
    for (const char digit : whole) {
        seconds = seconds * 10 + (digit - '0');
    }
    std::int64_t nanoseconds = 0;
    for (std::size_t i = 0; i < nanosecond_digits; ++i) {
        // Missing digits count as zeros, which scales the fraction to nanoseconds: for ".25" the
        // loop reads 2 and 5, then seven zeros, and ends at 250000000.
        nanoseconds = nanoseconds * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    return std::chrono::seconds(seconds) + console::Instant(nanoseconds);
}

// Both ends of the range are allowed. The refusal spells the limits out as text, so it has to be
// changed together with the two constants in app.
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
    // The names are written out by hand here, so a backend added to port_backend_named needs
    // adding to this text too.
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
        // When no comma is left, the count passed is larger than the rest of the text and `substr`
        // cuts it at the end. A comma at the very end therefore adds one empty item, and an empty
        // value gives a list of one empty item.
        items.emplace_back(value.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    const auto empty = std::find(items.begin(), items.end(), std::string());
    if (items.size() != gpio_bus_line_count || empty != items.end()) {
        // An empty item is reported ahead of a wrong count: "4,,5" is told of the empty item, not
        // that it has 3 lines.
        const std::string found =
            empty != items.end()
                ? "an empty item"
                : std::to_string(items.size()) + (items.size() == 1 ? " line" : " lines");
        throw CommandLineError(std::string(option) + " needs " +
                               std::to_string(gpio_bus_line_count) +
                               " lines, each a line number or name of the chip, separated by "
                               "commas, in the order data 0-7, address 0-7, control 0-3, "
                               "acknowledge: '" +
                               shown(value) + "' has " + found);
    }
    return items;
}

// Hands the value back so that a table entry can check and store it in one expression. Only
// emptiness is tested; whether the path or chip exists is not looked at here.
std::string_view non_empty(std::string_view option, std::string_view value) {
    if (value.empty()) {
        throw CommandLineError(std::string(option) + " needs a file name");
    }
    return value;
}

// Which way to the ports, or which run, an option is for; without it the option is refused.
enum class Belongs : std::uint8_t { anywhere, simulation, comedi, gpio, scan, count };

// One row of the table. `take` is a plain function pointer, so the lambdas below must capture
// nothing; what they need comes in as arguments, with `option` being the name to quote in a
// refusal.
struct Option {
    OptionSyntax syntax;
    Belongs belongs;
    void (*take)(CommandLine& line, std::string_view option, std::string_view value);
};

constexpr OptionSyntax flag(std::string_view name, char letter = '\0') {
    return {name, OptionValue::none, "", letter};
}

constexpr OptionSyntax valued(std::string_view name, std::string_view value_name) {
    return {name, OptionValue::required, value_name, '\0'};
}

// The options, one entry each, in the order --help lists them.
constexpr std::array options{
    Option{flag("help", 'h'), Belongs::anywhere,
           [](CommandLine& line, std::string_view, std::string_view) { line.help = true; }},
    Option{flag("version"), Belongs::anywhere,
           [](CommandLine& line, std::string_view, std::string_view) { line.version = true; }},
    Option{valued("io", "WAY"), Belongs::anywhere,
           [](CommandLine& line, std::string_view, std::string_view value) {
               line.ports = parse_port_backend(value);
           }},
    Option{valued("comedi-device", "PATH"), Belongs::comedi,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.comedi.device = std::string(non_empty(option, value));
           }},
    Option{valued("comedi-subdevice", "N"), Belongs::comedi,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.comedi.subdevice = parse_number(option, value, comedi_subdevice_range);
           }},
    Option{valued("comedi-pio-base", "N"), Belongs::comedi,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.comedi.pio_base = parse_number(option, value, card::pio_window::base_range);
           }},
    Option{valued("gpio-chip", "NAME"), Belongs::gpio,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.gpio.chip = std::string(non_empty(option, value));
           }},
    Option{valued("gpio-lines", "LIST"), Belongs::gpio,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.gpio.lines = parse_gpio_lines(option, value);
           }},
    Option{valued("gpio-pio-base", "N"), Belongs::gpio,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.gpio.pio_base = parse_number(option, value, card::pio_window::base_range);
           }},
    Option{flag("simulate"), Belongs::anywhere,
           [](CommandLine& line, std::string_view, std::string_view) {
               // Writes the same field as --io, so the later of the two wins: "--io=gpio
               // --simulate" ends with the simulated card.
               line.ports = PortBackend::sim;
           }},
    Option{valued("sim-pio-base", "N"), Belongs::simulation,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.simulation.pio_base = parse_number(option, value, sim::pio_base_range);
           }},
    Option{valued("sim-card-address", "N"), Belongs::simulation,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.simulation.card_address = parse_number(option, value, sim::card_address_range);
           }},
    Option{valued("sim-ack-after", "N"), Belongs::simulation,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.simulation.ack_after = parse_number(option, value, sim::ack_after_range);
           }},
    Option{valued("trace", "FILE"), Belongs::anywhere,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.trace_path = std::string(non_empty(option, value));
           }},
    Option{valued("waveform", "FILE"), Belongs::anywhere,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.waveform_path = std::string(non_empty(option, value));
           }},
    Option{valued("printer", "PATH"), Belongs::anywhere,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.printer_path = std::string(non_empty(option, value));
           }},
    Option{flag("scan"), Belongs::anywhere,
           [](CommandLine& line, std::string_view, std::string_view) { line.scan = true; }},
    Option{valued("pio-base", "N"), Belongs::scan,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.scan_pio_base = parse_number(option, value, card::pio_window::base_range);
           }},
    Option{valued("step-every", "SECONDS"), Belongs::anywhere,
           [](CommandLine& line, std::string_view option, std::string_view value) {
               line.step_every = parse_step_interval(option, value);
           }},
};

// Copies the syntaxes out of the table at compile time in the same order, so that an index the
// reader returns for this array also picks the right entry of `options`.
constexpr std::array<OptionSyntax, options.size()> option_syntaxes = [] {
    std::array<OptionSyntax, options.size()> syntaxes{};
    for (std::size_t i = 0; i < options.size(); ++i) {
        syntaxes[i] = options[i].syntax;
    }
    return syntaxes;
}();

using GivenWays = std::array<bool, static_cast<std::size_t>(Belongs::count)>;

// The options that only make sense together.
void check_combination(const CommandLine& line, const GivenWays& given) {
    const auto was_given = [&given](Belongs way) { return given[static_cast<std::size_t>(way)]; };
    // Judged by the backend that stands at the end, so --sim-pio-base may come before --simulate.
    // A group counts as given even when its option only repeats a default.
    if (was_given(Belongs::simulation) && line.ports != PortBackend::sim) {
        throw CommandLineError("the --sim-... options need --simulate (or --io=sim)");
    }
    if (was_given(Belongs::comedi) && line.ports != PortBackend::comedi) {
        throw CommandLineError("the --comedi-... options need --io=comedi");
    }
    if (was_given(Belongs::gpio) && line.ports != PortBackend::gpio) {
        throw CommandLineError("the --gpio-... options need --io=gpio");
    }
    // An empty list can only mean that the option was not given, since parse_gpio_lines refuses
    // empty items and a wrong count.
    if (line.ports == PortBackend::gpio && line.gpio.lines.empty()) {
        throw CommandLineError(
            "--io=gpio needs --gpio-lines=LIST: the 21 lines the card bus is wired to, in the "
            "order data 0-7, address 0-7, control 0-3, acknowledge");
    }
    if (was_given(Belongs::scan) && !line.scan) {
        throw CommandLineError(
            "--pio-base is the base --scan reads through; the test asks for it on screen 1");
    }
    if (line.step_every && line.scan) {
        throw CommandLineError("--step-every steps the output test, which --scan does not run");
    }
}

}  // namespace

// --help and --version end the reading: what follows them is not looked at.
CommandLine parse_command_line(std::span<const std::string_view> arguments) {
    CommandLine line;
    GivenWays given{};
    OptionReader reader(option_syntaxes, arguments);
    while (!line.help && !line.version) {
        const std::optional<ReadOption> read = reader.next();
        if (!read) {
            // Reached only when the arguments have run out. With --help or --version the loop ends
            // without this check, so "--sim-pio-base=528 --help" is not refused for the missing
            // --simulate; a bad value ahead of --help still throws.
            check_combination(line, given);
            break;
        }
        const Option& option = options[read->index];
        option.take(line, reader.name_of(read->index), read->value);
        // Marked after `take` has accepted the value. The entry for `anywhere` is set as well, but
        // no rule asks for it.
        given[static_cast<std::size_t>(option.belongs)] = true;
    }
    return line;
}

// The span points at a constant with static storage, so callers may keep it for as long as the
// program runs.
std::span<const OptionSyntax> options_taken() {
    return option_syntaxes;
}

}  // namespace cli
