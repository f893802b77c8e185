/*
 * Drives GPIO lines through the kernel's character device, using version 2 of its line interface.
 * Construction opens the chip and proves with an ioctl that it is one; info and line_info query
 * it, and request_inputs takes a set of lines and returns a LineRequest with a descriptor of its
 * own. Directions and levels then go through that request, where bit n of a mask is the nth
 * requested line and not offset n on the chip. find_gpio_chip stands apart and turns a chip's name
 * or label into a path.
 */
#include "host/ports/gpio_character_device.h"

#include <fcntl.h>
#include <linux/gpio.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/ports/device_group.h"
#include "host/ports/gpio_chip_check.h"
#include "host/process/startup_error.h"
#include "terminal/visible_text.h"

namespace host {

namespace {

// The kernel's fixed text fields, ended by a NUL unless full.
std::string text_of(std::span<const char> field) {
    // The bounded search keeps a full field, which has no NUL, from being read past its end.
    return {field.data(), strnlen(field.data(), field.size())};
}

// Cuts the text to leave room for the NUL, so a field of 32 bytes takes at most 31 characters. The
// field must not be empty, or size() - 1 would wrap around.
void copy_text(std::span<char> field, std::string_view text) {
    const std::size_t length = std::min(text.size(), field.size() - 1);
    std::copy_n(text.begin(), length, field.begin());
    field[length] = '\0';
}

// Takes the error from errno, so nothing that may change it belongs between the failing call and
// this one.
[[noreturn]] void fail(const char* call, const std::string& path) {
    throw std::system_error(errno, std::generic_category(),
                            std::string(call) + " on " + terminal::visible_text(path));
}

// Inputs, the lines of `pulled_down` among them with a pull-down bias; the lines of
// `outputs`, if any, outputs that drive their bit of `levels`.
gpio_v2_line_config line_config(std::uint64_t pulled_down, std::uint64_t outputs,
                                std::uint64_t levels) {
    // Zeroed throughout, because the kernel expects the padding of these structures to be zero.
    gpio_v2_line_config config{};
    // The default for lines that no flags attribute below covers.
    config.flags = GPIO_V2_LINE_FLAG_INPUT;
    auto add = [&config](std::uint64_t mask) -> gpio_v2_line_attribute& {
        gpio_v2_line_config_attribute& attribute = config.attrs[config.num_attrs++];
        attribute.mask = mask;
        return attribute.attr;
    };
    // Outputs are taken out because the kernel follows the first flags attribute that covers a
    // line, and this one would keep it an input. With pulled_down 0x1000FF and outputs 0xFF, only
    // 0x100000 is biased.
    if (const std::uint64_t pulled_down_inputs = pulled_down & ~outputs; pulled_down_inputs != 0) {
        gpio_v2_line_attribute& biased = add(pulled_down_inputs);
        biased.id = GPIO_V2_LINE_ATTR_ID_FLAGS;
        biased.flags = GPIO_V2_LINE_FLAG_INPUT | GPIO_V2_LINE_FLAG_BIAS_PULL_DOWN;
    }
    if (outputs != 0) {
        gpio_v2_line_attribute& driven = add(outputs);
        driven.id = GPIO_V2_LINE_ATTR_ID_FLAGS;
        driven.flags = GPIO_V2_LINE_FLAG_OUTPUT;
        // Levels need an attribute of their own. Sent together with the direction, they make a
        // line start out at its wanted level; without them it would start at 0.
        gpio_v2_line_attribute& driven_levels = add(outputs);
        driven_levels.id = GPIO_V2_LINE_ATTR_ID_OUTPUT_VALUES;
        driven_levels.values = levels;
    }
    return config;
}

// The one request of lines, through the file descriptor the kernel gave for it. Closing it
// releases the lines to their chip's driver, which leaves outputs driving their last level
// or makes them inputs again: kernels and boards differ.
class LineRequest final : public GpioLineRequest {
  public:
    LineRequest(UniqueFd fd, std::string path, std::uint64_t pulled_down)
        : fd_(std::move(fd)), path_(std::move(path)), pulled_down_(pulled_down) {}

    void set_directions(std::uint64_t outputs, std::uint64_t levels) override {
        // The ioctl replaces the whole configuration, so the bias is stated again each time and
        // lines that turn back into inputs regain their pull-down.
        gpio_v2_line_config config = line_config(pulled_down_, outputs, levels);
        if (::ioctl(fd_.get(), GPIO_V2_LINE_SET_CONFIG_IOCTL, &config) != 0) {
            fail("GPIO_V2_LINE_SET_CONFIG", path_);
        }
    }

    void set_values(std::uint64_t mask, std::uint64_t levels) override {
        gpio_v2_line_values values{.bits = levels, .mask = mask};
        if (::ioctl(fd_.get(), GPIO_V2_LINE_SET_VALUES_IOCTL, &values) != 0) {
            fail("GPIO_V2_LINE_SET_VALUES", path_);
        }
    }

