/*
 * Decides which subdevice of a board stands for the 8255 and words the start-up errors for a
 * comedi device. It works on a plain ComediBoard and on error numbers handed in, and makes no
 * comedilib call itself. choose_pio_subdevice returns an index that exists in the board's list or
 * throws, while comedi_open_failure just builds the text and leaves the throwing to its caller.
 */
#include "host/ports/comedi_device_check.h"

#include <cerrno>
#include <cstring>

#include "host/ports/comedi_8255_channels.h"
#include "host/ports/device_group.h"
#include "host/process/startup_error.h"
#include "terminal/visible_text.h"

namespace host {

namespace {

constexpr DeviceNodes comedi_devices{
    .one = "the comedi device",
    .all = "the comedi devices",
    .udev_rule = R"(KERNEL=="comedi[0-9]*", MODE="0660", GROUP="iocard")",
};

// The channel count stays signed for the comparison, so a count of -1 from a failed query simply
// does not match 24.
bool is_8255(const ComediSubdevice& subdevice) {
    return subdevice.digital_io &&
           subdevice.channels == static_cast<int>(comedi_8255::channel_count);
}

std::string board_of(const ComediBoard& board) {
    std::string text = "the comedi device " + terminal::visible_text(board.path);
    if (!board.name.empty()) {
        text += " (" + terminal::visible_text(board.name) + ")";
    }
    return text;
}

std::string choose_another(const ComediBoard& board) {
    return ": choose an 8255's digital I/O subdevice with --comedi-subdevice "
           "(`comedi_board_info " +
           terminal::visible_text(board.path) + "` lists them)";
}

}  // namespace

unsigned choose_pio_subdevice(const ComediBoard& board, std::optional<int> requested) {
    const auto count = static_cast<int>(board.subdevices.size());
    if (!requested) {
        // The lowest index wins: with analog input at 0 and 24 digital channels at both 1 and 2,
        // the result is 1, and 2 has to be requested.
        for (int index = 0; index < count; ++index) {
            if (is_8255(board.subdevices[static_cast<std::size_t>(index)])) {
                return static_cast<unsigned>(index);
            }
        }
        throw StartupError(board_of(board) +
                           " has no digital I/O subdevice of 24 channels, as an 8255 gives: "
                           "name the comedi device of the 8255 board with --comedi-device "
                           "(`comedi_board_info` lists a board's subdevices)");
    }
    const int index = *requested;
    // Checked before the list is indexed. With 3 subdevices, 0 to 2 pass while -1 and 3 are
    // refused; an empty board refuses every request.
    if (index < 0 || index >= count) {
        throw StartupError(board_of(board) + " has no subdevice " + std::to_string(index) +
                           " (it has " + std::to_string(count) + ")" + choose_another(board));
    }
    const ComediSubdevice& subdevice = board.subdevices[static_cast<std::size_t>(index)];
    // Tested apart from is_8255 so that the message can name the cause: past this point only the
    // channel count can make is_8255 fail.
    if (!subdevice.digital_io) {
        throw StartupError("subdevice " + std::to_string(index) + " of " + board_of(board) +
                           " is not digital I/O" + choose_another(board));
    }
    if (!is_8255(subdevice)) {
        throw StartupError("subdevice " + std::to_string(index) + " of " + board_of(board) +
                           " has " + std::to_string(subdevice.channels) +
                           " channels, not the 24 of an 8255" + choose_another(board));
    }
    return static_cast<unsigned>(index);
}

std::string comedi_open_failure(const std::string& device_path, int error_number,
                                const std::optional<std::string>& device_group) {
    const std::string path = terminal::visible_text(device_path);
    const std::string cause = " (comedi_open: " + std::string(std::strerror(error_number)) + ")";
    // Errors that call for the same remedy share a case: missing rights, no device node, a node
    // without a board, a file that is not a comedi device. The rest get general advice.
    switch (error_number) {
        case EACCES:
        case EPERM:
            // The path goes in already converted by visible_text, because no_permission_advice
            // inserts it as it is.
            return no_permission_advice(comedi_devices, path, cause, device_group);
        case ENOENT:
            return "no comedi device " + path + cause +
                   ": the comedi driver of a PCI board makes it when it loads; for an ISA card "
                   "run `modprobe comedi comedi_num_legacy_minors=4`, `modprobe 8255` and "
                   "`comedi_config " +
                   path + " 8255 0x210`; or name the device with --comedi-device";
        case ENODEV:
        case ENXIO:
            return "no board is attached to the comedi device " + path + cause +
                   ": for an ISA card run `comedi_config " + path +
                   " 8255 0x210` with the card's base; or name the device of a PCI board with "
                   "--comedi-device";
        case ENOTTY:
        case EINVAL:
            return path + " is not a comedi device" + cause +
                   ": name a /dev/comediN with --comedi-device";
        default:
            return "cannot open the comedi device " + path + cause +
                   ": name a /dev/comediN with --comedi-device, or use --simulate";
    }
}

}  // namespace host
