#pragma once

#include "console/console.h"

namespace card {

// The card did not answer a bus cycle: the screen shows only why, the bell sounds, and the
// program ends with the card-fault exit status, so that a script can tell a faulty card
// from a good one.
[[noreturn]] void fault_stop(console::Console& console);

}  // namespace card
