/*
 * Puts a process into a privileged state, drops what it holds and checks what is left of its ids,
 * capabilities and dumpable flag. The steps run inside in_child, since ids given up for good could
 * not be had back for the next test, and the lambda hands back one string that sums up the state
 * or says why it got no further. The helpers turn kernel state into text that is empty when
 * nothing is held, so a single comparison covers it.
 */
#include "host/process/privileges.h"

#include <gtest/gtest.h>
#include <sys/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "host/ports/ports_as_operator.h"
#include "host/process/startup_error.h"

namespace {

// "" when the process holds no capability in its effective, permitted and inheritable
// sets, nor in its ambient set; else what it still holds.
std::string capabilities_held() {
    const std::unique_ptr<std::remove_pointer_t<cap_t>, int (*)(void*)> now(cap_get_proc(),
                                                                            cap_free);
    // cap_init gives a set with every flag cleared, so any difference from it means that something
    // is held.
    const std::unique_ptr<std::remove_pointer_t<cap_t>, int (*)(void*)> none(cap_init(), cap_free);
    std::string held;
    if (cap_compare(now.get(), none.get()) != 0) {
        char* text = cap_to_text(now.get(), nullptr);
        held = text;
        cap_free(text);
    }
    // A cap_t does not carry the ambient set, so it is asked for one capability at a time. A
    // failed query is negative and counts as not held; CAP_SYS_RAWIO, number 17, would add "
    // ambient 17".
    for (cap_value_t capability = 0; capability < cap_max_bits(); ++capability) {
        if (CAP_IS_SUPPORTED(capability) && cap_get_ambient(capability) > 0) {
            held += " ambient " + std::to_string(capability);
        }
    }
    return held;
}

// The capabilities still in the bounding set.
std::string bounding_set() {
    std::string held;
    for (cap_value_t capability = 0; capability < cap_max_bits(); ++capability) {
        if (CAP_IS_SUPPORTED(capability) && cap_get_bound(capability) > 0) {
            held += " " + std::to_string(capability);
        }
    }
    return held;
}

bool effective(cap_value_t capability) {
    const std::unique_ptr<std::remove_pointer_t<cap_t>, int (*)(void*)> now(cap_get_proc(),
                                                                            cap_free);
    cap_flag_value_t value = CAP_CLEAR;
    cap_get_flag(now.get(), capability, CAP_EFFECTIVE, &value);
    return value == CAP_SET;
}

// Real, effective and saved ids in this order. The saved one counts too, because a process may
// switch back to it without any privilege.
std::string ids() {
    uid_t ru = 0, eu = 0, su = 0;
    gid_t rg = 0, eg = 0, sg = 0;
    getresuid(&ru, &eu, &su);
    getresgid(&rg, &eg, &sg);
    return "uid " + std::to_string(ru) + "/" + std::to_string(eu) + "/" + std::to_string(su) +
           " gid " + std::to_string(rg) + "/" + std::to_string(eg) + "/" + std::to_string(sg);
}

class DropPrivileges : public testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to have privileges to drop";
        }
    }
};

TEST_F(DropPrivileges, RootKeepsItsIdsButHoldsNoCapabilityAfterwards) {
    const std::string outcome = in_child([] {
        // This text matches neither accepted outcome below: a drop that had nothing to drop must
        // not pass.
        if (capabilities_held().empty()) {
            return std::string("nothing held before");
        }
        // Asked before the drop, which takes this capability away as well. Without CAP_SETPCAP the
        // kernel lets no process shrink its bounding set, so that set is then left out of the
        // result.
        const bool may_change_bounding_set = effective(CAP_SETPCAP);
        host::drop_privileges();
        std::string result = ids() + " held:" + capabilities_held();
        if (may_change_bounding_set) {
            result += " bounding:" + bounding_set();
        }
        return result;
    });
    EXPECT_TRUE(outcome == "uid 0/0/0 gid 0/0/0 held: bounding:" ||
                outcome == "uid 0/0/0 gid 0/0/0 held:")
        << outcome;
}

