/*
 * Takes the operator through three screens in a fixed order, handing values on through the
 * members: the first entry leaves pio_base_, the second card_address_, and the output test works
 * with both. The card bus is not touched until both entries have accepted a value. Both entries
 * read proposed_address_, so it has to be set anew before each of them.
 */
#include "app/card_test_program.h"

#include "app/output_groups.h"
#include "app/proposals.h"
#include "app/screen_texts.h"
#include "card/card_bus.h"
#include "console/console.h"

namespace app {

namespace {

// Screen rows: the entry areas scroll inside their viewports while the headers stand.
constexpr int pio_entry_top = 8;
constexpr int card_entry_top = 11;
constexpr int entry_bottom = 20;
constexpr int full_screen_top = 1;
constexpr int full_screen_bottom = 25;
constexpr int key_help_row = 25;
constexpr int grid_heading_row = 10;

}  // namespace

// Keeps references, so the console and the card bus must outlive this object. The step interval is
// only stored here; its time starts in run_output_test, so the entry screens do not use it up.
CardTestProgram::CardTestProgram(console::Console& console, card::CardBus& card_bus,
                                 std::optional<console::Instant> step_interval)
    : console_(console), card_bus_(card_bus), step_interval_(step_interval) {}

void CardTestProgram::run() {
    proposed_address_ = proposed_pio_base;
    show_pio_screen();
    console_.set_text_viewport(pio_entry_top, entry_bottom);
    enter_pio_base();

    show_card_screen();
    console_.set_text_viewport(card_entry_top, entry_bottom);
    // Must stand before the entry: with 528 still in place, an empty line would fail the limit of
    // 255 and the prompt would come back.
    proposed_address_ = proposed_card_address;
    enter_card_address();

    show_test_screen();
    // The test screen with both addresses is already up, so it stays readable during the reset
    // pause; the key help follows after it.
    card_bus_.set_port_block(pio_base_);
    card_bus_.reset_card_bus();
    console_.locate(key_help_row, 1);
    console_.print_text(texts::key_help, false);
    console_.locate(grid_heading_row, 1);
    console_.print_text(texts::grid_heading, true);
    // Starts at -1 so that the first step's increment lands on output 0. Until then no grid cell
    // matches and none is highlighted.
    output_number_ = no_output_yet;
    run_output_test();

    show_closing_screen();
    console_.end_program();
}

void CardTestProgram::show_pio_screen() {
    console_.clear_screen();
    console_.print_text(texts::title, true);
    console_.print_text("", true);
    console_.print_text(texts::subtitle, true);
    console_.print_text(texts::pio_request, true);
    console_.print_text(texts::correction_hint, true);
    console_.print_text(texts::retry_hint, true);
    console_.print_text("", true);
}

void CardTestProgram::show_card_screen() {
    // The entry before left rows 8 to 20 as the viewport; the header needs the rows above them.
    console_.set_text_viewport(full_screen_top, full_screen_bottom);
    console_.clear_screen();
    console_.print_text(texts::title, true);
    console_.print_text("", true);
    console_.print_text(texts::subtitle, true);
    console_.print_text("", true);
    console_.print_text(texts::pio_report, false);
    console_.print_integer(pio_base_, true);
    console_.print_text("", true);
    console_.print_text(texts::card_request, true);
    console_.print_text(texts::correction_hint, true);
    console_.print_text(texts::retry_hint, true);
}

void CardTestProgram::show_test_screen() {
    console_.set_text_viewport(full_screen_top, full_screen_bottom);
    console_.clear_screen();
    console_.print_text(texts::title, true);
    console_.print_text("", true);
    console_.print_text(texts::subtitle, true);
    console_.print_text(texts::pio_report, false);
    console_.print_integer(pio_base_, true);
    console_.print_text(texts::card_report, false);
    console_.print_integer(card_address_, true);
}

void CardTestProgram::show_closing_screen() {
    console_.clear_screen();
    console_.print_text(texts::closing, false);
}

}  // namespace app
