#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// One subdevice of a comedi board, as far as choosing the PIO card's needs it.
struct ComediSubdevice {
    bool digital_io = false;
    int channels = 0;
};

// What the comedi device tells of its board.
struct ComediBoard {
    std::string path;  // the device file
    std::string name;  // the board's name as its driver gives it
    std::vector<ComediSubdevice> subdevices;
};

// The subdevice that stands for the PIO card: the requested one, if it is digital I/O of
// 24 channels as an 8255 gives, or else the first such. Throws StartupError that names the
// device and says what to do when there is none.
unsigned choose_pio_subdevice(const ComediBoard& board, std::optional<int> requested);

// Why the comedi device at `device_path` could not be opened, as one line that says what to do.
// error_number is comedilib's error number for comedi_open (the errno of the failing call);
// device_group is the group that owns the device file, when that could be read.
std::string comedi_open_failure(const std::string& device_path, int error_number,
                                const std::optional<std::string>& device_group);

}  // namespace host
