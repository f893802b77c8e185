#include "console/screen.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "console/error_location.h"
#include "console/print_layout.h"
#include "console/run_time_error.h"

namespace console {
namespace {

constexpr int full_row_column = screen_columns + 1;  // the row is full
constexpr int byte_maximum = 255;
constexpr int foreground_maximum = 31;
constexpr int background_maximum = 15;
constexpr int foreground_colours = 16;
constexpr int background_colours = 8;
constexpr int attribute_background_shift = 4;

constexpr int function_key_count = 10;
constexpr int function_key_field_width = 8;
static_assert(function_key_count * function_key_field_width == screen_columns);

constexpr std::uint8_t bell = 7;
constexpr std::uint8_t line_feed = 10;
constexpr std::uint8_t carriage_return = 13;
constexpr char picture_digit = '#';

std::size_t cell_index(int row, int column) {
    // A cell of the screen: row 1 to 25, column 1 to 80.
    return static_cast<std::size_t>(row - 1) * screen_columns +
           static_cast<std::size_t>(column - 1);
}

bool in_byte_range(std::optional<int> value) {
    return !value || (*value >= 0 && *value <= byte_maximum);
}

[[noreturn]] void refuse(error_location::ScreenOperation operation) {
    raise_error(ErrorNumber::illegal_function_call, error_location::at(operation));
}

std::uint8_t attribute_for(int foreground, int background) {
    int attribute = (background % background_colours) << attribute_background_shift;
    attribute |= foreground % foreground_colours;
    if (foreground >= foreground_colours) {
        attribute |= attribute_blink;
    }
    return static_cast<std::uint8_t>(attribute);
}

}  // namespace

// Counts a change of the cursor display into the version when an operation ends, also
// when it ends by a run-time error of the printer echo.
class Screen::CursorWatch {
  public:
    explicit CursorWatch(Screen& screen) : screen_(screen) {}
    CursorWatch(const CursorWatch&) = delete;
    CursorWatch& operator=(const CursorWatch&) = delete;
    ~CursorWatch() { screen_.note_cursor_display(); }

