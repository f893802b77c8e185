#include "host/privileges.h"

#include <sys/capability.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "host/startup_error.h"

namespace host {

namespace {

// Reads errno itself, so call it directly after the call that failed.
[[noreturn]] void fail(const std::string& what) {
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
    // The saved id counts too, since a process could switch back to it. Started by user 1000 from
    // a setuid root file, the ids are 1000, 0, 0 and all become 1000.
    if ((effective != real || saved != real) && setresuid(real, real, real) != 0) {
        fail("the user id");
    }
}

// Needed besides drop_user(): with file capabilities the ids never change, so no change of user
// clears the sets. A fresh cap_init() state has every flag clear.
void drop_capabilities() {
    const std::unique_ptr<std::remove_pointer_t<cap_t>, int (*)(void*)> none(cap_init(), cap_free);
    if (!none || cap_set_proc(none.get()) != 0) {
        fail("the capabilities");
    }
}

}  // namespace

void drop_privileges() {
    // Ambient capabilities would survive an exec; kernels without them fail harmlessly.
    cap_reset_ambient();
    // Comes before the user change, because going from root to another user clears the CAP_SETPCAP
    // this step needs.
    drop_bounding_set();
    drop_group();
    drop_user();
    drop_capabilities();
}

}  // namespace host
