/*
 * Checks which error number a failed printer write turns into and which bytes reach the target.
 * The status-line mapping is tested as a plain function over a table, so no parallel port is
 * needed. The other tests drive a real device object against files in a temporary directory, and
 * against /dev/full for a write that fails.
 */
#include "host/printer_device.h"

#include <linux/lp.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/error_location.h"

namespace {

using console::ErrorNumber;

// The status of a ready printer: selected, no error, not busy, paper in.
constexpr int ready = LP_PSELECD | LP_PERRORP | LP_PBUSY;

struct StatusCase {
    std::string name;
    int status;
    ErrorNumber expected;
};

TEST(PrinterDevice, SortsAFailureByTheStatusLines) {
    // Paper trouble is a set bit, while the select, busy and error lines signal trouble when
    // cleared. The second row sets the paper bit alone, so the other three lines complain as well
    // and paper must still win.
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

class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string.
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
    {
        host::PrinterDevice printer(target.string());
        printer.print("A");
        printer.print("\r\n");
        // The explicit length keeps the NUL, where a view built from the bare literal would end.
        // The expected 9 bytes are 5 for "keptA", 2 for the line end and these 2.
        printer.print(std::string_view("\0\xFF", 2));
    }
    EXPECT_EQ(contents(target), std::string("keptA\r\n\0\xFF", 9)) << "appended";
}

// Returns 0 when the print succeeds; an exception of another type escapes and fails the calling
// test.
int error_of_first_print(const std::string& path) {
    host::PrinterDevice printer(path);
    try {
        printer.print("x");
    } catch (const console::RunTimeError& error) {
        EXPECT_EQ(error.where().segment,
                  static_cast<std::uint16_t>(console::error_location::Group::printer));
        return error.number();
    }
    return 0;
}

TEST(PrinterDevice, OpensOnFirstUseAndReportsFailuresAsDeviceIoErrors) {
    TemporaryDirectory directory;
    const auto file = directory.path() / "echo.txt";
    host::PrinterDevice unused(file.string());  // constructing touches nothing
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(error_of_first_print(file.string()), 0) << "a file named as printer is made";
    EXPECT_EQ(contents(file), "x");

    // Here the parent directory is missing, whereas /dev/full opens and then refuses the write.
    EXPECT_EQ(error_of_first_print((directory.path() / "no-such-dir" / "p").string()), 57);
    EXPECT_EQ(error_of_first_print("/dev/full"), 57);  // not a parallel port: no status
}

}  // namespace
