/*
 * Chooses and opens the way to the card's ports, and hands it back as a card::PortIo so that the
 * caller need not know which one it got. open_port_access first refuses the raw ways on a
 * processor without I/O ports, then builds the backend chosen; settings are checked before the
 * object that uses them is made. default_port_backend supplies a choice where there is none, and
 * port_access_notice asks the opened object afterwards for anything the operator should be told.
 */
#include "host/ports/port_access.h"

#include <sys/utsname.h>

#include "console/number_range.h"
#include "host/ports/comedi_device.h"
#include "host/ports/comedi_pio.h"
#include "host/ports/gpio_character_device.h"
#include "host/ports/gpio_chip_check.h"
#include "host/ports/gpio_pio.h"
#include "host/ports/pio_ports.h"
#include "host/ports/port_devport.h"
#include "host/ports/port_direct.h"
#include "host/process/startup_error.h"

namespace host {

namespace {

// The base at which a backend that plays the 8255 answers, checked as screen 1 checks it.
std::uint16_t checked_pio_base(const char* option, int pio_base) {
    // The range check comes before the cast, which would otherwise cut a negative or too large
    // number down to some other port without a word.
    if (!card::pio_window::base_range.contains(pio_base)) {
        throw StartupError(console::needs_whole_number(option, card::pio_window::base_range,
                                                       std::to_string(pio_base)));
    }
    return static_cast<std::uint16_t>(pio_base);
}

std::unique_ptr<card::PortIo> open_comedi(const cli::ComediSettings& comedi) {
    // Checked before the device is opened, so a bad base is reported without touching the
    // hardware.
    const std::uint16_t base = checked_pio_base("--comedi-pio-base", comedi.pio_base);
    return std::make_unique<ComediPio>(
        std::make_unique<ComediDevice>(comedi.device, comedi.subdevice), base);
}

// The order is fixed: the base is checked before any device is opened, the path must be found
// before the chip can be opened, and the lines are requested from the open chip. The chip object
// ends with this function, while the line request lives on in the GpioPio, which owns it.
std::unique_ptr<card::PortIo> open_gpio(const cli::GpioSettings& gpio) {
    const std::uint16_t base = checked_pio_base("--gpio-pio-base", gpio.pio_base);
    const std::string path = find_gpio_chip(gpio.chip);
    GpioCharacterDevice chip(path);
    CardBusLines taken = request_card_bus_lines(chip, path, gpio.lines);
    return std::make_unique<GpioPio>(std::move(taken.lines), base, std::move(taken.bias_refusal));
}

std::string processor_name() {
    utsname system{};
    // The name only fills in a message, so a failing uname gets a general word instead of an
    // error.
    return ::uname(&system) == 0 ? std::string(system.machine) : std::string("non-x86");
}

}  // namespace

std::string no_io_ports_failure(std::string_view chosen, std::string_view processor) {
    const std::string ways =
        "use --io=gpio for the card bus on GPIO lines, --io=comedi for an 8255 board that has a "
        "comedi driver, or --simulate";
    const std::string processor_text = "this " + std::string(processor) + " processor";
    // An empty `chosen` means that the operator named no way, as when default_port_backend calls
    // this; otherwise it is the option itself, and the text begins with, say, "--io=direct needs a
    // PC's I/O ports".
    if (chosen.empty()) {
        return processor_text +
               " has no I/O ports for a PIO card, so there is no default way: " + ways;
    }
    return std::string(chosen) + " needs a PC's I/O ports, which " + processor_text +
           " does not have: " + ways;
}

cli::PortBackend default_port_backend() {
    if (!processor_has_io_ports) {
        throw StartupError(no_io_ports_failure("", processor_name()));
    }
    // /dev/port is the fallback where direct port access is not available; whether it can be
    // opened shows only in open_port_access.
    return direct_port_io_available() ? cli::PortBackend::direct : cli::PortBackend::devport;
}

std::optional<std::string> port_access_notice(const card::PortIo& ports) {
    // Only the GPIO backend has something to tell. For every other one the cast gives null, and
    // there is no notice.
    if (const auto* gpio = dynamic_cast<const GpioPio*>(&ports)) {
        return gpio->bias_refusal();
    }
    return std::nullopt;
}

// True for the two raw ways alone; comedi, GPIO and the simulation give false.
bool port_access_needs_privileges(cli::PortBackend backend) {
    return backend == cli::PortBackend::direct || backend == cli::PortBackend::devport;
}

std::unique_ptr<card::PortIo> open_port_access(cli::PortBackend backend,
                                               const sim::SimSettings& sim,
                                               const cli::ComediSettings& comedi,
                                               const cli::GpioSettings& gpio) {
    // Where the processor has no I/O ports, /dev/port's bytes go to a PCI I/O window that a
    // board like the Raspberry Pi does not have, and the kernel oopses in the write: never
    // open it there.
    if (!processor_has_io_ports &&
        (backend == cli::PortBackend::direct || backend == cli::PortBackend::devport)) {
        throw StartupError(no_io_ports_failure(
            backend == cli::PortBackend::direct ? "--io=direct" : "--io=devport",
            processor_name()));
    }
    switch (backend) {
        case cli::PortBackend::direct:
            return std::make_unique<DirectPortIo>();
        case cli::PortBackend::devport:
            return std::make_unique<DevPortIo>();
        case cli::PortBackend::comedi:
            return open_comedi(comedi);
        case cli::PortBackend::gpio:
            return open_gpio(gpio);
        // Leaves the switch for the simulator's code below, where its settings are checked before
        // it is built.
        case cli::PortBackend::sim:
            break;
    }
    if (auto problem = sim::settings_problem(sim)) {
        throw StartupError(*problem);
    }
    return std::make_unique<sim::SimulatedPio>(sim);
}

}  // namespace host
