// The renderer against a terminal emulator (libvterm, as in the terminal tests): after any
// sequence of frames, what the renderer wrote shows exactly the cells and the cursor of the
// screen model, and a frame that changed nothing writes nothing. Between frames the window
// may grow, shrink below 80 x 25 (the notice) and come back, which repaints the frame shown
// last at once, or lose its contents. The emulator erases in the colours in force; the
// renderer is told so, or not (then it writes blank cells as spaces, and paints the window
// around the screen with black blanks at each full redraw): around the screen the window is
// blank and black either way.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/screen.h"
#include "fuzz_check.h"
#include "pty/virtual_terminal.h"
#include "terminal/cp437.h"
#include "terminal/screen_renderer.h"

namespace {

using console::screen_columns;
using console::screen_rows;

constexpr std::size_t most_frames = 24;

// The terminal's palette numbers of the PC colours 0-15.
constexpr std::array<int, 16> terminal_palette = {0, 4,  2,  6,  1, 5,  3,  7,
                                                  8, 12, 10, 14, 9, 13, 11, 15};
// libvterm's cursor shapes: 1 block, 2 underline.
constexpr int vterm_block = 1;
constexpr int vterm_underline = 2;

// What the terminal session sends before the first frame: autowrap off.
constexpr std::string_view session_start = "\x1b[?7l";

struct Model {
    std::array<console::Cell, screen_rows * screen_columns> cells{};
    console::CursorDisplay cursor{};

    console::Cell& at(int row, int column) {
        return cells[static_cast<std::size_t>((row - 1) * screen_columns + (column - 1))];
    }
};

void change(FuzzedDataProvider& input, Model& model) {
    switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0: {  // a few cells anywhere
            const int count = input.ConsumeIntegralInRange(1, 8);
            for (int i = 0; i < count; ++i) {
                const int row = input.ConsumeIntegralInRange(1, screen_rows);
                model.at(row, input.ConsumeIntegralInRange(1, screen_columns)) = {
                    input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>()};
            }
            break;
        }
        case 1: {  // a run of text in one attribute, as printing makes it
            const int row = input.ConsumeIntegralInRange(1, screen_rows);
            int column = input.ConsumeIntegralInRange(1, screen_columns);
            const auto attribute = input.ConsumeIntegral<std::uint8_t>();
            for (const char c : input.ConsumeRandomLengthString(screen_columns)) {
                if (column > screen_columns) {
                    break;
                }
                model.at(row, column++) = {static_cast<std::uint8_t>(c), attribute};
            }
            break;
        }
        case 2: {  // the whole screen in one attribute, as clearing makes it
            const console::Cell blank{' ', input.ConsumeIntegral<std::uint8_t>()};
            model.cells.fill(blank);
            break;
        }
        case 4: {  // a band of rows scrolls up or down, as a viewport does
            const int top = input.ConsumeIntegralInRange(1, screen_rows);
            const int bottom = input.ConsumeIntegralInRange(top, screen_rows);
            const int by = input.ConsumeIntegralInRange(1, bottom - top + 1);
            const bool up = input.ConsumeBool();
            const console::Cell blank{' ', input.ConsumeIntegral<std::uint8_t>()};
            Model before = model;
            for (int row = top; row <= bottom; ++row) {
                const int from = up ? row + by : row - by;
                for (int column = 1; column <= screen_columns; ++column) {
                    model.at(row, column) =
                        from >= top && from <= bottom ? before.at(from, column) : blank;
                }
            }
            break;
        }
        case 3:
            model.cursor.shown = input.ConsumeBool();
            model.cursor.shape = input.ConsumeBool() ? console::CursorShape::underline
                                                     : console::CursorShape::lower_half;
            model.cursor.row = input.ConsumeIntegralInRange(1, screen_rows);
            model.cursor.column = input.ConsumeIntegralInRange(1, screen_columns);
            break;
    }
}

char32_t glyph_of(std::uint8_t byte, terminal::TerminalCharset charset) {
    if (charset == terminal::TerminalCharset::utf8) {
        return terminal::cp437_to_unicode(byte);
    }
    return static_cast<unsigned char>(terminal::nearest_ascii(byte));
}

