/*
 * Carries register reads and writes to the card over the four ports of an 8255. The port numbers
 * have to be set from the base first, and the bus reset next. After that each cycle puts the
 * address on port B, raises a strobe on port C and polls that port for the answer. A plain read
 * and a probe share the same opening half and part only over what silence means.
 */
#include "card/card_bus.h"

#include "card/fault_stop.h"
#include "card/pio_8255.h"
#include "console/integer_arithmetic.h"

namespace card {

namespace pio = pio_8255;

namespace {

constexpr std::int32_t reset_pause_seconds = 1;

}  // namespace

CardBus::CardBus(PortIo& io, console::Console& console) : io_(io), console_(console) {}

void CardBus::set_port_block(console::Integer pio_base) {
    // The highest base that passes is 32764, whose control port is 32767. With 32765 only the last
    // of the four additions overflows, when the first three fields are already stored.
    ports_.port_a = console::add(pio_base, pio::port_a_offset);
    ports_.port_b = console::add(pio_base, pio::port_b_offset);
    ports_.port_c = console::add(pio_base, pio::port_c_offset);
    ports_.control_port = console::add(pio_base, pio::control_port_offset);
}

void CardBus::reset_card_bus() {
    write_port(ports_.control_port, pio::control_word_port_a_output);
    write_port(ports_.port_c, pio::reset_pattern);
    console_.check_break();
    console_.sleep_seconds(reset_pause_seconds);
    write_port(ports_.port_c, pio::idle_pattern);
}

void CardBus::write_card_register(console::Integer address, console::Integer value) {
    write_port(ports_.port_b, address);
    write_port(ports_.port_a, value);
    write_port(ports_.port_c, pio::write_strobe);
    const bool acknowledged = poll_acknowledge(pio::write_strobe);
    // The strobe is withdrawn before the result is looked at, so an unanswered write still leaves
    // port C idle when the program stops.
    write_port(ports_.port_c, pio::idle_pattern);
    if (!acknowledged) {
        fault_stop(console_);
    }
}

console::Integer CardBus::read_card_register(console::Integer address) {
    const ReadCycle cycle = start_read_cycle(address);
    if (!cycle.acknowledged) {
        // Port A stays an input and port C keeps the read strobe.
        fault_stop(console_);
    }
    end_read_cycle();
    return cycle.data;
}

std::optional<console::Integer> CardBus::probe_card_register(console::Integer address) {
    const ReadCycle cycle = start_read_cycle(address);
    end_read_cycle();
    if (!cycle.acknowledged) {
        return std::nullopt;
    }
    return cycle.data;
}

CardBus::ReadCycle CardBus::start_read_cycle(console::Integer address) {
    write_port(ports_.control_port, pio::control_word_port_a_input);
    write_port(ports_.port_b, address);
    write_port(ports_.port_c, pio::read_strobe);
    const bool acknowledged = poll_acknowledge(pio::read_strobe);
    return ReadCycle{.acknowledged = acknowledged, .data = read_port(ports_.port_a)};
}

CardBus::PioCheck CardBus::check_pio_card() {
    const std::uint8_t port_c = read_port(ports_.port_c);
    return PioCheck{.present = pio::reads_back(port_c, pio::idle_pattern), .port_c = port_c};
}

void CardBus::end_read_cycle() {
    // A mode word clears the output latches of the 8255, port C among them, so the idle pattern
    // has to follow it; in the other order the idle line would end low.
    write_port(ports_.control_port, pio::control_word_port_a_output);
    write_port(ports_.port_c, pio::idle_pattern);
}

bool CardBus::poll_acknowledge(std::uint8_t strobe) {
    // The counter is tested after it is counted: one of the first poll_limit looks must
    // show the acknowledge; when none does, one more look is made and not used.
    console::Integer counter = 0;
    bool seen = false;
    do {
        seen = pio::shows_acknowledge(read_port(ports_.port_c), strobe);
        counter = console::increment(counter);
    } while (!seen && counter <= poll_limit);
    // An acknowledge on look 10000 leaves the counter at 10000 and counts; one first seen on look
    // 10001 leaves 10001 and is refused, although `seen` is true.
    return counter <= poll_limit;
}

void CardBus::write_port(console::Integer port, console::Integer value) {
    console_.check_break();
    // The port takes the low 8 bits of the value.
    io_.out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(value));
}

std::uint8_t CardBus::read_port(console::Integer port) {
    console_.check_break();
    return io_.in(static_cast<std::uint16_t>(port));
}

}  // namespace card
