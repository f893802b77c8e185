#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace terminal_test {

// What one cell of the terminal shows. Colours are palette numbers of the terminal (0-15),
// -1 for the terminal's default colour.
struct ShownCell {
    char32_t glyph = U' ';
    int foreground = -1;
    int background = -1;
    bool blink = false;
    bool bold = false;
    bool reverse = false;
};

struct ShownCursor {
    int row = 1;  // from 1
    int column = 1;
    bool visible = true;
    int shape = 0;  // 1 block, 2 underline, 3 bar (libvterm's numbering)
};

// A terminal emulator (libvterm) that takes the program's output and shows what a person
// would see. Rows and columns count from 1.
class VirtualTerminal {
  public:
    VirtualTerminal(int rows, int columns);
    ~VirtualTerminal();
    VirtualTerminal(const VirtualTerminal&) = delete;
    VirtualTerminal& operator=(const VirtualTerminal&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int columns);
    // What the terminal answered to queries since the last call (device attributes, ...).
    std::string take_replies();

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    ShownCell cell(int row, int column) const;
    // The glyphs of one row as UTF-8, trailing blanks cut off.
    std::string row_text(int row) const;
    ShownCursor cursor() const { return cursor_; }
    bool alternate_screen() const { return alternate_screen_; }
    int bells() const { return bells_; }

  private:
    static int on_settermprop(int prop, const void* value, void* user);

    VTerm* vterm_;
    VTermScreen* screen_;
    VTermState* state_;
    int rows_;
    int columns_;
    std::string replies_;
    std::string unfinished_character_;  // the first bytes of a character cut off by a read
    ShownCursor cursor_;
    bool alternate_screen_ = false;
    int bells_ = 0;
};

}  // namespace terminal_test
