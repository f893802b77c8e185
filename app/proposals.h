#pragma once

#include "console/types.h"

namespace app {

// What the address entries take for an empty line, as their prompts name it. The bus scan
// reads through the proposed PIO base unless told otherwise.
inline constexpr console::Integer proposed_pio_base = 528;
inline constexpr console::Integer proposed_card_address = 128;

}  // namespace app
