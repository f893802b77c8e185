#pragma once

#include <string>

#include "console/types.h"

// The bus scan's texts: plain lines for a command-line run, in English like the options.
namespace app::scan_texts {

using console::Integer;

std::string resetting(Integer pio_base);
std::string reading(Integer card_address, int number, int count);
std::string answered(Integer card_address, Integer first_register);
std::string summary(int answered_count, int count, Integer pio_base);
std::string no_pio_card(Integer pio_base, int port_c);

}  // namespace app::scan_texts
