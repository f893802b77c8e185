#include "host/process/printer_device.h"

#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <utility>

#include "console/error_location.h"
#include "host/process/output_target.h"

namespace host {

namespace {

// The character devices that answer LPGETSTATUS: the parallel-port printer driver (lp) and
// the USB printer driver (usblp, on the first minors of the USB major). Any other device
// may read that request number differently, so it is never asked.
constexpr unsigned parallel_printer_major = 6;
constexpr unsigned usb_major = 180;
constexpr unsigned usb_printer_minors = 16;

bool is_line_printer(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
        return false;
    }
    const unsigned major_number = major(status.st_rdev);
    return major_number == parallel_printer_major ||
           (major_number == usb_major && minor(status.st_rdev) < usb_printer_minors);
}

}  // namespace

// The lp driver itself refuses a write with ENOSPC when the paper is out and with EIO
// when the printer is off line or shows an error; the status lines tell which.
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

console::ErrorNumber printer_error(const PrinterFailure& failure) {
    if (failure.timed_out) {
        // It took nothing for the whole wait: not ready, unless the status lines say why.
        if (failure.status) {
            const auto said = printer_error_from_status(*failure.status);
            if (said == console::ErrorNumber::out_of_paper ||
                said == console::ErrorNumber::device_fault) {
                return said;
            }
        }
        return console::ErrorNumber::device_timeout;
    }
    // A write refused: a printer tells why by its status lines; a file or a pipe (full
    // disk, no permission, the reader gone) is a Device I/O error.
    return failure.status ? printer_error_from_status(*failure.status)
                          : console::ErrorNumber::device_io_error;
}

PrinterDevice::PrinterDevice(std::string path, OutputWaiter& waiter,
                             std::chrono::nanoseconds patience)
    : path_(std::move(path)), writer_(waiter, patience) {}

std::size_t PrinterDevice::print(std::string_view bytes) {
    if (!fd_ && !open_when_ready()) {
        return 0;
    }
    const Writer::Result result = writer_.write(fd_.get(), bytes, GiveWay::to_break_check);
    switch (result.end) {
        case Writer::End::all_written:
        case Writer::End::gave_way:
            return result.written;
        case Writer::End::timed_out:
            fail(true, console::error_location::PrinterOperation::write);
        case Writer::End::failed:
            break;
    }
    fail(false, console::error_location::PrinterOperation::write);
}

bool PrinterDevice::open_when_ready() {
    for (;;) {
        OutputTarget target = open_output_target(path_);
        if (target.outcome == OutputTarget::Outcome::opened) {
            fd_ = std::move(target.fd);
            return true;
        }
        if (target.outcome == OutputTarget::Outcome::failed) {
            fail(false, console::error_location::PrinterOperation::open);
        }
        switch (writer_.wait_to_retry(GiveWay::to_break_check)) {
            case OutputWait::ready:
                break;
            case OutputWait::gave_way:
                return false;
            case OutputWait::deadline_passed:
                fail(true, console::error_location::PrinterOperation::open);
        }
    }
}

void PrinterDevice::fail(bool timed_out, console::error_location::PrinterOperation operation) {
    PrinterFailure failure;
    failure.timed_out = timed_out;
    int status = 0;
    if (fd_ && is_line_printer(fd_.get()) && ::ioctl(fd_.get(), LPGETSTATUS, &status) == 0) {
        failure.status = status;
    }
    console::raise_error(printer_error(failure), console::error_location::at(operation));
}

}  // namespace host
