#include "host/process/printer_device.h"

#include <linux/lp.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/error_location.h"
#include "console/keyboard.h"
#include "fifo.h"
#include "output_host.h"
#include "support/never_made.h"

namespace {

using console::ErrorNumber;
using namespace std::chrono_literals;

// Long enough for nothing, short enough for a test: a printer that takes nothing is seen
// as not ready at once.
constexpr auto short_patience = 20ms;

// The status of a ready printer: selected, no error, not busy, paper in.
constexpr int ready = LP_PSELECD | LP_PERRORP | LP_PBUSY;

struct StatusCase {
    std::string name;
    int status;
    ErrorNumber expected;
};

TEST(PrinterDevice, SortsAFailureByTheStatusLines) {
    const std::vector<StatusCase> cases = {
        {"out of paper", ready | LP_POUTPA, ErrorNumber::out_of_paper},
        {"out of paper and off line", LP_POUTPA, ErrorNumber::out_of_paper},
        {"off line", ready & ~LP_PSELECD, ErrorNumber::device_timeout},
        {"busy", ready & ~LP_PBUSY, ErrorNumber::device_timeout},
        {"error line", ready & ~LP_PERRORP, ErrorNumber::device_fault},
        {"ready, yet the write failed", ready, ErrorNumber::device_io_error},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::printer_error_from_status(c.status), c.expected) << c.name;
    }
}

// A printer that took nothing for the whole wait is not ready, unless its status lines
// say why; a refused write is sorted by them; without status lines (a file, a pipe)
// every refused write is a Device I/O error.
TEST(PrinterDevice, SortsAFailureByHowItFailedAndWhatTheDeviceSays) {
    struct Case {
        std::string name;
        host::PrinterFailure failure;
        ErrorNumber expected;
    };
    const std::vector<Case> cases = {
        {"no byte taken, no status", {true, std::nullopt}, ErrorNumber::device_timeout},
        {"no byte taken, busy", {true, ready & ~LP_PBUSY}, ErrorNumber::device_timeout},
        {"no byte taken, off line", {true, ready & ~LP_PSELECD}, ErrorNumber::device_timeout},
        {"no byte taken, ready lines", {true, ready}, ErrorNumber::device_timeout},
        {"no byte taken, paper out", {true, ready | LP_POUTPA}, ErrorNumber::out_of_paper},
        {"no byte taken, error line", {true, ready & ~LP_PERRORP}, ErrorNumber::device_fault},
        {"refused, no status", {false, std::nullopt}, ErrorNumber::device_io_error},
        {"refused, paper out", {false, ready | LP_POUTPA}, ErrorNumber::out_of_paper},
        {"refused, off line", {false, ready & ~LP_PSELECD}, ErrorNumber::device_timeout},
        {"refused, error line", {false, ready & ~LP_PERRORP}, ErrorNumber::device_fault},
        {"refused, ready lines", {false, ready}, ErrorNumber::device_io_error},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::printer_error(c.failure), c.expected) << c.name;
    }
}

class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "printer-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryDirectory() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(PrinterDevice, WritesEveryByteToItsTarget) {
    TemporaryDirectory directory;
    const auto target = directory.path() / "printer";
    std::ofstream(target) << "kept";
    OutputHost host;
    {
        host::PrinterDevice printer(target.string(), host.loop);
        EXPECT_EQ(printer.print("A"), 1U);
        EXPECT_EQ(printer.print("\r\n"), 2U);
        EXPECT_EQ(printer.print(std::string_view("\0\xFF", 2)), 2U);
    }
    EXPECT_EQ(contents(target), std::string("keptA\r\n\0\xFF", 9)) << "appended";
}

struct PrintOutcome {
    int error = 0;  // 0: printed
    std::uint16_t segment = 0;
};

PrintOutcome first_print(const std::string& path, std::string_view bytes = "x") {
    OutputHost host;
    host::PrinterDevice printer(path, host.loop, short_patience);
    try {
        printer.print(bytes);
    } catch (const console::RunTimeError& error) {
        return {error.number(), error.where().segment};
    }
    return {};
}

int error_of_first_print(const std::string& path) {
    const PrintOutcome outcome = first_print(path);
    if (outcome.error != 0) {
        EXPECT_EQ(outcome.segment,
                  static_cast<std::uint16_t>(console::error_location::Group::printer));
    }
    return outcome.error;
}

