#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/types.h"

namespace console {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;

// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
inline constexpr std::uint8_t attribute_foreground_mask = 0x0F;
inline constexpr std::uint8_t attribute_background_mask = 0x70;
inline constexpr std::uint8_t attribute_blink = 0x80;
inline constexpr std::uint8_t attribute_at_start = 0x07;  // light grey on black

struct Cell {
    std::uint8_t character = ' ';  // code page 437
    std::uint8_t attribute = attribute_at_start;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The console state: one cursor, one text viewport, one pair of colours.
struct ConsoleState {
    int cursor_row = 1;     // 1-25
    int cursor_column = 1;  // 1-81; 81: the row is full, the next character goes on
    int viewport_top = 1;
    int viewport_bottom = 24;
    int foreground = 7;  // 0-31, 16 and up blink
    int background = 0;  // 0-15, 8 and up show as 0-7
    std::uint8_t attribute = attribute_at_start;
    bool cursor_visible = false;  // the program's setting while no line is being read
    friend bool operator==(const ConsoleState&, const ConsoleState&) = default;
};

// How the cursor is shown while a line is read: overwrite mode or insert mode.
enum class CursorShape : std::uint8_t { underline, lower_half };

// What the terminal should show as the cursor right now.
struct CursorDisplay {
    bool shown = false;
    CursorShape shape = CursorShape::underline;
    int row = 1;
    int column = 1;  // 1-80 (a cursor at column 81 is shown on column 80)
    friend bool operator==(const CursorDisplay&, const CursorDisplay&) = default;
};

// Receives what the print operations write while the printer echo is on.
class EchoSink {
  public:
    virtual ~EchoSink() = default;
    virtual void echo_character(std::uint8_t character) = 0;
    virtual void echo_line_end() = 0;  // carriage return and line feed
};

// The 80 x 25 text screen and its console state. Knows nothing of terminals: the host's
// presenter copies cells() and cursor_display() out when the flow is about to wait.
class Screen {
  public:
    Screen();

    // --- The program's operations. A bad argument raises "Illegal function call".
    void clear_screen();
    void set_text_viewport(int top, int bottom);
    void locate(std::optional<int> row, std::optional<int> column,
                std::optional<int> cursor_visible = std::nullopt);
    void set_color(int foreground, int background);
    void print_text(std::string_view text, bool line_end);
    void print_integer(Integer value, bool line_end);
    // The picture is a run of "#": a field that wide, or "%" and the whole number.
    void print_formatted(std::string_view picture, Integer value);
    // The line-end step for the line input: moves the shown cursor, sends no echo (the
    // line input decides what goes to the printer).
    void new_line();

    // --- Building blocks for the line input.
    // The writing rule for one character (new_line first at column 81), without echo.
    void write_character(std::uint8_t character);
    // Moves the cursor without checks, for the editor stepping back over its cells.
    void move_cursor(int row, int column);
    // One cell back in reading order: column - 1, or column 80 of the row above.
    void step_cursor_back();
    // Shows the cursor with a shape while the editor waits; hides it again.
    void show_reading_cursor(CursorShape shape);
    void hide_reading_cursor();
    // The printer echo target; nullptr while the echo is off.
    void set_echo(EchoSink* sink) { echo_ = sink; }
    EchoSink* echo() const { return echo_; }

    // --- Texts written to the standard output while it is the console (break text,
    // error report, return prompt): from the shown-cursor position, CR to column 1,
    // LF one row down, LF on row 25 scrolls all 25 rows; the console-state cursor moves
    // only at their line ends. The bell (7) leaves no mark.
    void write_console_output(std::string_view bytes);
    // Where the console last placed or showed the cursor.
    int shown_cursor_row() const { return shown_row_; }
    int shown_cursor_column() const { return shown_column_; }

    // --- The common ending: the cursor is shown again, normal shape, where it is.
    void show_cursor_at_end();
    // Where what follows the program (the shell's prompt) starts: column 1 of this row, the
    // first below the program's last text. That is the row the last line end written went
    // to, or the row below the last character written; rows that the last writes left
    // blank (an entry erased, an empty line) do not count. 26 when the last text stands on
    // row 25.
    int row_below_last_text() const;

    // --- The function-key row of the line input (Ctrl+T).
    void set_function_key_row(bool on);
    bool function_key_row() const { return function_key_row_; }

    // --- Reading the model.
    const ConsoleState& state() const { return state_; }
    const Cell& cell(int row, int column) const;
    std::span<const Cell> cells() const { return cells_; }
    // Shown while a line is read (in its shape), while the program's cursor-visible
    // setting is 1, and after the common ending; on the console-state cursor.
    CursorDisplay cursor_display() const;
    // Grows whenever a cell or the cursor display changes; an unchanged value means
    // there is nothing new to present.
    std::uint64_t version() const { return version_; }

  private:
    class CursorWatch;

    void put_cell(int row, int column, Cell content);
    void fill_row(int row, Cell content);
    void scroll_up(int top, int bottom);
    void draw_function_key_row();
    void advance_line();
    void put_character(std::uint8_t character);
    void print_character(std::uint8_t character);
    void end_print_line();
    void print_item(std::string_view item, bool fit);
    void end_output_line();
    void place_shown_cursor();
    bool cursor_shown() const;
    Cell blank() const { return Cell{' ', state_.attribute}; }
    bool row_shows_something(int row, int columns) const;
    void note_cursor_display();

    std::array<Cell, screen_rows * screen_columns> cells_{};
    ConsoleState state_{};
    EchoSink* echo_ = nullptr;
    int shown_row_ = 1;
    int shown_column_ = 1;
    // Where the last write left off: after its last character, or at the start of the row
    // its last line end went to.
    int written_row_ = 1;
    int written_column_ = 1;
    bool reading_cursor_ = false;
    CursorShape reading_shape_ = CursorShape::underline;
    bool cursor_shown_at_end_ = false;
    bool function_key_row_ = false;
    std::uint64_t version_ = 0;
    CursorDisplay counted_cursor_{};  // the cursor display version_ last counted
};

}  // namespace console
