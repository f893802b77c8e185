#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "console/run_time_error.h"
#include "console/screen.h"
#include "support/cell_position.h"

namespace console::screen_test {

using Position = support::Position;

inline Position cursor_of(const Screen& screen) {
    return {screen.state().cursor_row, screen.state().cursor_column};
}

inline Position shown_cursor_of(const Screen& screen) {
    return {screen.shown_cursor_row(), screen.shown_cursor_column()};
}

// The 80 characters of one row.
inline std::string row_text(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= screen_columns; ++column) {
        text += static_cast<char>(screen.cell(row, column).character);
    }
    return text;
}

// A text padded with blanks to a whole row.
inline std::string padded(std::string text) {
    text.resize(screen_columns, ' ');
    return text;
}

inline bool row_has_attribute(const Screen& screen, int row, std::uint8_t attribute) {
    for (int column = 1; column <= screen_columns; ++column) {
        if (screen.cell(row, column).attribute != attribute) {
            return false;
        }
    }
    return true;
}

inline char row_letter(int row) {
    return static_cast<char>('A' + row - 1);
}

// Every row filled with its own letter, row 1 'A' to row 25 'Y', in light grey on black;
// leaves the viewport 1-25.
inline void fill_rows_with_letters(Screen& screen) {
    screen.set_text_viewport(1, screen_rows);
    for (int row = 1; row <= screen_rows; ++row) {
        screen.locate(row, 1);
        screen.print_text(std::string(screen_columns, row_letter(row)), false);
    }
}

// What each of the 25 rows shows, one character per row: its fill letter, or '.' for a
// blank row.
inline std::string row_letters(const Screen& screen) {
    std::string letters;
    for (int row = 1; row <= screen_rows; ++row) {
        const std::string text = row_text(screen, row);
        if (text == std::string(screen_columns, ' ')) {
            letters += '.';
        } else if (text == std::string(screen_columns, text[0])) {
            letters += text[0];
        } else {
            letters += '?';
        }
    }
    return letters;
}

// Records the printer echo: characters as they are, each line end as "\n".
class RecordingEcho : public EchoSink {
  public:
    void echo_character(std::uint8_t character) override { sent += static_cast<char>(character); }
    void echo_line_end() override { sent += '\n'; }
    std::string sent;
};

// Runs the call and checks that it raises "Illegal function call" from the screen
// operation at `offset`.
inline void expect_illegal_function_call(const std::function<void()>& call, std::uint16_t offset) {
    try {
        call();
        ADD_FAILURE() << "no run-time error raised";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number(), static_cast<int>(ErrorNumber::illegal_function_call));
        EXPECT_EQ(error.where().segment, 0x0031);
        EXPECT_EQ(error.where().offset, offset);
    }
}

}  // namespace console::screen_test
