/*
 * Orders the opening of the ports and the giving up of privileges according to the backend.
 * Privileges are dropped once on either path, before the opening or directly after it, so the
 * caller receives the ports with the drop already done.
 */
#include "host/ports/ports_as_operator.h"

#include "host/process/privileges.h"

namespace host {

std::unique_ptr<card::PortIo> open_ports_as_operator(cli::PortBackend backend,
                                                     const sim::SimSettings& simulation,
                                                     const cli::ComediSettings& comedi,
                                                     const cli::GpioSettings& gpio) {
    // This comes first because the ports, once open, are already something a debugger attached to
    // the process could use.
    refuse_debuggers_while_privileged();
    const bool privileged = port_access_needs_privileges(backend);
    if (!privileged) {
        drop_privileges();
    }
    std::unique_ptr<card::PortIo> ports = open_port_access(backend, simulation, comedi, gpio);
    if (privileged) {
        drop_privileges();
    }
    return ports;
}

}  // namespace host
