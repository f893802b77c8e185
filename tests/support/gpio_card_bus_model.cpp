/*
 * Models a GPIO chip with the turnout card wired to its lines. A caller gets a request from
 * request_inputs, and the Request forwards its calls to the chip, which owns the line states and
 * the card. Mask bits are positions in the requested list while the wiring holds chip offsets, and
 * requested_ converts between the two. Writes change line levels and, when control lines are
 * involved, hand the card its control, address and data values; reads take levels from output
 * lines or ask the card.
 */
#include "support/gpio_card_bus_model.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "host/ports/gpio_bus_lines.h"

namespace support {

namespace bus = host::gpio_bus;

namespace {

[[noreturn]] void fail(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), what);
}

bool has(std::uint64_t mask, unsigned bit) {
    return ((mask >> bit) & 1U) != 0;
}

}  // namespace

const std::vector<unsigned> GpioCardBusModel::pi_wiring = {
    4,  5,  6,  7,  8,  9,  10, 11,  // data 0-7
    12, 13, 16, 17, 18, 19, 20, 21,  // address 0-7
    22, 23, 24, 25,                  // control 0-3
    26,                              // acknowledge
};

std::vector<std::string> GpioCardBusModel::pi_wiring_lines() {
    std::vector<std::string> lines;
    for (const unsigned offset : pi_wiring) {
        lines.push_back(std::to_string(offset));
    }
    return lines;
}

// The lines a process holds: closing the request gives them back as they stand.
class GpioCardBusModel::Request final : public host::GpioLineRequest {
  public:
    explicit Request(GpioCardBusModel& chip) : chip_(chip) {}
    // Direction and level are left alone, so an output goes on driving. The chip is held by
    // reference and must outlive the request.
    ~Request() override {
        for (const unsigned offset : chip_.requested_) {
            chip_.lines_[offset].in_use = false;
            chip_.lines_[offset].consumer.clear();
            chip_.lines_[offset].pull_down = false;
        }
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    void set_directions(std::uint64_t outputs, std::uint64_t levels) override {
        chip_.set_directions(outputs, levels);
    }
    void set_values(std::uint64_t mask, std::uint64_t levels) override {
        chip_.set_values(mask, levels);
    }
    std::uint64_t get_values(std::uint64_t mask) override { return chip_.get_values(mask); }

  private:
    GpioCardBusModel& chip_;
};

// lines_ and card_ read settings_, not the parameter, which has been moved from by then. This
// relies on settings_ being declared before them in the class.
GpioCardBusModel::GpioCardBusModel(Settings settings)
    : settings_(std::move(settings)),
      lines_(settings_.line_count),
      card_(static_cast<std::uint8_t>(settings_.card_address), settings_.ack_after) {
    for (unsigned offset = 0; offset < lines_.size(); ++offset) {
        lines_[offset].name = "GPIO" + std::to_string(offset);
    }
}

void GpioCardBusModel::name_line(unsigned offset, std::string name) {
    lines_.at(offset).name = std::move(name);
}

void GpioCardBusModel::hold_line(unsigned offset, std::string consumer) {
    lines_.at(offset).in_use = true;
    lines_.at(offset).consumer = std::move(consumer);
}

void GpioCardBusModel::check_chip() const {
    if (removed_) {
        fail(ENODEV, "modelled GPIO chip removed");
    }
}

host::GpioChipInfo GpioCardBusModel::info() {
    check_chip();
    return {.name = "gpiochip0",
            .label = "card bus model",
            .lines = static_cast<unsigned>(lines_.size())};
}

host::GpioLineInfo GpioCardBusModel::line_info(unsigned offset) {
    check_chip();
    if (offset >= lines_.size()) {
        fail(EINVAL, "GPIO_V2_GET_LINEINFO: no such line");
    }
    const Line& line = lines_[offset];
    return {.name = line.name, .in_use = line.in_use, .consumer = line.consumer};
}

// Every check runs before the first line changes, so a refused request leaves the chip as it was.
// Bit i of pulled_down belongs to offsets[i], not to chip line i.
std::unique_ptr<host::GpioLineRequest> GpioCardBusModel::request_inputs(
    std::span<const unsigned> offsets, std::string_view consumer, std::uint64_t pulled_down) {
    check_chip();
    if (settings_.refuses_bias && pulled_down != 0) {
        fail(EOPNOTSUPP, "GPIO_V2_GET_LINE: bias");
    }
    if (offsets.empty() || offsets.size() > 64) {
        fail(EINVAL, "GPIO_V2_GET_LINE: line count");
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] >= lines_.size()) {
            fail(EINVAL, "GPIO_V2_GET_LINE: no such line");
        }
        // The search covers the entries before i: for {4, 5, 4} it finds the first 4 at i = 2.
        // in_use alone would miss this, since lines are marked only after the loop.
        if (lines_[offsets[i]].in_use ||
            std::find(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(i),
                      offsets[i]) != offsets.begin() + static_cast<std::ptrdiff_t>(i)) {
            fail(EBUSY, "GPIO_V2_GET_LINE: line busy");
        }
    }
    requested_.assign(offsets.begin(), offsets.end());
    consumer_ = std::string(consumer);
    for (unsigned i = 0; i < requested_.size(); ++i) {
        Line& line = lines_[requested_[i]];
        line.in_use = true;
        line.consumer = consumer_;
        line.output = false;
        line.pull_down = has(pulled_down, i);
    }
    return std::make_unique<Request>(*this);
}

