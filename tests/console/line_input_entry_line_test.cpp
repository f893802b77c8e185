/*
 * Exercises the line editor's text buffer on its own, with neither screen nor keyboard. A helper
 * builds a line through the same public edits a user makes, and the tables then apply one edit or
 * word motion and compare the text and the cursor index. The remaining tests fill the line to its
 * limit, where an edit must report false and change nothing, and switch between overwrite and
 * insert mode. A new line starts empty and in overwrite mode, and the helper and the tables rely
 * on that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "console/entry_line.h"

namespace {

using console::EntryLine;
using console::EntryMode;

// A line with `text` typed and the cursor then moved to `cursor`.
EntryLine line_with(std::string_view text, std::size_t cursor) {
    // Keep `cursor` at or below the length of `text`. A step past the end types a blank and still
    // returns true, so the checks here would not notice the longer line.
    EntryLine line;
    EXPECT_TRUE(line.type(text));
    line.move_home();
    for (std::size_t i = 0; i < cursor; ++i) {
        EXPECT_TRUE(line.move_right_or_type_blank());
    }
    return line;
}

// The edit is a std::function so that a row can hold either a lambda or a pointer to a member of
// EntryLine, which is then called on the line passed in.
struct EditCase {
    const char* name;
    std::string_view text;
    std::size_t cursor;
    std::function<void(EntryLine&)> edit;
    std::string_view text_after;
    std::size_t cursor_after;
};

TEST(EntryLine, Edits) {
    const auto type = [](std::string_view s) {
        return [s](EntryLine& l) { EXPECT_TRUE(l.type(s)); };
    };
    // One toggle is enough to reach insert mode because line_with leaves the line overwriting.
    const auto insert = [](std::string_view s) {
        return [s](EntryLine& l) {
            l.toggle_mode();
            EXPECT_TRUE(l.type(s));
        };
    };
    // A tab types blanks up to the next multiple of 8, in the current mode. From index 3 it types
    // 5, which overwrite "defgh"; from index 8, already a multiple, it types 8.
    const EditCase cases[] = {
        {"overwrite replaces", "abcd", 1, type("XY"), "aXYd", 3},
        {"overwrite past the end appends", "abc", 2, type("XYZ"), "abXYZ", 5},
        {"insert moves the rest right", "abcd", 1, insert("XY"), "aXYbcd", 3},
        {"backspace deletes before the cursor", "abcd", 2, &EntryLine::delete_before_cursor, "acd",
         1},
        {"backspace at index 0 deletes the first", "abcd", 0, &EntryLine::delete_before_cursor,
         "bcd", 0},
        {"backspace on an empty line", "", 0, &EntryLine::delete_before_cursor, "", 0},
        {"del under the cursor", "abcd", 1, &EntryLine::delete_at_cursor, "acd", 1},
        {"del at the end", "abcd", 4, &EntryLine::delete_at_cursor, "abcd", 4},
        {"erase", "abcd", 2, &EntryLine::erase, "", 0},
        {"erase to end", "abcd", 1, &EntryLine::erase_to_end, "a", 1},
        {"left", "abcd", 2, &EntryLine::move_left, "abcd", 1},
        {"left at index 0", "abcd", 0, &EntryLine::move_left, "abcd", 0},
        {"right", "abcd", 2, [](EntryLine& l) { EXPECT_TRUE(l.move_right_or_type_blank()); },
         "abcd", 3},
        {"right at the end types a blank", "abcd", 4,
         [](EntryLine& l) { EXPECT_TRUE(l.move_right_or_type_blank()); }, "abcd ", 5},
        {"home", "abcd", 3, &EntryLine::move_home, "abcd", 0},
        {"end", "abcd", 1, &EntryLine::move_end, "abcd", 4},
        {"tab at index 3 types 5 blanks", "abcdefgh", 3,
         [](EntryLine& l) { EXPECT_TRUE(l.type_tab()); }, "abc     ", 8},
        {"tab at index 8 types 8 blanks", "abcdefgh", 8,
         [](EntryLine& l) { EXPECT_TRUE(l.type_tab()); }, "abcdefgh        ", 16},
        {"tab in insert mode", "abcd", 1,
         [](EntryLine& l) {
             // From index 1 the tab needs 7 blanks; in insert mode they push "bcd" along instead
             // of replacing it.
             l.toggle_mode();
             EXPECT_TRUE(l.type_tab());
         },
         "a       bcd", 8},
    };
    for (const auto& c : cases) {
        EntryLine line = line_with(c.text, c.cursor);
        c.edit(line);
        EXPECT_EQ(line.text(), c.text_after) << c.name;
        EXPECT_EQ(line.cursor(), c.cursor_after) << c.name;
    }
}

// Both results are cursor indexes reached from the same start, not one after the other.
struct WordCase {
    std::string_view text;
    std::size_t cursor;
    std::size_t word_left;
    std::size_t word_right;
};

// Left goes to the start of the word before the cursor, or to index 0; right goes to the start of
// the next word, or to the end of the text. In "abc def" index 5 leads left to 4, and index 4
// leads left to 0.
TEST(EntryLine, WordMotions) {
    // Words are ASCII digits and letters; the code page 437 letter 0x81 separates them.
    const WordCase cases[] = {
        {"abc def", 7, 4, 7},  {"abc def", 5, 4, 7},    {"abc def", 4, 0, 7}, {"abc def", 0, 0, 4},
        {"abc def", 1, 0, 4},  {"abc  ,.def", 3, 0, 7}, {"  ,, ", 5, 0, 5},   {"  ,, ", 0, 0, 5},
        {"a1\x81z9", 5, 3, 5}, {"a1\x81z9", 0, 0, 3},   {"x_y", 3, 2, 3},     {"ab", 2, 0, 2},
    };
    for (const auto& c : cases) {
        EntryLine left = line_with(c.text, c.cursor);
        left.move_word_left();
        EXPECT_EQ(left.cursor(), c.word_left) << c.text << " from " << c.cursor;
        EntryLine right = line_with(c.text, c.cursor);
        right.move_word_right();
        EXPECT_EQ(right.cursor(), c.word_right) << c.text << " from " << c.cursor;
    }
}

TEST(EntryLine, FullLineRefusesGrowthButTakesOverwriting) {
    const std::string full(EntryLine::max_length, 'a');
    EntryLine line = line_with(full, EntryLine::max_length);
    // With the cursor at the end even a single added character is too many.
    EXPECT_FALSE(line.type("b"));
    EXPECT_FALSE(line.move_right_or_type_blank());
    EXPECT_FALSE(line.type_tab());
    EXPECT_EQ(line.text(), full);
    EXPECT_EQ(line.cursor(), EntryLine::max_length);

    line.move_home();
    EXPECT_TRUE(line.type("xyz"));
    EXPECT_EQ(line.text().substr(0, 4), "xyza");
    EXPECT_EQ(line.text().size(), EntryLine::max_length);

    // Inserting would lengthen the line although the cursor stands inside it at index 3, so it is
    // refused where overwriting was not.
    line.toggle_mode();
    EXPECT_FALSE(line.type("q"));
    EXPECT_EQ(line.text().substr(0, 4), "xyza");
}

TEST(EntryLine, GroupsAndTabBlanksAreTakenWholeOrNotAtAll) {
    // 250 characters: five more fit, six do not, neither in part.
    EntryLine line = line_with(std::string(250, 'a'), 250);
    EXPECT_FALSE(line.type("bcdefg"));
    EXPECT_EQ(line.text().size(), 250u);
    // At index 250 a tab needs 6 blanks (250 mod 8 = 2).
    EXPECT_FALSE(line.type_tab());
    EXPECT_EQ(line.text().size(), 250u);
    EXPECT_TRUE(line.type("bcdef"));
    EXPECT_EQ(line.text().size(), 255u);

    // Overwriting near the end: only the part past the end makes the line grow.
    EntryLine near_end = line_with(std::string(255, 'a'), 252);
    EXPECT_TRUE(near_end.type("xyz"));
    EXPECT_FALSE(near_end.type("z"));
    // Two steps left put the cursor at 253. Three characters would end at 256, one too many, so
    // not even the two that would only overwrite are stored.
    near_end.move_left();
    near_end.move_left();
    EXPECT_FALSE(near_end.type("123"));
    EXPECT_EQ(near_end.text().substr(250), "aaxyz");
}

TEST(EntryLine, ModeToggles) {
    EntryLine line;
    EXPECT_EQ(line.mode(), EntryMode::overwrite);
    line.toggle_mode();
    EXPECT_EQ(line.mode(), EntryMode::insert);
    line.toggle_mode();
    EXPECT_EQ(line.mode(), EntryMode::overwrite);
    line.toggle_mode();
    line.set_overwrite();
    EXPECT_EQ(line.mode(), EntryMode::overwrite);
}

}  // namespace
