/*
 * Pins down the exact bytes a screen renderer sends when one frame follows another. A test changes
 * a Frame, renders it and compares the returned string, which holds just the difference from what
 * the renderer believes the terminal shows. That belief covers cells, colours and cursor and
 * carries over from call to call, so the order of the renders matters and the window size is set
 * before the first one wherever it counts. Later tests cover the notice for small windows, the
 * ASCII glyphs, the cursor codes, and the erasing and line moves that depend on how the terminal
 * erases.
 */
#include "terminal/screen_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using console::Cell;
using console::CursorDisplay;
using console::CursorShape;

// Rows come first, then columns. The window is exactly as large as the screen, so there is nothing
// beside or below it to paint.
constexpr terminal::TerminalSize full_size{25, 80};

// One screen as a test composes it. Rows and columns count from 1, as in the terminal's own cursor
// commands, so a position in put can be compared directly with the one in the expected bytes.
struct Frame {
    std::array<Cell, console::screen_rows * console::screen_columns> cells{};
    CursorDisplay cursor{};

    // Row 3, column 5 is cell (3-1)*80+5-1 = 164, and row 25, column 80 is the last one, 1999. The
    // index is not checked, so rows must stay within 1 to 25 and columns within 1 to 80.
    Cell& at(int row, int column) {
        return cells[static_cast<std::size_t>((row - 1) * console::screen_columns + column - 1)];
    }
    // Takes bytes of code page 437, one for each cell. Text that passes column 80 runs on into the
    // next row, because the cells lie in one sequence. The cast keeps bytes from 0x80 up positive
    // where char is signed.
    void put(int row, int column, std::string_view cp437, std::uint8_t attribute) {
        for (char c : cp437) {
            at(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
        }
    }
};

// A renderer that has drawn the start frame (blank, light grey on black, cursor hidden at
// 1,1) on a terminal of 80 x 25 that erases in its own colours: every cell written, the
// terminal's cursor left on row 25.
struct RendererTest : ::testing::Test {
    terminal::ScreenRenderer renderer{terminal::make_glyph_table(terminal::TerminalCharset::utf8)};
    Frame frame;

