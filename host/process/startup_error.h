#pragma once

#include <stdexcept>

namespace host {

// A failure of the host before the first screen (bad option, no port access, a trace file
// that cannot be opened).
// The message is one line that says what failed and what to do; main writes it to stderr
// and ends with the start-up exit status, without touching the terminal.
class StartupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace host
