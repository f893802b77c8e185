/*
 * Compares the characters read back from a console with the glyphs of the last rendered screen,
 * cell by cell, up to the first difference. Colours and the cursor play no part.
 */
#include <string>

#include "terminal/cp437.h"
#include "terminal/screen_renderer.h"

namespace terminal {

bool ScreenRenderer::shown_in(std::span<const char32_t> console_cells, int columns) const {
    if (repaint_all_ || showing_notice_ || !fits_screen() || columns < console::screen_columns) {
        return true;
    }
    constexpr auto rows = static_cast<std::size_t>(console::screen_rows);
    constexpr auto screen_width = static_cast<std::size_t>(console::screen_columns);
    // The two buffers have different strides: at 120 columns, the cell at row index 2, column 0 is
    // console_cells[240] but shown_[160]. Columns past the 80th are skipped.
    const auto width = static_cast<std::size_t>(columns);
    if (console_cells.size() < width * rows) {
        return true;
    }
    std::string read_back;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < screen_width; ++column) {
            const std::uint8_t drawn = shown_[row * screen_width + column].character;
            const char32_t shown = console_cells[row * width + column];
            read_back.clear();
            append_utf8(read_back, shown == 0 ? U' ' : shown);
            const std::string& glyph = glyphs_[drawn];
            // Empty, NUL and space glyphs all pass for a space read back.
            const bool blank = glyph.empty() || glyph == std::string(1, '\0') || glyph == " ";
            if (read_back != glyph && !(blank && read_back == " ")) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace terminal
