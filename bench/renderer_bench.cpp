// The renderer works out the fewest bytes for every frame: what that costs for one step of
// the test loop (two cells change) and for a screen that changes whole.

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "terminal/screen_renderer.h"

namespace {

using Cells = std::array<console::Cell, console::screen_rows * console::screen_columns>;

// Row and column count from 1, so row 12, column 1 is index 11 * screen_columns. The text must fit
// in its row: the index simply runs on and would continue in the next one.
void put(Cells& cells, int row, int column, std::string_view text, std::uint8_t attribute) {
    for (const char c : text) {
        cells[static_cast<std::size_t>((row - 1) * console::screen_columns + column++ - 1)] = {
            static_cast<std::uint8_t>(c), attribute};
    }
}

terminal::ScreenRenderer erasing_renderer() {
    terminal::ScreenRenderer renderer(terminal::make_glyph_table(terminal::TerminalCharset::utf8),
                                      terminal::xterm_cursor_codes,
                                      terminal::TerminalErase::current_colours);
    renderer.set_terminal_size({console::screen_rows, console::screen_columns});
    return renderer;
}

void BM_RenderOneStepOfTheGrid(benchmark::State& state) {
    terminal::ScreenRenderer renderer = erasing_renderer();
    Cells cells{};
    put(cells, 12, 1, "  1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16 ", 0x0F);
    const console::CursorDisplay hidden{};
    // Draws the whole grid once outside the timed loop, so that the loop measures only the moving
    // highlight.
    renderer.render(cells, hidden);
    int step = 0;
    for (auto _ : state) {
        // Each number has a field of four columns with its two digits at columns 2 and 3 of the
        // field. Step 0 moves the highlight from columns 2 and 3 to 6 and 7; step 15 moves it from
        // 62 and 63 back to 2 and 3.
        const int old_column = 4 * (step % 16) + 2;
        const int new_column = 4 * ((step + 1) % 16) + 2;
        for (int column : {old_column, old_column + 1}) {
            cells[static_cast<std::size_t>(11 * console::screen_columns + column - 1)].attribute =
                0x0F;
        }
        for (int column : {new_column, new_column + 1}) {
            cells[static_cast<std::size_t>(11 * console::screen_columns + column - 1)].attribute =
                0x70;
        }
        // Keeps the compiler from dropping a render whose result is not used.
        benchmark::DoNotOptimize(renderer.render(cells, hidden));
        ++step;
    }
}
BENCHMARK(BM_RenderOneStepOfTheGrid);

void BM_RenderAScreenThatChangesWhole(benchmark::State& state) {
    terminal::ScreenRenderer renderer = erasing_renderer();
    Cells first{};
    Cells second{};
    // The two screens differ in attribute as well as text, so a text cell counts as changed even
    // where the letters agree.
    for (int row = 1; row <= console::screen_rows; ++row) {
        put(first, row, 2, "Bitte bestaetigen Sie die Adresse der PIO-Karte im PC", 0x07);
        put(second, row, 2, "oder geben sie die richtige Adresse dezimal ein", 0x0F);
    }
    const console::CursorDisplay hidden{};
    bool which = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.render(which ? first : second, hidden));
        // Alternating gives each render a screen different from the one before; the same screen
        // twice would leave nothing to update.
        which = !which;
    }
}
BENCHMARK(BM_RenderAScreenThatChangesWhole);

}  // namespace
