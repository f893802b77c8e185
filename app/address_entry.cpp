// The two address entries: each asks again, without a message, until its value passes.

#include "app/card_test_program.h"
#include "app/screen_texts.h"
#include "card/pio_window.h"
#include "console/console.h"
#include "console/integer_arithmetic.h"
#include "console/number_conversion.h"
#include "console/text_operations.h"

namespace app {

namespace {

constexpr Integer lowest_pio_base = card::pio_window::lowest_base;
constexpr Integer highest_pio_base = card::pio_window::highest_base;
// Bounds applied to the typed value before rounding, so rounding never leaves 16 bits.
constexpr console::Real pio_base_upper_bound = 1000.0;
constexpr console::Real pio_base_lower_bound = -1.0;
constexpr Integer out_of_range_address = 1000;

constexpr Integer lowest_card_address = 0;
constexpr Integer highest_card_address = 255;
constexpr console::Real card_address_upper_bound = 256.0;
constexpr Integer card_address_step = 4;

constexpr std::string_view decimal_digits = "0123456789";

}  // namespace

void CardTestProgram::enter_pio_base() {
    for (;;) {
        console::Text entry = console_.input_line(texts::pio_prompt);
        console_.check_break();
        if (entry.empty()) {
            pio_base_ = proposed_address_;
        } else {
            console::Real value = 0;
            try {
                value = console::text_to_number(entry);
            } catch (const console::RunTimeError&) {
                // A number too large to read or a wrong type mark is a typing slip: the
                // operator is asked again like for any other rejected value.
                continue;
            }
            console_.check_break();
            if (value >= pio_base_upper_bound || value <= pio_base_lower_bound) {
                pio_base_ = out_of_range_address;
            } else {
                pio_base_ = console::round_to_integer(value);
            }
        }
        console_.check_break();
        if (pio_base_ >= lowest_pio_base && pio_base_ <= highest_pio_base) {
            return;
        }
    }
}

void CardTestProgram::enter_card_address() {
    const console::Text digits(decimal_digits);
    for (;;) {
        console::Text entry = console_.input_line(texts::card_prompt);
        console_.check_break();
        // Only the digits count: blanks, signs, points and letters are dropped.
        console::Text digits_only_entry;
        const Integer entry_length = console::text_length(entry);
        for (Integer position = 1; position <= entry_length;
             position = console::increment(position)) {
            console_.check_break();
            console::Text character = console::mid_text(entry, position, 1);
            if (console::find_text(digits, character) != 0) {
                digits_only_entry = console::concat_text(digits_only_entry, character);
            }
        }
        console_.check_break();
        if (entry.empty()) {
            card_address_ = proposed_address_;
        } else {
            const console::Real value = console::text_to_number(digits_only_entry);
            console_.check_break();
            if (value >= card_address_upper_bound) {
                card_address_ = out_of_range_address;
            } else {
                card_address_ = console::round_to_integer(value);
            }
        }
        console_.check_break();
        if (card_address_ >= lowest_card_address && card_address_ <= highest_card_address &&
            card_address_ % card_address_step == 0) {
            return;
        }
    }
}

}  // namespace app