  private:
    Screen& screen_;
};

Screen::Screen() = default;

// --- The program's operations.

void Screen::clear_screen() {
    CursorWatch watch{*this};
    // Row 25 is done last, whether or not it lies in the viewport.
    for (int row = state_.viewport_top; row <= std::min(state_.viewport_bottom, screen_rows - 1);
         ++row) {
        fill_row(row, blank());
    }
    if (function_key_row_) {
        draw_function_key_row();
    } else {
        fill_row(screen_rows, blank());
    }
    state_.cursor_row = state_.viewport_top;
    state_.cursor_column = 1;
    place_shown_cursor();
    written_row_ = state_.cursor_row;
    written_column_ = 1;
}

void Screen::set_text_viewport(int top, int bottom) {
    if (top < 1 || top > bottom || bottom > screen_rows) {
        refuse(error_location::ScreenOperation::set_text_viewport);
    }
    CursorWatch watch{*this};
    state_.viewport_top = top;
    state_.viewport_bottom = bottom;
    state_.cursor_row = top;
    state_.cursor_column = 1;
    place_shown_cursor();
}

void Screen::locate(std::optional<int> row, std::optional<int> column,
                    std::optional<int> cursor_visible) {
    // Everything is checked before anything changes.
    if (!in_byte_range(row) || !in_byte_range(column) || !in_byte_range(cursor_visible)) {
        refuse(error_location::ScreenOperation::locate);
    }
    if (cursor_visible && *cursor_visible != 0 && *cursor_visible != 1) {
        refuse(error_location::ScreenOperation::locate);
    }
    if (row) {
        const bool in_viewport = *row >= state_.viewport_top && *row <= state_.viewport_bottom;
        // Row 25 below the viewport is reachable unless the function-key row holds it.
        const bool extra_row = *row == screen_rows && !function_key_row_;
        if (!in_viewport && !extra_row) {
            refuse(error_location::ScreenOperation::locate);
        }
    }
    if (column && (*column < 1 || *column > screen_columns)) {
        refuse(error_location::ScreenOperation::locate);
    }
    CursorWatch watch{*this};
    if (cursor_visible) {
        state_.cursor_visible = *cursor_visible == 1;
    }
    state_.cursor_row = row.value_or(state_.cursor_row);
    state_.cursor_column = column.value_or(state_.cursor_column);
    place_shown_cursor();
}

void Screen::set_color(int foreground, int background) {
    if (foreground < 0 || foreground > foreground_maximum || background < 0 ||
        background > background_maximum) {
        refuse(error_location::ScreenOperation::set_color);
    }
    state_.foreground = foreground;
    state_.background = background;
    state_.attribute = attribute_for(foreground, background);
}

void Screen::print_text(std::string_view text, bool line_end) {
    CursorWatch watch{*this};
    print_item(text, true);
    if (line_end) {
        end_print_line();
    }
}

void Screen::print_integer(Integer value, bool line_end) {
    CursorWatch watch{*this};
    print_item(integer_layout(value), true);
    if (line_end) {
        end_print_line();
    }
}

void Screen::print_formatted(std::string_view picture, Integer value) {
    if (picture.empty() || picture.find_first_not_of(picture_digit) != std::string_view::npos) {
        refuse(error_location::ScreenOperation::print_formatted);
    }
    CursorWatch watch{*this};
    print_item(field_layout(value, picture.size()), false);
}

void Screen::new_line() {
    CursorWatch watch{*this};
    advance_line();
    place_shown_cursor();
}

// --- Building blocks for the line input.

void Screen::write_character(std::uint8_t character) {
    CursorWatch watch{*this};
    put_character(character);
}

void Screen::move_cursor(int row, int column) {
    CursorWatch watch{*this};
    // No argument checks here, but the cursor never leaves the screen.
    state_.cursor_row = std::clamp(row, 1, screen_rows);
    state_.cursor_column = std::clamp(column, 1, full_row_column);
    if (cursor_shown()) {
        place_shown_cursor();
    }
}

void Screen::step_cursor_back() {
    if (state_.cursor_column > 1) {
        move_cursor(state_.cursor_row, state_.cursor_column - 1);
    } else if (state_.cursor_row > 1) {
        move_cursor(state_.cursor_row - 1, screen_columns);
    }
}

void Screen::show_reading_cursor(CursorShape shape) {
    CursorWatch watch{*this};
    reading_cursor_ = true;
    reading_shape_ = shape;
    place_shown_cursor();
}

void Screen::hide_reading_cursor() {
    CursorWatch watch{*this};
    reading_cursor_ = false;
}

// --- Texts written to the standard output.

void Screen::write_console_output(std::string_view bytes) {
    CursorWatch watch{*this};
    int row = shown_row_;
    int column = shown_column_;
    // A line feed on row 25 scrolls the whole screen, whatever the viewport.
    auto line_feed_from = [this](int from_row) {
        if (from_row < screen_rows) {
            return from_row + 1;
        }
        scroll_up(1, screen_rows);
        return screen_rows;
    };
    for (const char byte : bytes) {
        const auto character = static_cast<std::uint8_t>(byte);
        if (character == bell) {
            continue;  // the bell sounds; it leaves no mark
        }
        if (character == carriage_return) {
            column = 1;
        } else if (character == line_feed) {
            row = line_feed_from(row);
            end_output_line();
        } else {
            if (column == full_row_column) {
                column = 1;
                row = line_feed_from(row);
            }
            put_cell(row, column, Cell{character, state_.attribute});
            ++column;
        }
        written_row_ = row;
        written_column_ = column;
    }
    shown_row_ = row;
    shown_column_ = column;
}

// --- The common ending.

void Screen::show_cursor_at_end() {
    CursorWatch watch{*this};
    // Any ending also ends a line entry: the cursor goes back to its normal shape.
    reading_cursor_ = false;
    cursor_shown_at_end_ = true;
}

int Screen::row_below_last_text() const {
    if (row_shows_something(written_row_, written_column_ - 1)) {
        return written_row_ + 1;
    }
    int row = written_row_;
    while (row > 1 && !row_shows_something(row - 1, screen_columns)) {
        --row;
    }
    return row;
}

// --- The function-key row.

void Screen::set_function_key_row(bool on) {
    function_key_row_ = on;
    if (on) {
        draw_function_key_row();
    } else {
        fill_row(screen_rows, blank());
    }
}

// --- Reading the model.

const Cell& Screen::cell(int row, int column) const {
    if (row < 1 || row > screen_rows || column < 1 || column > screen_columns) {
        throw std::out_of_range("screen cell outside 25 x 80");
    }
    return cells_[cell_index(row, column)];
}

CursorDisplay Screen::cursor_display() const {
    if (!reading_cursor_ && !cursor_shown_at_end_ && !state_.cursor_visible) {
        return CursorDisplay{};
    }
    // A shown cursor stands where the console last placed or showed it: after the texts
    // written to the standard output too (the break text, the return prompt), which move
    // the console-state cursor only at their line ends. Once the program has ended it
    // stands on the console-state cursor.
    const bool ended = cursor_shown_at_end_;
    return CursorDisplay{
        .shown = true,
        .shape = reading_cursor_ ? reading_shape_ : CursorShape::underline,
        .row = ended ? state_.cursor_row : shown_row_,
        .column = std::min(ended ? state_.cursor_column : shown_column_, screen_columns),
    };
}

// --- Cells.

void Screen::put_cell(int row, int column, Cell content) {
    Cell& target = cells_[cell_index(row, column)];
    if (target != content) {
        target = content;
        ++version_;
    }
}

// Whether one of the row's first `columns` cells shows anything: a character, or a
// background other than black.
bool Screen::row_shows_something(int row, int columns) const {
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(cell_index(row, 1));
    return std::any_of(first, first + std::clamp(columns, 0, screen_columns), [](Cell cell) {
        constexpr std::uint8_t nul = 0;
        constexpr std::uint8_t non_breaking_blank = 255;
        const bool blank_character =
            cell.character == ' ' || cell.character == nul || cell.character == non_breaking_blank;
        return !blank_character || (cell.attribute & attribute_background_mask) != 0;
    });
}

void Screen::fill_row(int row, Cell content) {
    for (int column = 1; column <= screen_columns; ++column) {
        put_cell(row, column, content);
    }
}

// Rows top + 1 ... bottom move up one row; the bottom row is blanked.
void Screen::scroll_up(int top, int bottom) {
    for (int row = top; row < bottom; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            put_cell(row, column, cells_[cell_index(row + 1, column)]);
        }
    }
    fill_row(bottom, blank());
}

