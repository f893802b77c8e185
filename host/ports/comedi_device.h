#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "host/ports/comedi_dio.h"

struct comedi_t_struct;  // comedilib's handle of an open device

namespace host {

// comedilib's error numbers, its own and the errno values it passes on, with its texts.
const std::error_category& comedi_category();

// A comedi 8255 subdevice through comedilib. Construction opens the device and finds or
// checks the subdevice, which needs only the device file's permissions and no capability;
// destruction closes the device. Open it with the operator's own rights, once the
// privileges are dropped, and before the terminal is touched.
class ComediDevice final : public ComediDio {
  public:
    // subdevice: none for the first digital I/O subdevice of 24 channels. Throws
    // StartupError, naming the device and saying what to do, when the device cannot be
    // opened or has no such subdevice.
    ComediDevice(const std::string& path, std::optional<int> subdevice);

    // A failing call throws std::system_error in comedi_category().
    void configure(unsigned channel, Direction direction) override;
    std::uint32_t bitfield(std::uint32_t write_mask, std::uint32_t bits) override;

  private:
    struct Close {
        void operator()(comedi_t_struct* device) const;
    };

    [[noreturn]] void fail(const char* call) const;

    std::unique_ptr<comedi_t_struct, Close> device_;
    std::string path_;
    unsigned subdevice_ = 0;
};

}  // namespace host
