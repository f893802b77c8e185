/*
 * Checks PIO base, card address and acknowledge count in that order and reports just the first
 * value outside its range.
 */
#include "sim/sim_settings.h"

namespace sim {

namespace {

std::optional<std::string> out_of(const char* option, int value,
                                  const console::NumberRange& range) {
    if (range.contains(value)) {
        return std::nullopt;
    }
    return console::needs_whole_number(option, range, std::to_string(value));
}

}  // namespace

std::optional<std::string> settings_problem(const SimSettings& settings) {
    if (auto problem = out_of("--sim-pio-base", settings.pio_base, pio_base_range)) {
        return problem;
    }
    if (auto problem = out_of("--sim-card-address", settings.card_address, card_address_range)) {
        return problem;
    }
    // The last check's result is the whole answer: nullopt here means the two before it passed
    // too.
    return out_of("--sim-ack-after", settings.ack_after, ack_after_range);
}

}  // namespace sim