    void SetUp() override { start_again(); }
    // Replaces the renderer as well as the frame, so that no colour, cursor position or cell is
    // remembered from an earlier case. The start frame must produce output, or the expected
    // strings that follow would rest on a wrong start.
    void start_again() {
        renderer =
            terminal::ScreenRenderer{terminal::make_glyph_table(terminal::TerminalCharset::utf8)};
        renderer.set_terminal_size(full_size);
        frame = Frame{};
        ASSERT_FALSE(render().empty());
    }
    // Whatever is returned counts as sent: the next call compares the frame with it.
    std::string render() { return renderer.render(frame.cells, frame.cursor); }
};

// A large update, in the brackets of one synchronized update.
std::string update(std::string_view body) {
    // Each bracket is 8 bytes long, which the test of erased row ends relies on when it strips
    // them.
    return "\x1b[?2026h" + std::string(body) + "\x1b[?2026l";
}

// The second call shows that an empty update leaves the renderer's state as it was.
TEST_F(RendererTest, UnchangedScreenCostsNothing) {
    EXPECT_EQ(render(), "");
    EXPECT_EQ(render(), "");
}

// The change is made on the start frame, and the expected string is the complete output, not a
// part of it.
struct ChangeCase {
    const char* name;
    std::function<void(Frame&)> change;
    std::string expected;
};

TEST_F(RendererTest, ChangedCellsOnly) {
    // The attribute holds the background in its upper half and the foreground in its lower half,
    // with blue as 1 and red as 4, while terminal colours have them the other way round. So 0x1E
    // is bright yellow (93) on blue (44), and 0x34 is red (31) on cyan (46). Bit 7 is blink: 0x87
    // adds 5. Between changed cells the shorter way wins: one blank takes a byte and a jump three,
    // but a gap in other colours would need two colour changes.
    const ChangeCase cases[] = {
        {"one cell yellow on blue: move, colours, glyph", [](Frame& f) { f.put(3, 5, "A", 0x1E); },
         "\x1b[3;5H\x1b[93;44mA"},
        {"same colours need no colour change", [](Frame& f) { f.put(3, 5, "A", 0x07); },
         "\x1b[3;5HA"},
        {"umlauts in UTF-8, one run", [](Frame& f) { f.put(1, 1, "\x9A\x84\x94\x81", 0x07); },
         "\x1b[H\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC"},
        {"bright white on black", [](Frame& f) { f.put(2, 1, "x", 0x0F); }, "\x1b[2H\x1b[97mx"},
        {"black on light grey", [](Frame& f) { f.put(2, 1, "x", 0x70); }, "\x1b[2H\x1b[30;47mx"},
        {"blink", [](Frame& f) { f.put(2, 1, "x", 0x87); }, "\x1b[2H\x1b[5mx"},
        {"PC order of colours: red on cyan is terminal red on cyan",
         [](Frame& f) { f.put(2, 1, "x", 0x34); }, "\x1b[2H\x1b[31;46mx"},
        {"dark grey and light blue",
         [](Frame& f) { f.put(2, 1, "ab", 0x08), f.put(2, 2, "b", 0x09); },
         "\x1b[2H\x1b[90ma\x1b[94mb"},
        {"a short gap is written, not jumped",
         [](Frame& f) { f.put(4, 1, "a", 0x07), f.put(4, 3, "b", 0x07); }, "\x1b[4Ha b"},
        {"a short gap in other colours costs two colour changes: jumped",
         [](Frame& f) { f.put(4, 1, "a", 0x07), f.put(4, 2, "-", 0x0F), f.put(4, 4, "b", 0x0F); },
         "\x1b[4Ha\x1b[97m-\x1b[Cb"},
        {"a gap in the colours of the cell after it is written with them",
         [](Frame& f) { f.put(4, 3, "c", 0x70), f.put(4, 5, "ab", 0x07); },
         "\x1b[4;3H\x1b[30;47mc\x1b[37;40m ab"},
        {"a long gap is jumped: the shortest move along the row",
         [](Frame& f) { f.put(4, 1, "a", 0x07), f.put(4, 20, "b", 0x07); }, "\x1b[4Ha\x1b[20Gb"},
        {"back along the row: backspaces",
         [](Frame& f) {
             // After the q the cursor stands in column 9; two backspaces to column 7 take 2 bytes,
             // an absolute column 4.
             f.put(4, 8, "q", 0x07), f.cursor = {true, CursorShape::underline, 4, 7};
         },
         "\x1b[4;8Hq\b\b\x1b[3 q\x1b[?25h"},
        {"the next row's start: carriage return and line feed",
         [](Frame& f) { f.put(5, 80, "y", 0x07), f.put(6, 1, "z", 0x07); }, "\x1b[5;80Hy\r\nz"},
        {"rows further down: line feeds while they are shorter",
         [](Frame& f) { f.put(5, 1, "y", 0x07), f.put(7, 2, "z", 0x07), f.put(17, 2, "w", 0x07); },
         "\x1b[5Hy\n\nz\b\x1b[17dw"},
        {"a shown cursor goes back after the cell",
         [](Frame& f) {
             // Three steps in a fixed order: move, shape, show. The cursor becomes visible only
             // once it is in its place.
             f.put(7, 10, "q", 0x07), f.cursor = {true, CursorShape::underline, 1, 1};
         },
         "\x1b[7;10Hq\x1b[H\x1b[3 q\x1b[?25h"},
        {"a shown cursor right after the cell needs no move",
         [](Frame& f) {
             // Writing in column 10 leaves the terminal's cursor in column 11, just where the
             // frame wants it.
             f.put(7, 10, "q", 0x07), f.cursor = {true, CursorShape::underline, 7, 11};
         },
         "\x1b[7;10Hq\x1b[3 q\x1b[?25h"},
        {"the last cell of the screen, from the row the start frame left the cursor on",
         [](Frame& f) { f.put(25, 80, "Z", 0x07); }, "\x1b[80GZ"},
        {"picture glyphs of control bytes and the house",
         [](Frame& f) { f.put(1, 1, "\x01\x7f", 0x07); }, "\x1b[H\xE2\x98\xBA\xE2\x8C\x82"},
    };
    // The bytes depend on the cursor and colours left behind, so each case starts from the start
    // frame. The last-cell case shows it: that frame left the cursor on row 25, and a move along
    // the row is enough.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_again();
        c.change(frame);
        EXPECT_EQ(render(), c.expected);
        EXPECT_EQ(render(), "") << "a second present of the same screen";
    }
}

// The cells are neighbours, so only colour codes stand between the letters. Dropping the blink
// takes a single 25. For the last cell the parameters 0;30;47 compete with 22;30;47, where the 22
// would be needed to leave the bright foreground.
TEST_F(RendererTest, ColourChangeSendsOnlyWhatDiffers) {
    frame.put(2, 1, "a", 0x9F);  // blinking bright white on blue
    frame.put(2, 2, "b", 0x1F);  // the same without blink
    frame.put(2, 3, "c", 0x70);  // black on light grey
    // Into black on light grey a reset and the whole pen is one byte shorter than the
    // changes.
    EXPECT_EQ(render(), "\x1b[2H\x1b[97;44;5ma\x1b[25mb\x1b[0;30;47mc");
}

// A terminal that shows bright colours by intensity (the Linux text console) keeps it
// through a plain colour code: leaving a bright colour also resets the intensity.
TEST_F(RendererTest, LeavingABrightForegroundResetsTheIntensity) {
    // Attributes of two cells side by side, and the bytes expected between their letters.
    struct Transition {
        std::uint8_t from;
        std::uint8_t to;
        const char* expected_change;
    };
    // Code 22 is needed only when the foreground goes from bright (8 to 15) to dark (0 to 7). From
    // 0x0F to 0x09 both are bright, and from 0x0F to 0x1F the foreground stays the same, so
    // neither sends it.
    const Transition transitions[] = {
        {0x0F, 0x07, "\x1b[22;37m"},    // the grid's labels, then light grey
        {0x08, 0x00, "\x1b[22;30m"},    // dark grey, then black
        {0x0F, 0x70, "\x1b[0;30;47m"},  // the reset is shorter and resets the intensity too
        {0x07, 0x0F, "\x1b[97m"},       // into a bright colour: nothing to reset
        {0x0F, 0x09, "\x1b[94m"},       // from one bright colour to another
        {0x0F, 0x1F, "\x1b[44m"},       // only the background changes
    };
    for (const auto& t : transitions) {
        SCOPED_TRACE(std::to_string(t.from) + " to " + std::to_string(t.to));
        // Kept so that the loop can put the blank row back. Two cases in a row begin with the same
        // x in 0x0F; if it were still on the screen, it would not be written again and could not
        // be found in the output.
        const Frame before = frame;
        frame.put(6, 1, "x", t.from);
        frame.put(6, 2, "y", t.to);
        const std::string out = render();
        const auto y = out.find('y');
        ASSERT_NE(y, std::string::npos);
        // The part between the letters is the colour change alone, since y stands right after x
        // and needs no move.
        const auto x = out.find('x');
        EXPECT_EQ(out.substr(x + 1, y - x - 1), t.expected_change);
        // Rendering the restored frame also blanks the two cells for the renderer, not just for
        // the test.
        frame = before;
        render();
    }
}

