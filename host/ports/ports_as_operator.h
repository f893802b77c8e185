#pragma once

#include <memory>

#include "card/port_io.h"
#include "cli/port_settings.h"
#include "host/ports/port_access.h"
#include "sim/sim_settings.h"

namespace host {

// Takes the port access the way the operator may have it: a way that needs a privilege
// (direct, devport) is opened with it and the privilege given up right after; every other
// way is opened with the operator's rights only. A process that held a privilege is kept
// from the operator's debugger from before the ports are taken (see
// refuse_debuggers_while_privileged). Throws StartupError as open_port_access and
// drop_privileges do.
std::unique_ptr<card::PortIo> open_ports_as_operator(cli::PortBackend backend,
                                                     const sim::SimSettings& simulation,
                                                     const cli::ComediSettings& comedi,
                                                     const cli::GpioSettings& gpio);

}  // namespace host
