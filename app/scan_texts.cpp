#include "app/scan_texts.h"

namespace app::scan_texts {

namespace {

std::string number(int value) {
    return std::to_string(value);
}

std::string through(Integer pio_base) {
    return " through the PIO card at " + number(pio_base);
}

}  // namespace

std::string resetting(Integer pio_base) {
    return "resetting the card bus" + through(pio_base);
}

std::string reading(Integer card_address, int number_read, int count) {
    return "reading card address " + number(card_address) + " (" + number(number_read) + " of " +
           number(count) + ")";
}

std::string answered(Integer card_address, Integer first_register) {
    return "card address " + number(card_address) + " answers: its first register reads " +
           number(first_register);
}

std::string summary(int answered_count, int count, Integer pio_base) {
    if (answered_count == 0) {
        // Every one of these silences the whole bus alike.
        return "no card answered at any of the " + number(count) + " card addresses" +
               through(pio_base) +
               ": the PIO base is wrong, the card bus has no power, or there is no card on it";
    }
    return number(answered_count) + (answered_count == 1 ? " card address" : " card addresses") +
           " of " + number(count) + " answered" + through(pio_base);
}

}  // namespace app::scan_texts
