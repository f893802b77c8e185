#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "card/port_io.h"
#include "host/ports/comedi_settings.h"
#include "host/ports/gpio_settings.h"
#include "sim/simulated_pio.h"

namespace host {

// How the program reaches the PIO card.
enum class PortBackend { direct, devport, comedi, gpio, sim };

// direct where this system offers it, else devport.
PortBackend default_port_backend();

// The backend of an --io= value ("direct", "devport", "comedi", "gpio", "sim"); nullopt for
// any other.
std::optional<PortBackend> port_backend_named(std::string_view name);

// Whether the backend needs the privileges the program may have been installed with (root,
// a set-user-ID identity or cap_sys_rawio): the raw ports do; the comedi device and the GPIO
// chip follow their files' permissions and the simulation needs nothing, so those are
// opened with the operator's own rights, after drop_privileges().
bool port_access_needs_privileges(PortBackend backend);

// Acquires the chosen port access; throws StartupError when it cannot (no permission, no
// such device, no 8255 subdevice, a GPIO line that is missing or in use, simulation
// settings out of range). Call it in the flow
// thread before the first screen, before or after drop_privileges() as the backend needs.
std::unique_ptr<card::PortIo> open_port_access(PortBackend backend,
                                               const sim::SimSettings& sim = {},
                                               const ComediSettings& comedi = {},
                                               const GpioSettings& gpio = {});

}  // namespace host
