#pragma once

#include <optional>
#include <string>

#include "card/pio_window.h"
#include "host/number_range.h"

namespace host {

// The comedi way to the PIO card: which device, which of its subdevices, and the port base
// at which the program sees that subdevice's 8255.
struct ComediSettings {
    std::string device = "/dev/comedi0";
    std::optional<int> subdevice;  // none: the first digital I/O subdevice of 24 channels
    int pio_base = card::pio_window::lowest_base;
};

// More subdevices than any board has.
inline constexpr NumberRange comedi_subdevice_range{0, 255};

}  // namespace host