TEST_F(RendererTest, CursorVisibilityShapeAndPosition) {
    struct Step {
        const char* name;
        CursorDisplay cursor;
        std::string expected;
    };
    // The steps build on one another: each string is the difference from the step before. A change
    // of shape or place alone sends only its own code. While the cursor is hidden its changes send
    // nothing, so showing it again has to catch up with place and shape before making it visible.
    const Step steps[] = {
        {"shown as underline at 10,5",
         {true, CursorShape::underline, 10, 5},
         "\x1b[10;5H\x1b[3 q\x1b[?25h"},
        {"same again", {true, CursorShape::underline, 10, 5}, ""},
        {"insert mode: block", {true, CursorShape::lower_half, 10, 5}, "\x1b[1 q"},
        {"moves one column", {true, CursorShape::lower_half, 10, 6}, "\x1b[C"},
        {"hidden", {false, CursorShape::lower_half, 10, 6}, "\x1b[?25l"},
        {"moved while hidden: nothing to show", {false, CursorShape::underline, 25, 1}, ""},
        {"shown again in overwrite mode",
         {true, CursorShape::underline, 25, 1},
         "\x1b[25H\x1b[3 q\x1b[?25h"},
    };
    // The renderer is not started again here, as the sequence itself is under test.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        frame.cursor = step.cursor;
        EXPECT_EQ(render(), step.expected);
    }
}

TEST_F(RendererTest, ShownCursorComesBackAfterTheCellsAreDrawn) {
    frame.cursor = {true, CursorShape::underline, 3, 2};
    render();
    // The cursor already stands on the cell to write, and writing moves it to column 3, where the
    // frame now wants it. One byte does it all.
    frame.put(3, 2, "k", 0x07);
    frame.cursor.column = 3;
    EXPECT_EQ(render(), "k") << "written where the cursor stands";
    // Drawing elsewhere takes the visible cursor along, so a move back to 3,3 has to follow
    // although the frame's cursor has not changed.
    frame.put(20, 1, "m", 0x07);
    EXPECT_EQ(render(), "\x1b[20Hm\x1b[3;3H");
}

// Starts again one byte after each match, so overlapping matches would count too. The tests look
// for single glyphs, words and whole codes, where that makes no difference.
std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// A new size makes everything shown so far worthless, although no cell has changed. The output has
// to begin with the bracket, the hidden cursor, a colour reset and the erase, and then write all
// 25*80 = 2000 cells. Searching backwards from position 0 asks whether the string starts with that
// text.
TEST_F(RendererTest, FullRepaintAfterResize) {
    // Byte 0x9A is the capital U umlaut, two bytes in UTF-8 that occur in no control code, so
    // counting them counts cells.
    std::fill(frame.cells.begin(), frame.cells.end(), Cell{0x9A, 0x07});
    render();
    renderer.set_terminal_size({30, 100});
    const std::string out = render();
    EXPECT_EQ(out.rfind("\x1b[?2026h\x1b[?25l\x1b[0m\x1b[2J", 0), 0u) << out.substr(0, 40);
    EXPECT_EQ(count(out, "\xC3\x9C"), 2000u);
    EXPECT_EQ(count(out, "\x1b[?2026l"), 1u);
    EXPECT_EQ(render(), "");
}

// This terminal erases in its own colours, so an erase does not make the blanks black, and all
// 2000 are written as spaces. The count works because the cursor is hidden; the code for its shape
// contains a space as well.
TEST_F(RendererTest, RepaintAllAfterTheTerminalWasDisturbed) {
    renderer.repaint_all();
    const std::string out = render();
    EXPECT_EQ(count(out, " "), 2000u);
    EXPECT_NE(out.find("\x1b[0;37;40m"), std::string::npos);
}

