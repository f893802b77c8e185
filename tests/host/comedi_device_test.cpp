// The comedi device through the real comedilib: opening what is not an 8255 board fails at
// start-up with one line that names the device and says what to do.

#include "host/comedi_device.h"

#include <comedi_errno.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "child_process.h"
#include "host/port_access.h"
#include "host/startup_error.h"
#include "temp_file.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Turns the outcome of opening into text. "opened" contains none of the parts the tests look for,
// so a device that opens unexpectedly fails their checks and shows up in the output. An exception
// of another type passes through.
std::string startup_error_of(const std::string& path) {
    try {
        host::ComediDevice device(path, std::nullopt);
        return "opened";
    } catch (const host::StartupError& error) {
        return error.what();
    }
}

TEST(ComediDevice, WhatIsNotAComediDeviceIsRefusedWithWhatToDo) {
    TempFile regular_file("not a device");
    struct Case {
        std::string path;
        std::string message_part;
    };
    // Each path fails at a different point: nothing there, a plain file, a character device of
    // another driver, and a folder, where the open itself fails with "Is a directory".
    const Case cases[] = {
        {testing::TempDir() + "no-such-comedi-device",
         "no comedi device " + testing::TempDir() +
             "no-such-comedi-device (comedi_open: No such "
             "file or directory)"},
        {regular_file.path(), regular_file.path() + " is not a comedi device"},
        {"/dev/null", "/dev/null is not a comedi device"},
        {"/", "cannot open the comedi device / (comedi_open: Is a directory)"},
    };
    for (const Case& c : cases) {
        const std::string message = startup_error_of(c.path);
        EXPECT_TRUE(contains(message, c.message_part)) << message;
        // Whatever the cause, the message must also name the option that selects the device.
        EXPECT_TRUE(contains(message, "--comedi-device")) << message;
    }
}

TEST(ComediDevice, ADeviceTheUserMayNotOpenNamesItsGroup) {
    // Giving the file to another group and dropping to nobody both need root, so an ordinary run
    // skips the test.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to drop to an unprivileged user";
    }
    struct Case {
        const char* group;
        std::string advice;
    };
    const Case cases[] = {
        // Root's group, which the operator should not join: give the device a group.
        {"root", "give the comedi devices a group with a udev rule"},
        // Debian's group for the comedi devices, which libcomedi0 makes.
        {"iocard", "add the user to its group iocard"},
    };
    for (const Case& c : cases) {
        const group* owner = ::getgrnam(c.group);
        // A group this machine does not have, such as iocard without its package, gives null; its
        // case is left out and the others still run.
        if (owner == nullptr) {
            continue;
        }
        TempFile device;
        ASSERT_EQ(::chown(device.path().c_str(), 0, owner->gr_gid), 0);
        // With mode 0660, owner root and no supplementary groups left, nobody falls under
        // "others", which have no rights, so the open is refused.
        ASSERT_EQ(::chmod(device.path().c_str(), 0660), 0);
        // The drop from root cannot be undone, so it happens in a forked child; the parent stays
        // root for the next case's chown.
        const std::string message = in_child([&] {
            return become_nobody() ? startup_error_of(device.path()) : "cannot become nobody";
        });
        EXPECT_TRUE(contains(message, "no permission for the comedi device " + device.path() +
                                          " (comedi_open: Permission denied)"))
            << message;
        EXPECT_TRUE(contains(message, c.advice)) << message;
    }
}

TEST(ComediDevice, TheBackendOpensTheDeviceAndChecksTheBaseAtStartUp) {
    EXPECT_THROW(host::open_port_access(host::PortBackend::comedi, {},
                                        {.device = testing::TempDir() + "no-such-comedi-device",
                                         .subdevice = std::nullopt,
                                         .pio_base = 528}),
                 host::StartupError);
    try {
        // /dev/null would be refused as a device too, so getting the message about the base shows
        // that the base is checked first. 800 is above the highest base, 796, whose four ports end
        // at 799.
        host::open_port_access(host::PortBackend::comedi, {},
                               {.device = "/dev/null", .subdevice = std::nullopt, .pio_base = 800});
        ADD_FAILURE() << "a base beyond the PIO window was taken";
    } catch (const host::StartupError& error) {
        EXPECT_TRUE(
            contains(error.what(), "--comedi-pio-base needs a whole number from 528 to 796"))
            << error.what();
    }
}

TEST(ComediDevice, FailingCallsCarryComedilibsOwnTexts) {
    const std::error_category& comedi = host::comedi_category();
    EXPECT_STREQ(comedi.name(), "comedi");
    // System error numbers keep the system's text, while comedilib's own numbers, such as
    // EINVAL_CHAN, need a text that differs from the one for an unknown error.
    EXPECT_EQ(std::error_code(EIO, comedi).message(), std::strerror(EIO));
    EXPECT_EQ(std::error_code(EBUSY, comedi).message(), std::strerror(EBUSY));
    const std::string invalid_channel = std::error_code(EINVAL_CHAN, comedi).message();
    EXPECT_FALSE(invalid_channel.empty());
    EXPECT_NE(invalid_channel, std::error_code(EUNKNOWN, comedi).message());
}

}  // namespace
