#include "host/ports/port_direct.h"

#include <cerrno>

#include "host/ports/kernel_lockdown.h"
#include "host/ports/pio_ports.h"
#include "host/ports/port_devport.h"
#include "host/process/startup_error.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#include <unistd.h>
#define WEICHEN_DIRECT_PORTS 1
#else
#define WEICHEN_DIRECT_PORTS 0
#endif

namespace host {

namespace {

// Both ends belong to the range, hence the 1: ports 528 to 799 make 799 - 528 + 1 = 272.
constexpr unsigned long pio_port_count =
    card::pio_window::last_port - card::pio_window::first_port + 1;
constexpr int grant = 1;
constexpr int revoke = 0;

}  // namespace

#if WEICHEN_DIRECT_PORTS

DirectPortIo::DirectPortIo() {
    if (::ioperm(card::pio_window::first_port, pio_port_count, grant) != 0) {
        const int error_number = errno;
        const PortRefusalContext context{
            .other_way = "--io=devport",
            .other_way_here = ::access(DevPortIo::default_path, F_OK) == 0,
            .lockdown = kernel_lockdown()};
        throw StartupError(port_access_failure("ioperm", error_number, raw_io_capability, context));
    }
}

DirectPortIo::~DirectPortIo() {
    ::ioperm(card::pio_window::first_port, pio_port_count, revoke);
}

std::uint8_t DirectPortIo::in(std::uint16_t port) {
    // The check must come before the instruction: touching a port that was not granted raises a
    // signal in the process and returns no error.
    require_pio_port(port);
    return ::inb(port);
}

void DirectPortIo::out(std::uint16_t port, std::uint8_t value) {
    require_pio_port(port);
    ::outb(value, port);
}

// The probe really revokes the range for the calling thread, so ask before a DirectPortIo is built
// there; asked during its life, it would take that object's access away.
bool direct_port_io_available() {
    // Revoking needs no privilege; it fails only where the kernel has no such call.
    return ::ioperm(card::pio_window::first_port, pio_port_count, revoke) == 0;
}

#else

// open_port_access refuses the direct way on these processors before it gets here.
DirectPortIo::DirectPortIo() {
    throw StartupError("--io=direct needs the in/out instructions of an x86 processor");
}

DirectPortIo::~DirectPortIo() = default;

std::uint8_t DirectPortIo::in(std::uint16_t) {
    return 0;
}

void DirectPortIo::out(std::uint16_t, std::uint8_t) {}

bool direct_port_io_available() {
    return false;
}

#endif

}  // namespace host