// Sizes are given as rows and columns, but the notice names columns first: {20, 70} reads 70x20.
// While the notice stands, changes to the screen send nothing, and they appear once the window is
// large enough.
TEST_F(RendererTest, SmallTerminalShowsTheNoticeUntilItIsLargeEnough) {
    renderer.set_terminal_size({20, 70});
    EXPECT_EQ(render(), update("\x1b[0m\x1b[?25l\x1b[H\x1b[2J"
                               "weichentest needs a terminal of at least 80x24; this one is 70x20."
                               "\x1b[2;1HCtrl+C ends the program."));
    frame.put(1, 1, "hidden", 0x07);
    EXPECT_EQ(render(), "") << "nothing of the screen while the notice stands";

    renderer.set_terminal_size({25, 79});
    EXPECT_NE(render().find("this one is 79x25"), std::string::npos);
    // A window of 24 rows will do as long as row 24 of the screen is blank, since that is the row
    // left out. Text there raises the need to 25 rows, and the notice says so.
    renderer.set_terminal_size({24, 80});
    frame.put(24, 1, "x", 0x07);
    EXPECT_NE(render().find("at least 80x25; this one is 80x24"), std::string::npos)
        << "row 24 holds something";
    frame.put(24, 1, " ", 0x07);

    renderer.set_terminal_size(full_size);
    // The full redraw brings the text put in while the notice stood: its 6 letters replace 6 of
    // the 2000 blanks.
    const std::string out = render();
    EXPECT_NE(out.find("hidden"), std::string::npos);
    EXPECT_EQ(count(out, " "), 2000u - 6u);

    // Place, shape and visibility must all be sent, even though the frame had no visible cursor
    // before the notice either.
    frame.cursor = {true, CursorShape::underline, 2, 2};
    EXPECT_EQ(render(), "\x1b[2;2H\x1b[3 q\x1b[?25h")
        << "the notice hid the cursor and left it somewhere";
}

// With autowrap off, a notice wider than the window would be cut, and the terminal would
// write its last characters over one another into the last column.
TEST(SmallTerminalNotice, BrokenBetweenWordsToTheWindow) {
    using Lines = std::vector<std::string>;
    // Lines are filled word by word. In 70 columns the first sentence takes 66, and the next word
    // would bring it to 73, so it moves down. A line may fill the window exactly, as the one of 22
    // characters does. A word longer than the window is cut to its width, and lines beyond the
    // last row are dropped, so 3 rows of 8 columns hold three lines only.
    const std::pair<terminal::TerminalSize, Lines> cases[] = {
        {{20, 70},
         {"weichentest needs a terminal of at least 80x24; this one is 70x20.",
          "Ctrl+C ends the program."}},
        {{20, 60},
         {"weichentest needs a terminal of at least 80x24; this one is",
          "60x20. Ctrl+C ends the program."}},
        {{10, 22},
         {"weichentest needs a", "terminal of at least", "80x24; this one is",
          "22x10. Ctrl+C ends the", "program."}},
        {{3, 8}, {"weichent", "needs a", "terminal"}},
        {{1, 30}, {"weichentest needs a terminal"}},
    };
    for (const auto& [size, expected] : cases) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        // The second argument is the number of rows needed; it appears in the text as 80x24.
        EXPECT_EQ(terminal::small_terminal_notice(size, 24), expected);
    }
    EXPECT_EQ(terminal::small_terminal_notice({24, 100}, 25),
              std::vector<std::string>{"weichentest needs a terminal of at least 80x25; this one "
                                       "is 100x24. Ctrl+C ends the program."});
}

// The second line is reached by an absolute position and not by a line break. Here the notice is
// the first thing drawn, with no screen before it.
TEST(SmallTerminalNotice, EachLineIsPlacedOnARowOfItsOwn) {
    terminal::ScreenRenderer renderer{terminal::make_glyph_table(terminal::TerminalCharset::utf8)};
    renderer.set_terminal_size({20, 60});
    Frame frame;
    EXPECT_EQ(renderer.render(frame.cells, frame.cursor),
              update("\x1b[0m\x1b[?25l\x1b[H\x1b[2J"
                     "weichentest needs a terminal of at least 80x24; this one is"
                     "\x1b[2;1H60x20. Ctrl+C ends the program."));
}

TEST_F(RendererTest, UnknownSizeCountsAsLargeEnough) {
    renderer.set_terminal_size({0, 0});
    frame.put(1, 1, "a", 0x07);
    EXPECT_NE(render().find('a'), std::string::npos);
}

// The row below the program's last text, as the window shows it.
TEST(PromptPosition, BelowTheLastTextInTheWindowOrBelowTheNotice) {
    // The row asked for counts on the screen of 25 rows; 26 means below its last one.
    struct Case {
        const char* name;
        terminal::TerminalSize size;
        bool row_24_holds_text;
        int row_below_text;
        std::string expected;
    };
    // Where the row exists in the window, the cursor goes there and everything from it down is
    // erased. Where it would lie below the window, the cursor goes to the last row and a line feed
    // scrolls up one line. Below a notice of two lines the answer is row 3, whatever row was asked
    // for. With an unknown size there is no last row to stop at, so 26 stays 26.
    const Case cases[] = {
        {"80x25", full_size, false, 10, "\x1b[10H\x1b[J"},
        {"a larger window", {40, 100}, false, 26, "\x1b[26H\x1b[J"},
        {"below a window of 25 rows it scrolls", full_size, false, 26, "\x1b[25H\n"},
        {"24 rows, above the row left out", {24, 80}, false, 23, "\x1b[23H\x1b[J"},
        {"24 rows, on the row left out: the window's last", {24, 80}, false, 24, "\x1b[24H\x1b[J"},
        {"24 rows, below row 25", {24, 80}, false, 26, "\x1b[24H\n"},
        {"the notice of two lines stands", {20, 70}, false, 10, "\x1b[3H\x1b[J"},
        {"the notice stands for a text on row 24", {24, 80}, true, 25, "\x1b[3H\x1b[J"},
        {"a window of unknown size", {0, 0}, false, 26, "\x1b[26H\x1b[J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal::ScreenRenderer renderer{
            terminal::make_glyph_table(terminal::TerminalCharset::utf8)};
        renderer.set_terminal_size(c.size);
        Frame frame;
        // In a window of 24 rows this text is what brings up the notice.
        if (c.row_24_holds_text) {
            frame.put(24, 1, "Hit any key to return to system", 0x07);
        }
        // Must come before the question: only through the cells rendered does the renderer know
        // whether row 24 is blank and thus whether the notice stands.
        renderer.render(frame.cells, frame.cursor);
        EXPECT_EQ(renderer.prompt_position(c.row_below_text), c.expected);
    }
}

