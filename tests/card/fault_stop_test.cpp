/*
 * Checks how a write cycle ends when the card does not acknowledge. The cycle polls port C to its
 * limit, puts the idle pattern back and stops the program from inside the call, so that nothing
 * after it in the run is carried out. The first test looks at the screen, bell and cursor, the
 * second at the port accesses.
 */
#include <gtest/gtest.h>

#include "card_fixture.h"
#include "console/program_end.h"

namespace {

TEST(FaultStop, TheScreenShowsOnlyTheMessageOnRowOneThenTheBellAndExitStatusOne) {
    CardOnSimulation card({.ack_after = 0});
    card.program_8255();
    const int status = card.host.run([&] {
        // Text put on row 20 beforehand, so that the empty rows checked below prove that the
        // screen was cleared.
        card.host.console.set_color(15, 0);
        card.host.console.locate(20, 10);
        card.host.console.print_text("Ausgang 17", false);
        card.bus.write_card_register(128, 1);
        // Never printed, as the write above does not return; rows 2 to 25 would show it otherwise.
        card.host.console.print_text("nach dem Zyklus", true);
    });

    EXPECT_EQ(status, console::exit_status::card_fault);
    EXPECT_EQ(card.host.presenter.row(1), fault_message);
    for (int row = 2; row <= 25; ++row) {
        EXPECT_EQ(card.host.presenter.row(row), "") << row;
    }
    for (int column = 1; column <= static_cast<int>(fault_message.size()); ++column) {
        EXPECT_EQ(card.host.screen().cell(1, column).attribute, 0x0F) << column;
    }
    EXPECT_EQ(card.host.presenter.bells, 1);
    // The bell sounds with the message already on the cleared screen.
    EXPECT_EQ(card.host.presenter.row_at_bell(1), fault_message);
    EXPECT_EQ(card.host.presenter.row_at_bell(20), "");
    ASSERT_TRUE(card.host.presenter.cursor.has_value());
    EXPECT_TRUE(card.host.presenter.cursor->shown);
    EXPECT_EQ(card.host.presenter.cursor->row, 2);
    EXPECT_EQ(card.host.presenter.cursor->column, 1);
}

TEST(FaultStop, AWrongCardAddressOrPioBaseStopsAtTheFirstWrite) {
    struct Case {
        const char* name;
        sim::SimSettings settings;
        console::Integer pio_base;
        std::uint16_t port_c_at;
        std::uint8_t port_c_reads;
    };
    const Case cases[] = {
        {"card answers 64, written to 128", {.card_address = 64}, 528, 530, 12},
        // Nothing at 600: the empty bus shows bit 4, but not the write strobe beside it.
        {"PIO card at 528, base typed 600", {.pio_base = 528}, 600, 602, 255},
    };
    for (const auto& c : cases) {
        // The 18 ticks let the pause in the bus reset pass.
        CardOnSimulation card(c.settings, {support::Ticks{18}});
        // Replaces the base 528 that the fixture has set, so the second case works on ports 600 to
        // 603.
        card.bus.set_port_block(c.pio_base);
        bool second_write = false;
        const int status = card.host.run([&] {
            card.bus.reset_card_bus();
            card.bus.write_card_register(128, 1);
            second_write = true;
            card.bus.write_card_register(128, 2);
        });
        EXPECT_EQ(status, console::exit_status::card_fault) << c.name;
        EXPECT_FALSE(second_write) << c.name;
        EXPECT_EQ(card.host.presenter.row(1), fault_message) << c.name;
        const auto& accesses = card.ports.accesses();
        // Reset (3), write: B, A, strobe, 10001 reads, idle.
        ASSERT_EQ(accesses.size(), 3U + 3U + 10001U + 1U) << c.name;
        EXPECT_EQ(accesses.back(), out(c.port_c_at, 8)) << c.name;
        // The last look before the idle write. 12 is the strobe read back without bit 4.
        EXPECT_EQ(accesses[accesses.size() - 2], in(c.port_c_at, c.port_c_reads)) << c.name;
    }
}

}  // namespace
