#include "host/printer_device.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/error_location.h"

namespace host {

namespace {

constexpr std::uint16_t operation_open = 0x0001;
constexpr std::uint16_t operation_write = 0x0002;

}  // namespace

console::ErrorNumber printer_error_from_status(int status) {
    if ((status & LP_POUTPA) != 0) {
        return console::ErrorNumber::out_of_paper;
    }
    if ((status & LP_PSELECD) == 0) {  // off line
        return console::ErrorNumber::device_timeout;
    }
    if ((status & LP_PERRORP) == 0) {  // the error line is active low
        return console::ErrorNumber::device_fault;
    }
    if ((status & LP_PBUSY) == 0) {  // inverted: a clear bit means busy
        return console::ErrorNumber::device_timeout;
    }
    return console::ErrorNumber::device_io_error;
}

PrinterDevice::PrinterDevice(std::string path) : path_(std::move(path)) {}

PrinterDevice::~PrinterDevice() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void PrinterDevice::print(std::string_view bytes) {
    if (fd_ < 0) {
        // A file named as the printer collects the echo, as a printer would print it.
        constexpr mode_t file_mode = 0666;  // less the operator's umask
        fd_ =
            ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_CREAT | O_APPEND, file_mode);
        if (fd_ < 0) {
            fail(operation_open);
        }
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            fail(operation_write);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A parallel-port printer tells by its status lines why it failed; anything else is a
// Device I/O error.
void PrinterDevice::fail(std::uint16_t operation) const {
    console::ErrorNumber number = console::ErrorNumber::device_io_error;
    int status = 0;
    if (fd_ >= 0 && ::ioctl(fd_, LPGETSTATUS, &status) == 0) {
        number = printer_error_from_status(status);
    }
    console::raise_error(
        number, console::error_location::at(console::error_location::Group::printer, operation));
}

}  // namespace host