// Removal is tested first, so ENODEV wins over EIO and such a call is not counted. After
// fail_from_call(3), calls 1 and 2 pass and the third onwards fail.
void GpioCardBusModel::count_call() {
    check_chip();
    ++call_count_;
    if (fail_from_ && call_count_ >= *fail_from_) {
        fail(EIO, "modelled GPIO call");
    }
}

void GpioCardBusModel::check_mask(std::uint64_t mask) const {
    // Shifting a 64-bit value by 64 is undefined, hence the size test; with 64 lines any mask
    // fits. With 21 lines the highest valid bit is 20.
    if (requested_.size() < 64 && (mask >> requested_.size()) != 0) {
        fail(EINVAL, "mask beyond the requested lines");
    }
}

// Replaces the direction of every requested line: a clear bit in outputs makes an input, and its
// level drops to low. The card is shown the result once, after the loop, so it sees no half-made
// change.
void GpioCardBusModel::set_directions(std::uint64_t outputs, std::uint64_t levels) {
    count_call();
    check_mask(outputs);
    calls_.push_back({Call::Kind::set_directions, outputs, levels});
    for (unsigned i = 0; i < requested_.size(); ++i) {
        Line& line = lines_[requested_[i]];
        line.output = has(outputs, i);
        line.level = line.output && has(levels, i);
    }
    show_control_lines_to_card();
}

void GpioCardBusModel::set_values(std::uint64_t mask, std::uint64_t levels) {
    count_call();
    check_mask(mask);
    calls_.push_back({Call::Kind::set_values, mask, levels});
    // A separate pass, so that an input in the mask fails the call before any level has changed.
    for (unsigned i = 0; i < requested_.size(); ++i) {
        if (has(mask, i) && !lines_[requested_[i]].output) {
            fail(EPERM, "GPIO_V2_LINE_SET_VALUES on an input");
        }
    }
    // Address and data changes alone do not reach the card; a control line in the mask does it,
    // even at an unchanged level. Showing the lines after the loop lets address, data and strobe
    // set in one call arrive together.
    bool control_line_set = false;
    for (unsigned i = 0; i < requested_.size(); ++i) {
        if (!has(mask, i)) {
            continue;
        }
        lines_[requested_[i]].level = has(levels, i);
        const auto control = settings_.wiring.begin() + bus::first_control_line;
        control_line_set =
            control_line_set || std::find(control, control + bus::control_lines, requested_[i]) !=
                                    control + bus::control_lines;
    }
    if (control_line_set) {
        show_control_lines_to_card();
    }
}

std::uint64_t GpioCardBusModel::get_values(std::uint64_t mask) {
    count_call();
    check_mask(mask);
    if (mask == 0) {
        fail(EINVAL, "GPIO_V2_LINE_GET_VALUES of no line");
    }
    // Empty when the card drives nothing; data inputs then read low.
    const std::optional<std::uint8_t> data = card_.driven_data();
    std::uint64_t levels = 0;
    for (unsigned i = 0; i < requested_.size(); ++i) {
        if (!has(mask, i)) {
            continue;
        }
        const unsigned offset = requested_[i];
        bool level = false;
        if (lines_[offset].output) {
            level = lines_[offset].level;
        } else if (offset == settings_.wiring[bus::acknowledge_line]) {
            // Asked only when the acknowledge line is an input in the mask, because each look
            // counts towards ack_after.
            level = card_.read_acknowledge();
        } else {
            const auto first = settings_.wiring.begin() + bus::first_data_line;
            const auto found = std::find(first, first + bus::data_lines, offset);
            if (found != first + bus::data_lines && data) {
                level = has(*data, static_cast<unsigned>(found - first));
            }
        }
        if (level) {
            levels |= std::uint64_t{1} << i;
        }
    }
    calls_.push_back({Call::Kind::get_values, mask, levels});
    return levels;
}

std::uint8_t GpioCardBusModel::carried(unsigned first_signal, unsigned count) const {
    unsigned value = 0;
    for (unsigned bit = 0; bit < count; ++bit) {
        const Line& line = lines_[settings_.wiring[first_signal + bit]];
        if (line.output && line.level) {
            value |= 1U << bit;
        }
    }
    return static_cast<std::uint8_t>(value);
}

void GpioCardBusModel::show_control_lines_to_card() {
    card_.set_control_lines(carried(bus::first_control_line, bus::control_lines),
                            carried(bus::first_address_line, bus::address_lines),
                            carried(bus::first_data_line, bus::data_lines));
}

}  // namespace support
