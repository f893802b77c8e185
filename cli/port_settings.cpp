/*
 * Maps the value of --io to its backend by exact comparison, so "Sim" or an empty value gives
 * nullopt; a backend added to PortBackend needs its own branch here before it can be named.
 */
#include "cli/port_settings.h"

namespace cli {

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
    if (name == "gpio") {
        return PortBackend::gpio;
    }
    if (name == "sim") {
        return PortBackend::sim;
    }
    return std::nullopt;
}

}  // namespace cli
