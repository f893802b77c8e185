#pragma once

namespace host {

// Gives up, once the port access is held, everything start-up needed: the effective user
// and group go back to the real ones (for good, saved ids too), and every capability goes,
// with the ambient set and, where the process may change it, the bounding set. The program
// can thus run with `setcap cap_sys_rawio+ep` instead of as root and holds nothing after
// start-up. The granted ports and the open port device stay usable.
//
// Throws StartupError when an identity or capability cannot be given up. Open the files the
// operator names (trace, printer) only after this, so they are opened as the operator.
void drop_privileges();

}  // namespace host
