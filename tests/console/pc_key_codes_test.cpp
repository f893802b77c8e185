// The named key codes against the PC keyboard's own table: everything else refers to the
// names, so a wrong number here would pass unnoticed everywhere else.

#include "console/pc_key_codes.h"

#include <gtest/gtest.h>

namespace {

namespace pc_key = console::pc_key;

// One key with the code its name stands for and the same code written out as a number. The second
// must stay a literal: taken from the header, it would agree with any mistake made there.
struct CodeCase {
    const char* key;
    int named;
    int documented;
};

TEST(PcKeyCodes, AreThoseOfThePcKeyboard) {
    // Runs of keys are checked at their ends, which pins both the start and the step. In
    // alt_row_key the position counts from 0: the top row starts at 16, so position 11 is 27.
    // Function keys count from 1, and F1 to F10 run from 59 to 68, but F11 is 133 and not 69; the
    // same break comes after F10 with Shift, Ctrl and Alt, so F12 has an entry of its own in each
    // group.
    const CodeCase cases[] = {
        {"Ctrl+A", pc_key::ctrl('A'), 1},
        {"Ctrl+Z", pc_key::ctrl('Z'), 26},
        {"Backspace", pc_key::backspace, 8},
        {"Tab", pc_key::tab, 9},
        {"Ctrl+Enter", pc_key::ctrl_enter, 10},
        {"Enter", pc_key::enter, 13},
        {"Esc", pc_key::escape, 27},
        {"Ctrl+\\", pc_key::ctrl_backslash, 28},
        {"Ctrl+]", pc_key::ctrl_right_bracket, 29},
        {"Ctrl+6", pc_key::ctrl_caret, 30},
        {"Ctrl+-", pc_key::ctrl_underscore, 31},
        {"Ctrl+Backspace", pc_key::ctrl_backspace, 127},
        {"Shift+Tab", pc_key::shift_tab, 15},
        {"Alt+Backspace", pc_key::alt_backspace, 14},
        {"Alt+Q", pc_key::alt_row_key(pc_key::alt_top_row, 0), 16},
        {"Alt+]", pc_key::alt_row_key(pc_key::alt_top_row, 11), 27},
        {"Alt+A", pc_key::alt_row_key(pc_key::alt_middle_row, 0), 30},
        {"Alt+`", pc_key::alt_row_key(pc_key::alt_middle_row, 11), 41},
        {"Alt+\\", pc_key::alt_backslash, 43},
        {"Alt+Z", pc_key::alt_row_key(pc_key::alt_bottom_row, 0), 44},
        {"Alt+/", pc_key::alt_row_key(pc_key::alt_bottom_row, 9), 53},
        {"Alt+Enter", pc_key::alt_enter, 28},
        {"F1", pc_key::function_key(1), 59},
        {"F10", pc_key::function_key(10), 68},
        {"F11", pc_key::function_key(11), 133},
        {"F12", pc_key::function_key(12), 134},
        {"Shift+F1", pc_key::shift_function_key(1), 84},
        {"Shift+F10", pc_key::shift_function_key(10), 93},
        {"Shift+F12", pc_key::shift_function_key(12), 136},
        {"Ctrl+F1", pc_key::ctrl_function_key(1), 94},
        {"Ctrl+F10", pc_key::ctrl_function_key(10), 103},
        {"Ctrl+F12", pc_key::ctrl_function_key(12), 138},
        {"Alt+F1", pc_key::alt_function_key(1), 104},
        {"Alt+F10", pc_key::alt_function_key(10), 113},
        {"Alt+F12", pc_key::alt_function_key(12), 140},
        {"Home", pc_key::home, 71},
        {"Up", pc_key::up, 72},
        {"PgUp", pc_key::page_up, 73},
        {"Left", pc_key::left, 75},
        {"Right", pc_key::right, 77},
        {"End", pc_key::end, 79},
        {"Down", pc_key::down, 80},
        {"PgDn", pc_key::page_down, 81},
        {"Insert", pc_key::insert, 82},
        {"Delete", pc_key::del, 83},
        {"Ctrl+PrtSc", pc_key::ctrl_print_screen, 114},
        {"Ctrl+Left", pc_key::ctrl_left, 115},
        {"Ctrl+Right", pc_key::ctrl_right, 116},
        {"Ctrl+End", pc_key::ctrl_end, 117},
        {"Ctrl+PgDn", pc_key::ctrl_page_down, 118},
        {"Ctrl+Home", pc_key::ctrl_home, 119},
        {"Alt+1", pc_key::alt_row_key(pc_key::alt_digit_row, 0), 120},
        {"Alt+0", pc_key::alt_row_key(pc_key::alt_digit_row, 9), 129},
        {"Alt+=", pc_key::alt_row_key(pc_key::alt_digit_row, 11), 131},
        {"Ctrl+PgUp", pc_key::ctrl_page_up, 132},
        {"Ctrl+Up", pc_key::ctrl_up, 141},
        {"Ctrl+Down", pc_key::ctrl_down, 145},
        {"Ctrl+Insert", pc_key::ctrl_insert, 146},
        {"Ctrl+Delete", pc_key::ctrl_delete, 147},
        {"Ctrl+Tab", pc_key::ctrl_tab, 148},
        {"Alt+Home", pc_key::alt_home, 151},
        {"Alt+Up", pc_key::alt_up, 152},
        {"Alt+PgUp", pc_key::alt_page_up, 153},
        {"Alt+Left", pc_key::alt_left, 155},
        {"Alt+Right", pc_key::alt_right, 157},
        {"Alt+End", pc_key::alt_end, 159},
        {"Alt+Down", pc_key::alt_down, 160},
        {"Alt+PgDn", pc_key::alt_page_down, 161},
        {"Alt+Insert", pc_key::alt_insert, 162},
        {"Alt+Delete", pc_key::alt_delete, 163},
    };
    // A mismatch does not stop the loop, so one run reports each wrong code.
    for (const CodeCase& c : cases) {
        // The label is needed in the message, since the numbers alone may fit more than one key.
        EXPECT_EQ(c.named, c.documented) << c.key;
    }
}

}  // namespace