TEST(AsciiGlyphs, NearestCharacters) {
    // Bytes of code page 437 and the closest ASCII: double and single lines share the upright bar,
    // corners become a plus, and both 0x00 and 0xFF are blanks. A sign without a likeness, such as
    // 0x03, becomes a question mark.
    const std::pair<std::uint8_t, char> cases[] = {
        {0x9A, 'U'}, {0x84, 'a'}, {0x94, 'o'}, {0x81, 'u'}, {0xE1, 'B'}, {0xB3, '|'}, {0xBA, '|'},
        {0xC4, '-'}, {0xCD, '='}, {0xC9, '+'}, {0xDA, '+'}, {0xDB, '#'}, {0xB0, '#'}, {0x18, '^'},
        {0x1A, '>'}, {0x03, '?'}, {0x00, ' '}, {'A', 'A'},  {0xFF, ' '}, {0xF8, 'o'},
    };
    for (auto [byte, expected] : cases) {
        EXPECT_EQ(terminal::nearest_ascii(byte), expected) << int(byte);
    }
}

// A cell must advance the cursor by exactly one column, or the renderer's idea of its place would
// drift. The range leaves out control characters below the space and 127, the delete character.
TEST(AsciiGlyphs, EveryByteIsOnePrintableCharacter) {
    const auto table = terminal::make_glyph_table(terminal::TerminalCharset::ascii);
    for (int byte = 0; byte < 256; ++byte) {
        ASSERT_EQ(table[byte].size(), 1u) << byte;
        EXPECT_GE(table[byte][0], ' ') << byte;
        EXPECT_LT(table[byte][0], 127) << byte;
    }
}

// No size is set, and the screen is drawn all the same. The first render puts the start frame on
// the terminal, so the second holds just the two changed cells.
TEST(AsciiGlyphs, RendererWritesThem) {
    terminal::ScreenRenderer renderer{terminal::make_glyph_table(terminal::TerminalCharset::ascii)};
    Frame frame;
    renderer.render(frame.cells, frame.cursor);
    frame.put(1, 1, "\x9A\xC9", 0x07);
    EXPECT_EQ(renderer.render(frame.cells, frame.cursor), "\x1b[HU+");
}

}  // namespace

namespace {

// The same steps as with xterm codes, with only the shape codes replaced: ?2c for the underline
// and ?4c for the lower half. A change of shape alone sends just that code.
TEST(CursorShapeCodes, LinuxConsoleHasItsOwnSizes) {
    terminal::ScreenRenderer renderer{terminal::make_glyph_table(terminal::TerminalCharset::utf8),
                                      terminal::linux_console_cursor_codes};
    Frame frame;
    renderer.render(frame.cells, frame.cursor);
    frame.cursor = {true, CursorShape::underline, 1, 1};
    EXPECT_EQ(renderer.render(frame.cells, frame.cursor), "\x1b[H\x1b[?2c\x1b[?25h");
    frame.cursor.shape = CursorShape::lower_half;
    EXPECT_EQ(renderer.render(frame.cells, frame.cursor), "\x1b[?4c");
}

// The name must be linux itself or begin with linux and a hyphen. A longer word such as linuxish
// does not count, nor does linux further on in the name. An empty name gets the xterm codes.
TEST(CursorShapeCodes, ChosenByTerminalType) {
    const std::pair<std::string_view, bool> cases[] = {
        {"linux", true},
        {"linux-16color", true},
        {"xterm-256color", false},
        {"screen.linux", false},
        {"", false},
        {"linuxish", false},
    };
    for (auto [term, linux_console] : cases) {
        // The insert code is enough to tell the two sets apart, as it differs between them.
        EXPECT_EQ(terminal::cursor_codes_for_terminal_type(term).insert,
                  linux_console ? terminal::linux_console_cursor_codes.insert
                                : terminal::xterm_cursor_codes.insert)
            << term;
    }
}

}  // namespace

namespace {

// A renderer on a terminal that erases in the colours in force, of the screen's size or
// larger, that has drawn the start frame.
struct ErasingRenderer {
    // The third argument says that an erase paints in the colours set at that moment, which lets
    // erases and line moves stand in for written blanks.
    terminal::ScreenRenderer renderer{terminal::make_glyph_table(terminal::TerminalCharset::utf8),
                                      terminal::xterm_cursor_codes,
                                      terminal::TerminalErase::current_colours};
    Frame frame;

