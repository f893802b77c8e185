#include <gtest/gtest.h>

#include "console/editor_keys.h"

namespace {

using console::EditorKey;
using console::PcKey;

struct KeyCase {
    PcKey key;
    EditorKey meaning;
};

constexpr PcKey character(std::uint8_t c) {
    return PcKey{.character = c, .code = 0};
}
constexpr PcKey extended(std::uint8_t code) {
    return PcKey{.character = 0, .code = code};
}
constexpr PcKey cursor_block(std::uint8_t code) {
    return PcKey{.character = 224, .code = code};
}

TEST(EditorKeys, EveryKeyOfTheTable) {
    const KeyCase cases[] = {
        {character(13), EditorKey::enter},
        {character(3), EditorKey::interrupt},
        {character(8), EditorKey::backspace},
        {extended(83), EditorKey::delete_character},
        {cursor_block(83), EditorKey::delete_character},
        {character(9), EditorKey::tab},
        {character(27), EditorKey::erase_line},
        {character(21), EditorKey::erase_line},
        {extended(117), EditorKey::erase_to_end},
        {character(5), EditorKey::erase_to_end},
        {extended(75), EditorKey::left},
        {cursor_block(75), EditorKey::left},
        {character(29), EditorKey::left},
        {extended(77), EditorKey::right},
        {character(28), EditorKey::right},
        {extended(71), EditorKey::home},
        {character(11), EditorKey::home},
        {extended(79), EditorKey::end},
        {character(14), EditorKey::end},
        {extended(115), EditorKey::word_left},
        {character(2), EditorKey::word_left},
        {extended(116), EditorKey::word_right},
        {character(6), EditorKey::word_right},
        {extended(82), EditorKey::toggle_insert},
        {character(18), EditorKey::toggle_insert},
        {character(10), EditorKey::mode_only},
        {character(20), EditorKey::function_key_row},
        {extended(59), EditorKey::ignored},
        {extended(68), EditorKey::ignored},
        {extended(133), EditorKey::ignored},
        {extended(134), EditorKey::ignored},
        {character(7), EditorKey::refused},
        {character(12), EditorKey::refused},
        {character(30), EditorKey::refused},
        {character(31), EditorKey::refused},
        {extended(72), EditorKey::refused},
        {extended(80), EditorKey::refused},
        {extended(119), EditorKey::refused},
        {extended(118), EditorKey::refused},
        {extended(73), EditorKey::refused},
        {extended(81), EditorKey::refused},
        {extended(15), EditorKey::refused},
        {extended(30), EditorKey::refused},
        {extended(120), EditorKey::refused},
        {extended(84), EditorKey::refused},
        {extended(94), EditorKey::refused},
        {extended(104), EditorKey::refused},
        {extended(135), EditorKey::refused},
        {extended(114), EditorKey::refused},
        {extended(0), EditorKey::refused},
        {character(127), EditorKey::character},
        {character(224), EditorKey::character},
        {character(255), EditorKey::character},
        {character(32), EditorKey::character},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::classify_editor_key(c.key), c.meaning)
            << int(c.key.character) << '/' << int(c.key.code);
    }
}

TEST(EditorKeys, ControlCharactersTypedIntoTheLine) {
    for (const std::uint8_t c : {1, 4, 15, 16, 17, 19, 22, 23, 24, 25, 26}) {
        EXPECT_EQ(console::classify_editor_key(character(c)), EditorKey::character) << int(c);
    }
}

}  // namespace
