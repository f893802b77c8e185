/*
 * Turns a choice of port access into the object that carries it out. The choice comes from a name
 * or from what the system offers, and open_port_access() builds the matching card::PortIo and
 * hands its ownership to the caller.
 */
#include "host/port_access.h"

#include "host/port_devport.h"
#include "host/port_direct.h"
#include "host/startup_error.h"

namespace host {

PortBackend default_port_backend() {
    return direct_port_io_available() ? PortBackend::direct : PortBackend::devport;
}

std::optional<PortBackend> port_backend_named(std::string_view name) {
    if (name == "direct") {
        return PortBackend::direct;
    }
    if (name == "devport") {
        return PortBackend::devport;
    }
    if (name == "sim") {
        return PortBackend::sim;
    }
    return std::nullopt;
}

std::unique_ptr<card::PortIo> open_port_access(PortBackend backend, const sim::SimSettings& sim) {
    switch (backend) {
        case PortBackend::direct:
            return std::make_unique<DirectPortIo>();
        case PortBackend::devport:
            return std::make_unique<DevPortIo>();
        case PortBackend::sim:
            break;
    }
    // The simulation settings are checked before the simulator is built, so a bad value ends as a
    // StartupError with the text of the problem.
    if (auto problem = sim::settings_problem(sim)) {
        throw StartupError(*problem);
    }
    return std::make_unique<sim::SimulatedPio>(sim);
}

}  // namespace host
