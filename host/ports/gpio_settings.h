#pragma once

#include <string>
#include <vector>

#include "card/pio_window.h"

namespace host {

// The GPIO way to the card bus: which chip, which of its lines carry the 21 signals, and
// the port base at which the program sees them as the PIO card.
struct GpioSettings {
    std::string chip = "gpiochip0";  // a name under /dev, or a path
    std::vector<std::string> lines;  // offsets or names, in the order of gpio_bus
    int pio_base = card::pio_window::lowest_base;
};

}  // namespace host
