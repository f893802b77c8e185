// Taking the card bus's lines on a GPIO chip: each item of --gpio-lines resolved to one
// free line of the chip, or one start-up line that names the chip, the line, its signal
// and what to do.

#include "host/ports/gpio_chip_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/ports/gpio_character_device.h"
#include "host/process/startup_error.h"
#include "support/emulated_command.h"
#include "support/gpio_card_bus_model.h"
#include "support/plain_text.h"

namespace {

using support::GpioCardBusModel;

// Resolves lists of line numbers and names against GpioCardBusModel, a chip held in memory, and
// compares the start-up error in full in most cases. A line's position in the list is its signal:
// 0-7 are data, 8-15 address, 16-19 control and 20 acknowledge. The tests start from this valid
// list and usually spoil one item, so the refusal can have one cause. refusal() turns the outcome
// into text. The GpioCharacterDevice tests use the file system instead, with a temporary directory
// in place of /dev and files that are no chip.
std::vector<std::string> pi_lines() {
    return GpioCardBusModel::pi_wiring_lines();
}

// A list that is accepted gives "(taken)", which equals no expected message, so a missing refusal
// shows up as a plain text difference.
std::string refusal(GpioCardBusModel& chip, const std::vector<std::string>& lines) {
    try {
        (void)host::request_card_bus_lines(chip, "/dev/gpiochip0", lines);
    } catch (const host::StartupError& error) {
        return error.what();
    }
    return "(taken)";
}

TEST(GpioChipCheck, NumbersAndNamesAreTakenInTheOrderOfTheSignals) {
    GpioCardBusModel chip;
    // The three items are respelled but still mean the lines of the model's wiring, so the request
    // has to equal pi_wiring unchanged.
    std::vector<std::string> lines = pi_lines();
    lines[0] = "GPIO4";  // data 0 by name
    lines[20] = "GPIO26";
    lines[9] = "0013";  // leading zeros are the same number
    // The result is kept in a variable so that the lines are still held when in_use is read below.
    const auto request = host::request_card_bus_lines(chip, "/dev/gpiochip0", lines);
    EXPECT_EQ(chip.requested(), GpioCardBusModel::pi_wiring);
    EXPECT_EQ(chip.consumer(), "weichentest");
    EXPECT_TRUE(chip.line_info(26).in_use);
    EXPECT_FALSE(chip.line_info(27).in_use);
}

TEST(GpioChipCheck, WrongLineListsAreRefusedNamingTheChipTheLineAndTheSignal) {
    // The messages name the chip by its path and, in brackets, by the label the model reports.
    const std::string chip_text = "the GPIO chip /dev/gpiochip0 (card bus model)";
    struct Case {
        const char* what;
        // Index into the list, from which the message derives the signal's name: 10 is address 2
        // (10 - 8), and 17 is control 1 (17 - 16).
        int signal;  // the item changed
        std::string item;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"a line beyond the chip", 3, "28",
         chip_text +
             " has no line 28 (its lines are 0-27), given in --gpio-lines for data 3: give a "
             "line's number or its name (`gpioinfo gpiochip0` lists them)"},
        {"a number too long for any chip", 20, "99999999999999999999",
         chip_text +
             " has no line 99999999999999999999 (its lines are 0-27), given in --gpio-lines for "
             "acknowledge: give a line's number or its name (`gpioinfo gpiochip0` lists them)"},
        {"a name the chip does not have", 10, "GPIO_17",
         chip_text +
             " has no line named 'GPIO_17', given in --gpio-lines for address 2: give a line's "
             "number or its name (`gpioinfo gpiochip0` lists them)"},
        {"names are case-sensitive", 16, "gpio22",
         chip_text +
             " has no line named 'gpio22', given in --gpio-lines for control 0: give a line's "
             "number or its name (`gpioinfo gpiochip0` lists them)"},
        {"a name two lines carry", 17, "LED",
         "the line name 'LED' is not unique on " + chip_text +
             ": lines 2 and 3 carry it, given in --gpio-lines for control 1: give the line's "
             "number instead"},
        {"one line for two signals, by number", 19, "8",
         "line 8 (GPIO8) of " + chip_text +
             " is given in --gpio-lines for both data 4 and control 3: each signal needs a line "
             "of its own"},
        {"one line for two signals, by name", 15, "GPIO12",
         "line 12 (GPIO12) of " + chip_text +
             " is given in --gpio-lines for both address 0 and address 7: each signal needs a "
             "line of its own"},
        {"a line another program holds", 20, "27",
         "line 27 (GPIO27) of " + chip_text +
             ", for acknowledge, is in use by 'gpioset': end the program that holds it or free "
             "it from its driver, or wire acknowledge to a free line"},
        {"a line a driver holds without a name", 0, "0",
         "line 0 (GPIO0) of " + chip_text +
             ", for data 0, is in use: end the program that holds it or free it from its "
             "driver, or wire data 0 to a free line"},
    };
    for (const Case& c : cases) {
        // A new chip for each row, since names, holds and requests stay on the model.
        GpioCardBusModel chip;
        chip.name_line(2, "LED");
        chip.name_line(3, "LED");
        chip.hold_line(27, "gpioset");
        // An empty holder still counts as in use; the message then leaves out the "by" part
        // instead of quoting an empty name.
        chip.hold_line(0, "");
        std::vector<std::string> lines = pi_lines();
        lines[static_cast<std::size_t>(c.signal)] = c.item;
        EXPECT_EQ(refusal(chip, lines), c.refusal) << c.what;
        EXPECT_TRUE(chip.requested().empty()) << c.what;
        EXPECT_FALSE(chip.line_info(4).in_use) << c.what << ": a line was taken";
    }
}

