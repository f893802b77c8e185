/*
 * Plays complete sessions from the first prompt to the end of the program and compares screens,
 * port accesses, card registers and exit status. The script feeds keys and clock ticks in order;
 * snapshot actions placed between them catch screens that later output would overwrite. The
 * endings covered are Escape and Ctrl+Break, both with status 0, and the fault stop of a card that
 * does not answer, with status 1. The order of accesses matters throughout: three reset writes
 * come first, then the cycles.
 */
#include <gtest/gtest.h>

#include "app/screen_texts.h"
#include "flow_fixture.h"

namespace app_test {
namespace {

using namespace std::string_literals;
namespace texts = app::texts;

constexpr std::uint16_t port_a = 528;
constexpr std::uint16_t port_b = 529;
constexpr std::uint16_t port_c = 530;
constexpr std::uint16_t control_port = 531;

// Both ends are included, so rows(screen, 1, 8) gives eight strings.
std::vector<std::string> rows(const console::Screen& screen, int first, int last) {
    std::vector<std::string> result;
    for (int row = first; row <= last; ++row) {
        result.push_back(support::row_text(screen, row));
    }
    return result;
}

TEST(ProgramFlow, ProposalsTakenOnBothPromptsThenEscapeShowsTheClosingScreen) {
    FlowFixture flow;
    // Optionals, so that a snapshot whose step was never reached stays empty and is told apart
    // from a blank screen.
    std::optional<console::Screen> screen_1, screen_2, in_reset_pause, screen_3;
    // The action keeps a reference to the optional and fills it when the script gets there, so the
    // optionals must outlive the run. It stores a screen of its own, which later drawing does not
    // change, and it presses no key.
    auto snapshot = [&](std::optional<console::Screen>& into) {
        return support::Step{support::Action([&](console::Keyboard&) { into = flow.screen(); })};
    };
    // A snapshot sits before the input that leaves its screen. The one for the reset pause must
    // come before the ticks, because once they have passed the grid is already drawn.
    std::optional<int> status = flow.run(join({
        {snapshot(screen_1)},
        entry(""),
        {snapshot(screen_2)},
        entry(""),
        {snapshot(in_reset_pause)},
        {support::Ticks{reset_pause_ticks}},
        {snapshot(screen_3)},
        {support::press_escape()},
    }));
    ASSERT_EQ(status, 0);

    // The checks below dereference all four, so the test stops here if one is missing.
    ASSERT_TRUE(screen_1 && screen_2 && in_reset_pause && screen_3);
    // The umlaut is a single byte of the PC character set. A hex escape runs on while hex digits
    // follow; here the t ends it.
    EXPECT_EQ(rows(*screen_1, 1, 8),
              (std::vector<std::string>{std::string(texts::title), "", std::string(texts::subtitle),
                                        " Bitte best\x84tigen Sie die Adresse der PIO-Karte im PC",
                                        std::string(texts::correction_hint),
                                        std::string(texts::retry_hint), "",
                                        std::string(texts::pio_prompt)}));
    EXPECT_EQ(rows(*screen_2, 1, 11),
              (std::vector<std::string>{
                  std::string(texts::title), "", std::string(texts::subtitle), "",
                  " Die Adresse der PIO-Karte lautet dezimal 528", "",
                  std::string(texts::card_request), std::string(texts::correction_hint),
                  std::string(texts::retry_hint), "", std::string(texts::card_prompt)}));
    // The card bus is reset before the key help and the grid appear.
    EXPECT_EQ(rows(*in_reset_pause, 1, 5),
              (std::vector<std::string>{std::string(texts::title), "", std::string(texts::subtitle),
                                        " Die Adresse der PIO-Karte lautet dezimal 528",
                                        " Adresse der Weichenkarte ist 128"}));
    for (int row = 6; row <= 25; ++row) {
        EXPECT_EQ(support::row_text(*in_reset_pause, row), "") << row;
    }
    const auto expected_rows_3 = std::vector<std::string>{
        std::string(texts::title),
        "",
        std::string(texts::subtitle),
        " Die Adresse der PIO-Karte lautet dezimal 528",
        " Adresse der Weichenkarte ist 128",
        "",
        "",
        "",
        "",
        std::string(texts::grid_heading),
        "",
        "  1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16",
        "",
        " 20  21  22  23  24  25  26  27  28  29  30  31  32  33  34  35",
    };
    // The labels jump from 16 to 20 between the two rows, while the outputs count on without a
    // gap: output 16 is the cell labelled 20, and output 31 is the one labelled 35.
    EXPECT_EQ(rows(*screen_3, 1, 14), expected_rows_3);
    EXPECT_EQ(support::row_text(*screen_3, 25), texts::key_help);
    for (int row = 15; row <= 24; ++row) {
        EXPECT_EQ(support::row_text(*screen_3, row), "") << row;
    }
    // No cell is highlighted before the first Enter: the grid is bright white on black.
    for (int column = 1; column <= 64; ++column) {
        EXPECT_EQ(screen_3->cell(12, column).attribute, 0x0F) << column;
        EXPECT_EQ(screen_3->cell(14, column).attribute, 0x0F) << column;
    }

    // The closing screen: blanked in bright white on black, the text on row 1, the cursor
    // shown right after it.
    EXPECT_EQ(flow.row(1), texts::closing);
    for (int row = 2; row <= 25; ++row) {
        EXPECT_EQ(flow.row(row), "") << row;
    }
    // The opposite corners stand for the whole screen: the blanking must have coloured the last
    // cell too, not just the row with the text.
    EXPECT_EQ(flow.screen().cell(1, 1).attribute, 0x0F);
    EXPECT_EQ(flow.screen().cell(25, 80).attribute, 0x0F);
    const console::CursorDisplay cursor = flow.screen().cursor_display();
    EXPECT_TRUE(cursor.shown);
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.column, 17);

