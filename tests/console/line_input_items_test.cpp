/*
 * Checks the step that turns an entered line into its single item, or into nullopt when the line
 * must be asked for again. An empty item is a valid result, distinct from nullopt.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "console/line_items.h"

namespace {

struct ItemCase {
    std::string_view line;
    std::optional<std::string_view> item;  // nullopt: the line is asked for again
};

TEST(LineItems, OneItemOrAskedAgain) {
    // A quote protects commas only when it comes first after leading blanks. Trailing spaces go
    // from an unquoted item, but a trailing tab or line feed stays.
    const ItemCase cases[] = {
        {"", ""},
        {"     ", ""},
        {"  528  ", "528"},
        {"abc Def", "abc Def"},
        {"5,28", std::nullopt},
        {",", std::nullopt},
        {"528,", std::nullopt},
        {"\"5,28\"", "5,28"},
        {"  \"  5, 28  \"  ", "  5, 28  "},
        {"\"open quote  ", "open quote  "},
        {"\"", ""},
        {"\"\"", ""},
        {"\"528\"x", std::nullopt},
        {"\"528\" x", std::nullopt},
        {"\"528\"\"", std::nullopt},
        {"\"528\",", std::nullopt},
        {"\"528\" \t\n", "528"},
        {"\t\n 528", "528"},
        {"528\t ", "528\t"},
        {"528\n", "528\n"},
        {"5\"28", "5\"28"},
        {"5\"2,8\"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::single_line_item(c.line), c.item) << '[' << c.line << ']';
    }
}

}  // namespace
