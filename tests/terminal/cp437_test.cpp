/*
 * Checks the mapping between code page 437 and Unicode in both directions, and the UTF-8 encoder.
 */
#include "terminal/cp437.h"

#include <gtest/gtest.h>

namespace {

struct GlyphCase {
    std::uint8_t byte;
    char32_t glyph;
};

TEST(Cp437, GlyphsOfTheProgramTextsAndPictures) {
    const GlyphCase cases[] = {
        {0x9A, U'Ü'}, {0x81, U'ü'}, {0x84, U'ä'},      {0x94, U'ö'}, {0x01, U'☺'},
        {0x7F, U'⌂'}, {0xDB, U'█'}, {0xFF, U'\u00A0'}, {'A', U'A'},  {0x00, U' '},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminal::cp437_to_unicode(c.byte), c.glyph) << int(c.byte);
    }
}

TEST(Cp437, EveryByteAboveControlsRoundTrips) {
    // Starts at 0x20 because byte 0x00 also shows as a space, and the way back from a space can
    // give just one of the two bytes.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        auto back = terminal::cp437_from_unicode(
            terminal::cp437_to_unicode(static_cast<std::uint8_t>(byte)));
        ASSERT_TRUE(back.has_value()) << byte;
        EXPECT_EQ(*back, byte);
    }
}

TEST(Cp437, TypedCharactersWithoutACodeAreRefused) {
    EXPECT_FALSE(terminal::cp437_from_unicode(U'€').has_value());
    EXPECT_FALSE(terminal::cp437_from_unicode(U'😀').has_value());
    EXPECT_EQ(terminal::cp437_from_unicode(U'\x1b'), 0x1b);
}

TEST(Cp437, Utf8Encoding) {
    std::string out;
    // One character each of two, three and four bytes; append_utf8 adds to the end, so the string
    // collects all nine.
    terminal::append_utf8(out, U'Ü');
    terminal::append_utf8(out, U'█');
    terminal::append_utf8(out, U'😀');
    EXPECT_EQ(out, "\xC3\x9C\xE2\x96\x88\xF0\x9F\x98\x80");
}

}  // namespace
