#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "card/port_io.h"
#include "cli/port_settings.h"
#include "sim/simulated_pio.h"

namespace host {

// Whether the processor has a PC's I/O ports at all (x86). Elsewhere (ARM and the rest) the
// PIO card cannot be there, and nothing reaches for the ports: the raw ways (direct,
// devport) are refused, and there is no default way.
#if defined(__x86_64__) || defined(__i386__)
inline constexpr bool processor_has_io_ports = true;
#else
inline constexpr bool processor_has_io_ports = false;
#endif

// The start-up error where the processor has no I/O ports: for the raw way `chosen`
// ("--io=devport"), or for no --io at all when `chosen` is empty. `processor` is the
// machine's name as uname gives it (aarch64).
std::string no_io_ports_failure(std::string_view chosen, std::string_view processor);

// direct where this system offers it, else devport. Throws StartupError where the
// processor has no I/O ports (no_io_ports_failure): there is no way to take unasked.
cli::PortBackend default_port_backend();

// What the operator should know of the port access once the run has ended, if anything (a
// GPIO chip that refused to pull the lines down).
std::optional<std::string> port_access_notice(const card::PortIo& ports);

// Whether the backend needs the privileges the program may have been installed with (root,
// a set-user-ID identity or cap_sys_rawio): the raw ports do; the comedi device and the GPIO
// chip follow their files' permissions and the simulation needs nothing, so those are
// opened with the operator's own rights, after drop_privileges().
bool port_access_needs_privileges(cli::PortBackend backend);

// Acquires the chosen port access; throws StartupError when it cannot (no permission, no
// such device, no 8255 subdevice, a GPIO line that is missing or in use, simulation
// settings out of range, a raw way on a processor without I/O ports). Call it in the flow
// thread before the first screen, before or after drop_privileges() as the backend needs.
std::unique_ptr<card::PortIo> open_port_access(cli::PortBackend backend,
                                               const sim::SimSettings& sim = {},
                                               const cli::ComediSettings& comedi = {},
                                               const cli::GpioSettings& gpio = {});

}  // namespace host