    std::uint64_t get_values(std::uint64_t mask) override {
        gpio_v2_line_values values{.bits = 0, .mask = mask};
        if (::ioctl(fd_.get(), GPIO_V2_LINE_GET_VALUES_IOCTL, &values) != 0) {
            fail("GPIO_V2_LINE_GET_VALUES", path_);
        }
        return values.bits;
    }

  private:
    UniqueFd fd_;
    std::string path_;
    std::uint64_t pulled_down_;
};

}  // namespace

GpioCharacterDevice::GpioCharacterDevice(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)), path_(path) {
    if (!fd_) {
        // Saved first, since group_of_device makes system calls that may overwrite errno.
        const int error = errno;
        throw StartupError(gpio_open_failure(path, error, group_of_device(path)));
    }
    // Opening succeeds for other kinds of file too; only a GPIO chip answers this ioctl.
    gpiochip_info chip{};
    if (::ioctl(fd_.get(), GPIO_GET_CHIPINFO_IOCTL, &chip) != 0) {
        throw StartupError(gpio_not_a_chip(path, errno));
    }
}

GpioChipInfo GpioCharacterDevice::info() {
    gpiochip_info chip{};
    if (::ioctl(fd_.get(), GPIO_GET_CHIPINFO_IOCTL, &chip) != 0) {
        fail("GPIO_GET_CHIPINFO", path_);
    }
    return {.name = text_of(chip.name), .label = text_of(chip.label), .lines = chip.lines};
}

GpioLineInfo GpioCharacterDevice::line_info(unsigned offset) {
    gpio_v2_line_info line{};
    line.offset = offset;
    if (::ioctl(fd_.get(), GPIO_V2_GET_LINEINFO_IOCTL, &line) != 0) {
        fail("GPIO_V2_GET_LINEINFO", path_);
    }
    return {.name = text_of(line.name),
            .in_use = (line.flags & GPIO_V2_LINE_FLAG_USED) != 0,
            .consumer = text_of(line.consumer)};
}

std::unique_ptr<GpioLineRequest> GpioCharacterDevice::request_inputs(
    std::span<const unsigned> offsets, std::string_view consumer, std::uint64_t pulled_down) {
    gpio_v2_line_request request{};
    // Must come before the copy, which would otherwise run past the fixed offsets array. The error
    // number is given by hand because no system call has failed here.
    if (offsets.size() > GPIO_V2_LINES_MAX) {
        throw std::system_error(E2BIG, std::generic_category(),
                                "GPIO_V2_GET_LINE on " + terminal::visible_text(path_));
    }
    std::copy(offsets.begin(), offsets.end(), std::begin(request.offsets));
    request.num_lines = static_cast<std::uint32_t>(offsets.size());
    copy_text(request.consumer, consumer);
    // No outputs at first: nothing is driven until set_directions is called.
    request.config = line_config(pulled_down, 0, 0);
    if (::ioctl(fd_.get(), GPIO_V2_GET_LINE_IOCTL, &request) != 0) {
        fail("GPIO_V2_GET_LINE", path_);
    }
    // The kernel put a new descriptor in request.fd, and the LineRequest now owns it.
    return std::make_unique<LineRequest>(UniqueFd(request.fd), path_, pulled_down);
}

std::string find_gpio_chip(std::string_view chip, const std::string& devices) {
    std::string named = gpio_chip_path(chip, devices);
    std::error_code error;
    // A slash or an existing node settles the matter, so a chip's name takes precedence over
    // another chip's label that reads the same.
    if (chip.find('/') != std::string_view::npos || std::filesystem::exists(named, error)) {
        return named;
    }
    std::vector<std::string> labelled;
    // A directory that cannot be opened gives no entries here rather than an exception, and the
    // result is then the path as named.
    for (const auto& entry : std::filesystem::directory_iterator(devices, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("gpiochip")) {
            continue;
        }
        const UniqueFd fd(::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC));
        gpiochip_info info{};
        // Chips that cannot be opened or queried are passed over, so one of them does not stop the
        // search.
        if (fd && ::ioctl(fd.get(), GPIO_GET_CHIPINFO_IOCTL, &info) == 0 &&
            text_of(info.label) == chip) {
            labelled.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified; sorting makes the error name the same two chips each time.
    std::sort(labelled.begin(), labelled.end());
    if (labelled.size() > 1) {
        throw StartupError("the GPIO chips " + labelled[0] + " and " + labelled[1] +
                           " both have the label '" + std::string(chip) +
                           "': name one of them with --gpio-chip (`gpiodetect` lists the chips)");
    }
    // Without a match the path that was not found is returned, and the failure shows when it is
    // opened.
    return labelled.empty() ? named : labelled.front();
}

}  // namespace host
