#pragma once

#include <optional>
#include <string>

#include "console/number_range.h"

namespace sim {

// The settings of the simulated cards and what each may be; the command line reads them
// with these ranges and the simulated PIO card refuses anything outside them.
// The PIO card needs its four ports below 65536; a turnout card sits at an address the
// second screen accepts, a multiple of 4, so that its four registers stay within one byte.
inline constexpr console::NumberRange pio_base_range{0, 65532};
inline constexpr console::NumberRange card_address_range{0, 252, 4};
inline constexpr console::NumberRange ack_after_range{0, 1000000};

// Where the simulated cards sit and how quickly the turnout card answers.
struct SimSettings {
    int pio_base = 528;      // first of the PIO card's four ports
    int card_address = 128;  // the turnout card answers N..N+3
    int ack_after = 1;       // acknowledge on the Nth look at port C in a cycle; 0 never
};

// What is wrong with the settings, naming the option that sets it; nullopt when all lie
// in their ranges.
std::optional<std::string> settings_problem(const SimSettings& settings);

}  // namespace sim
