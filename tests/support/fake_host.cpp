/*
 * Records what the console sends to its host ports and hands it the input a test has queued. A
 * present copies the screen's cells, so row() later reads the picture as shown rather than the
 * live model, and a bell copies that picture once more. Both copies and the live screen share one
 * helper for their text.
 */
#include "support/fake_host.h"

#include <span>

namespace support {

void RecordingPresenter::present(const console::Screen& screen) {
    ++presents;
    cursor = screen.cursor_display();
    const std::span<const console::Cell> shown = screen.cells();
    cells.assign(shown.begin(), shown.end());
    log.emplace_back("present");
}

void RecordingPresenter::bell() {
    ++bells;
    cells_at_bell = cells;
    log.emplace_back("bell");
}

namespace {

std::string trimmed_row(std::span<const console::Cell> cells, int row) {
    std::string text;
    for (int column = 1; column <= console::screen_columns; ++column) {
        // Rows and columns count from 1 but cells from 0, so row 2, column 1 is index
        // screen_columns.
        const auto index =
            static_cast<std::size_t>((row - 1) * console::screen_columns + column - 1);
        text += static_cast<char>(cells[index].character);
    }
    // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text goes.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

std::string RecordingPresenter::row(int row) const {
    return cells.empty() ? std::string() : trimmed_row(cells, row);
}

std::string RecordingPresenter::row_at_bell(int row) const {
    return cells_at_bell.empty() ? std::string() : trimmed_row(cells_at_bell, row);
}

console::InputByte FakeStreams::read_input_byte() {
    if (input.empty()) {
        ++reads_past_end;
        return {.kind = console::InputByte::Kind::end};
    }
    const std::uint8_t byte = input.front();
    input.pop_front();
    return {.kind = console::InputByte::Kind::byte, .value = byte};
}

void FakeStreams::redirect_input(std::string_view bytes) {
    input_console = false;
    input.assign(bytes.begin(), bytes.end());
}

std::size_t FakePrinter::print(std::string_view bytes) {
    // Checked before not_ready, so a failing print neither counts down nor runs while_waiting.
    if (failure) {
        console::raise_error(*failure, failure_location);
    }
    if (not_ready > 0) {
        --not_ready;
        if (while_waiting) {
            while_waiting();
        }
        return 0;
    }
    printed += bytes;
    return bytes.size();
}

std::string row_text(const console::Screen& screen, int row) {
    return trimmed_row(screen.cells(), row);
}

}  // namespace support
