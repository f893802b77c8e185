#include "terminal/pen_codes.h"

#include <array>
#include <cstddef>

#include "console/screen.h"
#include "terminal/escape_codes.h"

namespace terminal {

namespace {

// The PC colour numbers in the order of the terminal's colour numbers (blue is 1 on the PC
// and 4 on the terminal, red the other way round, cyan and brown likewise).
constexpr std::array<int, 8> terminal_colour_of_pc = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int sgr_reset = 0;
constexpr int sgr_foreground = 30;
constexpr int sgr_bright_foreground = 90;
constexpr int sgr_background = 40;
// The Linux text console shows the bright colours by intensity, which a colour of its own
// does not reset.
constexpr int sgr_normal_intensity = 22;
constexpr int sgr_blink_on = 5;
constexpr int sgr_blink_off = 25;
constexpr int pc_bright = 8;

int foreground_code(std::uint8_t attribute) {
    // The low four bits: 0 to 15.
    const auto colour = static_cast<std::size_t>(attribute & console::attribute_foreground_mask);
    return colour < pc_bright ? sgr_foreground + terminal_colour_of_pc[colour]
                              : sgr_bright_foreground + terminal_colour_of_pc[colour - pc_bright];
}

int background_code(std::uint8_t attribute) {
    return sgr_background +
           terminal_colour_of_pc[(attribute & console::attribute_background_mask) >> 4];
}

bool bright(std::uint8_t attribute) {
    return (attribute & console::attribute_foreground_mask) >= pc_bright;
}

bool blinks(std::uint8_t attribute) {
    return (attribute & console::attribute_blink) != 0;
}

// One colour sequence, its parameters joined by ';'.
class Sequence {
  public:
    void add(int code) {
        text_ += text_.size() == escape_codes::csi.size() ? "" : ";";
        text_ += std::to_string(code);
    }
    std::string done() && { return std::move(text_) + 'm'; }

  private:
    std::string text_{escape_codes::csi};
};

std::string whole_pen(std::uint8_t to) {
    Sequence sequence;
    sequence.add(sgr_reset);
    if (blinks(to)) {
        sequence.add(sgr_blink_on);
    }
    sequence.add(foreground_code(to));
    sequence.add(background_code(to));
    return std::move(sequence).done();
}

std::string differences(std::uint8_t from, std::uint8_t to) {
    Sequence sequence;
    if (foreground_code(from) != foreground_code(to)) {
        if (bright(from) && !bright(to)) {
            sequence.add(sgr_normal_intensity);
        }
        sequence.add(foreground_code(to));
    }
    if (background_code(from) != background_code(to)) {
        sequence.add(background_code(to));
    }
    if (blinks(from) != blinks(to)) {
        sequence.add(blinks(to) ? sgr_blink_on : sgr_blink_off);
    }
    return std::move(sequence).done();
}

}  // namespace

std::string pen_change(std::optional<std::uint8_t> from, std::uint8_t to) {
    if (from == to) {
        return {};
    }
    std::string whole = whole_pen(to);
    if (!from) {
        return whole;
    }
    std::string changes = differences(*from, to);
    return changes.size() <= whole.size() ? changes : whole;
}

}  // namespace terminal
