#pragma once

#include <string>
#include <vector>

// The ARM builds' tests run on this machine through qemu-user, which cannot start a program
// of the other architecture by itself: the tests start every program they built (the
// program, their drivers) through the same emulator. WEICHEN_TEST_EMULATOR, defined only in
// such a build, is its command as comma-separated strings.
namespace test_support {

inline bool under_emulator() {
#ifdef WEICHEN_TEST_EMULATOR
    return true;
#else
    return false;
#endif
}

// `command` (a program's path and its arguments), behind the emulator where there is one.
inline std::vector<std::string> emulated_command(std::vector<std::string> command) {
#ifdef WEICHEN_TEST_EMULATOR
    command.insert(command.begin(), {WEICHEN_TEST_EMULATOR});
#endif
    return command;
}

}  // namespace test_support
