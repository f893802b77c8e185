// The comedi device through the real comedilib: opening what is not an 8255 board fails at
// start-up with one line that names the device and says what to do.

#include "host/ports/comedi_device.h"

#include <comedi_errno.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "host/ports/port_access.h"
#include "host/process/startup_error.h"
#include "support/emulated_command.h"
#include "temp_file.h"

namespace {

// Opens devices through ComediDevice, open_port_access and the program itself, and compares the
// text of the start-up error that results. startup_error_of turns the exception into a string,
// which also lets a forked child hand its result back to the test. Tests of access rights change
// user ids in such a child, so the test process keeps root for its later steps. Where root, the
// program or a real kernel is needed and absent, the test skips instead of failing.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A successful open returns "opened", which contains none of the expected fragments, so an
// unwanted success fails the caller's comparison.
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
        // Set for paths that can be opened as files, where the refusal hangs on how the kernel
        // answers an ioctl the file does not know. Those rows are left out under the emulator.
        bool answers_an_unknown_ioctl = false;
    };
    const Case cases[] = {
        {testing::TempDir() + "no-such-comedi-device",
         "no comedi device " + testing::TempDir() +
             "no-such-comedi-device (comedi_open: No such "
             "file or directory)"},
        {regular_file.path(), regular_file.path() + " is not a comedi device", true},
        {"/dev/null", "/dev/null is not a comedi device", true},
        {"/", "cannot open the comedi device / (comedi_open: Is a directory)"},
    };
    // The skip is only noted in the loop and declared after it: GTEST_SKIP leaves the test at
    // once, and the rows that do not depend on the ioctl would be lost.
    bool skipped = false;
    for (const Case& c : cases) {
        if (c.answers_an_unknown_ioctl && test_support::under_emulator()) {
            skipped = true;
            continue;
        }
        const std::string message = startup_error_of(c.path);
        EXPECT_TRUE(contains(message, c.message_part)) << message;
        EXPECT_TRUE(contains(message, "--comedi-device")) << message;
    }
    if (skipped) {
        GTEST_SKIP() << "the files that are no device: " << test_support::unknown_ioctl_skip;
    }
}

TEST(ComediDevice, ADeviceTheUserMayNotOpenNamesItsGroup) {
    // Root is needed twice: to give the file to another group, and to become nobody afterwards.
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
        // A group this machine does not have drops its row without failing the test.
        if (owner == nullptr) {
            continue;
        }
        TempFile device;
        ASSERT_EQ(::chown(device.path().c_str(), 0, owner->gr_gid), 0);
        // With owner root and mode 0660, a user who is neither root nor in the group gets the last
        // digit, 0, and the open fails with EACCES.
        ASSERT_EQ(::chmod(device.path().c_str(), 0660), 0);
        // Becoming nobody cannot be undone, so it happens in a child; the parent stays root for
        // the next row's chown.
        const std::string message = in_child([&] {
            return become_nobody() ? startup_error_of(device.path()) : "cannot become nobody";
        });
        EXPECT_TRUE(contains(message, "no permission for the comedi device " + device.path() +
                                          " (comedi_open: Permission denied)"))
            << message;
        EXPECT_TRUE(contains(message, c.advice)) << message;
    }
}

// The program run as a set-user-ID root program that the user nobody started would run:
// real ids nobody, effective and saved ids root. "exit N: " and its standard error.
std::string run_setuid_root_as_nobody(const std::vector<std::string>& arguments) {
    return in_child([&]() -> std::string {
        // The supplementary groups go first, so that none inherited from the test's root session
        // gives access to the file. In both calls the arguments are the real, effective and saved
        // id, in that order.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, 0, 0) != 0 ||
            ::setresuid(nobody, 0, 0) != 0) {
            return "cannot take the ids";
        }
        int output[2];
        if (::pipe(output) != 0) {
            return "no pipe";
        }
        // A second fork, because execv replaces the process that calls it and someone has to stay
        // to read the output. If execv fails, the child ends with status 127.
        const pid_t program = ::fork();
        if (program == 0) {
            ::dup2(output[1], 1);
            ::dup2(output[1], 2);
            ::close(output[0]);
            ::close(output[1]);
            std::vector<std::string> command = test_support::emulated_command(arguments);
            std::vector<char*> argv;
            // argv points into the strings of command, so command must neither change nor go out
            // of scope before execv. The cast is there because execv takes pointers to non-const
            // char.
            for (std::string& argument : command) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(output[1]);
        std::string text;
        char buffer[256];
        // The output is read to its end before waitpid: a program that filled the pipe would
        // block, and waiting for it first would hang both. The end comes only because this process
        // has closed its own write end.
        for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(output[0]);
        int status = 0;
        ::waitpid(program, &status, 0);
        // A program ended by a signal has no exit status and is reported as -1.
        return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ": " + text;
    });
}

// The device path is the operator's: it is opened with the operator's rights, never with
// those the program was installed with, which the comedi way does not need.
TEST(ComediDevice, ANamedDeviceIsOpenedWithTheOperatorsRightsOnly) {
    const char* binary = std::getenv("WEICHENTEST_BINARY");
    if (::geteuid() != 0 || binary == nullptr || *binary == 0) {
        GTEST_SKIP() << "needs root and the program (WEICHENTEST_BINARY)";
    }
    if (test_support::under_emulator()) {
        // As nobody it may not see the build tree at all (under /root, say).
        GTEST_SKIP() << "qemu-user looks for the ARM root with the real user's rights, here "
                        "nobody's; this runs on the real kernel in make vm-test";
    }
    TempFile root_only;
    // Root owns the file and nobody else may read it. Opening it with the effective id would
    // succeed, so the expected "no permission" shows that the real id was used.
    ASSERT_EQ(::chmod(root_only.path().c_str(), 0600), 0);
    const std::string result =
        run_setuid_root_as_nobody({binary, "--io=comedi", "--comedi-device=" + root_only.path()});
    EXPECT_TRUE(result.starts_with("exit 2: weichentest: no permission for the comedi device " +
                                   root_only.path()))
        << result;
}

// In the first call the base 528 is valid and the missing device causes the error. In the second,
// 800 lies above the highest base, 796, and the message has to be about the base although
// /dev/null is no comedi device either.
TEST(ComediDevice, TheBackendOpensTheDeviceAndChecksTheBaseAtStartUp) {
    EXPECT_THROW(host::open_port_access(cli::PortBackend::comedi, {},
                                        {.device = testing::TempDir() + "no-such-comedi-device",
                                         .subdevice = std::nullopt,
                                         .pio_base = 528}),
                 host::StartupError);
    try {
        host::open_port_access(cli::PortBackend::comedi, {},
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
    EXPECT_EQ(std::error_code(EIO, comedi).message(), std::strerror(EIO));
    EXPECT_EQ(std::error_code(EBUSY, comedi).message(), std::strerror(EBUSY));
    // Numbers from comedilib's own range have texts that strerror does not know. Comparing with
    // the text of EUNKNOWN makes sure that this one is not merely the general answer for an
    // unknown error.
    const std::string invalid_channel = std::error_code(EINVAL_CHAN, comedi).message();
    EXPECT_FALSE(invalid_channel.empty());
    EXPECT_NE(invalid_channel, std::error_code(EUNKNOWN, comedi).message());
}

}  // namespace
