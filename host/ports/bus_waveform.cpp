/*
 * Turns a run of port accesses into VCD text, one time step per call of record(). A constant table
 * ties each signal to a port offset and a mask. Depending on the access, record() lets program(),
 * drive() or sample() update the levels, then appends those that changed or were sampled. The
 * levels, the direction of each port group and the last time carry over from call to call, so
 * accesses must be recorded in the order they were made and their texts joined in that order.
 */
#include "host/ports/bus_waveform.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "card/pio_8255.h"

namespace host {

namespace pio = card::pio_8255;

namespace {

// "[3]": the bit of a bus, as a VCD names it.
std::string bit_select(int bit) {
    std::string text = "[";
    text += std::to_string(bit);
    text += ']';
    return text;
}

// The order matters: a group's value is the index into both input_bits and inputs_.
enum class Group : std::uint8_t { port_a, port_b, port_c_lower, port_c_upper };

// One signal of the waveform: a line of the card bus (a bit of a port), or the direction
// of port A.
struct Signal {
    std::string_view scope;
    std::string_view name;
    int bus_bit = -1;  // its bit in the bus of that name; -1: a line of its own
    int port_offset = 0;
    // The bit of the port's byte, or of the control word, that carries this signal.
    std::uint8_t mask = 0;
};

constexpr std::string_view bus_scope = "card_bus";
constexpr std::string_view pio_scope = "pio";
constexpr int bits_per_port = 8;

// Built at compile time together with the number of entries filled, which the assertion below
// checks: 5 control lines, 16 bus bits and the direction make 22. An entry's position also fixes
// its identifier in the VCD text, so the header and the value lines agree as long as both use the
// same index.
constexpr auto make_signals() {
    std::array<Signal, BusWaveform::signals> table{};
    std::size_t next = 0;
    const auto line = [&](std::string_view name, int offset, std::uint8_t mask) {
        table.at(next++) = Signal{bus_scope, name, -1, offset, mask};
    };
    line("bus_reset", pio::port_c_offset, pio::bus_reset_line);
    line("read_strobe", pio::port_c_offset, pio::read_strobe_line);
    line("write_strobe", pio::port_c_offset, pio::write_strobe_line);
    line("idle", pio::port_c_offset, pio::idle_line);
    line("acknowledge", pio::port_c_offset, pio::acknowledge);
    // Highest bit first, as buses are written: GTKWave then shows data[7:0].
    for (const auto& [name, offset] :
         {std::pair{std::string_view("data"), pio::port_a_offset},
          std::pair{std::string_view("address"), pio::port_b_offset}}) {
        for (int bit = bits_per_port - 1; bit >= 0; --bit) {
            table.at(next++) = Signal{bus_scope, name, bit, offset, pio::bit(bit)};
        }
    }
    table.at(next++) =
        Signal{pio_scope, "port_a_input", -1, pio::control_port_offset, pio::port_a_input};
    return std::pair{table, next};
}

constexpr auto signal_table = make_signals().first;
static_assert(make_signals().second == signal_table.size(), "every signal is in the table");
// Relies on make_signals() adding port_a_input last; a signal put after it would receive the
// direction that program() stores here.
constexpr std::size_t port_a_direction = signal_table.size() - 1;

constexpr bool is_bus_line(const Signal& signal) {
    return signal.port_offset != pio::control_port_offset;
}

// Meant for bus lines: port_a_input would fall into the default branch. program() skips it through
// is_bus_line(), while drive() and sample() compare the port offset before they ask for the group.
constexpr Group group_of(const Signal& signal) {
    switch (signal.port_offset) {
        case pio::port_a_offset:
            return Group::port_a;
        case pio::port_b_offset:
            return Group::port_b;
        default:
            return (signal.mask & pio::port_c_lower_half) != 0 ? Group::port_c_lower
                                                               : Group::port_c_upper;
    }
}

// The control word's bit that makes each group an input.
constexpr std::array<std::uint8_t, 4> input_bits = {
    pio::port_a_input, pio::port_b_input, pio::port_c_lower_input, pio::port_c_upper_input};

// One printable character is enough for each signal: 0 gives A and 21 gives V.
constexpr char identifier(std::size_t signal) {
    return static_cast<char>('A' + signal);
}

constexpr char level(bool high) {
    return high ? '1' : '0';
}

constexpr char unknown = 'x';
constexpr char not_driven = 'z';

void append_level(std::string& text, std::size_t signal, char value) {
    text += value;
    text += identifier(signal);
    text += '\n';
}

}  // namespace

// Since every group starts as an input, a data write before the first mode set changes no level,
// while a read is already sampled.
BusWaveform::BusWaveform(WaveformSession session) : session_(std::move(session)) {
    levels_.fill(unknown);
    // Until the program's first mode set the 8255 is taken as after its reset: every port an
    // input.
    inputs_.fill(true);
}

std::string BusWaveform::signal_name(std::size_t signal) {
    const Signal& s = signal_table.at(signal);
    std::string name(s.scope);
    name += '.';
    name += s.name;
    if (s.bus_bit >= 0) {
        name += bit_select(s.bus_bit);
    }
    return name;
}

void BusWaveform::record(PortAccess access, std::uint16_t port, std::uint8_t value,
                         std::chrono::nanoseconds since_first, std::string& text) {
    // Copied before the access is applied, as the loop at the end finds the changes by comparing
    // with it.
    const std::array<char, signals> before = levels_;
    std::array<bool, signals> sampled{};
    const int offset = port - session_.pio_base;
    // An access outside the PIO card's ports, below the base included, changes no level but still
    // gets its time step.
    if (offset >= pio::port_a_offset && offset <= pio::control_port_offset) {
        if (access == PortAccess::in) {
            sample(offset, value, sampled);
        } else if (offset == pio::control_port_offset) {
            program(value);
        } else {
            drive(offset, value);
        }
    }

    const bool first = !last_time_;
    // VCD times have to rise. If the last step was 500 and the clock still says 500, this one
    // becomes 501; a clock reading of 501 for the next access then gives 502. The first step is 0
    // whatever since_first says.
    const std::int64_t time = first ? 0 : std::max(since_first.count(), *last_time_ + 1);
    last_time_ = time;
    if (first) {
        append_header(text);
    }
    text += '#';
    text += std::to_string(time);
    text += '\n';
    if (first) {
        text += "$dumpvars\n";
    }
    for (std::size_t signal = 0; signal < signals; ++signal) {
        // The first step lists every signal, because $dumpvars gives the starting values.
        if (first || sampled.at(signal) || levels_.at(signal) != before.at(signal)) {
            append_level(text, signal, levels_.at(signal));
        }
    }
    if (first) {
        text += "$end\n";
    }
}

void BusWaveform::program(std::uint8_t control_word) {
    if ((control_word & pio::mode_set_flag) == 0) {
        return;  // a single bit set or reset of port C: the program sends none
    }
    // Kept because the loop below has to tell a group that stays an input from one that has just
    // become one.
    const std::array<bool, groups> were_inputs = inputs_;
    for (std::size_t group = 0; group < groups; ++group) {
        inputs_.at(group) = (control_word & input_bits.at(group)) != 0;
    }
    for (std::size_t signal = 0; signal < signals; ++signal) {
        const Signal& s = signal_table.at(signal);
        if (!is_bus_line(s)) {
            continue;
        }
        const auto group = static_cast<std::size_t>(group_of(s));
        char& line = levels_.at(signal);
        // A group that stays an input keeps the level last read: a line seen at 1 is still 1 after
        // the mode set. A former output, or a line still at x, goes to z instead.
        if (!inputs_.at(group)) {
            line = level(false);  // the mode set clears every output latch
        } else if (!were_inputs.at(group) || line == unknown) {
            line = not_driven;  // let go of, or never seen: until a read sees it
        }
    }
    levels_.at(port_a_direction) = level((control_word & pio::port_a_input) != 0);
}

// Stores what a write puts on the output lines. With port A an output, 0x81 sets data[7] and
// data[0] to 1 and the other data lines to 0. Lines in an input group keep their level, and port
// C's halves are judged separately, so one write can change the lower half and leave the
// acknowledge alone.
void BusWaveform::drive(int port_offset, std::uint8_t value) {
    for (std::size_t signal = 0; signal < signals; ++signal) {
        const Signal& s = signal_table.at(signal);
        if (s.port_offset == port_offset && !inputs_.at(static_cast<std::size_t>(group_of(s)))) {
            levels_.at(signal) = level((value & s.mask) != 0);
        }
    }
}

// The counterpart of drive(): it takes over the lines of input groups and marks them for record().
// Reading back a port that is wholly an output marks nothing, so that step holds just its time.
void BusWaveform::sample(int port_offset, std::uint8_t value, std::array<bool, signals>& sampled) {
    if (port_offset == pio::control_port_offset) {
        return;  // the control word cannot be read back
    }
    for (std::size_t signal = 0; signal < signals; ++signal) {
        const Signal& s = signal_table.at(signal);
        if (s.port_offset == port_offset && inputs_.at(static_cast<std::size_t>(group_of(s)))) {
            levels_.at(signal) = level((value & s.mask) != 0);
            sampled.at(signal) = true;
        }
    }
}

void BusWaveform::append_header(std::string& text) const {
    const int base = session_.pio_base;
    // Writes a port's absolute number in decimal between two pieces of text: with a base of 768,
    // offset 0 gives 768.
    const auto port = [&text, base](std::string_view before, int offset, std::string_view after) {
        text += before;
        text += std::to_string(base + offset);
        text += after;
    };
    // Only appends: GCC 12 warns wrongly (-Wrestrict) of a literal + std::string.
    text += "$date\n\t";
    text += session_.date;
    text += "\n$end\n$version\n\t";
    text += session_.program;
    text += "\n$end\n$comment\n\t";
    text += session_.program;
    port(": the card bus through the PIO card at base ", 0, "");
    port(" (port A ", pio::port_a_offset, " data, ");
    port("port B ", pio::port_b_offset, " card-bus address, ");
    port("port C ", pio::port_c_offset, " control lines and acknowledge, ");
    port("", pio::control_port_offset, " control word), ");
    if (session_.card_address) {
        text += "the turnout card at card address ";
        text += std::to_string(*session_.card_address);
    } else {
        text += "the bus scan: a read cycle at every card address";
    }
    text +=
        ".\n\tOne time step per port access. A write shows what the 8255 drives, a read what "
        "it saw on its inputs, which keep that level until the next read; z: a line the 8255 "
        "does not drive, not yet seen by a read.\n$end\n";
    text += "$timescale 1 ns $end\n";
    std::string_view scope;
    for (std::size_t signal = 0; signal < signals; ++signal) {
        const Signal& s = signal_table.at(signal);
        // A change of scope closes the last one and opens the next, so the signals of one scope
        // must stand together in the table; otherwise the scope would be opened twice. The final
        // one is closed after the loop.
        if (s.scope != scope) {
            if (!scope.empty()) {
                text += "$upscope $end\n";
            }
            scope = s.scope;
            text += "$scope module ";
            text += scope;
            text += " $end\n";
        }
        // For data[7], entry 5 of the table, this makes "$var wire 1 F data [7] $end"; a later
        // line "1F" then sets it high.
        text += "$var wire 1 ";
        text += identifier(signal);
        text += ' ';
        text += s.name;
        if (s.bus_bit >= 0) {
            text += ' ';
            text += bit_select(s.bus_bit);
        }
        text += " $end\n";
    }
    text += "$upscope $end\n$enddefinitions $end\n";
}

}  // namespace host
