#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "card/port_io.h"

namespace host {

// Passes every port access on to the ports behind it and appends one line per access to
// the trace file: "out PORT VALUE" or "in PORT VALUE", decimal. Each line is written out
// as it is made; flush() (before the program waits for input and at every ending) and the
// destructor make sure of it and tell whether the file took every line.
class PortTrace final : public card::PortIo {
  public:
    // Opens the file for appending; throws StartupError when it cannot be opened. Open it
    // only after the privileges are dropped, so that it is opened as the operator.
    PortTrace(card::PortIo& ports, const std::string& path);

    std::uint8_t in(std::uint16_t port) override;
    void out(std::uint16_t port, std::uint8_t value) override;

    // False once a line could not be written.
    bool flush();

  private:
    struct CloseFile {
        void operator()(std::FILE* file) const;
    };

    void write_line(const char* direction, std::uint16_t port, std::uint8_t value);

    card::PortIo& ports_;
    std::string path_;
    std::unique_ptr<std::FILE, CloseFile> file_;
    bool good_ = true;
};

}  // namespace host
