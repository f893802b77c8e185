/*
 * Wraps another PortIo and writes one text line for each access that succeeds. The wrapped ports
 * are served first, then write_line formats the line and hands it to the RecordFile, which holds,
 * sends and counts it. An access that throws therefore leaves no line.
 */
#include "host/ports/port_trace.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

namespace host {

namespace {

constexpr RecordNames trace_names{.file = "trace", .units = "lines"};

}  // namespace

UniqueFd open_trace_file(const std::string& path) {
    return open_record_file(path, trace_names);
}

PortTrace::PortTrace(card::PortIo& ports, std::string path, UniqueFd file, OutputWaiter& waiter,
                     std::chrono::nanoseconds patience)
    : ports_(ports), record_(trace_names, std::move(path), std::move(file), waiter, patience) {}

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
    // The longest line, "out 65535 255" with its newline, takes 14 characters and a terminating
    // zero, so nothing is cut off and length stays inside the buffer.
    std::array<char, 32> line{};  // "out 65535 255"
    const int length = std::snprintf(line.data(), line.size(), "%s %u %u\n", direction,
                                     static_cast<unsigned>(port), static_cast<unsigned>(value));
    record_.add(std::string_view(line.data(), static_cast<std::size_t>(length)));
    record_.send();
}

}  // namespace host
