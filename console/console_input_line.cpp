/*
 * Lets a recorded break take effect before the free input_line gets the prompt.
 */
#include "console/console.h"
#include "console/line_input.h"

namespace console {

Text Console::input_line(std::string_view prompt) {
    check_break();
    return console::input_line(*this, prompt);
}

}  // namespace console
