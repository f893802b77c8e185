/*
 * Checks how a key, given as a pair of character and code, is sorted into the action the line
 * editor takes for it. Three small builders make the forms such a pair can have, and one table
 * sets them against the expected actions. A last loop covers control characters that have no
 * editing function and so go into the line as text.
 */
#include <gtest/gtest.h>

#include "console/editor_keys.h"
#include "console/pc_key_codes.h"

namespace pc_key = console::pc_key;

namespace {

using console::EditorKey;
using console::PcKey;

struct KeyCase {
    PcKey key;
    EditorKey meaning;
};

// A key that delivers a character has code 0, so the character alone decides its meaning.
constexpr PcKey character(std::uint8_t c) {
    return PcKey{.character = c, .code = 0};
}
// Character 0 says that the key is identified by its code.
constexpr PcKey extended(std::uint8_t code) {
    return PcKey{.character = 0, .code = code};
}
// The same codes can also come with character 224. That value marks such a key only together with
// a nonzero code: 224 with code 0 is an ordinary typed character, as the table checks.
constexpr PcKey cursor_block(std::uint8_t code) {
    return PcKey{.character = 224, .code = code};
}

TEST(EditorKeys, EveryKeyOfTheTable) {
    // Ignored and refused are different results: the plain function keys 1 to 12 are ignored,
    // while their shifted, Ctrl and Alt forms in the table are refused. In the entry tests an
    // ignored key is silent and a refused one beeps.
    const KeyCase cases[] = {
        {character(pc_key::enter), EditorKey::enter},
        {character(pc_key::ctrl('C')), EditorKey::interrupt},
        {character(pc_key::backspace), EditorKey::backspace},
        {extended(pc_key::del), EditorKey::delete_character},
        {cursor_block(pc_key::del), EditorKey::delete_character},
        {character(pc_key::tab), EditorKey::tab},
        {character(pc_key::escape), EditorKey::erase_line},
        {character(pc_key::ctrl('U')), EditorKey::erase_line},
        {extended(pc_key::ctrl_end), EditorKey::erase_to_end},
        {character(pc_key::ctrl('E')), EditorKey::erase_to_end},
        {extended(pc_key::left), EditorKey::left},
        {cursor_block(pc_key::left), EditorKey::left},
        {character(pc_key::ctrl_right_bracket), EditorKey::left},
        {extended(pc_key::right), EditorKey::right},
        {character(pc_key::ctrl_backslash), EditorKey::right},
        {extended(pc_key::home), EditorKey::home},
        {character(pc_key::ctrl('K')), EditorKey::home},
        {extended(pc_key::end), EditorKey::end},
        {character(pc_key::ctrl('N')), EditorKey::end},
        {extended(pc_key::ctrl_left), EditorKey::word_left},
        {character(pc_key::ctrl('B')), EditorKey::word_left},
        {extended(pc_key::ctrl_right), EditorKey::word_right},
        {character(pc_key::ctrl('F')), EditorKey::word_right},
        {extended(pc_key::insert), EditorKey::toggle_insert},
        {character(pc_key::ctrl('R')), EditorKey::toggle_insert},
        {character(pc_key::ctrl_enter), EditorKey::mode_only},
        {character(pc_key::ctrl('T')), EditorKey::function_key_row},
        {extended(pc_key::function_key(1)), EditorKey::ignored},
        {extended(pc_key::function_key(10)), EditorKey::ignored},
        {extended(pc_key::function_key(11)), EditorKey::ignored},
        {extended(pc_key::function_key(12)), EditorKey::ignored},
        {character(pc_key::ctrl('G')), EditorKey::refused},
        {character(pc_key::ctrl('L')), EditorKey::refused},
        {character(pc_key::ctrl_caret), EditorKey::refused},
        {character(pc_key::ctrl_underscore), EditorKey::refused},
        {extended(pc_key::up), EditorKey::refused},
        {extended(pc_key::down), EditorKey::refused},
        {extended(pc_key::ctrl_home), EditorKey::refused},
        {extended(pc_key::ctrl_page_down), EditorKey::refused},
        {extended(pc_key::page_up), EditorKey::refused},
        {extended(pc_key::page_down), EditorKey::refused},
        {extended(pc_key::shift_tab), EditorKey::refused},
        {extended(pc_key::alt_row_key(pc_key::alt_middle_row, 0)), EditorKey::refused},
        {extended(pc_key::alt_row_key(pc_key::alt_digit_row, 0)), EditorKey::refused},
        {extended(pc_key::shift_function_key(1)), EditorKey::refused},
        {extended(pc_key::ctrl_function_key(1)), EditorKey::refused},
        {extended(pc_key::alt_function_key(1)), EditorKey::refused},
        {extended(pc_key::shift_function_key(11)), EditorKey::refused},
        {extended(pc_key::ctrl_print_screen), EditorKey::refused},
        {extended(0), EditorKey::refused},
        {character(pc_key::ctrl_backspace), EditorKey::character},
        {character(224), EditorKey::character},
        {character(255), EditorKey::character},
        {character(pc_key::space), EditorKey::character},
    };
    for (const auto& c : cases) {
        // The casts make the failure message show numbers; a std::uint8_t would be streamed as a
        // raw character.
        EXPECT_EQ(console::classify_editor_key(c.key), c.meaning)
            << int(c.key.character) << '/' << int(c.key.code);
    }
}

TEST(EditorKeys, ControlCharactersTypedIntoTheLine) {
    // These are the codes below 32, apart from 0, that the table above does not claim for an
    // editing action or a refusal. Giving one of them a function means moving it from this list to
    // the table.
    for (const std::uint8_t c : {1, 4, 15, 16, 17, 19, 22, 23, 24, 25, 26}) {
        EXPECT_EQ(console::classify_editor_key(character(c)), EditorKey::character) << int(c);
    }
}

}  // namespace
