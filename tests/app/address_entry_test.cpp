/*
 * Checks the entry of the PIO base and then of the card address by running scripted keystrokes and
 * reading the screen rows. An accepted value must appear in the report on row 5 and in the
 * program's own getter; a refused one leaves the typed line standing with the prompt again on the
 * row below. Each case has its own FlowFixture, so no rows or addresses carry over. The card
 * address is asked only once a base is accepted, so its scripts begin with an empty entry, which
 * takes 528.
 */
#include <gtest/gtest.h>

#include "app/screen_texts.h"
#include "flow_fixture.h"

namespace app_test {
namespace {

namespace texts = app::texts;

struct EntryCase {
    std::string_view typed;
    std::optional<int> accepted;  // nullopt: asked again
};

// Types one PIO base entry and looks where the program stands at its next wait.
TEST(PioBaseEntry, AcceptsOnly528To796AfterRounding) {
    // The limits apply after rounding, and halves go to the even number: 527.5 and 528.5 both give
    // 528, and 796.5 gives 796, still in range, while 500.5 stays too low. &H210, &O1020 and &1020
    // are 528 in hexadecimal and octal.
    const EntryCase cases[] = {
        {"", 528},
        {"528", 528},
        {"796", 796},
        {"600", 600},
        {"527", std::nullopt},
        {"797", std::nullopt},
        {"0", std::nullopt},
        {"abc", std::nullopt},
        {"1E6", std::nullopt},
        {"1000", std::nullopt},
        {"600.4", 600},
        {"600.6", 601},
        {"527.5", 528},
        {"528.5", 528},
        {"796.5", 796},
        {"500.5", std::nullopt},
        {"999.5", std::nullopt},
        {"&H210", 528},
        {"&O1020", 528},
        {"&1020", 528},
        {"  5 28  ", 528},
        {"528abc", 528},
        {"-50000", std::nullopt},
        {"-1", std::nullopt},
        // Numbers the conversion cannot take are asked again like any other slip.
        {"1E400", std::nullopt},
        {"1.5%", std::nullopt},
        {"32768%", std::nullopt},
    };
    for (const EntryCase& c : cases) {
        FlowFixture flow;
        ASSERT_EQ(flow.run(entry(c.typed)), std::nullopt) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(flow.row(5),
                      std::string(texts::pio_report) + " " + std::to_string(*c.accepted))
                << c.typed;
            EXPECT_EQ(flow.row(11), texts::card_prompt) << c.typed;
            EXPECT_EQ(flow.program().pio_base(), *c.accepted) << c.typed;
        } else {
            // The prompt again on the row below the entry, no message, header untouched.
            EXPECT_EQ(flow.row(8), std::string(texts::pio_prompt) + std::string(c.typed))
                << c.typed;
            EXPECT_EQ(flow.row(9), texts::pio_prompt) << c.typed;
            // Row 4 is blank on the card address screen, so this text also shows that the program
            // has not moved on. The \x84 escape ends before the t, which is no hex digit.
            EXPECT_EQ(flow.row(4), " Bitte best\x84tigen Sie die Adresse der PIO-Karte im PC")
                << c.typed;
        }
    }
}

// Whatever is not a digit is dropped before the value is judged: 1.28 gives 128, -4 gives 4 and
// 0x80 gives 080, so 80. Text without digits, such as abc, counts as 0, but an empty entry takes
// the default 128. 130 fails as no multiple of four, 256 only by its size.
TEST(CardAddressEntry, AcceptsMultiplesOfFourBelow256FromTheDigitsOnly) {
    const EntryCase cases[] = {
        {"", 128},
        {"128", 128},
        {"0", 0},
        {"252", 252},
        {"130", std::nullopt},
        {"256", std::nullopt},
        {"99999999999", std::nullopt},
        {"abc", 0},
        {"1.28", 128},
        {"12.8", 128},
        {"1 2 8", 128},
        {"0x80", 80},
        {"-4", 4},
        {"255", std::nullopt},
        {"4", 4},
    };
    for (const EntryCase& c : cases) {
        FlowFixture flow;
        ASSERT_EQ(flow.run(join({entry(""), entry(c.typed)})), std::nullopt) << c.typed;
        if (c.accepted) {
            // Screen 3 stands in the reset pause and reports the address.
            EXPECT_EQ(flow.row(5),
                      std::string(texts::card_report) + " " + std::to_string(*c.accepted))
                << c.typed;
            EXPECT_EQ(flow.program().card_address(), *c.accepted) << c.typed;
        } else {
            EXPECT_EQ(flow.row(11), std::string(texts::card_prompt) + std::string(c.typed))
                << c.typed;
            EXPECT_EQ(flow.row(12), texts::card_prompt) << c.typed;
            EXPECT_EQ(flow.row(7), texts::card_request) << c.typed;
        }
    }
}

TEST(AddressEntry, RejectedEntriesScrollInsideTheirViewportOnly) {
    struct ScrollCase {
        const char* what;
        std::vector<support::Step> before;  // the entries already made
        std::string_view prompt;
        std::vector<std::string> header;  // the rows above the viewport
    };
    const ScrollCase cases[] = {
        {"PIO base",
         {},
         texts::pio_prompt,
         {std::string(texts::title), "", std::string(texts::subtitle),
          " Bitte best\x84tigen Sie die Adresse der PIO-Karte im PC",
          std::string(texts::correction_hint), std::string(texts::retry_hint), ""}},
        {"card address",
         entry(""),
         texts::card_prompt,
         {std::string(texts::title), "", std::string(texts::subtitle), "",
          std::string(texts::pio_report) + " 528", "", std::string(texts::card_request),
          std::string(texts::correction_hint), std::string(texts::retry_hint), ""}},
    };
    for (const ScrollCase& c : cases) {
        std::vector<support::Step> script = c.before;
        // An entry of 1 is refused by both prompts, being below 528 and no multiple of four. The
        // prompts start on rows 8 and 11, so without scrolling twenty refusals would carry them to
        // rows 28 and 31.
        for (int attempt = 0; attempt < 20; ++attempt) {
            auto more = entry("1");
            script.insert(script.end(), more.begin(), more.end());
        }
        FlowFixture flow;
        ASSERT_EQ(flow.run(script), std::nullopt) << c.what;
        // The header's length fixes where the viewport begins: 7 rows put its first row at 8, 10
        // rows at 11.
        for (int row = 1; row <= static_cast<int>(c.header.size()); ++row) {
            EXPECT_EQ(flow.row(row), c.header[static_cast<std::size_t>(row - 1)])
                << c.what << " row " << row;
        }
        EXPECT_EQ(flow.row(19), std::string(c.prompt) + "1") << c.what;
        EXPECT_EQ(flow.row(20), c.prompt) << c.what;
        // Blank rows here show that the viewport ends at row 20.
        for (int row = 21; row <= 25; ++row) {
            EXPECT_EQ(flow.row(row), "") << c.what << " row " << row;
        }
    }
}

}  // namespace
}  // namespace app_test
