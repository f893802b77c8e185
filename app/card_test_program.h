#pragma once

#include <optional>

#include "app/hands_free_stepping.h"
#include "console/host_interfaces.h"
#include "console/text.h"
#include "console/types.h"

namespace console {
class Console;
}
namespace card {
class CardBus;
}

namespace app {

using console::Integer;

// The turnout-card test: screen 1 asks for the PIO base, screen 2 for the card address,
// screen 3 resets the card bus and steps through the 32 outputs until Escape. With a step
// interval the test also steps by itself whenever that interval passes without a step.
//
// Where the break checks stand: the program takes Ctrl+Break, a halt and the printer echo
// key between any two of its steps, as its operators know it. The console runs the check
// before every screen and keyboard operation, and the card bus within its cycles; the flow
// runs console_.check_break() itself between two steps that touch neither (an assignment,
// a comparison, a loop's next turn), so that a step that only computes is no exception.
class CardTestProgram {
  public:
    CardTestProgram(console::Console& console, card::CardBus& card_bus,
                    std::optional<console::Instant> step_interval = std::nullopt);

    // Runs the whole flow; ends through the console's ending, normally after the closing
    // screen.
    [[noreturn]] void run();

    // The values the flow has set so far, for whoever watches the run.
    Integer pio_base() const { return pio_base_; }
    Integer card_address() const { return card_address_; }
    Integer output_number() const { return output_number_; }

  private:
    void show_pio_screen();
    void show_card_screen();
    void show_test_screen();
    void enter_pio_base();
    void enter_card_address();
    void run_output_test();
    console::Text poll_key_or_due_step(const console::Text& enter);
    void step_to_next_output();
    void draw_status_grid();
    void show_closing_screen();

    console::Console& console_;
    card::CardBus& card_bus_;
    std::optional<console::Instant> step_interval_;
    std::optional<HandsFreeStepping> stepping_;

    // The module-wide values of the flow; all start at 0, the texts empty.
    Integer proposed_address_ = 0;
    Integer pio_base_ = 0;
    Integer card_address_ = 0;
    Integer output_number_ = 0;
    Integer quit_ = 0;
    console::Text key_text_;
    // The output the status grid shows highlighted, once it is drawn.
    std::optional<Integer> grid_output_;
};

}  // namespace app
