/*
 * Returns the process to its real user and group and empties its capabilities, and can bar
 * debuggers while it still holds more than its starter. Failed steps throw StartupError with the
 * system's reason, except for the ambient and bounding sets, whose failures are passed over.
 */
#include "host/process/privileges.h"

#include <sys/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "host/process/startup_error.h"

namespace host {

namespace {

[[noreturn]] void fail(const std::string& what) {
    // Reads errno, so this must directly follow the call that failed.
    throw StartupError("cannot give up " + what + " (" + std::strerror(errno) +
                       "): check how the program was installed (setuid or setcap)");
}

void drop_bounding_set() {
    // Needs CAP_SETPCAP, which a program given only cap_sys_rawio does not hold: then the
    // bounding set stays as it is, harmless once the permitted set is empty.
    for (cap_value_t capability = 0; capability < cap_max_bits(); ++capability) {
        if (CAP_IS_SUPPORTED(capability) && cap_drop_bound(capability) != 0) {
            return;
        }
    }
}

void drop_group() {
    gid_t real = 0;
    gid_t effective = 0;
    gid_t saved = 0;
    if (getresgid(&real, &effective, &saved) != 0) {
        fail("the group id");
    }
    if ((effective != real || saved != real) && setresgid(real, real, real) != 0) {
        fail("the group id");
    }
}

void drop_user() {
    uid_t real = 0;
    uid_t effective = 0;
    uid_t saved = 0;
    if (getresuid(&real, &effective, &saved) != 0) {
        fail("the user id");
    }
    // The saved id counts too: left at 0, it would let the process switch back. A setuid-root
    // program started by user 1000 has real 1000, effective 0 and saved 0; afterwards all three
    // are 1000.
    if ((effective != real || saved != real) && setresuid(real, real, real) != 0) {
        fail("the user id");
    }
}

void drop_capabilities() {
    // cap_init gives a set with every flag cleared, and giving up capabilities needs no privilege.
    const std::unique_ptr<std::remove_pointer_t<cap_t>, int (*)(void*)> none(cap_init(), cap_free);
    if (!none || cap_set_proc(none.get()) != 0) {
        fail("the capabilities");
    }
}

}  // namespace

bool runs_with_privilege() {
    uid_t real_user = 0;
    uid_t effective_user = 0;
    uid_t saved_user = 0;
    gid_t real_group = 0;
    gid_t effective_group = 0;
    gid_t saved_group = 0;
    if (getresuid(&real_user, &effective_user, &saved_user) != 0 ||
        getresgid(&real_group, &effective_group, &saved_group) != 0) {
        return true;  // not known: taken as held
    }
    if (effective_user != real_user || saved_user != real_user || effective_group != real_group ||
        saved_group != real_group) {
        return true;
    }
    const std::unique_ptr<std::remove_pointer_t<cap_t>, int (*)(void*)> now(cap_get_proc(),
                                                                            cap_free);
    const std::unique_ptr<std::remove_pointer_t<cap_t>, int (*)(void*)> none(cap_init(), cap_free);
    // Matching ids do not settle it: a program given file capabilities, or started by root,
    // differs only here. A set that cannot be read counts as privilege.
    return !now || !none || cap_compare(now.get(), none.get()) != 0;
}

void refuse_debuggers_while_privileged() {
    // A process that is not dumpable cannot be attached to by a user without CAP_SYS_PTRACE.
    if (runs_with_privilege() && prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        fail("the right of the starting user to debug the program");
    }
}

void drop_privileges() {
    // Ambient capabilities would survive an exec; kernels without them fail harmlessly.
    cap_reset_ambient();
    // Goes before the user id, since leaving user 0 clears the effective capabilities, CAP_SETPCAP
    // among them.
    drop_bounding_set();
    drop_group();
    drop_user();
    // Still needed after drop_user, which changes nothing when the privilege came from file
    // capabilities.
    drop_capabilities();
}

}  // namespace host