void expect_terminal_shows(const terminal_test::VirtualTerminal& terminal, Model& model,
                           terminal::TerminalCharset charset) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const console::Cell cell = model.at(row, column);
            const terminal_test::ShownCell shown = terminal.cell(row, column);
            fuzz::require(shown.glyph == glyph_of(cell.character, charset),
                          "the terminal shows each cell's glyph");
            fuzz::require(shown.foreground == terminal_palette[cell.attribute & 0x0F] &&
                              shown.background == terminal_palette[(cell.attribute >> 4) & 0x07],
                          "the terminal shows each cell's colours");
            fuzz::require(
                shown.blink == ((cell.attribute & 0x80) != 0) && !shown.bold && !shown.reverse,
                "the terminal shows blink, and no other attribute");
        }
    }
    for (int row = 1; row <= terminal.rows(); ++row) {
        for (int column = 1; column <= terminal.columns(); ++column) {
            if (row > screen_rows || column > screen_columns) {
                fuzz::require(terminal.cell(row, column).glyph == U' ',
                              "the window beside the screen stays blank");
                fuzz::require(terminal.cell(row, column).background == 0,
                              "the window beside the screen is black");
            }
        }
    }
    const terminal_test::ShownCursor cursor = terminal.cursor();
    fuzz::require(cursor.visible == model.cursor.shown, "the cursor is shown when the model says");
    if (model.cursor.shown) {
        fuzz::require(cursor.row == model.cursor.row && cursor.column == model.cursor.column,
                      "the shown cursor stands where the model has it");
        fuzz::require(
            cursor.shape == (model.cursor.shape == console::CursorShape::underline ? vterm_underline
                                                                                   : vterm_block),
            "the shown cursor has the model's shape");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    terminal_test::VirtualTerminal terminal(screen_rows, screen_columns);
    terminal.feed(session_start);
    // A UTF-8 terminal gets the glyphs themselves, any other their nearest ASCII.
    const terminal::TerminalCharset charset =
        input.ConsumeBool() ? terminal::TerminalCharset::utf8 : terminal::TerminalCharset::ascii;
    const terminal::TerminalErase erase = input.ConsumeBool()
                                              ? terminal::TerminalErase::current_colours
                                              : terminal::TerminalErase::default_colours;
    terminal::ScreenRenderer renderer(terminal::make_glyph_table(charset),
                                      terminal::xterm_cursor_codes, erase);
    renderer.set_terminal_size({screen_rows, screen_columns});
    Model model;
    Model last_rendered;
    bool small = false;

    for (std::size_t frame = 0; frame < most_frames && input.remaining_bytes() > 0; ++frame) {
        const int changes = input.ConsumeIntegralInRange(1, 4);
        for (int i = 0; i < changes; ++i) {
            change(input, model);
        }
        switch (input.ConsumeIntegralInRange(0, 15)) {
            case 0: {  // the window changes size: a larger one, or one too small
                const bool too_small = input.ConsumeBool();
                const int rows = too_small ? input.ConsumeIntegralInRange(1, screen_rows - 1)
                                           : input.ConsumeIntegralInRange(screen_rows, 40);
                const int columns = too_small ? input.ConsumeIntegralInRange(10, 120)
                                              : input.ConsumeIntegralInRange(screen_columns, 120);
                terminal.resize(rows, columns);
                renderer.set_terminal_size({rows, columns});
                small = too_small;
                // The presenter repaints at once what it showed last, before the next frame.
                terminal.feed(renderer.render_again());
                if (!small) {
                    expect_terminal_shows(terminal, last_rendered, charset);
                }
                break;
            }
            case 1:  // the terminal lost its contents, and the presenter knows it
                terminal.feed("\x1b[2J\x1b[?25l\x1b[0m");
                renderer.repaint_all();
                break;
            default:
                break;
        }
        terminal.feed(renderer.render(model.cells, model.cursor));
        last_rendered = model;
        if (small) {
            continue;  // the notice is shown; the frame waits for a window large enough
        }
        expect_terminal_shows(terminal, model, charset);
        fuzz::require(renderer.render(model.cells, model.cursor).empty(),
                      "an unchanged frame writes nothing");
    }
    return 0;
}
