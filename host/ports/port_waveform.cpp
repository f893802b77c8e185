/*
 * Wraps another PortIo and turns each access that succeeds into waveform text with a time relative
 * to the first access. in and out serve the wrapped ports and then call add, which takes the time,
 * lets BusWaveform append the text to step_ and passes that to the RecordFile. Text collects there
 * until a block is full or the record is flushed from outside. The BusWaveform is created only at
 * the first access, when the target can be asked for.
 */
#include "host/ports/port_waveform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "host/process/startup_error.h"
#include "terminal/visible_text.h"

namespace host {

namespace {

constexpr RecordNames waveform_names{.file = "waveform", .units = "port accesses"};

// Now on the wall clock, for the reader of the file: "2025-03-14 09:26:53 +0100".
std::string local_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::array<char, 64> text{};
    if (::localtime_r(&now, &local) == nullptr) {
        return "unknown";
    }
    const std::size_t length =
        std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S %z", &local);
    return std::string(text.data(), length);
}

}  // namespace

UniqueFd open_waveform_file(const std::string& path, const UniqueFd& trace) {
    UniqueFd file = open_record_file(path, waveform_names);
    // The file is emptied in a step of its own, after this check. Emptying it while opening would
    // already have wiped a trace kept under the same name.
    refuse_shared_record_file(trace, file, path);
    struct stat status {};
    // Only a regular file is emptied; ftruncate fails on a FIFO or a terminal, which would refuse
    // a usable target.
    if (::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::ftruncate(file.get(), 0) != 0) {
        throw StartupError("cannot empty the waveform file " + terminal::visible_text(path) + " (" +
                           std::strerror(errno) + "): name a file you may write");
    }
    return file;
}

PortWaveform::PortWaveform(card::PortIo& ports, std::string path, UniqueFd file,
                           OutputWaiter& waiter, std::string program,
                           std::function<WaveformTarget()> target,
                           std::chrono::nanoseconds patience)
    : ports_(ports),
      clock_(waiter),
      record_(waveform_names, std::move(path), std::move(file), waiter, patience),
      program_(std::move(program)),
      date_(local_date()),
      target_(std::move(target)) {}

std::uint8_t PortWaveform::in(std::uint16_t port) {
    const std::uint8_t value = ports_.in(port);
    add(PortAccess::in, port, value);
    return value;
}

void PortWaveform::out(std::uint16_t port, std::uint8_t value) {
    ports_.out(port, value);
    add(PortAccess::out, port, value);
}

void PortWaveform::add(PortAccess access, std::uint16_t port, std::uint8_t value) {
    // The time is taken before any formatting or writing, so the work done for this access does
    // not count towards its own time stamp.
    const console::Instant now = clock_.now();
    if (!waveform_) {
        const WaveformTarget target = target_();
        waveform_.emplace(WaveformSession{.program = program_,
                                          .date = date_,
                                          .pio_base = target.pio_base,
                                          .card_address = target.card_address});
        // Later times count from here, so the first access is recorded at time 0.
        first_access_ = now;
    }
    step_.clear();
    waveform_->record(access, port, value, now - first_access_, step_);
    record_.add(step_);
    // The size is tested after the step is added, so blocks end on whole accesses: 4090 bytes held
    // plus a step of 10 make 4100 and go out, while a step of 5 makes 4095 and stays.
    if (record_.held() >= block_size) {
        record_.send();
    }
}

}  // namespace host
