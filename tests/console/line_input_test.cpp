// The line entry as the operator meets it: keystrokes in, the returned text, the screen
// rows and the cursor out.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/pc_key_codes.h"
#include "line_input_test_support.h"

namespace pc_key = console::pc_key;

namespace line_input_test {
namespace {

// The returned text and the row can differ: the row shows the line as typed, while the returned
// text is the item taken from it. For "  528  " the item is "528", but the row keeps the two
// leading blanks.
struct EntryCase {
    const char* name;
    std::vector<console::KeyEvent> keys;
    std::string returned;
    std::string row_8;  // the prompt row afterwards, trailing blanks removed
    int bells = 0;
};

TEST(LineInput, KeystrokesToReturnedText) {
    // The longest line the editor holds. After the prompt of 41 characters, 39 of its characters
    // fit on row 8, which is why the long cases below compare only that many.
    const std::string a255(255, 'a');
    // Expected texts follow from overwrite mode being the default. In "word left" the cursor goes
    // from index 9 to 4, and X replaces the d of "def". In the case with the 256th character, b is
    // refused with one beep, then c and d overwrite the first two characters without one.
    const EntryCase cases[] = {
        {"empty line", keystrokes({key::enter}), "", after_prompt("")},
        {"blanks only", keystrokes({"    ", key::enter}), "", after_prompt("")},
        {"blanks around", keystrokes({"  528  ", key::enter}), "528", after_prompt("  528")},
        {"case as typed", keystrokes({"Ab c", key::enter}), "Ab c", after_prompt("Ab c")},
        {"quoted comma", keystrokes({"\"5,28\"", key::enter}), "5,28", after_prompt("\"5,28\"")},
        {"open quote keeps trailing blanks", keystrokes({"\" 5 28  ", key::enter}), " 5 28  ",
         after_prompt("\" 5 28")},
        {"closing quote and blanks", keystrokes({"\"528\"   ", key::enter}), "528",
         after_prompt("\"528\"")},
        {"overwrite", keystrokes({"abcd", key::home, "XY", key::enter}), "XYcd",
         after_prompt("XYcd")},
        {"insert", keystrokes({"abcd", key::home, key::insert, "XY", key::enter}), "XYabcd",
         after_prompt("XYabcd")},
        {"insert twice is overwrite",
         keystrokes({"abcd", key::home, key::insert, key::insert, "XY", key::enter}), "XYcd",
         after_prompt("XYcd")},
        {"backspace", keystrokes({"abcd", key::left, key::backspace, key::enter}), "abd",
         after_prompt("abd")},
        {"backspace at index 0", keystrokes({"abcd", key::home, key::backspace, key::enter}), "bcd",
         after_prompt("bcd")},
        {"backspace on an empty line", keystrokes({key::backspace, key::enter}), "",
         after_prompt("")},
        {"del", keystrokes({"abcd", key::home, key::del, key::enter}), "bcd", after_prompt("bcd")},
        {"del at the end", keystrokes({"abcd", key::del, key::enter}), "abcd",
         after_prompt("abcd")},
        {"right at the end types a blank", keystrokes({"ab", key::right, "c", key::enter}), "ab c",
         after_prompt("ab c")},
        {"right inside", keystrokes({"abc", key::home, key::right, "X", key::enter}), "aXc",
         after_prompt("aXc")},
        {"left at index 0, no beep", keystrokes({"a", key::home, key::left, "b", key::enter}), "b",
         after_prompt("b")},
        {"tab at index 3", keystrokes({"abc", key::tab, "x", key::enter}), "abc     x",
         after_prompt("abc     x")},
        {"tab at index 8", keystrokes({"abcdefgh", key::tab, "x", key::enter}), "abcdefgh        x",
         after_prompt("abcdefgh        x")},
        {"escape", keystrokes({"abc", key::escape, "x", key::enter}), "x", after_prompt("x")},
        {"ctrl+u", keystrokes({"abc", press_character(pc_key::ctrl('U')), "x", key::enter}), "x",
         after_prompt("x")},
        {"ctrl+end", keystrokes({"abcd", key::left, key::left, key::ctrl_end, key::enter}), "ab",
         after_prompt("ab")},
        {"ctrl+e",
         keystrokes({"abcd", key::left, key::left, press_character(pc_key::ctrl('E')), key::enter}),
         "ab", after_prompt("ab")},
        {"ctrl+] and ctrl+\\",
         keystrokes({"abc", press_character(pc_key::ctrl_right_bracket),
                     press_character(pc_key::ctrl_right_bracket),
                     press_character(pc_key::ctrl_backslash), "X", key::enter}),
         "abX", after_prompt("abX")},
        {"ctrl+k and ctrl+n",
         keystrokes({"abc", press_character(pc_key::ctrl('K')), "X",
                     press_character(pc_key::ctrl('N')), "Y", key::enter}),
         "XbcY", after_prompt("XbcY")},
        {"word left", keystrokes({"abc def  ", key::ctrl_left, "X", key::enter}), "abc Xef",
         after_prompt("abc Xef")},
        {"ctrl+b twice",
         keystrokes({"abc def", press_character(pc_key::ctrl('B')),
                     press_character(pc_key::ctrl('B')), "X", key::enter}),
         "Xbc def", after_prompt("Xbc def")},
        {"word right", keystrokes({"abc  def", key::home, key::ctrl_right, "X", key::enter}),
         "abc  Xef", after_prompt("abc  Xef")},
        {"ctrl+f to the end",
         keystrokes({"abc  ", key::home, press_character(pc_key::ctrl('F')),
                     press_character(pc_key::ctrl('F')), "X", key::enter}),
         "abc  X", after_prompt("abc  X")},
        {"enter mid-line", keystrokes({"abcdef", key::left, key::left, key::left, key::enter}),
         "abcdef", after_prompt("abcdef")},
        {"ctrl+backspace and control characters are typed",
         keystrokes({press_character(pc_key::ctrl_backspace), press_character(pc_key::ctrl('A')),
                     press_character(pc_key::ctrl('Z')), key::enter}),
         "\x7f\x01\x1a", after_prompt("\x7f\x01\x1a")},
        {"F1 and F12 do nothing", keystrokes({"ab", key::f1, key::f12, "c", key::enter}), "abc",
         after_prompt("abc")},
        {"keys without a function beep",
         keystrokes({"ab", key::up, key::ctrl_g, press_character(pc_key::ctrl('L')),
                     press_character(pc_key::ctrl_caret), press_character(pc_key::ctrl_underscore),
                     press_extended(pc_key::ctrl_home), press_extended(pc_key::ctrl_page_down),
                     press_extended(pc_key::shift_tab),
                     press_extended(pc_key::alt_row_key(pc_key::alt_middle_row, 0)), "c",
                     key::enter}),
         "abc", after_prompt("abc"), 9},
        {"the 256th character is refused, overwriting still works",
         keystrokes({a255, "b", key::home, "cd", key::enter}), "cd" + std::string(253, 'a'),
         after_prompt("cd" + std::string(37, 'a')), 1},
        {"right at the end of a full line beeps", keystrokes({a255, key::right, key::enter}), a255,
         after_prompt(std::string(39, 'a')), 1},
        {"tab blanks refused together", keystrokes({std::string(250, 'a'), key::tab, key::enter}),
         std::string(250, 'a'), after_prompt(std::string(39, 'a')), 1},
    };
    for (const auto& c : cases) {
        // A new host for each case keeps the screen, the bell count and the insert mode of one
        // case out of the next.
        ConsoleFixture host;
        host.events.add(c.keys);
        const EntryResult result = run_entry(host);
        EXPECT_EQ(result.text, c.returned) << c.name;
        EXPECT_EQ(host.row(8), c.row_8) << c.name;
        EXPECT_EQ(host.presenter.bells, c.bells) << c.name;
        // No step may be left over: an entry that ended before its last scripted key would show up
        // here.
        EXPECT_EQ(host.events.steps_left(), 0U) << c.name;
    }
}

// Insert mode goes off with the keys of the table marked so, and the cursor shape with it;
// with the other keys it stays.
TEST(LineInput, InsertModeAfterEachKey) {
    using console::CursorShape;
    // Each pair is a key pressed in insert mode and the cursor shape expected after it: the
    // underline stands for overwrite mode, the lower half for insert mode.
    const std::pair<console::KeyEvent, CursorShape> cases[] = {
        {key::escape, CursorShape::underline},
        {press_character(pc_key::ctrl('U')), CursorShape::underline},
        {key::ctrl_end, CursorShape::underline},
        {press_character(pc_key::ctrl('E')), CursorShape::underline},
        {key::left, CursorShape::underline},
        {press_character(pc_key::ctrl_right_bracket), CursorShape::underline},
        {key::right, CursorShape::underline},
        {press_character(pc_key::ctrl_backslash), CursorShape::underline},
        {key::home, CursorShape::underline},
        {press_character(pc_key::ctrl('K')), CursorShape::underline},
        {key::end, CursorShape::underline},
        {press_character(pc_key::ctrl('N')), CursorShape::underline},
        {key::ctrl_left, CursorShape::underline},
        {press_character(pc_key::ctrl('B')), CursorShape::underline},
        {key::ctrl_right, CursorShape::underline},
        {press_character(pc_key::ctrl('F')), CursorShape::underline},
        {key::ctrl_j, CursorShape::underline},
        {key::insert, CursorShape::underline},
        {press_character(pc_key::ctrl('R')), CursorShape::underline},
        {press_character('z'), CursorShape::lower_half},
        {key::backspace, CursorShape::lower_half},
        {key::del, CursorShape::lower_half},
        {key::tab, CursorShape::lower_half},
        {key::ctrl_t, CursorShape::lower_half},
        {key::f1, CursorShape::lower_half},
        {key::up, CursorShape::lower_half},
        {key::ctrl_g, CursorShape::lower_half},
    };
    for (const auto& [pressed, shape] : cases) {
        ConsoleFixture host;
        std::vector<Look> looks;
        // Left has to come before Insert, since Left itself ends insert mode. It also puts the
        // cursor on the c, so that Del has a character to delete.
        host.events.add(keystrokes({"abc", key::left, key::insert, pressed}));
        // The look is taken after the key under test and before Enter, while the entry is still
        // waiting and its cursor is shown.
        host.events.add(look_into(host, looks));
        host.events.add(keystrokes({key::enter}));
        run_entry(host);
        // Stops here if the look was never taken, because the next check reads the first element.
        ASSERT_EQ(looks.size(), 1U);
        EXPECT_EQ(looks[0].cursor.shape, shape)
            << int(pressed.delivers->character) << '/' << int(pressed.delivers->code);
    }
}

TEST(LineInput, TypingAfterAKeyThatEndsInsertModeOverwrites) {
    ConsoleFixture host;
    // X is inserted, giving "Xabcd" with the cursor on the a. Right moves to the b and ends insert
    // mode, so Y replaces the b instead of pushing it along.
    host.events.add(keystrokes({"abcd", key::home, key::insert, "X", key::right, "Y", key::enter}));
    EXPECT_EQ(run_entry(host).text, "XaYcd");
}

TEST(LineInput, NoQuestionMarkAndTheCursorOnTheNextRowAfterEnter) {
    ConsoleFixture host;
    host.events.add(keystrokes({"528", key::enter}));
    const EntryResult result = run_entry(host);
    EXPECT_EQ(host.row(8), std::string(prompt) + "528");
    EXPECT_EQ(result.cursor_after, (Position{9, 1}));
    // The editor shows the cursor only for its own waits; this program had it hidden, and it is
    // hidden again on return.
    EXPECT_FALSE(result.cursor_shown_after);
}

TEST(LineInput, RedoFromStartAfterOneUntouchedRow) {
    ConsoleFixture host;
    // The comma makes the first line unacceptable. Enter leaves row 8, row 9 stays blank, the
    // message takes row 10, and the prompt comes again on row 11, so the second Enter ends on row
    // 12.
    host.events.add(keystrokes({"5,28", key::enter, "528", key::enter}));
    const EntryResult result = run_entry(host);
    EXPECT_EQ(result.text, "528");
    EXPECT_EQ(host.row(8), after_prompt("5,28"));
    EXPECT_EQ(host.row(9), "");
    EXPECT_EQ(host.row(10), "Redo from start");
    EXPECT_EQ(host.row(11), after_prompt("528"));
    EXPECT_EQ(result.cursor_after, (Position{12, 1}));
}

TEST(LineInput, RejectedLinesAskedAgainAsOftenAsNeeded) {
    ConsoleFixture host;
    // The first line is rejected for the character after its closing quote, the second for its
    // comma; in the third the comma is inside quotes. A rejection moves the prompt down three
    // rows, from 8 to 11 to 14.
    host.events.add(keystrokes({"\"1\"2", key::enter, ",", key::enter, "\"a,b\"", key::enter}));
    const EntryResult result = run_entry(host);
    EXPECT_EQ(result.text, "a,b");
    EXPECT_EQ(host.row(10), "Redo from start");
    EXPECT_EQ(host.row(11), after_prompt(","));
    EXPECT_EQ(host.row(13), "Redo from start");
    EXPECT_EQ(host.row(14), after_prompt("\"a,b\""));
}

TEST(LineInput, RedoOnTheBottomRowScrollsTheViewportOnly) {
    ConsoleFixture host;
    host.events.add(keystrokes({"1,2", key::enter, "7", key::enter}));
    // The entry starts on row 20, the bottom of the viewport. Enter, the blank row, the message
    // and the second Enter scroll by one row each, so the first prompt ends four rows higher, on
    // row 16.
    const EntryResult result = run_entry(host, {viewport_bottom, 1});
    EXPECT_EQ(result.text, "7");
    EXPECT_EQ(host.row(16), after_prompt("1,2"));
    EXPECT_EQ(host.row(17), "");
    EXPECT_EQ(host.row(18), "Redo from start");
    EXPECT_EQ(host.row(19), after_prompt("7"));
    EXPECT_EQ(host.row(20), "");
    EXPECT_EQ(result.cursor_after, (Position{viewport_bottom, 1}));
}

TEST(LineInput, EscapeBlanksTheTextAndReturnsToTheStartCell) {
    ConsoleFixture host;
    std::vector<Look> looks;
    // Left puts the cursor before the f, so Escape has to clear the text on both sides of the
    // cursor, not just what follows it.
    host.events.add(keystrokes({"abcdef", key::left, key::escape}));
    host.events.add(look_into(host, looks));
    host.events.add(keystrokes({key::enter}));
    run_entry(host);
    ASSERT_EQ(looks.size(), 1U);
    // The rows of a look are counted from 0, so index 7 is screen row 8, the row on which the
    // entry starts.
    EXPECT_EQ(looks[0].rows[7], std::string(prompt));
    EXPECT_EQ(looks[0].cursor.row, 8);
    EXPECT_EQ(looks[0].cursor.column, entry_column);
}

TEST(LineInput, CursorShownWhileWaitingInTheShapeOfTheMode) {
    ConsoleFixture host;
    std::vector<Look> looks;
    // The first look comes before any key and shows that the cursor is already visible at the
    // first wait.
    host.events.add(look_into(host, looks));
    host.events.add(keystrokes({"ab", key::insert}));
    host.events.add(look_into(host, looks));
    host.events.add(keystrokes({key::left}));  // insert mode off
    host.events.add(look_into(host, looks));
    host.events.add(keystrokes({key::enter}));
    const EntryResult result = run_entry(host);
    ASSERT_EQ(looks.size(), 3U);
    using console::CursorDisplay;
    using console::CursorShape;
    EXPECT_EQ(looks[0].cursor, (CursorDisplay{true, CursorShape::underline, 8, entry_column}));
    // Two typed characters move the cursor two columns on; Insert changes its shape but not its
    // place.
    EXPECT_EQ(looks[1].cursor, (CursorDisplay{true, CursorShape::lower_half, 8, entry_column + 2}));
    // Left takes the cursor back one column and ends insert mode, which brings back the underline.
    EXPECT_EQ(looks[2].cursor, (CursorDisplay{true, CursorShape::underline, 8, entry_column + 1}));
    // Afterwards the program's own setting holds again: not shown.
    EXPECT_FALSE(result.cursor_shown_after);
}

TEST(LineInput, CursorOfAProgramThatShowsItStaysShownAfterTheEntry) {
    ConsoleFixture host;
    host.events.add(keystrokes({"1", key::enter}));
    EntryResult result;
    // This program runs without run_entry because it has to show the cursor itself, through the
    // third argument of locate, before the entry starts.
    host.run([&] {
        host.console.locate(8, 1, 1);
        host.console.input_line(prompt);
        // Read inside the program, directly after the entry returns, so that it is the state the
        // entry leaves behind.
        result.cursor_shown_after = host.screen().cursor_display().shown;
    });
    EXPECT_TRUE(result.cursor_shown_after);
}

// The position is checked twice because the screen can scroll twice: once when the text fills
// column 80, before another key is read, and once more at Enter. Rows and columns here count from
// 1.
struct ColumnEightyCase {
    const char* name;
    int start_row;
    std::string typed;           // with the prompt it ends in column 80
    int text_row_while_waiting;  // where prompt and text stand before the next key
    Position cursor_while_waiting;
    int text_row_after;  // and after Enter
    Position cursor_after;
};

TEST(LineInput, TextEndingInColumn80) {
    // With the prompt of 41 characters this makes 39 nines, the last of them in column 80.
    const std::string fills_row(80 - prompt.size(), '9');
    // In the first case the cursor waits on row 13 and Enter moves it to row 14, leaving a blank
    // row below the text. In the second, filling row 20 scrolls the text to row 19 and Enter
    // scrolls it to row 18, while the cursor stays on row 20.
    const ColumnEightyCase cases[] = {
        {"mid-viewport", 12, fills_row, 12, {13, 1}, 12, {14, 1}},
        {"on the bottom row the viewport scrolls before the next key",
         viewport_bottom,
         fills_row,
         viewport_bottom - 1,
         {viewport_bottom, 1},
         viewport_bottom - 2,
         {viewport_bottom, 1}},
    };
    for (const auto& c : cases) {
        ConsoleFixture host;
        std::vector<Look> looks;
        host.events.add(keystrokes({c.typed}));
        host.events.add(look_into(host, looks));
        host.events.add(keystrokes({key::enter}));
        const EntryResult result = run_entry(host, {c.start_row, 1});
        EXPECT_EQ(result.text, c.typed) << c.name;
        ASSERT_EQ(looks.size(), 1U) << c.name;
        const auto& rows = looks[0].rows;
        // The screen row less one is the index into the rows of the look. The check after it uses
        // the row number unchanged and so reads the row below the text, which must be blank.
        EXPECT_EQ(rows[static_cast<std::size_t>(c.text_row_while_waiting - 1)],
                  after_prompt(c.typed))
            << c.name;
        EXPECT_EQ(rows[static_cast<std::size_t>(c.text_row_while_waiting)], "") << c.name;
        EXPECT_EQ((Position{looks[0].cursor.row, looks[0].cursor.column}), c.cursor_while_waiting)
            << c.name;
        EXPECT_EQ(host.row(c.text_row_after), after_prompt(c.typed)) << c.name;
        EXPECT_EQ(result.cursor_after, c.cursor_after) << c.name;
    }
}

TEST(LineInput, PromptEndingInColumn80StartsTheEntryOnTheNextRow) {
    // The prompt alone fills the row, so the first cell of the entry is column 1 of row 13, and
    // the cursor must already wait there before the first key.
    const std::string long_prompt(80, '>');
    ConsoleFixture host;
    std::vector<Look> looks;
    host.events.add(look_into(host, looks));
    host.events.add(keystrokes({"x", key::enter}));
    const EntryResult result = run_entry(host, {12, 1}, long_prompt);
    EXPECT_EQ(result.text, "x");
    ASSERT_EQ(looks.size(), 1U);
    EXPECT_EQ((Position{looks[0].cursor.row, looks[0].cursor.column}), (Position{13, 1}));
    EXPECT_EQ(host.row(12), long_prompt);
    EXPECT_EQ(host.row(13), "x");
}

TEST(LineInput, EnterOnAnEarlierRowOfALongLine) {
    // 41 + 50 characters: the text runs into row 9; Enter with the cursor on row 8.
    ConsoleFixture host;
    // Home brings the cursor from row 9 back to row 8 without changing the text, so Enter still
    // returns all 50 characters, 11 of which stand on row 9.
    host.events.add(keystrokes({std::string(50, 'x'), key::home, key::enter}));
    const EntryResult result = run_entry(host);
    EXPECT_EQ(result.text, std::string(50, 'x'));
    EXPECT_EQ(host.row(9), std::string(11, 'x'));
    // The next output starts on the row below the cursor's cell, which shows part of the
    // entry.
    EXPECT_EQ(result.cursor_after, (Position{9, 1}));
}

TEST(LineInput, PromptWrapsWithoutTheFitRule) {
    ConsoleFixture host;
    host.events.add(keystrokes({"1", key::enter}));
    // From column 60 the row has 21 cells left. The prompt is split there, with its other 20
    // characters on row 9, rather than moved to the next row as a whole.
    const EntryResult result = run_entry(host, {viewport_top, 60});
    EXPECT_EQ(result.text, "1");
    EXPECT_EQ(host.row(8), std::string(59, ' ') + std::string(prompt.substr(0, 21)));
    EXPECT_EQ(host.row(9), std::string(prompt.substr(21)) + "1");
}

TEST(LineInput, KeysTypedBeforeTheEntryAppearInItAndLaterOnesStayWaiting) {
    ConsoleFixture host;
    // The keys are handed to the keyboard before the program runs. The 5 is typed, Left returns to
    // it, and 528 overwrites it; Enter ends the entry with x and y not yet read.
    for (const auto& event : keystrokes({"5", key::left, "528", key::enter, "xy"})) {
        host.console.keyboard().key_event(event);
    }
    const EntryResult result = run_entry(host);
    EXPECT_EQ(result.text, "528");
    EXPECT_EQ(host.row(8), after_prompt("528"));
    // Everything the entry needed was already pending, so it never had to wait for an event.
    EXPECT_EQ(host.events.waits(), 0U);
    ASSERT_TRUE(host.console.keyboard().key_waiting());
    // Taking the key shows that the entry read nothing beyond its Enter: x is the next key in
    // order.
    EXPECT_EQ(host.console.keyboard().take_key(), (console::PcKey{'x', 0}));
}

// Keys that arrive together: typed characters go into the line as one group of up to 16.
TEST(LineInput, PendingKeyGroupIsTakenOrRefusedWhole) {
    struct GroupCase {
        const char* name;
        std::size_t typed_before;              // characters typed one by one first
        std::vector<console::KeyEvent> burst;  // then arriving all at once
        std::size_t length_after;
        int bells;
    };
    // A group is refused with one beep if it would pass 255 characters. 250 + 10 is too long, so
    // the length stays 250. Of 20 keys the first 16 would make 256 and are refused, and the other
    // 4 then fit, giving 244. With the Backspace, abc makes 253, the deletion 252, and the 5
    // characters after it are refused.
    const GroupCase cases[] = {
        {"group that fits", 200, keystrokes({"0123456789"}), 210, 0},
        {"group too long for the line", 250, keystrokes({"0123456789"}), 250, 1},
        {"only the first 16 form a group", 240, keystrokes({std::string(20, 'g')}), 244, 1},
        {"an editing key ends the group", 250, keystrokes({"abc", key::backspace, "defgh"}), 252,
         1},
    };
    for (const auto& c : cases) {
        ConsoleFixture host;
        host.events.add(keystrokes({std::string(c.typed_before, 'a')}));
        const std::vector<console::KeyEvent> burst = c.burst;
        // A single action hands over all the keys of the burst, so they are pending together when
        // the editor next looks.
        host.events.add(Action([burst](console::Keyboard& keyboard) {
            for (const auto& event : burst) {
                keyboard.key_event(event);
            }
        }));
        // The bursts contain no Enter, so the entry needs this step to end.
        host.events.add(keystrokes({key::enter}));
        const EntryResult result = run_entry(host);
        // The text is optional; without this check the next line could read through an empty one.
        ASSERT_TRUE(result.text) << c.name;
        EXPECT_EQ(result.text->size(), c.length_after) << c.name;
        EXPECT_EQ(host.presenter.bells, c.bells) << c.name;
    }
}

TEST(LineInput, GroupWithAnEditingKeyKeepsTheOrderOfTheKeys) {
    ConsoleFixture host;
    host.events.add(Action([](console::Keyboard& keyboard) {
        // The characters a and b go in first, Left moves onto the b, c replaces it, Home moves
        // onto the a, and d replaces that, which leaves "dc". Collecting characters across the
        // editing keys would give a different text.
        for (const auto& event : keystrokes({"ab", key::left, "c", key::home, "d", key::enter})) {
            keyboard.key_event(event);
        }
    }));
    EXPECT_EQ(run_entry(host).text, "dc");
}

TEST(LineInput, CtrlTSwitchesTheFunctionKeyRowAndLeavesTheEntryAlone) {
    ConsoleFixture host;
    std::vector<Look> looks;
    host.events.add(keystrokes({"ab", key::ctrl_t}));
    host.events.add(look_into(host, looks));
    host.events.add(keystrokes({"c", key::enter}));
    const EntryResult result = run_entry(host);
    EXPECT_EQ(result.text, "abc");
    ASSERT_EQ(looks.size(), 1U);
    // Index 24 is screen row 25. The labels start 8 columns apart, so the first 17 characters
    // reach just to the 3.
    EXPECT_EQ(looks[0].rows[24].substr(0, 17), "1       2       3");
    // Drawing the row on the last line must not move the editing cursor, or the c typed next would
    // land in the wrong cell.
    EXPECT_EQ((Position{looks[0].cursor.row, looks[0].cursor.column}),
              (Position{8, entry_column + 2}));
    // The row stays on after the entry.
    EXPECT_TRUE(host.screen().function_key_row());

    ConsoleFixture twice;
    // The second Ctrl+T takes the row off again and has to clear its labels from row 25 as well.
    twice.events.add(keystrokes({key::ctrl_t, key::ctrl_t, key::enter}));
    run_entry(twice);
    EXPECT_FALSE(twice.screen().function_key_row());
    EXPECT_EQ(twice.row(25), "");
}

}  // namespace
}  // namespace line_input_test