    // The card got the 8255 set-up and the bus reset, nothing else.
    EXPECT_EQ(flow.accesses(),
              (std::vector<PortAccess>{out(control_port, 136), out(port_c, 1), out(port_c, 8)}));
}

TEST(ProgramFlow, ACardThatNeverAnswersEndsInTheFaultStopWithStatusOne) {
    // With ack_after 0 the simulated card never acknowledges, so the first Enter runs into the
    // limit of the poll.
    FlowFixture flow({.pio_base = 528, .card_address = 128, .ack_after = 0});
    std::optional<int> status = flow.run(join({to_test_loop(), {support::press_enter()}}));
    ASSERT_EQ(status, 1);
    EXPECT_EQ(flow.row(1), "Die Interfacekarte ist nicht in Ordnung, kein Betrieb m\x94glich!!!");
    for (int row = 2; row <= 25; ++row) {
        EXPECT_EQ(flow.row(row), "") << row;
    }
    EXPECT_EQ(flow.presenter().bells, 1);
    // Cursor on the row below the message.
    EXPECT_EQ(flow.screen().cursor_display().row, 2);
    EXPECT_EQ(flow.screen().cursor_display().column, 1);

    // B, A, strobe, 10001 looks at the acknowledge, idle.
    std::vector<PortAccess> expected = {out(control_port, 136), out(port_c, 1), out(port_c, 8),
                                        out(port_b, 128),       out(port_a, 1), out(port_c, 12)};
    const auto& accesses = flow.accesses();
    // 6 writes, 10001 reads and the closing idle write make 10008 accesses. The size is asserted
    // first because std::equal and the loop below index the list without checks of their own.
    ASSERT_EQ(accesses.size(), expected.size() + 10001 + 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), accesses.begin()));
    // The reads take indexes 6 to 10006, and index 10007 is the idle write. ASSERT ends the test
    // at the first wrong one instead of reporting thousands.
    for (std::size_t i = expected.size(); i < expected.size() + 10001; ++i) {
        ASSERT_FALSE(accesses[i].is_out) << i;
        ASSERT_EQ(accesses[i].port, port_c) << i;
    }
    EXPECT_EQ(accesses.back(), out(port_c, 8));
}

// The program keeps to 528 and 128 while the simulation is set up elsewhere, so the write cycle
// reaches no card, no acknowledge comes back, and the same fault stop follows as with a silent
// card.
TEST(ProgramFlow, WrongPioBaseOrCardAddressLooksLikeAMissingCard) {
    struct Case {
        const char* what;
        sim::SimSettings settings;
    };
    const Case cases[] = {
        {"card at another address", {.pio_base = 528, .card_address = 132, .ack_after = 1}},
        {"PIO card at another base", {.pio_base = 768, .card_address = 128, .ack_after = 1}},
    };
    for (const Case& c : cases) {
        FlowFixture flow(c.settings);
        EXPECT_EQ(flow.run(join({to_test_loop(), {support::press_enter()}})), 1) << c.what;
        EXPECT_EQ(flow.row(1).substr(0, 25), "Die Interfacekarte ist ni") << c.what;
    }
}

// The key that cuts the pause short is not used up by it: the test loop still finds the Enter and
// takes it as its first step. The script therefore needs no second Enter and no further ticks.
TEST(ProgramFlow, EnterDuringTheResetPauseEndsItAndSwitchesTheFirstOutput) {
    FlowFixture flow;
    std::optional<int> status = flow.run(join({
        entry(""),
        entry(""),
        {support::Ticks{5}, support::press_enter()},
        {support::press_escape()},
    }));
    ASSERT_EQ(status, 0);
    const std::vector<PortAccess> writes = flow.writes();
    ASSERT_GE(writes.size(), 5u);
    // Indexes 0 to 2 are the reset writes, so the first cycle starts at 3 with the address on port
    // B, followed by the mask on port A.
    EXPECT_EQ(writes[3], out(port_b, 128));
    EXPECT_EQ(writes[4], out(port_a, 1));
    EXPECT_EQ(flow.card().registers()[0], 1);
}

// Escape already waiting at the first pass: that pass still draws the grid, so the closing
// screen is blanked in the colours the grid left, and the card gets nothing but the reset.
TEST(ProgramFlow, EscapeDuringTheResetPauseStillDrawsTheGridOnce) {
    FlowFixture flow;
    std::optional<int> status =
        flow.run(join({entry(""), entry(""), {support::Ticks{5}, support::press_escape()}}));
    ASSERT_EQ(status, 0);
    EXPECT_EQ(flow.row(1), texts::closing);
    EXPECT_EQ(flow.screen().cell(1, 1).attribute, 0x0F);
    EXPECT_EQ(flow.screen().cell(25, 80).attribute, 0x0F);
    EXPECT_EQ(flow.writes().size(), 3u);
}

TEST(ProgramFlow, CtrlBreakInTheTestLoopEndsWithTheBreakText) {
    FlowFixture flow;
    // The x answers the request for any key that the break ending shows; without it the run would
    // still be waiting when the script ends.
    std::optional<int> status = flow.run(join({
        to_test_loop(),
        {support::press_enter(), support::ctrl_break(), support::press_character('x')},
    }));
    ASSERT_EQ(status, 0);
    // Written from the first column of the grid cell located last (cell 31 on row 14).
    EXPECT_EQ(flow.row(14).substr(60), "*Break*");
    EXPECT_EQ(flow.row(15), "Hit any key to return to system");
    // The card keeps what it was last given.
    EXPECT_EQ(flow.card().registers()[0], 1);
}

}  // namespace
}  // namespace app_test
