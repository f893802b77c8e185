#include "app/bus_scan.h"

#include "app/scan_report.h"
#include "app/scan_texts.h"
#include "card/card_bus.h"
#include "console/console.h"

namespace app {

namespace {

// Every card address the second screen accepts.
constexpr int first_card_address = 0;
constexpr int last_card_address = 252;
constexpr int card_address_step = 4;
// Both ends count, hence the + 1: (252 - 0) / 4 + 1 = 64.
constexpr int card_address_count = (last_card_address - first_card_address) / card_address_step + 1;

constexpr int found_a_card = console::exit_status::done;
constexpr int found_none = console::exit_status::card_fault;

}  // namespace

BusScan::BusScan(console::Console& console, card::CardBus& card_bus, ScanReport& report)
    : console_(console), card_bus_(card_bus), report_(report) {}

void BusScan::run(Integer pio_base) {
    card_bus_.set_port_block(pio_base);
    report_.progress(scan_texts::resetting(pio_base));
    card_bus_.reset_card_bus();
    // Without a PIO card at the base no card can answer; that is said apart from a bus
    // where nothing answers, since the operator looks for a different fault.
    if (const card::CardBus::PioCheck pio = card_bus_.check_pio_card(); !pio.present) {
        report_.progress_done();
        report_.result_line(scan_texts::no_pio_card(pio_base, pio.port_c));
        console_.end_program(found_none);
    }
    int answered = 0;
    for (int number = 1; number <= card_address_count; ++number) {
        console_.check_break();
        const auto card_address =
            static_cast<Integer>(first_card_address + (number - 1) * card_address_step);
        report_.progress(scan_texts::reading(card_address, number, card_address_count));
        if (const auto first_register = card_bus_.probe_card_register(card_address)) {
            report_.result_line(scan_texts::answered(card_address, *first_register));
            ++answered;
        }
    }
    report_.progress_done();
    report_.result_line(scan_texts::summary(answered, card_address_count, pio_base));
    console_.end_program(answered > 0 ? found_a_card : found_none);
}

}  // namespace app
