/*
 * Clears the screen before printing the fault message, then beeps and ends the program last,
 * because nothing after that call would run.
 */
#include "card/fault_stop.h"

#include <string_view>

#include "console/program_end.h"

namespace card {

namespace {

constexpr std::string_view fault_message =
    "Die Interfacekarte ist nicht in Ordnung, kein Betrieb m\x94"
    "glich!!!";

}  // namespace

void fault_stop(console::Console& console) {
    console.clear_screen();
    console.print_text(fault_message, true);
    console.beep();
    console.end_program(console::exit_status::card_fault);
}

}  // namespace card
