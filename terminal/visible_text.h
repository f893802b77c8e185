#pragma once

#include <string>
#include <string_view>

namespace terminal {

// Outside text (a file or device name, an option's value, a line name read from a GPIO chip,
// a board name from a driver) as it may stand in one of the program's messages: printable
// UTF-8 is kept as it is, and every byte that a terminal would act on or that is not text
// becomes visible, so that the message is one line of plain text whatever the name holds:
//   \xNN     a control character (C0, DEL), and each byte that is not part of valid UTF-8
//   \u00NN   a C1 control character written in UTF-8 (U+0080 to U+009F)
//   \\       the backslash itself, so that no name reads as the escape of another
std::string visible_text(std::string_view outside);

}  // namespace terminal