    // The size has to be known before the start frame is drawn. The output of that frame is
    // dropped, so a test sees only its own changes.
    explicit ErasingRenderer(terminal::TerminalSize size = full_size) {
        renderer.set_terminal_size(size);
        render();
    }
    std::string render() { return renderer.render(frame.cells, frame.cursor); }
};

// The colours must be set before the erase, since the erase paints with them. After that each
// blank cell is right and no space is written. At 20 bytes the update is too short for brackets.
TEST(ErasingRenderer, TheStartFrameIsOneEraseInItsColours) {
    terminal::ScreenRenderer renderer{terminal::make_glyph_table(terminal::TerminalCharset::utf8),
                                      terminal::xterm_cursor_codes,
                                      terminal::TerminalErase::current_colours};
    renderer.set_terminal_size(full_size);
    Frame frame;
    EXPECT_EQ(renderer.render(frame.cells, frame.cursor), "\x1b[?25l\x1b[0;37;40m\x1b[2J");
}

// After the erase the renderer compares the frame with a black screen and writes the two places
// that differ. The space before the text is no accident: going to the row's start and writing one
// blank takes 5 bytes, a direct move to column 2 takes 6.
TEST(ErasingRenderer, AFullRepaintWritesOnlyWhatTheEraseLeftWrong) {
    ErasingRenderer erasing;
    erasing.frame.put(3, 2, "Hallo", 0x0F);
    erasing.frame.put(20, 1, "  ", 0x70);  // blanks in other colours are cells to write
    erasing.render();
    erasing.renderer.repaint_all();
    EXPECT_EQ(erasing.render(),
              update("\x1b[?25l\x1b[0;37;40m\x1b[2J\x1b[3H \x1b[97mHallo\x1b[20H\x1b[0;30;47m  "));
}

// When nearly the whole screen turns blank, one erase of 4 bytes replaces some 2000 spaces. The
// new foreground is set first, as the text needs it anyway, and the move home follows because an
// erase leaves the cursor where it was.
TEST(ErasingRenderer, AClearedScreenIsOneErase) {
    ErasingRenderer erasing;
    for (int row = 1; row <= 25; ++row) {
        erasing.frame.put(row, 1, std::string(80, 'x'), 0x07);
    }
    erasing.render();
    // The screen blanked in bright white on black, and one text on it.
    std::fill(erasing.frame.cells.begin(), erasing.frame.cells.end(), Cell{' ', 0x0F});
    erasing.frame.put(1, 1, "Programm beendet", 0x0F);
    EXPECT_EQ(erasing.render(), "\x1b[97m\x1b[2J\x1b[HProgramm beendet");
}

// A row that becomes shorter: its end erased, where that is shorter than spaces. In a wider
// window an erase also reaches the cells beside the screen, so only black may go there.
TEST(ErasingRenderer, RowEndsErasedWhereThatStaysOnTheScreenOrIsBlack) {
    struct Case {
        const char* name;
        terminal::TerminalSize size;
        std::uint8_t blank_attribute;
        std::string expected;
    };
    // The erase with its move takes 7 bytes against 79 for the move and 75 spaces. It is ruled out
    // where it would show: in 100 columns it would paint columns 81 to 100 grey, and blinking
    // cells would lose their blink.
    const Case cases[] = {
        {"black blanks, 80 columns", full_size, 0x07, "\x1b[6G\x1b[K"},
        {"black blanks, 100 columns", {30, 100}, 0x07, "\x1b[6G\x1b[K"},
        {"grey blanks, 80 columns", full_size, 0x70, "\x1b[6G\x1b[K"},
        {"grey blanks, 100 columns: spaces", {30, 100}, 0x70, "\x1b[6G" + std::string(75, ' ')},
        {"blinking blanks: an erase does not blink", full_size, 0x87,
         "\x1b[6G" + std::string(75, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErasingRenderer erasing(c.size);
        std::fill(erasing.frame.cells.begin(), erasing.frame.cells.end(),
                  Cell{' ', c.blank_attribute});
        // Three renders set up the case: the blank screen, row 4 filled to column 80, and then the
        // same row cut back to its first 5 letters. Only the last output is compared.
        erasing.render();
        erasing.frame.put(4, 1, "Hallo" + std::string(75, 'x'), c.blank_attribute);
        erasing.render();
        erasing.frame.put(4, 6, std::string(75, ' '), c.blank_attribute);
        // With spaces the update is 79 bytes plus two brackets of 8, so 95; the erase comes
        // without brackets at 7. The size tells which of the two has to be stripped.
        const std::string out = erasing.render();
        // The cursor is still on row 4, in the colours of the blanks; the brackets of a
        // large update aside.
        EXPECT_EQ(out.size() > 48 ? out.substr(8, out.size() - 16) : out, c.expected);
    }
}

// A terminal that erases in its own colours could leave the end of the row in a different
// background, so the 75 blanks are written out even where that is longer.
TEST(ErasingRenderer, WithoutIt_BlankCellsAreSpaces) {
    terminal::ScreenRenderer renderer{terminal::make_glyph_table(terminal::TerminalCharset::utf8)};
    renderer.set_terminal_size(full_size);
    Frame frame;
    frame.put(4, 1, "Hallo" + std::string(75, 'x'), 0x07);
    renderer.render(frame.cells, frame.cursor);
    frame.put(4, 6, std::string(75, ' '), 0x07);
    const std::string out = renderer.render(frame.cells, frame.cursor);
    EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
    EXPECT_EQ(count(out, " "), 75u);
}

// The 40 letters with their move make 44 bytes and go out plain; the 50 with carriage return and
// line feed make 52 and are bracketed. The limit therefore lies between the two.
TEST(ScreenRenderer, OnlyLargeUpdatesAreBracketedAsOneSynchronizedUpdate) {
    terminal::ScreenRenderer renderer{terminal::make_glyph_table(terminal::TerminalCharset::utf8)};
    renderer.set_terminal_size(full_size);
    Frame frame;
    EXPECT_EQ(count(renderer.render(frame.cells, frame.cursor), "\x1b[?2026h"), 1u);
    frame.put(5, 1, std::string(40, 'a'), 0x07);
    EXPECT_EQ(renderer.render(frame.cells, frame.cursor), "\x1b[5H" + std::string(40, 'a'));
    frame.put(6, 1, std::string(50, 'b'), 0x07);
    EXPECT_EQ(renderer.render(frame.cells, frame.cursor), update("\r\n" + std::string(50, 'b')));
}

TEST(CheapestCursorMove, ShortestWayFromWhatIsKnown) {
    using terminal::KnownCursor;
    // The starting row or column may be unknown. The flag says whether a line feed may be used for
    // moving down.
    struct Case {
        const char* name;
        KnownCursor from;
        terminal::CellPosition to;
        bool line_feeds;
        std::string expected;
    };
    // The shortest string wins: two backspaces beat a 4-byte column move, and a carriage return
    // with a line feed beats the 4-byte jump to row 4. With an unknown column that pair still
    // works, because the carriage return makes the column known. With nothing known only an
    // absolute position is left, and numbers that are 1 are dropped where possible: home is 3
    // bytes.
    const Case cases[] = {
        {"already there", {3, 4}, {3, 4}, true, ""},
        {"from nowhere known: absolute", {}, {3, 4}, true, "\x1b[3;4H"},
        {"home", {}, {1, 1}, true, "\x1b[H"},
        {"a row's start", {}, {12, 1}, true, "\x1b[12H"},
        {"one to the right", {3, 4}, {3, 5}, true, "\x1b[C"},
        {"far to the right", {3, 4}, {3, 60}, true, "\x1b[60G"},
        {"two to the left", {3, 4}, {3, 2}, true, "\b\b"},
        {"the row's start", {3, 40}, {3, 1}, true, "\r"},
        {"the next row's start", {3, 40}, {4, 1}, true, "\r\n"},
        {"the next row's start without line feeds", {3, 40}, {4, 1}, false, "\x1b[4H"},
        {"the next row's start from an unknown column", {3, std::nullopt}, {4, 1}, true, "\r\n"},
        {"straight down", {3, 7}, {5, 7}, true, "\n\n"},
        {"straight up", {9, 7}, {5, 7}, true, "\x1b[5d"},
        {"far down and across: absolute", {2, 70}, {24, 5}, true, "\x1b[24;5H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(terminal::cheapest_cursor_move(c.from, c.to, c.line_feeds), c.expected);
    }
}

}  // namespace

namespace {

// Rows of text that stand lower or higher on the next screen: moved by inserting or
// deleting lines where the window ends at the screen's last row and that is shorter.
struct LineMoveCase {
    // One shift of a block of text, with the terminal and window that decide whether lines may be
    // moved.
    const char* name;
    terminal::TerminalErase erase;
    terminal::TerminalSize size;
    int shift;             // rows 5-9 of text stand this many rows lower (negative: higher)
    std::string moved_by;  // expected in the update; empty: no line moves at all
};

TEST(LineMoves, RowsThatStandElsewhereMoveInOnePiece) {
    // Inserting lines pushes the block down, deleting them pulls it up, and a count of 1 is left
    // out of the code. Both bring blank lines in, which are right without further writing only if
    // the terminal paints them in the colours in force.
    const LineMoveCase cases[] = {
        {"three rows down", terminal::TerminalErase::current_colours, full_size, 3, "\x1b[3L"},
        {"two rows up", terminal::TerminalErase::current_colours, full_size, -2, "\x1b[2M"},
        {"one row up, as a viewport scrolls", terminal::TerminalErase::current_colours, full_size,
         -1, "\x1b[M"},
        {"without erasing in the colours in force the lines that come in would be written whole",
         terminal::TerminalErase::default_colours, full_size, 3, ""},
        {"a taller window: rows would leave the screen for the window below it",
         terminal::TerminalErase::current_colours,
         {30, 80},
         3,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal::ScreenRenderer renderer{
            terminal::make_glyph_table(terminal::TerminalCharset::utf8),
            terminal::xterm_cursor_codes, c.erase};
        renderer.set_terminal_size(c.size);
        Frame frame;
        // The heading stays in row 1 in both frames, so a move has to begin below it.
        frame.put(1, 2, "Kopfzeile bleibt stehen", 0x07);
        for (int row = 5; row <= 9; ++row) {
            frame.put(row, 2, "Zeile " + std::to_string(row) + " mit einem langen Text darin",
                      0x07);
        }
        renderer.render(frame.cells, frame.cursor);
        // Built from a blank frame, so that the rows the text has left are blank again. The shifts
        // of -2 and 3 put the block on rows 3 to 7 and 8 to 12.
        Frame next;
        next.put(1, 2, "Kopfzeile bleibt stehen", 0x07);
        for (int row = 5; row <= 9; ++row) {
            next.put(row + c.shift, 2,
                     "Zeile " + std::to_string(row) + " mit einem langen Text darin", 0x07);
        }
        const std::string out = renderer.render(next.cells, next.cursor);
        // Neither capital letter occurs in the texts, so finding one would mean that a line was
        // inserted or deleted.
        if (c.moved_by.empty()) {
            EXPECT_EQ(out.find('L'), std::string::npos) << out;
            EXPECT_EQ(out.find('M'), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find(c.moved_by), std::string::npos) << out;
            EXPECT_EQ(count(out, "mit einem langen Text"), 0u) << "the moved rows are not written";
        }
        // The renderer must have moved its own record of the rows too; otherwise it would now
        // correct cells that are already right.
        EXPECT_EQ(renderer.render(next.cells, next.cursor), "");
    }
}

// Where the terminal erases in its own colours, the window beside the 80 x 25 cells is
// painted with blanks in the screen's black at each full redraw, and only then.
TEST(BesideTheScreen, PaintedBlackAtEachFullRedrawWhereTheTerminalErasesInItsOwnColours) {
    struct Case {
        const char* name;
        terminal::TerminalErase erase;
        terminal::TerminalSize size;
        std::size_t blanks;  // cells written as blanks: on the screen and beside it
    };
    // The screen's blank rows are written as blanks where the terminal erases in its own
    // colours: 24 rows, or 23 in a window of 24 rows.
    const Case cases[] = {
        {"wider and taller",
         terminal::TerminalErase::default_colours,
         {27, 82},
         24 * 80 + 25 * 2 + 2 * 82},
        {"24 rows, wider: the screen's rows 1-23 and 25",
         terminal::TerminalErase::default_colours,
         {24, 90},
         23 * 80 + 24 * 10},
        {"80 x 25: nothing beside", terminal::TerminalErase::default_colours, full_size, 24 * 80},
        {"erasing in the colours in force: the erase makes it black",
         terminal::TerminalErase::current_colours,
         {27, 82},
         0},
    };
    // The blanks written, without the one in the cursor shape's code.
    const auto blanks_in = [](const std::string& out) {
        // The shape code has a space before its q, which would otherwise count as a painted cell.
        return count(out, " ") - count(out, " q");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal::ScreenRenderer renderer{
            terminal::make_glyph_table(terminal::TerminalCharset::utf8),
            terminal::xterm_cursor_codes, c.erase};
        renderer.set_terminal_size(c.size);
        Frame frame;
        frame.put(1, 1, std::string(80, 'x'), 0x07);
        frame.cursor = {true, CursorShape::underline, 1, 1};
        const std::string first = renderer.render(frame.cells, frame.cursor);
        EXPECT_EQ(blanks_in(first), c.blanks);
        if (c.erase == terminal::TerminalErase::default_colours) {
            // Painting beside the screen leaves the cursor out there, so its move home, shape and
            // showing must come last within the brackets.
            EXPECT_TRUE(first.ends_with("\x1b[H\x1b[3 q\x1b[?25h\x1b[?2026l")) << "the cursor back";
        }

        // The cells beside the screen are already black, and an ordinary update must not pay for
        // them again.
        frame.put(1, 1, "y", 0x07);
        EXPECT_EQ(blanks_in(renderer.render(frame.cells, frame.cursor)), 0u)
            << "a change on the screen only";
        // Row 1 still holds 80 letters, now with a y in front, so the full redraw needs the same
        // number of blanks as the first.
        renderer.repaint_all();
        EXPECT_EQ(blanks_in(renderer.render(frame.cells, frame.cursor)), c.blanks);
    }
}

// A viewport that scrolls moves its rows in one piece where the lines that come in are
// blank as the screen's; beside the screen, a terminal that erases in its own colours would
// bring them in white on a light theme.
TEST(BesideTheScreen, NoLineMovesWhereTheyWouldBringInTheTerminalsColours) {
    // Rows 3 to 24 each stand one row higher on the second screen. With 80 columns deleting a line
    // touches nothing but the screen; with 100 it would also shift the 20 columns beside it, so no
    // such code may appear.
    for (const int columns : {80, 100}) {
        SCOPED_TRACE(columns);
        terminal::ScreenRenderer renderer{
            terminal::make_glyph_table(terminal::TerminalCharset::utf8)};
        renderer.set_terminal_size({25, columns});
        Frame frame;
        for (int row = 2; row <= 24; ++row) {
            frame.put(row, 1, "Zeile " + std::to_string(row) + std::string(60, '.'), 0x07);
        }
        renderer.render(frame.cells, frame.cursor);
        Frame scrolled;
        for (int row = 3; row <= 24; ++row) {
            scrolled.put(row - 1, 1, "Zeile " + std::to_string(row) + std::string(60, '.'), 0x07);
        }
        const std::string out = renderer.render(scrolled.cells, scrolled.cursor);
        EXPECT_EQ(out.find("\x1b[M") != std::string::npos, columns == 80) << out.size();
    }
}

}  // namespace
