#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "card/pio_window.h"

namespace host {

// Refuses a port outside the window with std::out_of_range rather than touching it: on
// real hardware a stray write may hang the machine, and a direct access would fault.
void require_pio_port(std::uint16_t port);

// The capabilities, as setcap names them, that give a user other than root a way to the
// ports: the raw I/O capability, and for a device node that is root's alone also the right
// to pass over its file permissions.
inline constexpr std::string_view raw_io_capability = "cap_sys_rawio";
inline constexpr std::string_view raw_io_and_file_capabilities = "cap_sys_rawio,cap_dac_override";

// What else the system offers when a raw way to the ports is refused, looked at then.
struct PortRefusalContext {
    // The other raw way's option ("--io=devport"), and whether this system has that way:
    // where it has not, the hints do not send the operator from one way to the other and
    // back.
    std::string_view other_way;
    bool other_way_here = false;
    // The kernel's lockdown level in force (kernel_lockdown()), which refuses the ports to
    // every user, root too.
    std::optional<std::string> lockdown;
};

// Why port access failed, as one line that says what to do. error_number is the errno of
// the failing call; `what` names it ("ioperm", "open /dev/port"); `capabilities` are those
// a refused user would have to give the program.
std::string port_access_failure(const std::string& what, int error_number,
                                std::string_view capabilities, const PortRefusalContext& context);

}  // namespace host
