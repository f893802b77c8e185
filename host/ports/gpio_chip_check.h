#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/ports/gpio_chip.h"

namespace host {

// The device file of --gpio-chip: a name without a slash is the chip of that name in
// `devices` (/dev).
std::string gpio_chip_path(std::string_view chip, std::string_view devices = "/dev");

// Why the GPIO chip at `chip_path` could not be opened, as one line that says what to do.
// error_number is the errno of the open; device_group the group that owns the device file,
// when that could be read.
std::string gpio_open_failure(const std::string& chip_path, int error_number,
                              const std::optional<std::string>& device_group);

// `path` opened, but the chip information cannot be read from it (errno error_number).
std::string gpio_not_a_chip(const std::string& path, int error_number);

// The card bus's lines as taken, and why they are without their pull-downs
// (gpio_bus::pulled_down_mask) when the chip refused those: one line for the operator.
struct CardBusLines {
    std::unique_ptr<GpioLineRequest> lines;
    std::optional<std::string> bias_refusal;
};

// Takes the card bus's lines on `chip`, opened from `path`: `lines` are the 21 items of
// --gpio-lines in the order of gpio_bus, each a line's offset (decimal digits) or its name.
// Every line must exist, a name must name exactly one line, no line may carry two signals,
// and no line may be in use already. Throws StartupError, naming the chip, the line, its
// signal and what to do, when one of these fails or the request does, and for a list that
// is not of 21 items. A chip that refuses the pull-downs gives its lines without them.
CardBusLines request_card_bus_lines(GpioChip& chip, const std::string& path,
                                    std::span<const std::string> lines);

// The consumer name the lines are requested for, as other programs show their holder.
inline constexpr std::string_view gpio_consumer = "weichentest";

}  // namespace host
