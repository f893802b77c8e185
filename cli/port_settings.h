#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card/pio_window.h"
#include "console/number_range.h"

// The ways to the PIO card as the operator names them on the command line, and what each
// way is given: the command line reads them, the host's ports open what they say.
namespace cli {

// How the program reaches the PIO card.
enum class PortBackend { direct, devport, comedi, gpio, sim };

// The backend of an --io= value ("direct", "devport", "comedi", "gpio", "sim"); nullopt for
// any other.
std::optional<PortBackend> port_backend_named(std::string_view name);

// The comedi way to the PIO card: which device, which of its subdevices, and the port base
// at which the program sees that subdevice's 8255.
struct ComediSettings {
    std::string device = "/dev/comedi0";
    std::optional<int> subdevice;  // none: the first digital I/O subdevice of 24 channels
    int pio_base = card::pio_window::lowest_base;
};

// More subdevices than any board has.
inline constexpr console::NumberRange comedi_subdevice_range{0, 255};

// The card bus's signals on GPIO lines, in the order --gpio-lines names them: data 0-7,
// address 0-7, control 0-3, acknowledge.
inline constexpr std::size_t gpio_bus_line_count = 21;

// The GPIO way to the card bus: which chip, which of its lines carry the 21 signals, and
// the port base at which the program sees them as the PIO card.
struct GpioSettings {
    std::string chip = "gpiochip0";  // a name under /dev, or a path
    std::vector<std::string> lines;  // offsets or names, in the order of gpio_bus
    int pio_base = card::pio_window::lowest_base;
};

}  // namespace cli
