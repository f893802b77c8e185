/*
 * Turns the operator's list of line numbers or names into a held request for the card bus's lines,
 * and words the failures met on the way as one-line advice. request_card_bus_lines first copies
 * what the chip says of its lines into a Chip, then resolves, compares and checks the items
 * against that copy, and only then asks the chip for the lines. The copy can be out of date by
 * then, so a busy line is also handled when the request fails. Names from the chip or the operator
 * pass through terminal::visible_text before they enter a message.
 */
#include "host/ports/gpio_chip_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "host/ports/device_group.h"
#include "host/ports/gpio_bus_lines.h"
#include "host/process/startup_error.h"
#include "terminal/visible_text.h"

namespace host {

namespace {

constexpr DeviceNodes gpio_chips{
    .one = "the GPIO chip",
    .all = "the GPIO chips",
    .udev_rule = R"(SUBSYSTEM=="gpio", KERNEL=="gpiochip[0-9]*", MODE="0660", GROUP="gpio")",
};

// The chip's lines as far as the choice needs them.
struct Chip {
    std::string described;  // "the GPIO chip /dev/gpiochip0 (its label)"
    // Kept as the chip gives it; listing_hint makes it printable when it is shown.
    std::string name;       // gpiochipN, as the tools that list lines take it
    // The index is the line's offset on the chip, so read_chip must add the lines in order and
    // leave none out.
    std::vector<GpioLineInfo> lines;
};

// A negative bit marks a group whose lines are not numbered, and the group's name then stands
// alone.
std::string signal_name(unsigned line) {
    const gpio_bus::Signal signal = gpio_bus::signal_of(line);
    std::string text(signal.group);
    if (signal.bit >= 0) {
        text += " " + std::to_string(signal.bit);
    }
    return text;
}

// The offset must be below chip.lines.size(), as resolve makes sure: it is used as an index
// without a check.
std::string line_named(const Chip& chip, unsigned offset) {
    std::string text = "line " + std::to_string(offset);
    const std::string& name = chip.lines[offset].name;
    if (!name.empty()) {
        text += " (" + terminal::visible_text(name) + ")";
    }
    return text;
}

std::string listing_hint(const Chip& chip) {
    return "`gpioinfo " + terminal::visible_text(chip.name) + "` lists them";
}

// The empty chip is a case of its own because size() - 1 would wrap round to a huge number. A chip
// of 54 lines gives "0-53".
std::string line_range(const Chip& chip) {
    return chip.lines.empty() ? std::string("it has none")
                              : "its lines are 0-" + std::to_string(chip.lines.size() - 1);
}

// all_of is true for an empty range, so the empty item is ruled out separately; resolve counts on
// at least one digit when it computes item.size() - 1.
bool is_offset(std::string_view item) {
    return !item.empty() &&
           std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An item of digits alone is taken as an offset and not looked up among the names, so a line whose
// name is a number can only be given by its offset. Any other item must equal a line's name
// exactly, upper and lower case included. The signal serves only to word the errors.
unsigned resolve(const Chip& chip, std::string_view item, unsigned signal) {
    const std::string given = ", given in --gpio-lines for " + signal_name(signal);
    const std::string shown_item = terminal::visible_text(item);
    if (is_offset(item)) {
        // More digits than any chip has lines are out of range as well.
        const std::string_view digits =
            item.substr(std::min(item.find_first_not_of('0'), item.size() - 1));
        // Leading zeros are gone by now: "007" is "7", and "000" keeps its last "0". Nine digits
        // are at most 999999999, which fits an unsigned of 32 bits, so neither stoul nor the cast
        // can overflow.
        if (digits.size() <= 9) {
            const auto offset = static_cast<unsigned>(std::stoul(std::string(digits)));
            if (offset < chip.lines.size()) {
                return offset;
            }
        }
        throw StartupError(chip.described + " has no line " + shown_item + " (" + line_range(chip) +
                           ")" + given + ": give a line's number or its name (" +
                           listing_hint(chip) + ")");
    }
    // Every match is collected rather than the first taken, since a chip may give several lines
    // the same name and a silent choice could drive the wrong one.
    std::vector<unsigned> named;
    for (unsigned offset = 0; offset < chip.lines.size(); ++offset) {
        if (chip.lines[offset].name == item) {
            named.push_back(offset);
        }
    }
    if (named.empty()) {
        throw StartupError(chip.described + " has no line named '" + shown_item + "'" + given +
                           ": give a line's number or its name (" + listing_hint(chip) + ")");
    }
    if (named.size() > 1) {
        // Two offsets are enough to show the clash, even when more lines carry the name.
        throw StartupError("the line name '" + shown_item + "' is not unique on " + chip.described +
                           ": lines " + std::to_string(named[0]) + " and " +
                           std::to_string(named[1]) + " carry it" + given +
                           ": give the line's number instead");
    }
    return named.front();
}

// Makes one call for the chip and one for each of its lines. A std::system_error from any of them
// passes through to request_card_bus_lines, which words it.
Chip read_chip(GpioChip& chip, const std::string& path) {
    const GpioChipInfo info = chip.info();
    Chip read{.described = "the GPIO chip " + terminal::visible_text(path),
              .name = info.name,
              .lines = {}};
    if (!info.label.empty()) {
        read.described += " (" + terminal::visible_text(info.label) + ")";
    }
    read.lines.reserve(info.lines);
    for (unsigned offset = 0; offset < info.lines; ++offset) {
        read.lines.push_back(chip.line_info(offset));
    }
    return read;
}

}  // namespace

// A slash anywhere makes it a path: "./gpiochip0" stays as it is, while "gpiochip0" becomes
// "/dev/gpiochip0".
std::string gpio_chip_path(std::string_view chip, std::string_view devices) {
    if (chip.find('/') != std::string_view::npos) {
        return std::string(chip);
    }
    return std::string(devices) + "/" + std::string(chip);
}

// The errno picks the advice: a refusal leads to the permission advice, the only case that uses
// device_group; a missing node or device leads to the list of chips; the rest get a general hint.
std::string gpio_open_failure(const std::string& chip_path, int error_number,
                              const std::optional<std::string>& device_group) {
    const std::string path = terminal::visible_text(chip_path);
    const std::string cause = " (open: " + std::string(std::strerror(error_number)) + ")";
    switch (error_number) {
        case EACCES:
        case EPERM:
            return no_permission_advice(gpio_chips, path, cause, device_group);
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "no GPIO chip " + path + cause +
                   ": name the chip that has the card bus's lines with --gpio-chip (`gpiodetect` "
                   "lists the chips)";
        default:
            return "cannot open the GPIO chip " + path + cause +
                   ": name a /dev/gpiochipN with --gpio-chip, or use --simulate";
    }
}

std::string gpio_not_a_chip(const std::string& path, int error_number) {
    return terminal::visible_text(path) +
           " is not a GPIO chip (chip information: " + std::string(std::strerror(error_number)) +
           "): name a /dev/gpiochipN with --gpio-chip (`gpiodetect` lists the chips)";
}

CardBusLines request_card_bus_lines(GpioChip& chip, const std::string& path,
                                    std::span<const std::string> lines) {
    // Checked before all else because the loop below reads lines[signal] for every signal up to
    // line_count.
    if (lines.size() != gpio_bus::line_count) {
        throw StartupError("--gpio-lines names " + std::to_string(lines.size()) +
                           (lines.size() == 1 ? " line" : " lines") + " of the GPIO chip " +
                           terminal::visible_text(path) + ", not the card bus's " +
                           std::to_string(gpio_bus::line_count) +
                           ": data 0-7, address 0-7, control 0-3, acknowledge");
    }
    Chip read;
    // Only the reading is guarded here, so that the StartupErrors of the checks below keep their
    // own words.
    try {
        read = read_chip(chip, path);
    } catch (const std::system_error& error) {
        throw StartupError("cannot read the lines of the GPIO chip " +
                           terminal::visible_text(path) + " (" + error.code().message() +
                           "): name a /dev/gpiochipN with --gpio-chip");
    }
    // Position n holds the offset for signal n, and the request keeps this order, so bit n of its
    // masks stands for signal n as well.
    std::vector<unsigned> offsets;
    for (unsigned signal = 0; signal < gpio_bus::line_count; ++signal) {
        const unsigned offset = resolve(read, lines[signal], signal);
        const auto earlier = std::find(offsets.begin(), offsets.end(), offset);
        if (earlier != offsets.end()) {
            // The position found is the number of the earlier signal. If signals 2 and 5 are both
            // given offset 17, the search for signal 5 stops at position 2, and the message names
            // both signals.
            const auto first = static_cast<unsigned>(earlier - offsets.begin());
            throw StartupError(line_named(read, offset) + " of " + read.described +
                               " is given in --gpio-lines for both " + signal_name(first) +
                               " and " + signal_name(signal) +
                               ": each signal needs a line of its own");
        }
        offsets.push_back(offset);
    }
    // A loop of its own, so that a mistake anywhere in the list is reported before a line that is
    // in use.
    for (unsigned signal = 0; signal < gpio_bus::line_count; ++signal) {
        const GpioLineInfo& line = read.lines[offsets[signal]];
        if (line.in_use) {
            const std::string holder =
                line.consumer.empty() ? "" : " by '" + terminal::visible_text(line.consumer) + "'";
            throw StartupError(line_named(read, offsets[signal]) + " of " + read.described +
                               ", for " + signal_name(signal) + ", is in use" + holder +
                               ": end the program that holds it or free it from its driver, or "
                               "wire " +
                               signal_name(signal) + " to a free line");
        }
    }
    // Success with the pull-downs leaves bias_refusal empty, which tells the caller that there is
    // nothing to report.
    try {
        return {.lines = chip.request_inputs(offsets, gpio_consumer, gpio_bus::pulled_down_mask),
                .bias_refusal = std::nullopt};
    } catch (const std::system_error& error) {
        const std::string cause = " (line request: " + error.code().message() + ")";
        // Asked before the second attempt, since a line that another holder has will not come free
        // by dropping the bias. The check above passed, so the line may have been taken since the
        // chip was read.
        if (error.code() == std::errc::device_or_resource_busy) {
            throw StartupError("a line of " + read.described + " named in --gpio-lines is in use" +
                               cause + ": end the program that holds it (" + listing_hint(read) +
                               " with their holders)");
        }
        // A chip that cannot bias its lines may refuse the request for the pull-downs alone.
        try {
            // The same lines once more with an empty pull-down mask. If this succeeds, the lines
            // are handed over together with the reason for the first refusal; if it fails, control
            // falls out of the inner handler to the error below, which still reports the first
            // cause.
            return {.lines = chip.request_inputs(offsets, gpio_consumer, 0),
                    .bias_refusal = read.described +
                                    " refused to pull the acknowledge and the data lines down" +
                                    cause +
                                    ": a missing or unpowered card may read as noise; give the "
                                    "acknowledge a pull-down resistor on the bus side"};
        } catch (const std::system_error&) {
            // Refused for more than the bias: the first refusal says why.
        }
        throw StartupError("cannot take the card bus's lines of " + read.described + cause +
                           ": check --gpio-lines against " + listing_hint(read));
    }
}

}  // namespace host
