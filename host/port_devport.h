#pragma once

#include <cstdint>
#include <string>

#include "card/port_io.h"
#include "host/unique_fd.h"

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

}  // namespace host
