/*
 * Opens a comedi device through comedilib, reduces what it reports of its board to a plain
 * ComediBoard, and leaves the choice of subdevice to choose_pio_subdevice. Construction fixes the
 * handle and the subdevice number, and later configure and bitfield calls go to that pair.
 * Failures during construction become StartupError with advice for the operator; those of later
 * calls pass through fail and become std::system_error.
 */
#include "host/ports/comedi_device.h"

#include <comedilib.h>

#include "host/ports/comedi_device_check.h"
#include "host/ports/device_group.h"
#include "host/process/startup_error.h"
#include "terminal/visible_text.h"

namespace host {

namespace {

// comedilib prints nothing of its own: a start-up failure stays one line, and nothing
// writes over the screen during a run.
constexpr int comedilib_silent = 0;

class ComediCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "comedi"; }
    std::string message(int error) const override { return comedi_strerror(error); }
};

ComediBoard board_behind(comedi_t* device, const std::string& path) {
    ComediBoard board{.path = path, .name = "", .subdevices = {}};
    if (const char* name = comedi_get_board_name(device)) {
        board.name = name;
    }
    const int count = comedi_get_n_subdevices(device);
    // A failed query must not reach the loop: it would leave an empty board, and the operator
    // would be told that the 8255 is missing.
    if (count < 0) {
        throw StartupError("cannot read the subdevices of the comedi device " +
                           terminal::visible_text(path) + " (" + comedi_strerror(comedi_errno()) +
                           "): name a /dev/comediN with --comedi-device, or use --simulate");
    }
    for (int index = 0; index < count; ++index) {
        const auto subdevice = static_cast<unsigned>(index);
        // Pushed in index order, so that a position in the list is the subdevice number the comedi
        // calls take.
        board.subdevices.push_back(
            {.digital_io = comedi_get_subdevice_type(device, subdevice) == COMEDI_SUBD_DIO,
             .channels = comedi_get_n_channels(device, subdevice)});
    }
    return board;
}

}  // namespace

const std::error_category& comedi_category() {
    static const ComediCategory category;
    return category;
}

void ComediDevice::Close::operator()(comedi_t_struct* device) const {
    comedi_close(device);
}

ComediDevice::ComediDevice(const std::string& path, std::optional<int> subdevice) : path_(path) {
    comedi_loglevel(comedilib_silent);
    // Owned by device_ from here on, so the handle is closed even if choosing the subdevice
    // throws.
    device_.reset(comedi_open(path.c_str()));
    if (!device_) {
        const int error = comedi_errno();
        throw StartupError(comedi_open_failure(path, error, group_of_device(path)));
    }
    subdevice_ = choose_pio_subdevice(board_behind(device_.get(), path), subdevice);
}

void ComediDevice::configure(unsigned channel, Direction direction) {
    const unsigned comedi_direction = direction == Direction::output ? COMEDI_OUTPUT : COMEDI_INPUT;
    if (comedi_dio_config(device_.get(), subdevice_, channel, comedi_direction) < 0) {
        fail("comedi_dio_config");
    }
}

std::uint32_t ComediDevice::bitfield(std::uint32_t write_mask, std::uint32_t bits) {
    // Serves both ways: the call takes the bits to write from it and leaves the levels it read
    // there.
    unsigned int levels = bits;
    if (comedi_dio_bitfield2(device_.get(), subdevice_, write_mask, &levels, 0) < 0) {
        fail("comedi_dio_bitfield2");
    }
    return levels;
}

void ComediDevice::fail(const char* call) const {
    throw std::system_error(comedi_errno(), comedi_category(),
                            std::string(call) + " on subdevice " + std::to_string(subdevice_) +
                                " of " + terminal::visible_text(path_));
}

}  // namespace host
