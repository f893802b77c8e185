/*
 * Opens the chosen port backend and makes sure that privileges are gone when it returns, dropped
 * before or after the opening as the backend requires.
 */
#include "host/ports_as_operator.h"

#include "host/privileges.h"

namespace host {

std::unique_ptr<card::PortIo> open_ports_as_operator(PortBackend backend,
                                                     const sim::SimSettings& simulation,
                                                     const ComediSettings& comedi,
                                                     const GpioSettings& gpio) {
    // Has to precede both drops, because it acts only while a privilege is still found.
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
