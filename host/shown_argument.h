#pragma once

#include <string>
#include <string_view>

namespace host {

// An argument as a refusal quotes it: a control character (a line feed, an escape sequence
// for the terminal) is written as \xNN, so the message stays one line of plain text. Every
// refusal of the command line shows what was typed through this one function.
std::string shown(std::string_view argument);

}  // namespace host
