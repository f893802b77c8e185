#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What the backends that play the 8255 on other hardware (comedi, GPIO lines) share: where
// a port lies in the PIO card's block, and which control words they can carry out.
namespace host::pio_mode_0 {

// The port's offset from `base` (port A 0 ... control port 3), or none outside the block.
std::optional<int> offset_in_block(std::uint16_t base, std::uint16_t port);

// Throws std::system_error (not supported), naming the word, the port and `why_mode_0`, for
// a control word other than a mode set for mode 0: the program never sends one.
void require_mode_set_for_mode_0(std::uint16_t port, std::uint8_t control_word,
                                 std::string_view why_mode_0);

}  // namespace host::pio_mode_0
