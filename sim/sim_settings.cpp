#include "sim/sim_settings.h"

namespace sim {

namespace {

std::optional<std::string> out_of(const char* option, int value, SettingRange range) {
    if (value >= range.lowest && value <= range.highest &&
        (value - range.lowest) % range.step == 0) {
        return std::nullopt;
    }
    const std::string steps = range.step == 1 ? "" : " in steps of " + std::to_string(range.step);
    return std::string(option) + " needs a whole number from " + std::to_string(range.lowest) +
           " to " + std::to_string(range.highest) + steps + ", not '" + std::to_string(value) + "'";
}

}  // namespace

std::optional<std::string> settings_problem(const SimSettings& settings) {
    if (auto problem = out_of("--sim-pio-base", settings.pio_base, pio_base_range)) {
        return problem;
    }
    if (auto problem = out_of("--sim-card-address", settings.card_address, card_address_range)) {
        return problem;
    }
    return out_of("--sim-ack-after", settings.ack_after, ack_after_range);
}

}  // namespace sim
