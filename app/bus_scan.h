#pragma once

#include "app/proposals.h"
#include "console/types.h"

namespace console {
class Console;
}
namespace card {
class CardBus;
}

namespace app {

class ScanReport;

using console::Integer;

// The base the scan reads through unless told otherwise: the one screen 1 proposes.
inline constexpr Integer scan_default_pio_base = proposed_pio_base;

// Looks for turnout cards on the card bus without switching an output: after the bus
// reset, one look at port C for the PIO card itself, then one read cycle at the first
// register of every card address 0, 4, ... 252. A card address where nothing acknowledges
// is only noted. The report gets one line per card address that answered, with the byte
// read, and a summary; with no PIO card at the base, only the line that says so.
class BusScan {
  public:
    BusScan(console::Console& console, card::CardBus& card_bus, ScanReport& report);

    // Ends through the console's ending: exit status 0 when a card answered, 1 when none
    // did or no PIO card is at the base.
    [[noreturn]] void run(Integer pio_base);

  private:
    console::Console& console_;
    card::CardBus& card_bus_;
    ScanReport& report_;
};

}  // namespace app
