/*
 * Guards the range of the PIO ports and words the failure when the system refuses access to them.
 * The advice in port_access_failure narrows step by step: lockdown first, then missing permission,
 * then other errors, where it depends on whether the other raw way exists here.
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
                                std::string_view capabilities, const PortRefusalContext& context) {
    const std::string ports = "the I/O ports " + std::to_string(card::pio_window::first_port) +
                              "-" + std::to_string(card::pio_window::last_port);
    const std::string cause = " (" + what + ": " + std::strerror(error_number) + ")";
    // The ways that need no raw port: a board that has a comedi driver, and GPIO lines.
    const std::string without_raw_ports =
        "--io=comedi with a comedi driver for the board, --io=gpio";
    // Lockdown counts only together with one of these two errors; any other errno is reported as
    // lack of access, even on a locked-down kernel.
    const bool refused = error_number == EPERM || error_number == EACCES;
    if (refused && context.lockdown) {
        // No privilege helps here: telling of root or setcap would send the operator astray.
        return "the kernel is locked down (" + *context.lockdown + "), which refuses " + ports +
               " to every user, root too" + cause + ": use " + without_raw_ports +
               ", or boot without Secure Boot";
    }
    // Reached only without a known lockdown, so more privileges can still help.
    if (refused) {
        return "no permission for " + ports + cause + ": run as root or with `setcap " +
               std::string(capabilities) + "+ep`, or use --simulate";
    }
    const std::string other_way(context.other_way);
    // With other_way "--io=devport" available, the advice is "use --io=devport or --simulate";
    // without it, the message says that this way fails too and offers the ways that need no raw
    // port.
    if (context.other_way_here) {
        return "no access to " + ports + cause + ": use " + other_way + " or --simulate";
    }
    return "no access to " + ports + cause + ", and " + other_way +
           " cannot reach them here either: use " + without_raw_ports + ", or --simulate";
}

}  // namespace host
