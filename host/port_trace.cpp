#include "host/port_trace.h"

#include <cerrno>
#include <cstring>

#include "host/startup_error.h"

namespace host {

void PortTrace::CloseFile::operator()(std::FILE* file) const {
    std::fclose(file);
}

PortTrace::PortTrace(card::PortIo& ports, const std::string& path)
    : ports_(ports), path_(path), file_(std::fopen(path.c_str(), "ae")) {
    if (!file_) {
        throw StartupError("cannot open the trace file " + path + " (" + std::strerror(errno) +
                           "): name a file you may write");
    }
    // Each line goes out as it is made: an ending by signal, which cannot flush, then loses
    // nothing of what the card was sent.
    std::setvbuf(file_.get(), nullptr, _IOLBF, BUFSIZ);
}

std::uint8_t PortTrace::in(std::uint16_t port) {
    const std::uint8_t value = ports_.in(port);
    write_line("in", port, value);
    return value;
}

void PortTrace::out(std::uint16_t port, std::uint8_t value) {
    ports_.out(port, value);
    write_line("out", port, value);
}

void PortTrace::write_line(const char* direction, std::uint16_t port, std::uint8_t value) {
    if (std::fprintf(file_.get(), "%s %u %u\n", direction, static_cast<unsigned>(port),
                     static_cast<unsigned>(value)) < 0) {
        good_ = false;
    }
}

bool PortTrace::flush() {
    if (std::fflush(file_.get()) != 0) {
        good_ = false;
    }
    return good_;
}

}  // namespace host
