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

// Whether the process holds a privilege: an effective or saved user or group id other than
// the real one, or any capability.
bool runs_with_privilege();

// Run before the ports are taken: when the process holds a privilege, it becomes
// non-dumpable, so that the user who started it can neither attach a debugger to it nor
// read its memory. What it takes with the privilege (the ioperm window, an open /dev/port)
// outlives the privilege, and this stays so after drop_privileges.
void refuse_debuggers_while_privileged();

}  // namespace host
