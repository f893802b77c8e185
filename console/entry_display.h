#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

class Screen;

// Shows the entry line on the screen from the start cell, the cell the cursor stood on
// when editing began: character i of the line is i cells further in reading order. It
// writes by the screen's writing rule, so a character that goes past column 80 of the
// viewport's bottom row scrolls the viewport, and steps back cell by cell.
class EntryDisplay {
  public:
    explicit EntryDisplay(Screen& screen) : screen_(screen) {}

    // Rewrites the cells from the first position where `text` differs from what is shown,
    // blanks the cells of removed characters and puts the cursor on the cell of `cursor`.
    // The cursor never stays in column 81: at a row's end it moves on to the next row.
    void show(std::string_view text, std::size_t cursor);

    // Enter: the cursor runs to the end of the line and back to where it stood, so that
    // the line end that follows starts from the cell of the cursor.
    void run_to_end_and_back();

  private:
    // Moves the screen cursor to the cell of `index`: back by stepping, forward by
    // writing the shown characters again.
    void go_to(std::size_t index);
    void leave_full_row();

    Screen& screen_;
    std::string shown_;
    std::size_t at_ = 0;  // index of the cell the screen cursor stands on
};

}  // namespace console