// A chip that cannot bias its lines still gives them, and the operator hears why a missing
// card may then read as noise; one that can gives no such word.
TEST(GpioChipCheck, AChipThatRefusesThePullDownsGivesTheLinesWithoutAndSaysSo) {
    // The model answers a request for pull-downs with "Operation not supported", as a chip without
    // bias support does.
    GpioCardBusModel plain({.refuses_bias = true});
    const host::CardBusLines unbiased =
        host::request_card_bus_lines(plain, "/dev/gpiochip0", pi_lines());
    // An assertion that ends the test, because without the lines the checks below mean nothing.
    ASSERT_NE(unbiased.lines, nullptr);
    EXPECT_EQ(plain.requested(), GpioCardBusModel::pi_wiring);
    EXPECT_FALSE(plain.is_pulled_down(26));
    // The refusal is returned next to the lines and not thrown, so the caller decides how to tell
    // the operator and start-up can go on.
    EXPECT_EQ(unbiased.bias_refusal,
              "the GPIO chip /dev/gpiochip0 (card bus model) refused to pull the acknowledge "
              "and the data lines down (line request: Operation not supported): a missing or "
              "unpowered card may read as noise; give the acknowledge a pull-down resistor on "
              "the bus side");

    GpioCardBusModel biasing;
    const host::CardBusLines biased =
        host::request_card_bus_lines(biasing, "/dev/gpiochip0", pi_lines());
    EXPECT_TRUE(biasing.is_pulled_down(26));
    // Empty, not an empty string, when the pull-downs were granted.
    EXPECT_EQ(biased.bias_refusal, std::nullopt);
}

TEST(GpioChipCheck, ALineWithoutANameIsNamedByItsNumberOnly) {
    GpioCardBusModel chip;
    chip.name_line(9, "");
    chip.hold_line(9, "spi");
    EXPECT_EQ(refusal(chip, pi_lines()),
              "line 9 of the GPIO chip /dev/gpiochip0 (card bus model), for data 5, is in use by "
              "'spi': end the program that holds it or free it from its driver, or wire data 5 "
              "to a free line");
}

TEST(GpioChipCheck, AListThatIsNotOf21LinesIsRefused) {
    // 20 and 22 lie on either side of the right count, and 1 is the one count that takes the
    // singular "line".
    for (const std::size_t count : {0, 1, 20, 22}) {
        GpioCardBusModel chip;
        // Each item is the same line, so from two items on the list is also wrong for its
        // duplicates. The expected message is about the count, which therefore has to be checked
        // before the items.
        std::vector<std::string> lines(count, "1");
        EXPECT_EQ(refusal(chip, lines),
                  "--gpio-lines names " + std::to_string(count) +
                      (count == 1 ? " line" : " lines") +
                      " of the GPIO chip /dev/gpiochip0, not the card bus's 21: data 0-7, "
                      "address 0-7, control 0-3, acknowledge");
    }
}

