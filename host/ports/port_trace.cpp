#include "host/ports/port_trace.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/output_target.h"
#include "host/startup_error.h"
#include "terminal/visible_text.h"

namespace host {

UniqueFd open_trace_file(const std::string& path) {
    OutputTarget target = open_output_target(path);
    if (target.outcome == OutputTarget::Outcome::opened) {
        return std::move(target.fd);
    }
    const std::string shown = terminal::visible_text(path);
    if (target.fifo && target.error == ENXIO) {
        throw StartupError("the trace FIFO " + shown +
                           " has no reader: start the program that reads it first");
    }
    if (target.error == ENOENT && target.outcome == OutputTarget::Outcome::not_ready) {
        throw StartupError("the trace file " + shown +
                           " is not there, and nothing is made under /dev: name a file "
                           "outside /dev or a device that exists");
    }
    throw StartupError("cannot open the trace file " + shown + " (" + std::strerror(target.error) +
                       "): name a file you may write");
}

PortTrace::PortTrace(card::PortIo& ports, std::string path, UniqueFd file, OutputWaiter& waiter,
                     std::chrono::nanoseconds patience)
    : ports_(ports),
      path_(std::move(path)),
      file_(std::move(file)),
      writer_(waiter, patience),
      patience_(patience) {}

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
    loss_.made();
    if (loss_.lost()) {
        return;
    }
    std::array<char, 32> line{};  // "out 65535 255"
    const int length = std::snprintf(line.data(), line.size(), "%s %u %u\n", direction,
                                     static_cast<unsigned>(port), static_cast<unsigned>(value));
    held_.append(line.data(), static_cast<std::size_t>(length));
    send(GiveWay::to_break_check);
}

void PortTrace::send(GiveWay give_way) {
    if (held_.empty() || loss_.lost()) {
        return;
    }
    const Writer::Result result = writer_.write(file_.get(), held_, give_way);
    const auto taken = held_.begin() + static_cast<std::ptrdiff_t>(result.written);
    loss_.reached(static_cast<std::uint64_t>(std::count(held_.begin(), taken, '\n')));
    held_.erase(held_.begin(), taken);
    switch (result.end) {
        case Writer::End::all_written:
        case Writer::End::gave_way:
            break;
        case Writer::End::timed_out:
            lose("its reader took nothing for " +
                 std::to_string(std::chrono::ceil<std::chrono::seconds>(patience_).count()) + " s");
            break;
        case Writer::End::failed:
            lose(std::strerror(result.error));
            break;
    }
}

void PortTrace::lose(std::string reason) {
    loss_.lose(std::move(reason));
    held_.clear();
}

bool PortTrace::flush() {
    send(GiveWay::to_break_check);
    return !loss_.lost();
}

void PortTrace::finish() {
    send(GiveWay::to_endings);
    if (!held_.empty() && !loss_.lost()) {
        lose("the program ended before its reader took the last lines");
    }
    check_still_under_its_name();
}

void PortTrace::check_still_under_its_name() {
    struct stat written {};
    if (::fstat(file_.get(), &written) != 0 || !S_ISREG(written.st_mode)) {
        return;
    }
    struct stat named {};
    if (::stat(path_.c_str(), &named) != 0 || named.st_dev != written.st_dev ||
        named.st_ino != written.st_ino) {
        loss_.lose_all("it was removed, renamed or replaced during the run");
    }
}

std::optional<std::string> PortTrace::waiting_report() const {
    if (held_.empty() || loss_.lost()) {
        return std::nullopt;
    }
    return "waiting up to " +
           std::to_string(std::chrono::ceil<std::chrono::seconds>(patience_).count()) +
           " s for the reader of the trace file " + terminal::visible_text(path_) +
           " to take the last lines (Ctrl+C gives up)";
}

std::optional<std::string> PortTrace::loss_report() const {
    return loss_.report("the trace file " + terminal::visible_text(path_));
}

}  // namespace host
