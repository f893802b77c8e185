// The output test: Enter steps to the next of the 32 outputs, Escape ends; the status grid
// shows the output switched last in inverse colours.

#include "app/card_test_program.h"
#include "app/output_groups.h"
#include "card/card_bus.h"
#include "console/console.h"
#include "console/integer_arithmetic.h"
#include "console/number_conversion.h"
#include "console/pc_key_codes.h"
#include "console/text_operations.h"

namespace app {

namespace {

constexpr Integer escape_code = console::pc_key::escape;
constexpr Integer enter_code = console::pc_key::enter;
constexpr console::Real mask_base = 2.0;

constexpr int black = 0;
constexpr int bright_white = 15;
// Background 15 shows as light grey: the highlighted cell is black on light grey.
constexpr int highlight_background = 15;

constexpr std::string_view label_picture = "##";

}  // namespace

void CardTestProgram::run_output_test() {
    const console::Text escape = console::char_text(escape_code);
    const console::Text enter = console::char_text(enter_code);
    if (step_interval_) {
        stepping_.emplace(*step_interval_, console_.now());
    }
    for (;;) {
        key_text_ = poll_key_or_due_step(enter);
        console_.check_break();
        if (console::texts_equal(key_text_, escape) != 0) {
            quit_ = console::truth_true;
        }
        console_.check_break();
        if (console::texts_equal(key_text_, enter) != 0) {
            step_to_next_output();
        }
        // Drawn once for each output switched: drawn again unchanged it would change no cell,
        // and the loop's next poll finds it idle at once.
        if (grid_output_ != output_number_) {
            draw_status_grid();
            grid_output_ = output_number_;
        }
        console_.check_break();
        if (quit_ != 0) {
            return;
        }
    }
}

// The loop's poll. With hands-free stepping an idle poll sleeps only until the next step
// falls due, and a step that is due counts as Enter.
console::Text CardTestProgram::poll_key_or_due_step(const console::Text& enter) {
    if (!stepping_) {
        return console_.poll_key();
    }
    console::Text key = console_.poll_key(stepping_->due(console_.last_halt_end()));
    console_.check_break();
    // Asked again after the poll: a halt in it has moved the step on.
    if (key.empty() && console_.now() >= stepping_->due(console_.last_halt_end())) {
        key = enter;
    }
    if (console::texts_equal(key, enter) != 0) {
        stepping_->stepped(console_.now());
    }
    return key;
}

void CardTestProgram::step_to_next_output() {
    output_number_ = console::increment(output_number_);
    console_.check_break();
    if (output_number_ > output_count - 1) {
        output_number_ = 0;
    }
    console_.check_break();
    const OutputPlace place = output_place(output_number_);
    const Integer address = console::add(card_address_, place.register_offset);
    console_.check_break();
    const Integer mask = console::round_to_integer(
        console::power(mask_base, console::integer_to_real(place.bit_position)));
    console_.check_break();
    card_bus_.write_card_register(address, mask);
}

void CardTestProgram::draw_status_grid() {
    // The blank before the first label too is in the grid's colours, as every blank after
    // a label is: the grid is whole in one drawing.
    console_.set_color(bright_white, black);
    for (Integer index = 0; index < output_count; index = console::increment(index)) {
        const OutputPlace place = output_place(index);
        console_.locate(place.grid_row, place.grid_column, 0);
        console_.print_text(" ", false);
        if (index == output_number_) {
            console_.set_color(black, highlight_background);
        } else {
            console_.set_color(bright_white, black);
        }
        console_.print_formatted(label_picture, place.label);
        console_.set_color(bright_white, black);
        console_.print_text(" ", false);
    }
}

}  // namespace app