// Ten fields of 8 columns, each the key number and blanks: no key has a label.
void Screen::draw_function_key_row() {
    for (int key = 1; key <= function_key_count; ++key) {
        std::string field = std::to_string(key);
        field.resize(function_key_field_width, ' ');
        const int first_column = (key - 1) * function_key_field_width + 1;
        for (int offset = 0; offset < function_key_field_width; ++offset) {
            const auto character =
                static_cast<std::uint8_t>(field[static_cast<std::size_t>(offset)]);
            put_cell(screen_rows, first_column + offset, Cell{character, state_.attribute});
        }
    }
}

// --- Writing and line ends.

// The line end shared by all printing: column 1 of the next row, scrolling the viewport on
// its bottom row; from row 25 below the viewport the line end counts from the bottom row.
void Screen::advance_line() {
    state_.cursor_column = 1;
    if (state_.cursor_row == screen_rows) {
        state_.cursor_row = state_.viewport_bottom;
    }
    if (state_.cursor_row == state_.viewport_bottom) {
        scroll_up(state_.viewport_top, state_.viewport_bottom);
    } else {
        ++state_.cursor_row;
    }
    written_row_ = state_.cursor_row;
    written_column_ = 1;
}

// The writing rule: a full row is ended before the character, not after it.
void Screen::put_character(std::uint8_t character) {
    if (state_.cursor_column == full_row_column) {
        advance_line();
    }
    put_cell(state_.cursor_row, state_.cursor_column, Cell{character, state_.attribute});
    ++state_.cursor_column;
    written_row_ = state_.cursor_row;
    written_column_ = state_.cursor_column;
    if (cursor_shown()) {
        place_shown_cursor();
    }
}

void Screen::print_character(std::uint8_t character) {
    put_character(character);
    if (echo_ != nullptr) {
        echo_->echo_character(character);
    }
}

void Screen::end_print_line() {
    advance_line();
    place_shown_cursor();
    if (echo_ != nullptr) {
        echo_->echo_line_end();
    }
}

// An item that does not fit on the rest of the row starts a new one, unless the row is
// still empty: then it wraps.
void Screen::print_item(std::string_view item, bool fit) {
    const auto columns_left = static_cast<std::size_t>(full_row_column - state_.cursor_column);
    if (fit && item.size() > columns_left && state_.cursor_column != 1) {
        end_print_line();
    }
    for (const char byte : item) {
        print_character(static_cast<std::uint8_t>(byte));
    }
}

// A line end of a text on the standard output moves the console cursor, but never
// scrolls the viewport.
void Screen::end_output_line() {
    state_.cursor_column = 1;
    if (state_.cursor_row == screen_rows && state_.viewport_bottom < screen_rows) {
        state_.cursor_row = state_.viewport_bottom;
    } else if (state_.cursor_row != state_.viewport_bottom) {
        ++state_.cursor_row;
    }
}

// --- The cursor.

void Screen::place_shown_cursor() {
    shown_row_ = state_.cursor_row;
    shown_column_ = state_.cursor_column;
}

bool Screen::cursor_shown() const {
    return reading_cursor_ || state_.cursor_visible;
}

void Screen::note_cursor_display() {
    const CursorDisplay now = cursor_display();
    if (now != counted_cursor_) {
        counted_cursor_ = now;
        ++version_;
    }
}

}  // namespace console
