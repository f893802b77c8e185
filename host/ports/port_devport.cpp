/*
 * Reads and writes the PIO ports as single bytes of an open device node, the port number serving
 * as the file offset. The constructor opens the node or turns the failure into a StartupError,
 * whose text port_device_failure builds. After that, in and out each check the port, make one
 * positioned transfer and throw if it did not move exactly one byte.
 */
#include "host/ports/port_devport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/ports/kernel_lockdown.h"
#include "host/ports/pio_ports.h"
#include "host/ports/port_direct.h"
#include "host/process/startup_error.h"
#include "terminal/visible_text.h"

namespace host {

DevPortIo::DevPortIo(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)), path_(path) {
    if (!fd_) {
        // The errno of open is copied first, because the calls that fill the context below make
        // system calls of their own and may overwrite it.
        const int error_number = errno;
        throw StartupError(port_device_failure(path, error_number,
                                               {.other_way = "--io=direct",
                                                .other_way_here = direct_port_io_available(),
                                                .lockdown = kernel_lockdown()}));
    }
}

std::uint8_t DevPortIo::in(std::uint16_t port) {
    require_pio_port(port);
    std::uint8_t value = 0;
    // A transfer of no bytes leaves errno untouched, so it is cleared here; such a transfer is
    // then reported as EIO and not under the number of some earlier failure.
    errno = 0;
    if (::pread(fd_.get(), &value, 1, port) != 1) {
        throw std::system_error(
            errno != 0 ? errno : EIO, std::generic_category(),
            "reading port " + std::to_string(port) + " from " + terminal::visible_text(path_));
    }
    return value;
}

void DevPortIo::out(std::uint16_t port, std::uint8_t value) {
    require_pio_port(port);
    errno = 0;
    if (::pwrite(fd_.get(), &value, 1, port) != 1) {
        throw std::system_error(
            errno != 0 ? errno : EIO, std::generic_category(),
            "writing port " + std::to_string(port) + " to " + terminal::visible_text(path_));
    }
}

std::string port_device_failure(const std::string& path, int error_number,
                                const PortRefusalContext& context) {
    const std::string_view capabilities =
        error_number == EACCES ? raw_io_and_file_capabilities : raw_io_capability;
    return port_access_failure("open " + terminal::visible_text(path), error_number, capabilities,
                               context);
}

}  // namespace host
