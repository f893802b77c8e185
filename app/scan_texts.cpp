/*
 * Builds the bus scan's wording as whole strings without a line end, which BusScan::run hands to
 * its ScanReport as progress or result lines. Nothing is kept between calls, so each text depends
 * on its arguments alone.
 */
#include "app/scan_texts.h"

#include "card/pio_8255.h"

namespace app::scan_texts {

namespace {

std::string number(int value) {
    return std::to_string(value);
}

// Starts with a blank, so callers append it straight to a word.
std::string at_base(Integer pio_base) {
    return " at PIO base " + number(pio_base);
}

}  // namespace

std::string resetting(Integer pio_base) {
    return "resetting the card bus" + at_base(pio_base);
}

// number_read counts from 1: address 8 is the third of 64 and gives "(3 of 64)".
std::string reading(Integer card_address, int number_read, int count) {
    return "reading card address " + number(card_address) + " (" + number(number_read) + " of " +
           number(count) + ")";
}

std::string answered(Integer card_address, Integer first_register) {
    return "card address " + number(card_address) + " answers: its first register reads " +
           number(first_register);
}

// The zero case can say the PIO card is there only because BusScan::run ends with no_pio_card
// before probing when the check fails.
std::string summary(int answered_count, int count, Integer pio_base) {
    if (answered_count == 0) {
        // Every one of these silences the whole bus alike.
        return "no card answered" + at_base(pio_base) +
               ": the PIO card is there, but the card bus has no power or no card is on it";
    }
    return number(answered_count) + " of " + number(count) + " card addresses answered" +
           at_base(pio_base);
}

std::string no_pio_card(Integer pio_base, int port_c) {
    // 255 is a port with nothing behind it; any other value something that is no 8255.
    return "no PIO card" + at_base(pio_base) + ": port C reads " + number(port_c) + ", not the " +
           number(card::pio_8255::idle_pattern) +
           " it was given; the base is wrong or the card is not seated";
}

}  // namespace app::scan_texts
