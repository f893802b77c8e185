#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "card/port_io.h"
#include "host/comedi_settings.h"
#include "sim/simulated_pio.h"

namespace host {

// How the program reaches the PIO card.
enum class PortBackend { direct, devport, comedi, sim };

// direct where this system offers it, else devport.
PortBackend default_port_backend();

// The backend of an --io= value ("direct", "devport", "comedi", "sim"); nullopt for any other.
std::optional<PortBackend> port_backend_named(std::string_view name);

// Acquires the chosen port access; throws StartupError when it cannot (no permission, no
// such device, no 8255 subdevice, simulation settings out of range). Call it in the flow
// thread before the first screen, then drop_privileges().
std::unique_ptr<card::PortIo> open_port_access(PortBackend backend,
                                               const sim::SimSettings& sim = {},
                                               const ComediSettings& comedi = {});

}  // namespace host
