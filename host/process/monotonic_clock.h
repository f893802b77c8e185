#pragma once

#include <time.h>

#include "console/host_interfaces.h"

namespace host {

// Now on the system's monotonic clock, which no change of the date moves.
console::Instant monotonic_now();

// The time from `now` to `deadline` for ppoll; zero once the deadline has passed.
timespec timeout_until(console::Instant deadline, console::Instant now);

}  // namespace host
