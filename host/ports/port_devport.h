#pragma once

#include <cstdint>
#include <string>

#include "card/port_io.h"
#include "host/ports/pio_ports.h"
#include "host/process/unique_fd.h"

namespace host {

// The PIO ports through the kernel's port device: one byte read or written at the offset
// of the port number. The device is opened once at start-up (which needs the raw I/O
// capability) and stays open after the privileges are dropped.
class DevPortIo final : public card::PortIo {
  public:
    static constexpr const char* default_path = "/dev/port";

    // Throws StartupError when the device cannot be opened.
    explicit DevPortIo(const std::string& path = default_path);

    // A failing transfer throws std::system_error.
    std::uint8_t in(std::uint16_t port) override;
    void out(std::uint16_t port, std::uint8_t value) override;

  private:
    UniqueFd fd_;
    std::string path_;
};

// Why the port device at `path` could not be opened (error_number, the errno of open), as
// one line that says what to do. The node is root's alone (0600, or root:kmem 0640 on
// Debian), and the file permissions are checked before the kernel asks for the raw I/O
// capability: refused by them (EACCES), a user other than root needs the right to pass over
// them as well; refused by the kernel (EPERM), the raw I/O capability; by a kernel locked
// down, nothing.
std::string port_device_failure(const std::string& path, int error_number,
                                const PortRefusalContext& context);

}  // namespace host