TEST_F(DropPrivileges, ASetuidStartGoesBackToTheRealUserForGood) {
    const std::string outcome = in_child([] {
        // As a setuid-root program started by nobody: real ids nobody, effective root.
        if (setgroups(0, nullptr) != 0 || setresgid(nobody, 0, 0) != 0 ||
            setresuid(nobody, 0, 0) != 0) {
            return std::string("cannot set up");
        }
        host::drop_privileges();
        std::string result = ids() + " held:" + capabilities_held();
        // An argument of -1 leaves that id alone. Without CAP_SETUID the call succeeds only if one
        // of the three ids is still 0, so its failure shows that the saved id went too.
        if (setresuid(-1, 0, -1) == 0) {
            result += " root regained";
        }
        return result;
    });
    EXPECT_EQ(outcome, "uid 65534/65534/65534 gid 65534/65534/65534 held:");
}

TEST_F(DropPrivileges, AmbientCapabilitiesAreClearedToo) {
    const std::string outcome = in_child([] {
        const std::unique_ptr<std::remove_pointer_t<cap_t>, int (*)(void*)> caps(cap_get_proc(),
                                                                                 cap_free);
        const cap_value_t rawio[] = {CAP_SYS_RAWIO};
        // The order matters: cap_set_flag changes only the copy, cap_set_proc applies it, and the
        // kernel lets a capability into the ambient set only if it is already permitted and
        // inheritable.
        if (cap_set_flag(caps.get(), CAP_INHERITABLE, 1, rawio, CAP_SET) != 0 ||
            cap_set_proc(caps.get()) != 0 || cap_set_ambient(CAP_SYS_RAWIO, CAP_SET) != 0) {
            return std::string("no ambient capabilities here");
        }
        host::drop_privileges();
        return "held:" + capabilities_held();
    });
    if (outcome == "no ambient capabilities here") {
        GTEST_SKIP() << outcome;
    }
    EXPECT_EQ(outcome, "held:");
}

// The ports outlive the privilege that took them: a process that held one is non-dumpable
// once it holds the ports, so that the user who started it cannot attach a debugger and use
// them. A run without any privilege stays as dumpable as every program of its user.
TEST_F(DropPrivileges, APrivilegedRunHoldsItsPortsOutOfTheOperatorsDebugger) {
    struct Case {
        const char* name;
        cli::PortBackend backend;
        bool start_unprivileged;  // as a user without any privilege, dumpable
        const char* outcome;
    };
    const std::vector<Case> cases = {
        {"direct, as root", cli::PortBackend::direct, false, "dumpable 0 held:"},
        {"devport, as root", cli::PortBackend::devport, false, "dumpable 0 held:"},
        {"simulated, as root", cli::PortBackend::sim, false, "dumpable 0 held:"},
        {"simulated, without privilege", cli::PortBackend::sim, true, "dumpable 1 held:"},
    };
    for (const Case& c : cases) {
        const std::string outcome = in_child([&c] {
            // Among the ids the user id goes last, since giving up root takes away the right to
            // change the groups.
            if (c.start_unprivileged) {
                // A change of ids makes the process non-dumpable; the user's own is not.
                if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                    setresuid(nobody, nobody, nobody) != 0 ||
                    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) != 0) {
                    return std::string("cannot set up");
                }
            }
            try {
                const auto ports = host::open_ports_as_operator(c.backend, {}, {}, {});
                // Read while ports is still in scope, so the flag is that of a process holding
                // them.
                return "dumpable " + std::to_string(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0)) +
                       " held:" + capabilities_held();
            } catch (const host::StartupError& error) {
                return std::string("no ports here: ") + error.what();
            }
        });
        // Ports that cannot be had pass over this case alone; a failed setup has another text and
        // fails the comparison.
        if (outcome.starts_with("no ports here")) {
            std::cout << c.name << ": " << outcome << "\n";  // the machine for tests has them
            continue;
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
    }
}

}  // namespace
