#pragma once

#include <cstdint>
#include <string>

#include "host/process/unique_fd.h"

namespace host {

// A file or device the program writes to: the printer, the trace.
struct OutputTarget {
    enum class Outcome : std::uint8_t {
        opened,
        // Nothing takes the bytes yet: a FIFO without a reader, a name under /dev that is
        // not there (a printer not plugged in), a device without its hardware or in use.
        not_ready,
        failed,  // no permission, no such folder, and the like
    };
    UniqueFd fd;
    Outcome outcome = Outcome::failed;
    int error = 0;      // errno, unless opened
    bool fifo = false;  // the name is a FIFO
};

// Opens the target for appending, without blocking (the descriptor stays non-blocking), as
// the operator: a FIFO without a reader does not hold up the open. A file is made only
// where the operator can mean one: for a name that is not there at all, in a folder
// outside /dev. Under /dev a missing name is a device that is not there, never a new file
// that would hide it; and a link is never followed to make what it points to.
OutputTarget open_output_target(const std::string& path);

}  // namespace host
