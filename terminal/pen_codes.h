#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace terminal {

// The colour sequence that changes the terminal's pen from `from` (nullopt: not known) to
// the PC attribute `to` (foreground, background, blink) in the fewest bytes: only what
// differs, or a reset and the whole pen where that is shorter. Empty when nothing changes.
std::string pen_change(std::optional<std::uint8_t> from, std::uint8_t to);

}  // namespace terminal
