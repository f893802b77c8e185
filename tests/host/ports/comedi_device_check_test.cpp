// Which subdevice of a comedi board stands for the PIO card, and what the operator is told
// when the board or its device file will not do.

#include "host/ports/comedi_device_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/process/startup_error.h"
#include "support/plain_text.h"

namespace {

using host::ComediBoard;
using host::ComediSubdevice;

// Feeds hand-built values to choose_pio_subdevice and comedi_open_failure, so the cases run
// without a board. The chooser returns the index of a subdevice or throws StartupError, whereas
// the open-failure function returns its message as a string; that is why some tests catch and
// others just compare. Rows of a table carry the input and the fragments the message must contain,
// and a newline in the text fails the row. The constants are the subdevices from which boards are
// put together, and board() puts them under the path and name that the expected messages quote.
constexpr ComediSubdevice analog_input{.digital_io = false, .channels = 16};
// Has the 24 channels of an 8255 but is not digital, so a choice made by channel count alone would
// wrongly take it.
constexpr ComediSubdevice analog_output{.digital_io = false, .channels = 24};
constexpr ComediSubdevice dio_8{.digital_io = true, .channels = 8};
// Digital and with more than enough channels: the count has to equal 24, not just reach it.
constexpr ComediSubdevice dio_32{.digital_io = true, .channels = 32};
constexpr ComediSubdevice dio_8255{.digital_io = true, .channels = 24};

ComediBoard board(std::vector<ComediSubdevice> subdevices) {
    return {.path = "/dev/comedi1", .name = "pci-dio48h", .subdevices = std::move(subdevices)};
}

// The result is the position in the board's list, counted over subdevices of every kind and not
// over the 8255s alone.
TEST(ComediDeviceCheck, TheRequestedOrElseTheFirst8255SubdeviceIsChosen) {
    struct Case {
        const char* what;
        std::vector<ComediSubdevice> subdevices;
        // Empty means that the operator named no subdevice and the list is searched from its
        // start.
        std::optional<int> requested;
        unsigned chosen;
    };
    // In the second row positions 0 and 1 fail as analog, 2 has 8 channels and 3 has 32, so the
    // search ends at 4. With two 8255s the request 1 has to override the search, which would give
    // 0.
    const std::vector<Case> cases = {
        {"a plain 8255 board", {dio_8255}, std::nullopt, 0},
        {"after other subdevices",
         {analog_input, analog_output, dio_8, dio_32, dio_8255},
         std::nullopt,
         4},
        {"the first of two 8255s", {dio_8255, dio_8255}, std::nullopt, 0},
        {"the second 8255, asked for", {dio_8255, dio_8255}, 1, 1},
        {"the 8255 asked for", {analog_input, dio_8255}, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::choose_pio_subdevice(board(c.subdevices), c.requested), c.chosen) << c.what;
    }
}

// A request is judged by itself: the rows that ask for subdevice 0 have a fitting 8255 at position
// 1, and the request is still refused instead of being moved there.
TEST(ComediDeviceCheck, ABoardWithoutA24ChannelDigitalSubdeviceIsRefusedWithAdvice) {
    struct Case {
        const char* what;
        std::vector<ComediSubdevice> subdevices;
        std::optional<int> requested;
        std::vector<std::string> message_parts;
    };
    // Expected in each row with a request. It quotes the path from board(), so the two have to
    // change together.
    const std::string choose =
        "choose an 8255's digital I/O subdevice with --comedi-subdevice (`comedi_board_info "
        "/dev/comedi1` lists them)";
    // Two subdevices have the indexes 0 and 1, so 2 is the first one out of range. The row with -1
    // needs a signed comparison and a signed number in the message; as an unsigned value it would
    // be shown as a huge index.
    const std::vector<Case> cases = {
        {"no subdevices at all",
         {},
         std::nullopt,
         {"the comedi device /dev/comedi1 (pci-dio48h) has no digital I/O subdevice of 24 "
          "channels",
          "--comedi-device"}},
        {"only other kinds",
         {analog_input, analog_output, dio_8, dio_32},
         std::nullopt,
         {"has no digital I/O subdevice of 24 channels", "comedi_board_info"}},
        {"asked beyond the last",
         {dio_8255, dio_8255},
         2,
         {"the comedi device /dev/comedi1 (pci-dio48h) has no subdevice 2 (it has 2)", choose}},
        {"asked for a negative one", {dio_8255}, -1, {"has no subdevice -1", choose}},
        {"asked for an analog one",
         {analog_output, dio_8255},
         0,
         {"subdevice 0 of the comedi device /dev/comedi1 (pci-dio48h) is not digital I/O", choose}},
        {"asked for a digital one of 32 channels",
         {dio_32, dio_8255},
         0,
         {"subdevice 0 of the comedi device /dev/comedi1 (pci-dio48h) has 32 channels, not the "
          "24 of an 8255",
          choose}},
    };
    for (const Case& c : cases) {
        try {
            // The index is dropped because this call has to throw; reaching the next line is the
            // failure.
            host::choose_pio_subdevice(board(c.subdevices), c.requested);
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const host::StartupError& error) {
            const std::string message = error.what();
            for (const std::string& part : c.message_parts) {
                EXPECT_NE(message.find(part), std::string::npos) << c.what << ": " << message;
            }
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

// The board is built here because board() always sets a name. Requiring "has no" straight after
// the path shows that an empty name leaves no empty brackets behind.
TEST(ComediDeviceCheck, AnUnnamedBoardIsNamedByItsDeviceAlone) {
    try {
        host::choose_pio_subdevice({.path = "/dev/comedi0", .name = "", .subdevices = {}},
                                   std::nullopt);
        ADD_FAILURE() << "accepted a board without subdevices";
    } catch (const host::StartupError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("the comedi device /dev/comedi0 has no"))
            << error.what();
    }
}

TEST(ComediDeviceCheck, AFailedOpenSaysWhatToDoForItsCause) {
    struct Case {
        int error_number;
        // The group that owns the device file, or empty if there is none to name. With iocard the
        // advice is to join it; with root or no group it is a udev rule, so nobody is told to join
        // root's group.
        std::optional<std::string> group;
        std::vector<std::string> message_parts;
    };
    // EACCES and EPERM share one message, as do ENODEV and ENXIO. EISDIR stands for the errors
    // without a message of their own, which get the general "cannot open" text.
    const std::vector<Case> cases = {
        {EACCES,
         "iocard",
         {"no permission for the comedi device /dev/comedi2 (comedi_open: Permission denied)",
          "add the user to its group iocard", "usermod -aG iocard"}},
        {EPERM, "daq", {"no permission for the comedi device /dev/comedi2", "group daq"}},
        {EACCES,
         "root",
         {"no permission", "udev rule", "GROUP=\"iocard\"", "add the user to that group"}},
        {EACCES, std::nullopt, {"no permission", "udev rule"}},
        {ENOENT,
         std::nullopt,
         {"no comedi device /dev/comedi2 (comedi_open: No such file or directory)",
          "comedi_num_legacy_minors=4", "modprobe 8255", "comedi_config /dev/comedi2 8255 0x210",
          "--comedi-device"}},
        {ENODEV,
         "iocard",
         {"no board is attached to the comedi device /dev/comedi2",
          "comedi_config /dev/comedi2 8255 0x210"}},
        {ENXIO, "iocard", {"no board is attached to the comedi device /dev/comedi2"}},
        {ENOTTY,
         "root",
         {"/dev/comedi2 is not a comedi device (comedi_open: Inappropriate ioctl for device)",
          "--comedi-device"}},
        {EISDIR,
         "root",
         {"cannot open the comedi device /dev/comedi2 (comedi_open: Is a directory)",
          "--simulate"}},
    };
    for (const Case& c : cases) {
        const std::string message =
            host::comedi_open_failure("/dev/comedi2", c.error_number, c.group);
        for (const std::string& part : c.message_parts) {
            EXPECT_NE(message.find(part), std::string::npos) << message;
        }
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// A device name from the command line, a board name from the driver and a group name from
// the system reach the terminal only as plain text, whichever message they stand in.
TEST(ComediDeviceCheck, OutsideNamesInTheMessagesAreShownEscaped) {
    // ESC ]0;T BEL sets a terminal's window title and ESC [2J clears its screen, so printing this
    // path raw would act on the terminal.
    const std::string hostile_path = "/dev/\x1b]0;T\x07\x1b[2J";
    // The doubled backslashes make this printable text: the one byte 0x1B becomes the four
    // characters \x1B, with capital hex digits.
    const std::string shown_path = "/dev/\\x1B]0;T\\x07\\x1B[2J";
    std::vector<std::string> messages;
    // EACCES has to stay first, because messages[0] is later searched for the group name.
    for (const int error_number : {EACCES, ENOENT, ENODEV, ENOTTY, EIO}) {
        // The literal is split because a hex escape takes in every hex digit that follows:
        // unsplit, the c and a of "card" would join \x9b. The same holds for the d of "dio" below.
        messages.push_back(host::comedi_open_failure(hostile_path, error_number,
                                                     "io\x9b"
                                                     "card"));
    }
    // Without a request the search finds no 8255; with 5 the index is out of range on a board of
    // one subdevice. Both refusals quote the path and the board name.
    for (const std::optional<int> requested : {std::optional<int>(), std::optional<int>(5)}) {
        try {
            host::choose_pio_subdevice({.path = hostile_path,
                                        .name = "pci\xc2\x85"
                                                "dio",
                                        .subdevices = {dio_8}},
                                       requested);
            ADD_FAILURE() << "accepted a board without an 8255";
        } catch (const host::StartupError& error) {
            messages.emplace_back(error.what());
        }
    }
    for (const std::string& message : messages) {
        EXPECT_TRUE(support::plain_text(message)) << message;
        EXPECT_NE(message.find(shown_path), std::string::npos) << message;
    }
    // The group stands twice in this message, in the sentence and in the command to copy, and both
    // have to be escaped. A lone 0x9B is not valid UTF-8, so it is shown as a byte.
    EXPECT_NE(messages[0].find("group io\\x9Bcard (`sudo usermod -aG io\\x9Bcard $USER`"),
              std::string::npos)
        << messages[0];
    // The bytes C2 85 are valid UTF-8 for the control character U+0085, so they are shown as one
    // code point and not as two bytes.
    EXPECT_NE(messages.back().find("(pci\\u0085dio)"), std::string::npos) << messages.back();
}

}  // namespace
