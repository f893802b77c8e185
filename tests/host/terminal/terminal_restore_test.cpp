// What the program must undo on the terminal: the bytes of the ordinary and the crash
// restore, after the updates and the keyboard enhancements that went before.

#include "host/terminal/terminal_restore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/escape_codes.h"

namespace {

namespace codes = terminal::escape_codes;

struct Write {
    std::string bytes;
    bool all_written;
};

// An update cut short may stand open on the terminal, and only then does the restore end
// it: a terminal may complain of an end without a beginning.
TEST(TerminalRestore, EndsAnUpdateOnlyWhereOneWasCutShort) {
    const std::string update =
        std::string(codes::update_begin) + "abc" + std::string(codes::update_end);
    const std::string begun = std::string(codes::update_begin) + "ab";
    struct Case {
        const char* name;
        std::vector<Write> writes;
        bool update_open;
    };
    const Case cases[] = {
        {"whole updates", {{update, true}, {update, true}}, false},
        {"an update cut short", {{update, true}, {update, false}}, true},
        {"cut short before it began", {{"plain", false}}, false},
        {"the next whole update ends it", {{update, false}, {update, true}}, false},
        {"the rest of it ends it",
         {{begun, false}, {"c" + std::string(codes::update_end), true}},
         false},
        {"cut short again after it ended", {{update, false}, {update, true}, {begun, false}}, true},
    };
    for (const Case& c : cases) {
        host::TerminalRestore restore(terminal::xterm_cursor_codes);
        bool open = false;
        for (const Write& write : c.writes) {
            // The crash restore is armed anew exactly when this changes.
            const bool changed = restore.written(write.bytes, write.all_written);
            const bool now_open = restore.bytes("").starts_with(codes::update_end);
            EXPECT_EQ(changed, now_open != open) << c.name;
            open = now_open;
        }
        EXPECT_EQ(open, c.update_open) << c.name;
    }
}

TEST(TerminalRestore, PopsTheEnhancementsFirstAndEndsWhereThePromptGoes) {
    host::TerminalRestore restore(terminal::linux_console_cursor_codes);
    restore.enhancements_pushed();
    restore.written(codes::update_begin, false);
    const std::string expected = std::string(codes::keyboard_enhancements_pop) +
                                 std::string(codes::update_end) + std::string(codes::pen_reset) +
                                 std::string(codes::autowrap_on) +
                                 std::string(terminal::linux_console_cursor_codes.normal) +
                                 std::string(codes::cursor_show) + std::string(codes::next_line);
    EXPECT_EQ(restore.bytes(codes::next_line), expected);
    // Once given back, nothing of it stands: a second restore only sets the look plainly.
    restore.given_back();
    EXPECT_FALSE(restore.enhancements_on_terminal());
    EXPECT_EQ(restore.bytes("").find(codes::update_end), std::string::npos);
    EXPECT_EQ(restore.bytes("").find(codes::keyboard_enhancements_pop), std::string::npos);
}

}  // namespace
