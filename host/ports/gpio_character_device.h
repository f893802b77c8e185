#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/ports/gpio_chip.h"
#include "host/process/unique_fd.h"

namespace host {

// A GPIO chip through the kernel's GPIO character device, version 2 of its interface.
// Construction opens the chip's device file, which needs only its permissions and no
// capability: open it with the operator's own rights, once the privileges are dropped, and
// before the terminal is touched. Throws StartupError, naming the chip and saying what to
// do, when it cannot be opened or is no GPIO chip.
class GpioCharacterDevice final : public GpioChip {
  public:
    explicit GpioCharacterDevice(const std::string& path);

    GpioChipInfo info() override;
    GpioLineInfo line_info(unsigned offset) override;
    std::unique_ptr<GpioLineRequest> request_inputs(std::span<const unsigned> offsets,
                                                    std::string_view consumer,
                                                    std::uint64_t pulled_down) override;

  private:
    UniqueFd fd_;
    std::string path_;
};

// The device of the chip that --gpio-chip names: a path as it stands; a name that `devices`
// (/dev) has, gpiochipN; else the one chip in `devices` whose label it is (pinctrl-rp1 on a
// Raspberry Pi 5, whose number changed between kernels), looked at with the operator's
// rights. Where no chip has that label, the name in `devices`, whose opening then fails and
// says so. Throws StartupError when the label names more than one chip.
std::string find_gpio_chip(std::string_view chip, const std::string& devices = "/dev");

}  // namespace host
