/*
 * Checks a port against the PIO window and words the failures of port access, taking the limits in
 * both messages from card::pio_window.
 */
#include "host/ports/pio_ports.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace host {

void require_pio_port(std::uint16_t port) {
    if (!card::pio_window::is_pio_port(port)) {
        throw std::out_of_range("port " + std::to_string(port) + " lies outside the PIO ports " +
                                std::to_string(card::pio_window::first_port) + "-" +
                                std::to_string(card::pio_window::last_port));
    }
}

std::string port_access_failure(const std::string& what, int error_number,
                                std::string_view capabilities, const std::string& alternative) {
    const std::string ports = "the I/O ports " + std::to_string(card::pio_window::first_port) +
                              "-" + std::to_string(card::pio_window::last_port);
    const std::string cause = " (" + what + ": " + std::strerror(error_number) + ")";
    // Only a refusal can be cured by more rights, so only these two errors suggest root or setcap.
    // Any other, such as ENOENT for a missing device, leads to the advice to use the alternative
    // backend.
    if (error_number == EPERM || error_number == EACCES) {
        return "no permission for " + ports + cause + ": run as root or with `setcap " +
               std::string(capabilities) + "+ep`, or use --simulate";
    }
    return "no access to " + ports + cause + ": use " + alternative + " or --simulate";
}

}  // namespace host
