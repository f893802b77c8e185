/*
 * Checks how an argument list becomes a CommandLine, and how a bad list becomes a CommandLineError
 * whose text is part of the contract. The tests hand their words to the small parse helper, which
 * starts from nothing on each call, so no state passes from one case to the next. Accepted input
 * is compared field by field, or, for the GNU-style spellings, by turning two parsed results into
 * text with meaning and comparing those. Refused input runs through tables of arguments and
 * expected message text, where a parse that returns instead of throwing is recorded as a failure
 * and the loop goes on.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/plain_text.h"

namespace {

using cli::CommandLine;
using cli::CommandLineError;
using cli::PortBackend;

// The views do not own their text: literals or strings passed in must live at least until the call
// returns. A CommandLineError passes straight through to the test, which catches it where a
// refusal is expected; elsewhere it fails the test.
CommandLine parse(std::vector<std::string_view> arguments) {
    return cli::parse_command_line(arguments);
}

TEST(CommandLine, NoOptionsMeansRealPortsAndTheUsualDefaults) {
    const CommandLine line = parse({});
    // No value here means that no backend was asked for, which is different from any named
    // backend. The settings of the simulation, comedi and scan below hold their defaults all the
    // same, though nothing has selected them.
    EXPECT_FALSE(line.ports.has_value());
    EXPECT_EQ(line.simulation.pio_base, 528);
    EXPECT_EQ(line.simulation.card_address, 128);
    // The default is 1, not 0: 0 is a setting of its own that can be asked for, as the next test
    // does.
    EXPECT_EQ(line.simulation.ack_after, 1);
    EXPECT_FALSE(line.trace_path.has_value());
    EXPECT_FALSE(line.waveform_path.has_value());
    EXPECT_EQ(line.printer_path, "/dev/lp0");
    EXPECT_EQ(line.comedi.device, "/dev/comedi0");
    EXPECT_FALSE(line.comedi.subdevice.has_value());
    EXPECT_EQ(line.comedi.pio_base, 528);
    EXPECT_FALSE(line.scan);
    EXPECT_EQ(line.scan_pio_base, 528);
    EXPECT_FALSE(line.step_every.has_value());
}

// Several values sit on the edge of what is allowed: 252 is the highest card address, 528 and 796
// are the two ends of the comedi base range, and 0 is the lowest ack_after. A limit moved by one
// in the parser shows up here or in the refusals.
TEST(CommandLine, AcceptedOptions) {
    const CommandLine line = parse({"--simulate", "--sim-pio-base=768", "--sim-card-address=252",
                                    "--sim-ack-after=0", "--trace=/tmp/t", "--printer=/tmp/p"});
    // --simulate is a second spelling of --io=sim: both select the same backend, and both allow
    // the --sim-... options, as the --io=sim case further down shows.
    EXPECT_EQ(line.ports, PortBackend::sim);
    EXPECT_EQ(line.simulation.pio_base, 768);
    EXPECT_EQ(line.simulation.card_address, 252);
    EXPECT_EQ(line.simulation.ack_after, 0);
    EXPECT_EQ(line.trace_path, "/tmp/t");
    EXPECT_EQ(line.printer_path, "/tmp/p");
    EXPECT_EQ(parse({"--waveform=/tmp/w.vcd", "--scan"}).waveform_path, "/tmp/w.vcd");
    EXPECT_EQ(parse({"--io=devport"}).ports, PortBackend::devport);
    EXPECT_EQ(parse({"--io=direct"}).ports, PortBackend::direct);
    const CommandLine comedi = parse({"--io=comedi", "--comedi-device=/dev/comedi3",
                                      "--comedi-subdevice=2", "--comedi-pio-base=796"});
    EXPECT_EQ(comedi.ports, PortBackend::comedi);
    EXPECT_EQ(comedi.comedi.device, "/dev/comedi3");
    EXPECT_EQ(comedi.comedi.subdevice, 2);
    EXPECT_EQ(comedi.comedi.pio_base, 796);
    // The dependent option stands before the --io=comedi it needs, so that need can only be judged
    // once the whole list is read. Subdevice 0 must also stay apart from an unset one: an empty
    // optional does not compare equal to 0.
    EXPECT_EQ(parse({"--comedi-subdevice=0", "--io=comedi"}).comedi.subdevice, 0);
    EXPECT_EQ(parse({"--io=comedi", "--comedi-pio-base=528"}).comedi.pio_base, 528);
    EXPECT_EQ(parse({"--io=sim", "--sim-ack-after=10000"}).simulation.ack_after, 10000);
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    const CommandLine scan = parse({"--scan", "--pio-base=796", "--simulate"});
    EXPECT_TRUE(scan.scan);
    EXPECT_EQ(scan.scan_pio_base, 796);
    // Again the dependent option comes first. The value equals the default, but it is also the
    // lowest base accepted, so this shows that the lower end is included.
    EXPECT_EQ(parse({"--pio-base=528", "--scan"}).scan_pio_base, 528);
    EXPECT_EQ(parse({"--scan"}).scan_pio_base, 528);
    // Durations of different units are compared in their common unit, so seconds(2) matches an
    // interval held in nanoseconds. An unset optional would not match.
    EXPECT_EQ(parse({"--step-every=2", "--simulate"}).step_every, std::chrono::seconds(2));
}

TEST(CommandLine, TheGpioWayTakesAChipTheLinesAndABase) {
    const CommandLine defaults = parse({});
    EXPECT_EQ(defaults.gpio.chip, "gpiochip0");
    // The lines have no default, unlike the chip and the base, which is why --io=gpio alone is
    // refused in the table of refusals.
    EXPECT_TRUE(defaults.gpio.lines.empty());
    EXPECT_EQ(defaults.gpio.pio_base, 528);
    const CommandLine line =
        parse({"--io=gpio", "--gpio-chip=/dev/gpiochip4",
               "--gpio-lines=4,5,6,7,8,9,10,11,12,13,16,17,18,19,20,21,22,23,24,25,GPIO26",
               "--gpio-pio-base=796"});
    EXPECT_EQ(line.ports, PortBackend::gpio);
    EXPECT_EQ(line.gpio.chip, "/dev/gpiochip4");
    // Position gives a line its role, so the order typed must be kept: data 0-7 take 4 to 11,
    // address 0-7 take 12, 13 and 16 to 21, control 0-3 take 22 to 25, and GPIO26 is the
    // acknowledge. The items stay strings because an item may be a name as well as a number.
    EXPECT_EQ(line.gpio.lines,
              (std::vector<std::string>{"4",  "5",  "6",  "7",  "8",  "9",  "10",
                                        "11", "12", "13", "16", "17", "18", "19",
                                        "20", "21", "22", "23", "24", "25", "GPIO26"}));
    EXPECT_EQ(line.gpio.pio_base, 796);
    // The options in any order; a name may hold any character but the comma.
    const CommandLine named =
        parse({"--gpio-lines=a b,c=d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w", "--io=gpio"});
    // The list still has to come to 21 items: "a b", "c=d" and the 19 letters from e to w.
    EXPECT_EQ(named.gpio.lines.front(), "a b");
    // Only the first "=" of the argument ends the option's name; later ones belong to the value.
    EXPECT_EQ(named.gpio.lines[1], "c=d");
    try {
        parse({"--io=gpio", "--gpio-lines=GPIO4"});
        ADD_FAILURE() << "one line taken";
    } catch (const CommandLineError& error) {
        // The check reaches to the end of the message to pin the singular: "has 1 lines" would not
        // match.
        EXPECT_TRUE(std::string_view(error.what()).ends_with("'GPIO4' has 1 line")) << error.what();
    }
}

// A decimal number of seconds, read exactly: the edges of the range are the numbers typed.
TEST(CommandLine, StepIntervalsAreReadToTheNanosecond) {
    using std::chrono::nanoseconds;
    struct Case {
        std::string_view value;
        std::chrono::nanoseconds interval;
    };
    // Both ends, 0.2 and 60, are included. Digits may be missing on one side of the point, as in
    // ".25" and "2.", but not on both: "." is refused below. Nine decimals reach one nanosecond,
    // and zeros beyond the ninth change nothing, so "0.20000000000000" is still 200,000,000 ns.
    const Case cases[] = {
        {"0.2", nanoseconds(200'000'000)},
        {"60", nanoseconds(60'000'000'000)},
        {"60.000", nanoseconds(60'000'000'000)},
        {"0.5", nanoseconds(500'000'000)},
        {".25", nanoseconds(250'000'000)},
        {"2.", nanoseconds(2'000'000'000)},
        {"007", nanoseconds(7'000'000'000)},
        {"1.123456789", nanoseconds(1'123'456'789)},
        {"0.20000000000000", nanoseconds(200'000'000)},
    };
    for (const Case& c : cases) {
        // The joined text needs a string that owns it, since parse is given only a view.
        const std::string option = "--step-every=" + std::string(c.value);
        EXPECT_EQ(parse({option}).step_every, c.interval) << c.value;
    }
}

TEST(CommandLine, RefusedOptionsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string_view> arguments;
        // A piece of the message that must occur somewhere in it, so the wording around it may
        // change without touching the table. The next table of refusals compares whole messages
        // instead.
        std::string_view message_part;
    };
    // Many rows miss a limit by the smallest step. Card address 130 is within 0 to 252 but not a
    // multiple of 4, and 65533 is one above the highest simulated base. 0.1999999999 s has ten
    // decimals: rounded to nanoseconds it would become 0.2 and be accepted, so it must be refused
    // without rounding up. 99999999999999999999 does not fit in 64 bits and must still be reported
    // as out of range, not wrap to some accepted number.
    const std::vector<Case> cases = {
        {{"--io=foo"}, "--io takes direct, devport, comedi, gpio or sim"},
        {{"--io"}, "--io needs a value"},
        {{"--simulate", "--sim-ack-after=x"}, "--sim-ack-after needs a whole number"},
        {{"--simulate", "--sim-ack-after=-1"}, "--sim-ack-after needs a whole number"},
        {{"--simulate", "--sim-card-address=300"}, "from 0 to 252"},
        {{"--simulate", "--sim-card-address=130"},
         "--sim-card-address needs a whole number from 0 to 252 in steps of 4, not '130'"},
        {{"--simulate", "--sim-pio-base=65533"}, "--sim-pio-base"},
        {{"--simulate", "--sim-pio-base=5x"}, "not '5x'"},
        {{"--simulate", "--sim-pio-base="}, "--sim-pio-base"},
        {{"--sim-ack-after=3"}, "need --simulate"},
        {{"--trace="}, "--trace needs a file name"},
        {{"--waveform="}, "--waveform needs a file name"},
        {{"--waveform"}, "--waveform needs a value"},
        {{"--comedi-device=/dev/comedi1"}, "the --comedi-... options need --io=comedi"},
        {{"--simulate", "--comedi-pio-base=768"}, "need --io=comedi"},
        {{"--io=devport", "--comedi-subdevice=1"}, "need --io=comedi"},
        {{"--io=comedi", "--sim-ack-after=0"}, "need --simulate"},
        {{"--io=comedi", "--comedi-device="}, "--comedi-device needs a file name"},
        {{"--io=comedi", "--comedi-device"}, "--comedi-device needs a value"},
        {{"--io=comedi", "--comedi-pio-base=527"},
         "--comedi-pio-base needs a whole number from 528 to 796"},
        {{"--io=comedi", "--comedi-pio-base=797"}, "from 528 to 796, not '797'"},
        {{"--io=comedi", "--comedi-pio-base=&H210"}, "not '&H210'"},
        {{"--io=comedi", "--comedi-subdevice=-1"}, "--comedi-subdevice needs a whole number"},
        {{"--io=comedi", "--comedi-subdevice=x"}, "not 'x'"},
        {{"--simulate=yes"}, "takes no value"},
        {{"--step-every=0"}, "--step-every needs a decimal number of seconds from 0.2 to 60"},
        {{"--step-every=0.1999999999"}, "from 0.2 to 60"},
        {{"--step-every=0.199999999"}, "not '0.199999999'"},
        {{"--step-every=60.000000001"}, "not '60.000000001'"},
        {{"--step-every=61"}, "from 0.2 to 60"},
        {{"--step-every=-1"}, "not '-1'"},
        {{"--step-every=+1"}, "not '+1'"},
        {{"--step-every=abc"}, "not 'abc'"},
        {{"--step-every=1e1"}, "not '1e1'"},
        {{"--step-every=0,5"}, "not '0,5'"},
        {{"--step-every=1.2.3"}, "not '1.2.3'"},
        {{"--step-every=."}, "not '.'"},
        {{"--step-every= 1"}, "not ' 1'"},
        {{"--step-every="}, "--step-every needs a decimal number"},
        {{"--step-every"}, "--step-every needs a value"},
        {{"--step-every=99999999999999999999"}, "from 0.2 to 60"},
        {{"--scan", "--pio-base=527"}, "--pio-base needs a whole number from 528 to 796"},
        {{"--scan", "--pio-base=797"}, "not '797'"},
        {{"--scan", "--pio-base=&H210"}, "not '&H210'"},
        {{"--pio-base=600"}, "--pio-base is the base --scan reads through"},
        {{"--scan=yes"}, "--scan takes no value"},
        {{"--scan", "--step-every=1"}, "--step-every steps the output test, which --scan"},
        {{"--gpio-chip=gpiochip1"}, "the --gpio-... options need --io=gpio"},
        {{"--io=comedi", "--gpio-pio-base=600"}, "need --io=gpio"},
        {{"--io=gpio"}, "--io=gpio needs --gpio-lines=LIST: the 21 lines"},
        {{"--io=gpio", "--gpio-chip=gpiochip1"}, "--io=gpio needs --gpio-lines"},
        {{"--io=gpio", "--gpio-lines=1,2,3"},
         "--gpio-lines needs 21 lines, each a line number or name of the chip, separated by "
         "commas, in the order data 0-7, address 0-7, control 0-3, acknowledge: '1,2,3' has 3 "
         "lines"},
        {{"--io=gpio", "--gpio-lines=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21"},
         "has 22 lines"},
        {{"--io=gpio", "--gpio-lines=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,"},
         "has an empty item"},
        {{"--io=gpio", "--gpio-lines=0,1,2,3,4,5,6,7,8,9,,11,12,13,14,15,16,17,18,19,20"},
         "has an empty item"},
        {{"--io=gpio", "--gpio-lines="}, "has an empty item"},
        {{"--io=gpio", "--gpio-lines"}, "--gpio-lines needs a value"},
        {{"--io=gpio", "--gpio-chip="}, "--gpio-chip needs a file name"},
        {{"--io=gpio", "--gpio-pio-base=527"}, "--gpio-pio-base needs a whole number from 528"},
        {{"--io=gpio", "--gpio-pio-base=797"}, "not '797'"},
        {{"-x"}, "unknown option '-x'"},
        {{"extra"}, "unexpected argument 'extra': the program takes options only"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.arguments);
            // Reached only if parse did not throw. Taking front() requires at least one argument
            // in each row, so an empty list cannot be added to this table.
            ADD_FAILURE() << "accepted: " << c.arguments.front();
        } catch (const CommandLineError& error) {
            // Only CommandLineError is caught; another exception type would end the test as a
            // failure, and the rows after it would not run.
            EXPECT_NE(std::string_view(error.what()).find(c.message_part), std::string_view::npos)
                << error.what();
        }
    }
}

// What a command line means, field by field, so that two of them can be compared.
std::string meaning(const CommandLine& line) {
    std::string text;
    // The value is a template parameter because callers pass both strings and plain literals;
    // either can be appended to the std::string on its left.
    const auto add = [&text](std::string_view name, const auto& value) {
        text += std::string(name) + "=" + value + " ";
    };
    // The number of the enumerator is enough, as the text is only compared with another made the
    // same way. An unset backend becomes "none", which no number can equal.
    add("ports", line.ports ? std::to_string(static_cast<int>(*line.ports)) : "none");
    add("sim", std::to_string(line.simulation.pio_base) + "/" +
                   std::to_string(line.simulation.card_address) + "/" +
                   std::to_string(line.simulation.ack_after));
    // "-" stands for an unset subdevice, so that it differs from a subdevice 0 that was asked for.
    add("comedi", line.comedi.device + "/" +
                      (line.comedi.subdevice ? std::to_string(*line.comedi.subdevice) : "-") + "/" +
                      std::to_string(line.comedi.pio_base));
    std::string lines;
    for (const std::string& item : line.gpio.lines) {
        // The comma after each item keeps the boundaries visible: the items 1 and 2 give "1,2,"
        // while a single item 12 gives "12,".
        lines += item + ",";
    }
    add("gpio", line.gpio.chip + "/" + lines + "/" + std::to_string(line.gpio.pio_base));
    add("trace", line.trace_path.value_or("none"));
    add("printer", line.printer_path);
    add("scan", std::to_string(line.scan) + "/" + std::to_string(line.scan_pio_base));
    // The bare count has no unit, which is enough here: both texts compared take it from the same
    // duration type.
    add("step", line.step_every ? std::to_string(line.step_every->count()) : "none");
    add("help", std::to_string(line.help));
    add("version", std::to_string(line.version));
    return text;
}

// A value as the next word, a name shortened to what only one option begins with, "--" as
// the end of the options, -h alone or run together: each means what the long form says.
TEST(CommandLine, OptionsAreTakenAsTheGnuToolsTakeThem) {
    // 4 to 13 and 16 to 26 make the 21 lines that --io=gpio insists on; with fewer, the
    // abbreviated and the long form would both be refused and nothing would be compared.
    const std::string pi_lines = "4,5,6,7,8,9,10,11,12,13,16,17,18,19,20,21,22,23,24,25,26";
    // These words are owning strings, not views as in the other tables, because some are joined at
    // run time from pi_lines. A view of such a temporary would dangle once the table is built.
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> long_form;
    };
    // The views made here point into the strings of the row, which outlive the call.
    const auto parse_words = [](const std::vector<std::string>& words) {
        return parse(std::vector<std::string_view>(words.begin(), words.end()));
    };
    // A shortened name works as soon as one option alone begins with it: --simu can only be
    // --simulate, while --sim also begins the --sim-... options. In "--trace --simulate" the
    // second word is used up as the file name, so no backend is selected. "--io=gpio --help" is
    // accepted without --gpio-lines because help is answered before the check for missing lines.
    const std::vector<Case> cases = {
        {{"--trace", "/tmp/t"}, {"--trace=/tmp/t"}},
        {{"--io", "sim", "--sim-ack-after", "0"}, {"--io=sim", "--sim-ack-after=0"}},
        {{"--simul"}, {"--simulate"}},
        {{"--simu", "--sim-p", "768", "--sim-c=4", "--sim-a", "3"},
         {"--simulate", "--sim-pio-base=768", "--sim-card-address=4", "--sim-ack-after=3"}},
        {{"--i", "comedi", "--comedi-d", "/dev/comedi2", "--comedi-s=1", "--comedi-p", "600"},
         {"--io=comedi", "--comedi-device=/dev/comedi2", "--comedi-subdevice=1",
          "--comedi-pio-base=600"}},
        {{"--io", "gpio", "--gpio-l", pi_lines, "--gpio-c", "gpiochip4", "--gpio-p", "700"},
         {"--io=gpio", "--gpio-lines=" + pi_lines, "--gpio-chip=gpiochip4", "--gpio-pio-base=700"}},
        {{"--sc", "--pi", "768"}, {"--scan", "--pio-base=768"}},
        {{"--st", "0.5", "--pr", "/tmp/p"}, {"--step-every=0.5", "--printer=/tmp/p"}},
        // The next word is the value whatever it begins with, as with every GNU tool.
        {{"--trace", "--simulate"}, {"--trace=--simulate"}},
        {{"--printer", "-"}, {"--printer=-"}},
        {{"--trace", "a=b"}, {"--trace=a=b"}},
        // After an exact name, no other option that begins with it is thought of.
        {{"--io", "sim"}, {"--io=sim"}},
        {{"--simulate", "--"}, {"--simulate"}},
        {{"--"}, {}},
        {{"-h"}, {"--help"}},
        {{"-hh"}, {"--help"}},
        {{"--h"}, {"--help"}},
        {{"--v"}, {"--version"}},
        // --help and --version are answered at once: what follows is not read.
        {{"--help", "--bogus", "extra"}, {"--help"}},
        {{"-hx"}, {"--help"}},
        {{"--simulate", "--version", "--sim-ack-after=x"}, {"--simulate", "--version"}},
        {{"--io=gpio", "--help"}, {"--io=gpio", "--help"}},
    };
    for (const Case& c : cases) {
        // An unexpected refusal on either side throws out of the loop and fails the test, so two
        // refusals can never pass as equal meanings.
        EXPECT_EQ(meaning(parse_words(c.arguments)), meaning(parse_words(c.long_form)))
            << "first: " << (c.arguments.empty() ? "" : c.arguments.front());
    }
}

TEST(CommandLine, GnuFormsThatAreRefusedNameTheOption) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string_view message;  // the whole message
    };
    // Messages give the full name once a shortened one is resolved: "--simul=yes" is reported as
    // --simulate. An ambiguous name is quoted without its value, so "--sim-=3" shows '--sim-'.
    // Single letters are read from left to right: "-xh" fails at x, while "-hx" above is help. An
    // empty next word still counts as a value, so "--trace" followed by "" lacks a file name, not
    // a value. A word longer than a name, such as --simulates, is no shortened form of it.
    const std::vector<Case> cases = {
        {{"--sim"},
         "option '--sim' is ambiguous: --simulate, --sim-pio-base, --sim-card-address or "
         "--sim-ack-after"},
        {{"--simulate", "--sim-=3"},
         "option '--sim-' is ambiguous: --sim-pio-base, --sim-card-address or --sim-ack-after"},
        {{"--gpio", "x"},
         "option '--gpio' is ambiguous: --gpio-chip, --gpio-lines or --gpio-pio-base"},
        {{"--p"}, "option '--p' is ambiguous: --printer or --pio-base"},
        {{"--trace"}, "--trace needs a value: --trace=FILE or --trace FILE"},
        {{"--simulate", "--sim-ack"},
         "--sim-ack-after needs a value: --sim-ack-after=N or "
         "--sim-ack-after N"},
        {{"--simul=yes"}, "--simulate takes no value"},
        {{"--he=1"}, "--help takes no value"},
        {{"--simulate", "--sim-p", "5x"},
         "--sim-pio-base needs a whole number from 0 to 65532, not '5x'"},
        {{"--io", "--simulate"},
         "--io takes direct, devport, comedi, gpio or sim, not '--simulate'"},
        {{"--trace", ""}, "--trace needs a file name"},
        {{"--", "--help"},
         "unexpected argument '--help' after '--': the program takes options only"},
        {{"--simulate", "--", "--"},
         "unexpected argument '--' after '--': the program takes options only"},
        {{"-"}, "unexpected argument '-': the program takes options only"},
        {{""}, "unexpected argument '': the program takes options only"},
        {{"-xh"}, "unknown option '-x'"},
        {{"-="}, "unknown option '-='"},
        {{"--=sim"}, "unknown option '--=sim'"},
        {{"---io=sim"}, "unknown option '---io=sim'"},
        {{"--iox"}, "unknown option '--iox'"},
        {{"--simulates"}, "unknown option '--simulates'"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.arguments);
            ADD_FAILURE() << "accepted: " << c.arguments.front();
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string_view(error.what()), c.message);
        }
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndExitStatus) {
    const std::string help = cli::help_text();
    // A plain search shows that a piece of text occurs, not where it stands. "--pio-base" is not
    // satisfied by "--sim-pio-base", because the two hyphens must come directly before "pio".
    for (std::string_view part : {"--io=",
                                  "comedi",
                                  "--comedi-device",
                                  "--comedi-subdevice",
                                  "--comedi-pio-base",
                                  "comedi_config",
                                  "--gpio-chip",
                                  "--gpio-lines",
                                  "--gpio-pio-base",
                                  "3.3 V",
                                  "--simulate",
                                  "--sim-pio-base",
                                  "--sim-card-address",
                                  "--sim-ack-after",
                                  "--trace",
                                  "--waveform",
                                  "--printer",
                                  "--version",
                                  "--scan",
                                  "--pio-base",
                                  "--step-every",
                                  "Ctrl+F12",
                                  "Ctrl+F11",
                                  "Ctrl+F10",
                                  "255"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}

// A refusal quotes what was typed; a control character in it (a line feed, an escape
// sequence) must neither break the one line on stderr nor reach the terminal as a control.
TEST(CommandLine, RefusalsQuoteControlCharactersVisibly) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string_view quoted;
    };
    const std::vector<Case> cases = {
        {{"--si\x01"}, "unknown option '--si\\x01'"},
        {{"--simulate\n--help"}, "unknown option '--simulate\\x0A--help'"},
        {{"--io=dev\x1b[2Jport"}, "not 'dev\\x1B[2Jport'"},
        {{"--simulate", "--sim-ack-after=1\r\x7f"}, "not '1\\x0D\\x7F'"},
        {{"--gr\xc3\xbc\xc3\x9f"},
         "unknown option '--gr\xc3\xbc\xc3\x9f'"},  // UTF-8 stays as typed
        // C1 controls, as bytes (an 8-bit CSI) and in UTF-8, and bytes that are not UTF-8.
        {{"--io=\x9b"
          "2J"},
         "not '\\x9B2J'"},
        {{"--io=\xc2\x9b"
          "2J\xc2\x85"},
         "not '\\u009B2J\\u0085'"},
        {{"--simulate", "--sim-card-address=\xff\xc3("}, "not '\\xFF\\xC3('"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.arguments);
            // The last argument is printed here because it is the one holding the control
            // character; the first may be a plain --simulate.
            ADD_FAILURE() << "accepted: " << c.arguments.back();
        } catch (const CommandLineError& error) {
            const std::string_view message = error.what();
            EXPECT_NE(message.find(c.quoted), std::string_view::npos) << message;
            for (const char ch : message) {
                // Where char is signed, a byte such as C3 would be -61 and fail the comparison
                // with 0x20, although it belongs to ordinary UTF-8 text.
                const auto byte = static_cast<unsigned char>(ch);
                // Bytes from 0x80 up pass this check, since one byte cannot tell a C1 control from
                // a part of a character: 9F is a control on its own but the second half of the "ß"
                // in the table.
                EXPECT_TRUE(byte >= 0x20 && byte != 0x7F)
                    << "control " << int(byte) << " in " << message;
            }
            EXPECT_TRUE(support::plain_text(message)) << message;
        }
    }
}

}  // namespace