TEST(GpioChipCheck, AChipThatFailsWhileItsLinesAreReadIsAStartupError) {
    GpioCardBusModel chip;
    // From here on the model fails as an unplugged chip would. The error of the chip has to come
    // out as a StartupError with its cause in brackets, not as an exception of another type.
    chip.remove();
    EXPECT_EQ(refusal(chip, pi_lines()),
              "cannot read the lines of the GPIO chip /dev/gpiochip0 (No such device): name a "
              "/dev/gpiochipN with --gpio-chip");
}

// A slash decides it: a bare name is put under /dev, while a name with a slash, even a relative
// one such as ./chip, stays as given.
TEST(GpioChipCheck, AChipNameIsADeviceInDevAndAPathIsTakenAsItIs) {
    EXPECT_EQ(host::gpio_chip_path("gpiochip0"), "/dev/gpiochip0");
    EXPECT_EQ(host::gpio_chip_path("gpiochip12"), "/dev/gpiochip12");
    EXPECT_EQ(host::gpio_chip_path("/dev/gpiochip4"), "/dev/gpiochip4");
    EXPECT_EQ(host::gpio_chip_path("./chip"), "./chip");
}

TEST(GpioChipCheck, AChipThatCannotBeOpenedSaysWhatToDo) {
    struct Case {
        int error;
        // The group of the device file. Just a group other than root's is offered for joining;
        // root and an unknown group both lead to the udev rule.
        std::optional<std::string> group;
        std::string line;
    };
    // The messages are compared whole, so the commands and the udev rule the operator copies are
    // covered to the last quote. EIO stands for the errors without advice of their own.
    const Case cases[] = {
        {EACCES, "gpio",
         "no permission for the GPIO chip /dev/gpiochip0 (open: Permission denied): add the user "
         "to its group gpio (`sudo usermod -aG gpio $USER`, then log in again)"},
        {EACCES, "root",
         "no permission for the GPIO chip /dev/gpiochip0 (open: Permission denied): give the GPIO "
         "chips a group with a udev rule (SUBSYSTEM==\"gpio\", KERNEL==\"gpiochip[0-9]*\", "
         "MODE=\"0660\", GROUP=\"gpio\") and add the user to that group"},
        {EPERM, std::nullopt,
         "no permission for the GPIO chip /dev/gpiochip0 (open: Operation not permitted): give "
         "the GPIO chips a group with a udev rule (SUBSYSTEM==\"gpio\", "
         "KERNEL==\"gpiochip[0-9]*\", MODE=\"0660\", GROUP=\"gpio\") and add the user to that "
         "group"},
        {ENOENT, std::nullopt,
         "no GPIO chip /dev/gpiochip0 (open: No such file or directory): name the chip that has "
         "the card bus's lines with --gpio-chip (`gpiodetect` lists the chips)"},
        {EIO, std::nullopt,
         "cannot open the GPIO chip /dev/gpiochip0 (open: Input/output error): name a "
         "/dev/gpiochipN with --gpio-chip, or use --simulate"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::gpio_open_failure("/dev/gpiochip0", c.error, c.group), c.line) << c.error;
    }
}

// A chip is found by its label only where /dev has no device of that name; files that are
// no chip are passed over, and a label no chip has leaves the name as it was given, for
// the opening to refuse.
TEST(GpioCharacterDevice, AChipIsNamedByItsDeviceOrItsLabel) {
    const std::string devices = testing::TempDir() + "gpio-devices";
    // Clears what an interrupted earlier run may have left, since a leftover entry could change
    // which name is found.
    std::filesystem::remove_all(devices);
    std::filesystem::create_directories(devices);
    // A plain text file with a chip's name. The first lookup has to accept it because the name
    // exists, and the second has to get past it while looking for a label.
    std::ofstream(devices + "/gpiochip0") << "no chip";
    EXPECT_EQ(host::find_gpio_chip("gpiochip0", devices), devices + "/gpiochip0");
    // No chip has this label, so the result is the directory joined with the name, a path that
    // does not exist.
    EXPECT_EQ(host::find_gpio_chip("pinctrl-rp1", devices), devices + "/pinctrl-rp1");
    EXPECT_EQ(host::find_gpio_chip("/dev/gpiochip4", devices), "/dev/gpiochip4");
    std::filesystem::remove_all(devices);
}

