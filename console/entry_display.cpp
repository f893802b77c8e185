#include "console/entry_display.h"

#include <algorithm>

#include "console/screen.h"

namespace console {

namespace {

constexpr int full_row_column = screen_columns + 1;
constexpr std::uint8_t blank = ' ';

std::uint8_t byte_at(std::string_view text, std::size_t index) {
    return static_cast<std::uint8_t>(text[index]);
}

}  // namespace

void EntryDisplay::show(std::string_view text, std::size_t cursor) {
    const auto [shown_end, text_end] = std::ranges::mismatch(shown_, text);
    const auto first_changed = static_cast<std::size_t>(text_end - text.begin());
    const std::size_t cells_in_use = std::max(shown_.size(), text.size());
    if (first_changed < cells_in_use) {
        go_to(first_changed);
        for (std::size_t i = first_changed; i < text.size(); ++i) {
            screen_.write_character(byte_at(text, i));
        }
        for (std::size_t i = text.size(); i < shown_.size(); ++i) {
            screen_.write_character(blank);
        }
        at_ = cells_in_use;
        shown_.assign(text);
    }
    go_to(cursor);
    leave_full_row();
}

void EntryDisplay::run_to_end_and_back() {
    const int row = screen_.state().cursor_row;
    const int column = screen_.state().cursor_column;
    const std::size_t index = at_;
    go_to(shown_.size());
    screen_.move_cursor(row, column);
    at_ = index;
}

void EntryDisplay::go_to(std::size_t index) {
    for (; at_ > index; --at_) {
        screen_.step_cursor_back();
    }
    for (; at_ < index; ++at_) {
        screen_.write_character(byte_at(shown_, at_));
    }
}

// After the last cell of a row the cursor column is 81; the cursor is not left there but
// put on the first cell of the next row, which the character written there (a blank at
// the end of the line) makes exist, scrolling the viewport if need be.
void EntryDisplay::leave_full_row() {
    if (screen_.state().cursor_column != full_row_column) {
        return;
    }
    screen_.write_character(at_ < shown_.size() ? byte_at(shown_, at_) : blank);
    screen_.step_cursor_back();
}

}  // namespace console
