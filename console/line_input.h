#pragma once

// The console's line entry. Console::input_line is defined beside it (in
// console_input_line.cpp) and calls this.

#include <string_view>

#include "console/text.h"

namespace console {

class Console;

// Prints the prompt, runs the line editor until Enter and returns the one text item of the
// accepted line; a line that is not exactly one item brings "Redo from start" and the
// prompt again.
Text input_line(Console& console, std::string_view prompt);

}  // namespace console
