// The kernel's lockdown as securityfs shows it: the level in force in brackets.

#include "host/ports/kernel_lockdown.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "temp_file.h"

namespace {

// A level comes back only when both brackets are there and enclose something other than none:
// "none [integrity] confidentiality" gives "integrity" with or without the final newline. An empty
// text, empty brackets, a bracket that is never closed and an escape sequence inside the brackets
// each give no value.
TEST(KernelLockdown, TheLevelInBracketsUnlessItIsNone) {
    const struct {
        const char* contents;
        std::optional<std::string> level;
    } cases[] = {
        {"[none] integrity confidentiality\n", std::nullopt},
        {"none [integrity] confidentiality\n", "integrity"},
        {"none integrity [confidentiality]\n", "confidentiality"},
        {"none [integrity] confidentiality", "integrity"},
        {"", std::nullopt},
        {"none integrity confidentiality\n", std::nullopt},
        {"[] integrity\n", std::nullopt},
        {"none [integrity\n", std::nullopt},
        // Not a level the kernel writes: nothing to name in a message.
        {"none [inte\x1b[2Jgrity]\n", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::lockdown_in_force(c.contents), c.level) << c.contents;
    }
}

// A missing file and a directory in its place give no value instead of an error, the same answer
// as a kernel that is not locked down.
TEST(KernelLockdown, ReadFromTheFileAndNoneWhereThereIsNoFile) {
    TempFile locked("none [integrity] confidentiality\n");
    EXPECT_EQ(host::kernel_lockdown(locked.path()), "integrity");
    TempFile open("[none] integrity confidentiality\n");
    EXPECT_EQ(host::kernel_lockdown(open.path()), std::nullopt);
    EXPECT_EQ(host::kernel_lockdown(testing::TempDir() + "no-securityfs/lockdown"), std::nullopt);
    EXPECT_EQ(host::kernel_lockdown(testing::TempDir()), std::nullopt) << "a directory";
}

}  // namespace
