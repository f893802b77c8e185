#include "terminal/visible_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "support/plain_text.h"

namespace {

using terminal::visible_text;

struct Case {
    std::string_view outside;
    std::string_view shown;
};

TEST(VisibleText, KeepsPrintableTextAndShowsEverythingElse) {
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"", ""},
        {"/tmp/session.trace", "/tmp/session.trace"},
        {"a b~'\"", "a b~'\""},
        {"Grüße €5 😀", "Grüße €5 😀"},
        {"\u00A0\u00FF\uFFFD", "\u00A0\u00FF\uFFFD"},  // the first printable above the C1 range
        // The escapes' own backslash, so that a name typed as "\x1B" is not an ESC.
        {"C:\\x1B", "C:\\\\x1B"},
        // C0 and DEL.
        {"\0"sv, "\\x00"},
        {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {"\x1b]0;T\a\x1b[2J", "\\x1B]0;T\\x07\\x1B[2J"},
        {"\x1f\x7f", "\\x1F\\x7F"},
        // C1 as bytes (an 8-bit CSI), and as UTF-8.
        {"\x9b"
         "2J",
         "\\x9B2J"},
        {"\u0080\u0085\u009b"
         "2J\u009f",
         "\\u0080\\u0085\\u009B2J\\u009F"},
        // Invalid UTF-8: each byte that is not part of a character, decoding going on after it.
        {"\x80", "\\x80"},
        {"\xc3(", "\\xC3("},                           // a lead byte without its follower
        {"ab\xe2\x82", "ab\\xE2\\x82"},                // cut off at the end
        {"\xc0\xaf", "\\xC0\\xAF"},                    // overlong "/"
        {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},           // overlong, three bytes
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xf5\xfe\xff", "\\xF5\\xFE\\xFF"},           // never in UTF-8
        {"\xc2\xc3\xbc", "\\xC2ü"},                    // a lead byte, then a whole character
        {"\xe2\x82\xac\xe2\x82", "€\\xE2\\x82"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visible_text(c.outside), c.shown) << c.shown;
    }
}

// Every text of one and two bytes: what is shown is plain text, and no two texts are shown
// alike.
TEST(VisibleText, EveryShortTextIsShownAsPlainTextAndUnlikeAnyOther) {
    std::set<std::string> shown;
    std::size_t texts = 0;
    for (int first = 0; first < 256; ++first) {
        for (int second = -1; second < 256; ++second) {
            std::string text(1, static_cast<char>(first));
            if (second >= 0) {
                text += static_cast<char>(second);
            }
            const std::string visible = visible_text(text);
            ASSERT_TRUE(support::plain_text(visible)) << visible;
            shown.insert(visible);
            ++texts;
        }
    }
    EXPECT_EQ(shown.size(), texts);
}

}  // namespace