// The real device class on what this machine has: no chip at all, and a file that is none.
TEST(GpioCharacterDevice, AMissingChipOrAFileThatIsNoneIsAStartupError) {
    try {
        host::GpioCharacterDevice chip("/nonexistent/gpiochip0");
        ADD_FAILURE() << "opened";
    } catch (const host::StartupError& error) {
        // The expected text comes from gpio_open_failure itself, so this checks that the
        // constructor passes on the path and ENOENT; the wording is compared in the test of that
        // function.
        EXPECT_EQ(std::string(error.what()),
                  host::gpio_open_failure("/nonexistent/gpiochip0", ENOENT, std::nullopt));
    }
    // Placed after the first half so that the missing chip is still tested under the emulator.
    if (test_support::under_emulator()) {
        GTEST_SKIP() << "/dev/null: " << test_support::unknown_ioctl_skip;
    }
    try {
        // Opening /dev/null succeeds; it is the query for the chip's information that fails with
        // ENOTTY, and so the message differs from that of a failed open.
        host::GpioCharacterDevice chip("/dev/null");
        ADD_FAILURE() << "opened";
    } catch (const host::StartupError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "/dev/null is not a GPIO chip (chip information: Inappropriate ioctl for "
                  "device): name a /dev/gpiochipN with --gpio-chip (`gpiodetect` lists the "
                  "chips)");
    }
}

// What the command line and the chip say (the chip's path, an item of --gpio-lines, a line's
// name, the program that holds a line, the group of the device) reaches the terminal only as
// plain text, whichever message it stands in.
TEST(GpioChipCheck, OutsideNamesInTheMessagesAreShownEscaped) {
    struct Case {
        const char* what;
        std::string path;
        std::vector<std::string> lines;
        std::string shown;
    };
    std::vector<std::string> with_hostile_item = pi_lines();
    with_hostile_item[3] = "\x1b[2J";
    std::vector<std::string> twice = pi_lines();
    twice[19] = "8";  // control 3 on line 8 of data 4 as well, whose name is hostile
    std::vector<std::string> held = pi_lines();
    held[20] = "27";  // held by a program with a hostile name
    // The first row gives a single line, so it is refused for its count, in a message that quotes
    // the path. The others use full lists, each with one fault whose message has to quote the
    // outside text under test.
    const std::vector<Case> cases = {
        {"the chip's path",
         "/tmp/\x9b"
         "2J",
         {"1"},
         "the GPIO chip /tmp/\\x9B2J"},
        {"an item of --gpio-lines", "/dev/gpiochip0", with_hostile_item, "named '\\x1B[2J'"},
        {"a line's name", "/dev/gpiochip0", twice, "line 8 (\\x1B]0;T\\x07)"},
        {"the holder of a line", "/dev/gpiochip0", held, "in use by '\\u009B2J\\xFF'"},
    };
    for (const Case& c : cases) {
        GpioCardBusModel chip;
        chip.name_line(8, "\x1b]0;T\x07");
        chip.hold_line(27,
                       "\xc2\x9b"
                       "2J\xff");
        std::string message;
        try {
            (void)host::request_card_bus_lines(chip, c.path, c.lines);
            ADD_FAILURE() << c.what << ": taken";
        } catch (const host::StartupError& error) {
            message = error.what();
        }
        EXPECT_TRUE(support::plain_text(message)) << c.what << ": " << message;
        EXPECT_NE(message.find(c.shown), std::string::npos) << c.what << ": " << message;
    }
    // One error for each kind of message: permission, which also quotes the group with its BEL, no
    // such chip, and the general one.
    for (const int error_number : {EACCES, ENOENT, EIO}) {
        const std::string message =
            host::gpio_open_failure("/dev/\x1b[2J", error_number, "gp\x07io");
        EXPECT_TRUE(support::plain_text(message)) << message;
        EXPECT_NE(message.find("/dev/\\x1B[2J"), std::string::npos) << message;
    }
    // This message starts with the path itself, so nothing printable stands before the escaped
    // bytes.
    const std::string not_a_chip = host::gpio_not_a_chip("/dev/\x1b[2J", ENOTTY);
    EXPECT_TRUE(not_a_chip.starts_with("/dev/\\x1B[2J is not a GPIO chip")) << not_a_chip;
}

}  // namespace