TEST(PrinterDevice, OpensOnFirstUseAndReportsFailuresAsDeviceIoErrors) {
    TemporaryDirectory directory;
    const auto file = directory.path() / "echo.txt";
    {
        OutputHost host;
        host::PrinterDevice unused(file.string(), host.loop);  // constructing touches nothing
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(error_of_first_print(file.string()), 0) << "a file named as printer is made";
    EXPECT_EQ(contents(file), "x");

    EXPECT_EQ(error_of_first_print((directory.path() / "no-such-dir" / "p").string()), 57);
    EXPECT_EQ(error_of_first_print("/dev/full"), 57);  // not a parallel port: no status
}

// Under /dev a name that is not there is a printer that is not there (not plugged in, no
// driver): Device timeout, and never a file that would hide the device from then on. A
// link is not followed to make what it points to.
TEST(PrinterDevice, MakesNothingUnderDevAndCountsAMissingDeviceAsNotReady) {
    TemporaryDirectory directory;
    const std::string suffix = std::to_string(::getpid());
    const support::NeverMade missing("/dev/weichentest-lp-" + suffix);
    const support::NeverMade missing_in_folder("/dev/usb/weichentest-lp-" + suffix);
    const auto link_to_missing = directory.path() / "printer-link";
    std::filesystem::create_symlink(missing.path(), link_to_missing);
    const auto link_to_dev = directory.path() / "devices";
    std::filesystem::create_directory_symlink("/dev", link_to_dev);

    for (const std::filesystem::path& path :
         {missing.path(), missing_in_folder.path(), link_to_missing,
          link_to_dev / ("weichentest-lp-" + suffix)}) {
        EXPECT_EQ(error_of_first_print(path.string()), 24) << path;
    }
    EXPECT_FALSE(missing.exists());
    EXPECT_FALSE(missing_in_folder.exists());
}

// The pipe cases: a FIFO the printer echo goes into. A FIFO without a reader and a reader
// that stops reading are a printer that is not ready; a reader that left is a failed write.
TEST(PrinterDevice, AFifoWithoutAReaderOrWhoseReaderStopsIsNotReady) {
    {
        Fifo fifo;
        EXPECT_EQ(error_of_first_print(fifo.path()), 24) << "no reader";
    }
    {
        Fifo fifo;
        const host::UniqueFd reader = fifo.reader();
        fifo.fill();
        EXPECT_EQ(error_of_first_print(fifo.path()), 24) << "a reader that reads nothing";
    }
    {
        Fifo fifo;
        host::UniqueFd reader = fifo.reader();
        OutputHost host;
        host::PrinterDevice printer(fifo.path(), host.loop, short_patience);
        EXPECT_EQ(printer.print("ab"), 2U);
        EXPECT_EQ(read_available(reader.get()), "ab");
        reader.reset();
        try {
            printer.print("c");
            ADD_FAILURE() << "printed to a FIFO without its reader";
        } catch (const console::RunTimeError& error) {
            EXPECT_EQ(error.number(), 57) << "the reader left";
        }
    }
}

// While the printer is not ready the wait gives way to the break check whenever a signal
// comes (terminal input comes as SIGIO): print returns what was taken so far, and the
// caller, after its break check, sends the rest.
TEST(PrinterDevice, TheWaitForAPrinterThatIsNotReadyGivesWayToTheBreakCheck) {
    Fifo fifo;
    const host::UniqueFd reader = fifo.reader();
    fifo.fill();
    OutputHost host;
    console::Keyboard keyboard;
    host.signals.connect(&keyboard.request_word());
    host::PrinterDevice printer(fifo.path(), host.loop);
    ::raise(SIGINT);
    keyboard.take_request(host::request::attention);
    EXPECT_EQ(printer.print("line\r\n"), 0U) << "nothing taken, no error";
    EXPECT_TRUE(keyboard.take_request(host::request::attention))
        << "the break check is asked to collect";
    EXPECT_TRUE(host.signals.take(SIGINT));
    const std::string waiting = read_available(reader.get());
    EXPECT_EQ(printer.print("line\r\n"), 6U) << "the printer took it once it could";
    EXPECT_TRUE(read_available(reader.get()).ends_with("line\r\n"));
    host.signals.connect(nullptr);
}

}  // namespace
