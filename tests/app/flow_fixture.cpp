/*
 * Builds the program on one of three port backends and drives it with scripted steps. Each public
 * constructor makes its backend in a lambda and delegates to the private one, which puts the
 * recorder between the card bus and that backend. The free functions compose scripts for run() and
 * compare the screens it leaves.
 */
#include "flow_fixture.h"

#include <gtest/gtest.h>

#include "host/ports/comedi_pio.h"
#include "host/ports/gpio_chip_check.h"
#include "host/ports/gpio_pio.h"

namespace app_test {

std::vector<PortAccess> RecordingPorts::writes() const {
    std::vector<PortAccess> result;
    for (const PortAccess& access : accesses) {
        if (access.is_out) {
            result.push_back(access);
        }
    }
    return result;
}

// Relies on accesses and times growing together, one entry each per access, so that an index means
// the same access in both.
std::vector<console::Instant> RecordingPorts::times_of(const PortAccess& access) const {
    std::vector<console::Instant> result;
    for (std::size_t i = 0; i < accesses.size(); ++i) {
        if (accesses[i] == access) {
            result.push_back(times[i]);
        }
    }
    return result;
}

FlowFixture::FlowFixture(sim::SimSettings settings, std::optional<console::Instant> step_every)
    : FlowFixture(
          [&] {
              auto pio = std::make_unique<sim::SimulatedPio>(settings);
              // Taken before the move. Moving the unique_ptr hands over ownership but leaves the
              // object where it is, so the pointer stays good as long as the fixture holds the
              // backend.
              const sim::SimulatedPio* card = pio.get();
              return Backend{std::move(pio), card, &card->registers(), nullptr, nullptr};
          }(),
          step_every) {}

FlowFixture::FlowFixture(OverComedi board)
    : FlowFixture(
          [&] {
              auto model =
                  std::make_unique<support::Comedi8255Model>(board.card_address, board.ack_after);
              // The backend takes over the model, and this pointer is the tests' way to its call
              // lists and its card.
              support::Comedi8255Model* comedi = model.get();
              auto ports = std::make_unique<host::ComediPio>(
                  std::move(model), static_cast<std::uint16_t>(board.comedi_pio_base));
              return Backend{std::move(ports), &comedi->chip(), &comedi->chip().registers(), comedi,
                             nullptr};
          }(),
          std::nullopt) {}

FlowFixture::FlowFixture(OverGpio board)
    : FlowFixture(
          [&] {
              auto chip = std::make_unique<support::GpioCardBusModel>(board.chip);
              auto lines = host::request_card_bus_lines(*chip, "/dev/gpiochip0", board.lines);
              auto ports = std::make_unique<host::GpioPio>(
                  std::move(lines.lines), static_cast<std::uint16_t>(board.gpio_pio_base));
              const auto* registers = &chip->card().registers();
              // There is no simulated PIO card on this path, so card() must not be called;
              // registers() serves instead. The chip goes along because the fixture has to keep it
              // alive for the lines.
              return Backend{std::move(ports), nullptr, registers, nullptr, std::move(chip)};
          }(),
          std::nullopt) {}

// Members are initialised in the order the class declares them: ports_ needs host_ and backend_,
// bus_ needs ports_, and program_ needs bus_.
FlowFixture::FlowFixture(Backend backend, std::optional<console::Instant> step_every)
    : gpio_(std::move(backend.gpio)),
      backend_(std::move(backend.ports)),
      card_(backend.card),
      registers_(backend.registers),
      comedi_(backend.comedi),
      ports_(*backend_, host_.events),
      bus_(ports_, host_.console),
      program_(host_.console, bus_, step_every) {}

// Takes the script by value, so a caller can play the same one on several fixtures.
std::optional<int> FlowFixture::run(std::vector<support::Step> script) {
    for (support::Step& step : script) {
        host_.events.add(std::move(step));
    }
    try {
        return host_.run([&] { program_.run(); });
    } catch (const support::ScriptExhausted&) {
        // Only running out of steps is turned into a result; any other exception goes on to the
        // test.
        return std::nullopt;
    }
}

// Empty text gives a lone Enter, which accepts the proposal on the screen.
std::vector<support::Step> entry(std::string_view text) {
    std::vector<support::Step> steps;
    for (const console::KeyEvent& key : support::type(text)) {
        steps.emplace_back(key);
    }
    steps.emplace_back(support::press_enter());
    return steps;
}

std::vector<support::Step> to_test_loop() {
    return join({entry(""), entry(""), {support::Ticks{reset_pause_ticks}}});
}

std::vector<support::Step> join(std::initializer_list<std::vector<support::Step>> parts) {
    std::vector<support::Step> all;
    // The elements of an initializer_list are const, so the steps are copied.
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<support::Step> enters(int count) {
    return std::vector<support::Step>(static_cast<std::size_t>(count), support::press_enter());
}

// Stops at the first of the 2000 cells that differs, and then the cursor is not compared. The
// assertion leaves this function only, so the calling test goes on.
void expect_same_screen(const console::Screen& tried, const console::Screen& simulated,
                        const char* what) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(tried.cell(row, column), simulated.cell(row, column))
                << what << ": row " << row << ", column " << column;
        }
    }
    EXPECT_EQ(tried.cursor_display(), simulated.cursor_display()) << what;
}

}  // namespace app_test
