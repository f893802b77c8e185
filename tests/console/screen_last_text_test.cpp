// Where what follows the program starts: the row below the program's last text.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/screen.h"

namespace {

using console::Screen;

struct LastTextCase {
    const char* name;
    std::function<void(Screen&)> writes;
    // Counted from 1: 1 means that no text stands since the last clearing, and 26 that the last
    // text is on row 25.
    int row_below;
};

// Screen 1 of the program: its header on rows 1-7, the entry area 8-20.
void entry_screen(Screen& screen) {
    screen.set_text_viewport(1, 25);
    screen.clear_screen();
    // Seven texts with line ends fill rows 1-7. The last one is empty, so the last visible text is
    // " Bei" on row 6.
    for (const char* line : {" Testprogramm", "", " Pruefung", " Bitte", " oder", " Bei", ""}) {
        screen.print_text(line, true);
    }
    screen.set_text_viewport(8, 20);
}

// The entry's prompt on row 8 and 100 characters typed after it, up to row 9.
void long_entry(Screen& screen) {
    entry_screen(screen);
    screen.print_text(" Adresse? ", false);
    // The prompt takes columns 1-10, so 70 of the characters fill row 8 from column 11 to 80 and
    // the other 30 go to row 9.
    for (int i = 0; i < 100; ++i) {
        screen.write_character('7');
    }
}

TEST(RowBelowLastText, IsTheRowBelowTheLastTextWrittenWhateverStandsFurtherDown) {
    const LastTextCase cases[] = {
        {"a text without line end: the row below it",
         [](Screen& screen) {
             screen.clear_screen();
             screen.print_text("Programm beendet", false);
         },
         2},
        {"a text with a line end: the row the line end went to",
         [](Screen& screen) {
             screen.clear_screen();
             screen.print_text("Die Interfacekarte ist nicht in Ordnung", true);
         },
         2},
        {"nothing written since the screen was cleared",
         [](Screen& screen) {
             screen.print_text("old", true);
             screen.clear_screen();
         },
         1},
        {"the key help on row 25 written before the grid: the grid's row counts",
         [](Screen& screen) {
             screen.set_text_viewport(1, 25);
             screen.clear_screen();
             screen.locate(25, 1);
             screen.print_text(" Enter-Taste => Ausgangssignal", false);
             screen.locate(10, 1);
             screen.print_text(" Zustand", true);
             // Row 14 is written last, so the answer is 15 although the key help still stands on
             // row 25.
             screen.locate(14, 61);
             screen.print_formatted("##", 35);
         },
         15},
        {"a blank in inverse colours is text",
         [](Screen& screen) {
             screen.clear_screen();
             screen.locate(12, 1);
             // The background colour makes this blank visible, unlike the plain blanks that erase
             // an entry further down.
             screen.set_color(0, 15);
             screen.print_text(" ", false);
         },
         13},
        {"the last text on row 25: below the screen",
         [](Screen& screen) {
             screen.clear_screen();
             screen.locate(25, 1);
             screen.print_text(" Enter-Taste", false);
         },
         26},
        {"an empty line after a text: right below the text",
         [](Screen& screen) { entry_screen(screen); }, 7},
        {"an entry over two rows erased: below its prompt",
         [](Screen& screen) {
             long_entry(screen);
             screen.move_cursor(8, 11);
             // The same 100 cells are overwritten, so row 9 ends up empty although it was written
             // last, and only the prompt on row 8 counts.
             for (int i = 0; i < 100; ++i) {
                 screen.write_character(' ');
             }
         },
         9},
        {"the editing cursor moved back into a longer entry: below the whole entry",
         [](Screen& screen) {
             long_entry(screen);
             // Moving the cursor writes nothing: the entry still reaches row 9, whatever row the
             // cursor is on.
             screen.move_cursor(8, 11);
         },
         10},
        // Texts on the standard output move the cursor at their line ends but never past
        // the viewport's bottom row; they themselves go on below it.
        {"the break ending on the entry area's bottom row",
         [](Screen& screen) {
             entry_screen(screen);
             screen.locate(20, 1);
             screen.print_text(" Adresse? 12", false);
             // The break text continues row 20 and the return prompt lands on row 21, outside the
             // viewport, which gives 22. A count from the cursor's row would be too low here.
             screen.write_console_output("*Break*\r\nHit any key to return to system\r\n");
         },
         22},
        {"the error report from the bottom row of the entry area",
         [](Screen& screen) {
             entry_screen(screen);
             screen.locate(20, 1);
             screen.print_text(" Adresse? 12", false);
             // From row 20 the first line end leads to the message on row 21; row 22 stays empty
             // and the return prompt stands on row 23.
             screen.write_console_output(
                 "\r\nOverflow in line\r\n\r\nHit any key to return to system\r\n");
         },
         24},
        {"the return prompt after its key, scrolled up from row 25",
         [](Screen& screen) {
             screen.set_text_viewport(1, 25);
             screen.clear_screen();
             screen.locate(25, 1);
             screen.print_text(" Enter-Taste", false);
             // Both line ends scroll the screen: the first makes room for the return prompt on row
             // 25, the second lifts it to row 24. The result is therefore 25, not 26.
             screen.write_console_output("*Break*\r\nHit any key to return to system\r\n");
         },
         25},
    };
    for (const LastTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own screen, because text, colours and viewport left by one case would
        // change the row found in the next.
        Screen screen;
        c.writes(screen);
        EXPECT_EQ(screen.row_below_last_text(), c.row_below);
    }
}

}  // namespace
