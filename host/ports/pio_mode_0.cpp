/*
 * Stateless checks on port numbers and control words: one function maps a port to its offset, the
 * other returns quietly for an acceptable word and otherwise throws through refuse.
 */
#include "host/ports/pio_mode_0.h"

#include <string>
#include <system_error>

#include "card/pio_8255.h"

namespace host::pio_mode_0 {

namespace pio = card::pio_8255;

namespace {

constexpr std::uint8_t mode_bits = pio::group_a_mode_bits | pio::group_b_mode;

[[noreturn]] void refuse(std::uint16_t port, std::uint8_t control_word, const char* what,
                         std::string_view why_mode_0) {
    throw std::system_error(std::make_error_code(std::errc::not_supported),
                            "control word " + std::to_string(control_word) + " to port " +
                                std::to_string(port) + " " + what + "; " + std::string(why_mode_0));
}

}  // namespace

std::optional<int> offset_in_block(std::uint16_t base, std::uint16_t port) {
    // The subtraction is done in int, so a port below the base goes negative instead of wrapping:
    // with base 768, port 767 gives -1 and none, port 771 gives 3.
    const int offset = port - base;
    if (offset < pio::port_a_offset || offset > pio::control_port_offset) {
        return std::nullopt;
    }
    return offset;
}

void require_mode_set_for_mode_0(std::uint16_t port, std::uint8_t control_word,
                                 std::string_view why_mode_0) {
    // This test comes first because the mode bits have their meaning only in a mode-set word.
    if ((control_word & pio::mode_set_flag) == 0) {
        refuse(port, control_word, "is a bit set/reset word", why_mode_0);
    }
    if ((control_word & mode_bits) != 0) {
        refuse(port, control_word, "asks for mode 1 or 2", why_mode_0);
    }
}

}  // namespace host::pio_mode_0
