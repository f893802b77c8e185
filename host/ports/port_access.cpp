#include "host/ports/port_access.h"

#include "host/ports/comedi_device.h"
#include "host/ports/comedi_pio.h"
#include "host/ports/pio_ports.h"
#include "host/ports/port_devport.h"
#include "host/ports/port_direct.h"
#include "host/startup_error.h"

namespace host {

namespace {

std::unique_ptr<card::PortIo> open_comedi(const ComediSettings& comedi) {
    const sim::SettingRange range = accepted_pio_base_range;
    if (comedi.pio_base < range.lowest || comedi.pio_base > range.highest) {
        throw StartupError("--comedi-pio-base needs a whole number from " +
                           std::to_string(range.lowest) + " to " + std::to_string(range.highest) +
                           ", not '" + std::to_string(comedi.pio_base) + "'");
    }
    return std::make_unique<ComediPio>(
        std::make_unique<ComediDevice>(comedi.device, comedi.subdevice),
        static_cast<std::uint16_t>(comedi.pio_base));
}

}  // namespace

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
    if (name == "comedi") {
        return PortBackend::comedi;
    }
    if (name == "sim") {
        return PortBackend::sim;
    }
    return std::nullopt;
}

bool port_access_needs_privileges(PortBackend backend) {
    return backend == PortBackend::direct || backend == PortBackend::devport;
}

std::unique_ptr<card::PortIo> open_port_access(PortBackend backend, const sim::SimSettings& sim,
                                               const ComediSettings& comedi) {
    switch (backend) {
        case PortBackend::direct:
            return std::make_unique<DirectPortIo>();
        case PortBackend::devport:
            return std::make_unique<DevPortIo>();
        case PortBackend::comedi:
            return open_comedi(comedi);
        case PortBackend::sim:
            break;
    }
    if (auto problem = sim::settings_problem(sim)) {
        throw StartupError(*problem);
    }
    return std::make_unique<sim::SimulatedPio>(sim);
}

}  // namespace host
