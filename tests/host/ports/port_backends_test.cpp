/*
 * Checks how the raw ways to a PC's I/O ports, ioperm and /dev/port, are refused at start-up and
 * what advice each refusal carries, and how the port device and the simulation behave once opened.
 * Refusals that need an unprivileged user are provoked in a child process that gives up root and
 * hands the outcome back as text. Those that depend on the kernel's answer or the processor are
 * also fed to the message functions as plain arguments, so that they can be checked on other
 * machines. Cases that need a particular system skip elsewhere, and temporary files take the port
 * device's place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "child_process.h"
#include "host/ports/pio_ports.h"
#include "host/ports/port_access.h"
#include "host/ports/port_devport.h"
#include "host/ports/port_direct.h"
#include "host/process/startup_error.h"
#include "temp_file.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The start-up error of building a backend in a child, or what went wrong instead.
template <typename Backend, typename... Arguments>
std::string startup_error_as_nobody(const Arguments&... arguments) {
    // The change of user stays in the child, so the test process keeps its root rights for the
    // cases that follow. The returned string carries the outcome back: a granted access and a
    // failed change of user have texts of their own, which hold none of the parts the tests look
    // for, so either one fails the expectations and is printed with them.
    return in_child([&]() -> std::string {
        if (!become_nobody()) {
            return "cannot become nobody";
        }
        // Just a StartupError counts as the refusal to be examined; an exception of another type
        // is not turned into text here.
        try {
            Backend ports(arguments...);
            return "port access granted";
        } catch (const host::StartupError& error) {
            return error.what();
        }
    });
}

// Advice for a refusal that the raw I/O capability lifts by itself. It is no substring of the port
// device's advice, since "+ep" follows cap_sys_rawio directly here and a comma does there, so a
// search for one cannot be satisfied by the other.
const std::string permission_advice =
    "run as root or with `setcap cap_sys_rawio+ep`, or use --simulate";
// The port device is root's alone: the raw I/O capability does not open it for anyone else.
const std::string port_device_advice =
    "run as root or with `setcap cap_sys_rawio,cap_dac_override+ep`, or use --simulate";

// Changing to another user takes root, so without it these cases skip rather than fail. A skip in
// SetUp also keeps the test's body from running.
class UnprivilegedChild : public testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to drop to an unprivileged user";
        }
    }
};

TEST_F(UnprivilegedChild, DirectPortsWithoutPermissionGiveAStartupErrorThatSaysWhatToDo) {
    // Without ioperm the error would be the "no access" one with other ways to try, not the
    // refused permission this case is about.
    if (!host::direct_port_io_available()) {
        GTEST_SKIP() << "this system has no direct port access";
    }
    const std::string message = startup_error_as_nobody<host::DirectPortIo>();
    EXPECT_TRUE(contains(message, "no permission for the I/O ports 528-799")) << message;
    EXPECT_TRUE(contains(message, "ioperm")) << message;
    EXPECT_TRUE(contains(message, permission_advice)) << message;
}

TEST_F(UnprivilegedChild, PortDeviceWithoutPermissionGivesAStartupErrorThatSaysWhatToDo) {
    // A device only root may open stands in for /dev/port, which may be absent here.
    TempFile device(std::string(800, '\0'));
    // The test runs as root and owns the file, so mode 0600 makes the child's open fail on file
    // permissions. That is why the advice expected below adds cap_dac_override to cap_sys_rawio.
    ASSERT_EQ(::chmod(device.path().c_str(), 0600), 0);
    const std::string message = startup_error_as_nobody<host::DevPortIo>(device.path());
    EXPECT_TRUE(contains(message, "no permission for the I/O ports 528-799")) << message;
    EXPECT_TRUE(contains(message, "open " + device.path())) << message;
    EXPECT_TRUE(contains(message, port_device_advice)) << message;
}

TEST_F(UnprivilegedChild, TheRealPortDeviceRefusesAnUnprivilegedUserCleanly) {
    if (!host::processor_has_io_ports) {
        GTEST_SKIP() << "this processor has no I/O ports: nothing opens /dev/port";
    }
    // F_OK asks whether the node exists, not whether it may be opened; being refused is the point
    // of the case.
    if (::access(host::DevPortIo::default_path, F_OK) != 0) {
        GTEST_SKIP() << "no /dev/port here";
    }
    // With no argument the backend opens its default path, the real node. File permissions are
    // checked before the driver asks for the raw I/O capability, so the advice expected is the one
    // with both capabilities.
    const std::string message = startup_error_as_nobody<host::DevPortIo>();
    EXPECT_TRUE(contains(message, "open /dev/port")) << message;
    EXPECT_TRUE(contains(message, port_device_advice)) << message;
}

TEST(PortBackends, DirectPortsWhereTheSystemHasNoneSuggestTheOtherWays) {
    // The processor is asked before ioperm: where there are no I/O ports at all the refusal has a
    // different text, checked in the next test.
    if (!host::processor_has_io_ports) {
        GTEST_SKIP() << "this processor has no I/O ports: the raw ways are refused outright";
    }
    if (host::direct_port_io_available()) {
        GTEST_SKIP() << "this system has direct port access";
    }
    try {
        host::DirectPortIo ports;
        FAIL() << "direct port access granted where the system has none";
    } catch (const host::StartupError& error) {
        const std::string message = error.what();
        EXPECT_TRUE(contains(message, "ioperm")) << message;
        // /dev/port only where this system has it: else both ways are missing.
        EXPECT_TRUE(contains(message, ::access(host::DevPortIo::default_path, F_OK) == 0
                                          ? ": use --io=devport or --simulate"
                                          : ", and --io=devport cannot reach them here either"))
            << message;
    }
    // FAIL leaves the test at once, so this line is reached only after the refusal. The default is
    // devport even where the hint above has just said that /dev/port is missing too.
    EXPECT_EQ(host::default_port_backend(), cli::PortBackend::devport);
}

// A processor without I/O ports (ARM and the rest) never reaches for them: the raw ways are
// refused before anything is opened, and without --io there is no default.
TEST(PortBackends, WhereTheProcessorHasNoIoPortsTheRawWaysAreRefusedAndTheOthersNamed) {
    // The common tail of the refusals on such a processor. It names neither raw way, as both need
    // the ports that are not there.
    const std::string ways =
        "use --io=gpio for the card bus on GPIO lines, --io=comedi for an 8255 board that has a "
        "comedi driver, or --simulate";
    // The option and the processor's name are arguments, so these texts are checked on x86 as
    // well. An empty option stands for a run without --io and changes the front of the sentence,
    // not the tail.
    EXPECT_EQ(
        host::no_io_ports_failure("--io=devport", "aarch64"),
        "--io=devport needs a PC's I/O ports, which this aarch64 processor does not have: " + ways);
    EXPECT_EQ(host::no_io_ports_failure("", "armv7l"),
              "this armv7l processor has no I/O ports for a PIO card, so there is no default "
              "way: " +
                  ways);
    if (host::processor_has_io_ports) {
        GTEST_SKIP() << "this processor has I/O ports (x86): the raw ways are its own";
    }
    const struct {
        cli::PortBackend backend;
        std::string option;
    } raw_ways[] = {{cli::PortBackend::direct, "--io=direct"},
                    {cli::PortBackend::devport, "--io=devport"}};
    for (const auto& way : raw_ways) {
        try {
            host::open_port_access(way.backend);
            ADD_FAILURE() << way.option << " opened";
        } catch (const host::StartupError& error) {
            const std::string message = error.what();
            // Start and end are compared separately because the processor's name between them is
            // that of the machine running the test.
            EXPECT_TRUE(message.starts_with(way.option + " needs a PC's I/O ports, which this "))
                << message;
            EXPECT_TRUE(message.ends_with(" processor does not have: " + ways)) << message;
        }
    }
    try {
        // The result is dropped on purpose: the exception is what counts, and returning normally
        // leads to the failure on the next line.
        host::default_port_backend();
        ADD_FAILURE() << "a default way where there is none";
    } catch (const host::StartupError& error) {
        EXPECT_TRUE(std::string(error.what()).ends_with(" so there is no default way: " + ways))
            << error.what();
    }
}

TEST(PortBackends, AMissingPortDeviceSuggestsTheOtherWays) {
    // Nothing creates this path, so the open fails with ENOENT. That is reported as "no access",
    // with other ways to try, and not as a permission that root could supply.
    const std::string path = testing::TempDir() + "no-such-port-device";
    try {
        host::DevPortIo ports(path);
        FAIL() << "opened " << path;
    } catch (const host::StartupError& error) {
        const std::string message = error.what();
        EXPECT_TRUE(contains(message, "no access to the I/O ports 528-799")) << message;
        EXPECT_TRUE(contains(message, "open " + path)) << message;
        // The other raw way only where this system has it.
        EXPECT_TRUE(contains(message, host::direct_port_io_available()
                                          ? ": use --io=direct or --simulate"
                                          : ", and --io=direct cannot reach them here either"))
            << message;
    }
}

TEST(PortBackends, APortDeviceRefusalSaysWhatWouldOpenTheDevice) {
    // The error number alone picks the advice, as path and context are the same for each row:
    // EACCES asks for both capabilities, EPERM for the raw I/O one, and ENOENT turns to the other
    // ways because no privilege makes a missing node appear.
    const struct {
        int error_number;
        std::string message;
    } cases[] = {
        // Refused by the node's file permissions, which come first.
        {EACCES, "no permission for the I/O ports 528-799 (open /dev/port: Permission denied): " +
                     port_device_advice},
        // Refused by the kernel, which wants the raw I/O capability of whoever opens it.
        {EPERM,
         "no permission for the I/O ports 528-799 (open /dev/port: Operation not "
         "permitted): " +
             permission_advice},
        {ENOENT,
         "no access to the I/O ports 528-799 (open /dev/port: No such file or "
         "directory): use --io=direct or --simulate"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::port_device_failure(
                      "/dev/port", c.error_number,
                      {.other_way = "--io=direct", .other_way_here = true, .lockdown = {}}),
                  c.message)
            << c.error_number;
    }
}

// A locked-down kernel refuses the ports to root too, so no privilege is advised; where the
// other raw way is missing as well, the hint points past both.
TEST(PortBackends, ARefusalNamesALockedDownKernelAndNeverPointsBackAndForth) {
    // Unlike the other hints, this one offers neither a raw way nor --simulate.
    const std::string locked_down_advice =
        ": use --io=comedi with a comedi driver for the board, --io=gpio, or boot without "
        "Secure Boot";
    // Lockdown changes the message for EPERM and EACCES but not for ENOSYS: the row with no ioperm
    // and no /dev/port has "integrity" set and still gets the plain "no access" text. Under
    // lockdown the other raw way goes unmentioned even where it exists, since the kernel refuses
    // that one too.
    const struct {
        const char* what;
        std::string call;
        int error_number;
        const char* other_way;
        bool other_way_here;
        const char* lockdown;  // none: nullptr
        std::string message;
    } cases[] = {
        {"ioperm under lockdown", "ioperm", EPERM, "--io=devport", true, "integrity",
         "the kernel is locked down (integrity), which refuses the I/O ports 528-799 to every "
         "user, root too (ioperm: Operation not permitted)" +
             locked_down_advice},
        {"/dev/port under lockdown", "open /dev/port", EPERM, "--io=direct", true,
         "confidentiality",
         "the kernel is locked down (confidentiality), which refuses the I/O ports 528-799 to "
         "every user, root too (open /dev/port: Operation not permitted)" +
             locked_down_advice},
        {"/dev/port's permissions under lockdown", "open /dev/port", EACCES, "--io=direct", true,
         "integrity",
         "the kernel is locked down (integrity), which refuses the I/O ports 528-799 to every "
         "user, root too (open /dev/port: Permission denied)" +
             locked_down_advice},
        {"ioperm refused, no lockdown", "ioperm", EPERM, "--io=devport", true, nullptr,
         "no permission for the I/O ports 528-799 (ioperm: Operation not permitted): " +
             permission_advice},
        {"no ioperm, /dev/port there", "ioperm", ENOSYS, "--io=devport", true, nullptr,
         "no access to the I/O ports 528-799 (ioperm: Function not implemented): use "
         "--io=devport or --simulate"},
        {"no ioperm and no /dev/port", "ioperm", ENOSYS, "--io=devport", false, "integrity",
         "no access to the I/O ports 528-799 (ioperm: Function not implemented), and "
         "--io=devport cannot reach them here either: use --io=comedi with a comedi driver "
         "for the board, --io=gpio, or --simulate"},
        {"no /dev/port and no ioperm", "open /dev/port", ENOENT, "--io=direct", false, nullptr,
         "no access to the I/O ports 528-799 (open /dev/port: No such file or directory), and "
         "--io=direct cannot reach them here either: use --io=comedi with a comedi driver for "
         "the board, --io=gpio, or --simulate"},
    };
    for (const auto& c : cases) {
        host::PortRefusalContext context{
            .other_way = c.other_way, .other_way_here = c.other_way_here, .lockdown = std::nullopt};
        // A string must not be built from a null pointer, so a row without lockdown keeps the
        // nullopt set above.
        if (c.lockdown != nullptr) {
            context.lockdown = c.lockdown;
        }
        // The capability passed here shows up in one row's message, ioperm refused with EPERM and
        // no lockdown; the other rows advise no privilege.
        EXPECT_EQ(host::port_access_failure(c.call, c.error_number, "cap_sys_rawio", context),
                  c.message)
            << c.what;
    }
}

TEST(PortBackends, PortDeviceReadsAndWritesOneByteAtThePortsOffset) {
    // A port's number is its offset in the device, so 800 bytes reach just to port 799, the last
    // one of the window.
    std::string image(800, '\0');
    image[530] = '\x1c';
    TempFile device(image);
    host::DevPortIo ports(device.path());
    ports.out(531, 136);
    ports.out(799, 0xFF);
    ports.out(528, 0x5A);
    EXPECT_EQ(ports.in(530), 0x1c);
    EXPECT_EQ(ports.in(528), 0x5A);

    // The whole image is compared, so a write that touched a neighbouring byte would show: 136
    // lands as 0x88 at offset 531, while 530, which was only read, keeps 0x1c. The file is read
    // while the backend is still open, so the bytes must have been written by then and not wait
    // for a close.
    std::string expected = image;
    expected[531] = '\x88';
    expected[799] = '\xff';
    expected[528] = '\x5a';
    EXPECT_EQ(device.contents(), expected);
}

TEST(PortBackends, PortDeviceRefusesPortsOutsideThePioWindow) {
    // The file is longer than the window, so offsets 527 and 800, the nearest ones outside it,
    // exist: a refusal there comes from the range check and not from the end of the file.
    TempFile device(std::string(1024, '\0'));
    host::DevPortIo ports(device.path());
    for (const std::uint16_t port : {0, 527, 800, 65535}) {
        EXPECT_THROW(ports.out(port, 1), std::out_of_range) << port;
        EXPECT_THROW(ports.in(port), std::out_of_range) << port;
    }
    // The refused writes carried a 1, which would show among the zeros had one reached the file.
    EXPECT_EQ(device.contents(), std::string(1024, '\0'));
}

TEST(PortBackends, NamesOfTheIoOption) {
    EXPECT_EQ(cli::port_backend_named("direct"), cli::PortBackend::direct);
    EXPECT_EQ(cli::port_backend_named("devport"), cli::PortBackend::devport);
    EXPECT_EQ(cli::port_backend_named("sim"), cli::PortBackend::sim);
    EXPECT_EQ(cli::port_backend_named("gpio"), cli::PortBackend::gpio);
    // Names match exactly: no other case, no shortened form, and not the word of the separate
    // --simulate option.
    for (const char* name : {"", "Direct", "simulate", "dev", "GPIO"}) {
        EXPECT_FALSE(cli::port_backend_named(name).has_value()) << name;
    }
}

TEST(PortBackends, TheSimulationIsOpenedWithItsSettingsAndTheirRangesChecked) {
    // Base 796 is the highest that fits, its control register being port 799. The mode set 136
    // (0x88) makes port C's upper half an input; then 128 goes out as the address on port B, 1 as
    // the data on port A and 12 on the control lines. The card's acknowledge comes back as bit 4
    // of port C, which is the 16 tested for.
    auto ports = host::open_port_access(cli::PortBackend::sim, {.pio_base = 796});
    ports->out(799, 136);
    ports->out(797, 128);
    ports->out(796, 1);
    ports->out(798, 12);
    EXPECT_EQ(ports->in(798) & 16, 16);
    // 300 is a multiple of 4, so it is the upper limit of 252 that refuses it; 130 below is within
    // the range and fails on the step alone, as 130 = 4 * 32 + 2.
    EXPECT_THROW(host::open_port_access(cli::PortBackend::sim, {.card_address = 300}),
                 host::StartupError);
    try {
        host::open_port_access(cli::PortBackend::sim, {.card_address = 130});
        ADD_FAILURE() << "a turnout card at 130 was simulated";
    } catch (const host::StartupError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "--sim-card-address needs a whole number from 0 to 252 in steps of 4, not '130'");
    }
}

// The GPIO chip follows its file's permissions: it is opened with the operator's rights,
// and the base is checked before the chip is touched.
TEST(PortBackends, TheGpioWayNeedsNoPrivilegeAndChecksItsBaseFirst) {
    EXPECT_FALSE(host::port_access_needs_privileges(cli::PortBackend::gpio));
    // Base 797 would put the control register at port 800, one past the window. The chip does not
    // exist either, so getting the message about the base shows that it is checked first.
    try {
        host::open_port_access(cli::PortBackend::gpio, {}, {},
                               {.chip = "/nonexistent", .lines = {}, .pio_base = 797});
        ADD_FAILURE() << "opened";
    } catch (const host::StartupError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "--gpio-pio-base needs a whole number from 528 to 796, not '797'");
    }
    // With a valid base the opening gets as far as the chip. A bare name is looked for under /dev,
    // as the path in the message shows.
    try {
        host::open_port_access(cli::PortBackend::gpio, {}, {},
                               {.chip = "gpiochip-none", .lines = {}, .pio_base = 528});
        ADD_FAILURE() << "opened";
    } catch (const host::StartupError& error) {
        EXPECT_NE(std::string(error.what()).find("no GPIO chip /dev/gpiochip-none"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
