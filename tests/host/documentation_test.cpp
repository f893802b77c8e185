// What the operator reads (--help, the README, the manual page) tells the same exit
// statuses and keys as the program has.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "host/command_line.h"
#include "support/gpio_card_bus_model.h"

namespace {

std::string source_file(const std::string& name) {
    std::ifstream in(std::string(WEICHEN_SOURCE_DIR) + "/" + name);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// From the heading on, up to the next heading (or the end).
std::string section(const std::string& text, const std::string& heading,
                    const std::string& next_heading) {
    const std::size_t start = text.find(heading);
    if (start == std::string::npos) {
        return "";
    }
    return text.substr(start, text.find(next_heading, start + heading.size()) - start);
}

struct Document {
    std::string name;
    std::string exit_statuses;  // the exit status section
    std::string status_mark;    // how an entry of it begins, before the number
    std::string status_end;     // and what follows the number
    std::string keys;           // the keys section
};

std::vector<Document> documents() {
    const std::string help = host::help_text();
    const std::string readme = source_file("README.md");
    const std::string manual = source_file("weichentest.1");
    return {
        {"--help", section(help, "\nExit status:", "\n\n"), "\n  ", " ",
         section(help, "\nKeys:", "\n\n")},
        {"README", section(readme, "\n## Exit status", "\n## "), "\n| ", " |",
         section(readme, "\n## Keys", "\n## ")},
        {"manual page", section(manual, "\n.SH EXIT STATUS", "\n.SH "), "\n.B ", "\n",
         section(manual, "\n.SH KEYS", "\n.SH ")},
    };
}

TEST(Documentation, EveryExitStatusIsListed) {
    namespace status = console::exit_status;
    for (const Document& document : documents()) {
        ASSERT_FALSE(document.exit_statuses.empty()) << document.name;
        for (const int code : {status::done, status::card_fault, status::startup_error,
                               status::output_lost, status::run_time_error}) {
            const std::string entry =
                document.status_mark + std::to_string(code) + document.status_end;
            EXPECT_NE(document.exit_statuses.find(entry), std::string::npos)
                << document.name << " lists no exit status " << code;
        }
    }
}

// Ctrl+Break stops the program, except while it is halted: then it ends the halt.
TEST(Documentation, CtrlBreakIsNotSaidToStopAHaltedProgram) {
    for (const Document& document : documents()) {
        const std::size_t entry = document.keys.find("Ctrl+Break");
        ASSERT_NE(entry, std::string::npos) << document.name;
        // Its entry: up to the key listed after it.
        const std::string text =
            document.keys.substr(entry, document.keys.find("Ctrl+NumLock", entry) - entry);
        EXPECT_EQ(text.find("at once"), std::string::npos) << document.name << ": " << text;
        EXPECT_NE(text.find("halt"), std::string::npos) << document.name << ": " << text;
    }
}

// A run on the Linux text console that is killed leaves the keyboard in keycode mode:
// every document says how to get it back.
TEST(Documentation, TheKeyboardOfAKilledRunOnTheConsoleCanBeGotBack) {
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"--help", host::help_text()},
        {"README", source_file("README.md")},
        {"manual page", source_file("weichentest.1")}};
    for (auto [name, text] : texts) {
        for (std::size_t at = text.find("\\-"); at != std::string::npos;
             at = text.find("\\-", at)) {
            text.erase(at, 1);
        }
        EXPECT_NE(text.find("kbd_mode -u -C /dev/tty"), std::string::npos) << name;
        EXPECT_NE(text.find("Alt+SysRq+R"), std::string::npos) << name;
    }
}

// The Raspberry Pi example's --gpio-lines, in every document, is the wiring the flow tests
// run the program on; each document's wiring table lists the signals in that order.
TEST(Documentation, TheGpioExampleIsTheWiringTheTestsRun) {
    std::string wiring;
    for (const std::string& line : support::GpioCardBusModel::pi_wiring_lines()) {
        wiring += (wiring.empty() ? "" : ",") + line;
    }
    const std::string readme = source_file("README.md");
    const std::string manual = source_file("weichentest.1");
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"--help", host::help_text()}, {"README", readme}, {"manual page", manual}};
    for (auto [name, text] : texts) {
        // The manual page escapes its hyphens.
        for (std::size_t at = text.find("\\-"); at != std::string::npos;
             at = text.find("\\-", at)) {
            text.erase(at, 1);
        }
        const std::string option = "--gpio-lines=";
        std::size_t at = text.find(option + "4");
        ASSERT_NE(at, std::string::npos) << name;
        at += option.size();
        const std::string given = text.substr(at, text.find_first_not_of("0123456789,", at) - at);
        EXPECT_EQ(given, wiring) << name;
        EXPECT_NE(text.find("3.3 V"), std::string::npos) << name << ": no level warning";
    }
    // The README's table of the Raspberry Pi's header: each signal on its line.
    const char* const signals[] = {"data 0",     "data 1",    "data 2",    "data 3",    "data 4",
                                   "data 5",     "data 6",    "data 7",    "address 0", "address 1",
                                   "address 2",  "address 3", "address 4", "address 5", "address 6",
                                   "address 7",  "control 0", "control 1", "control 2", "control 3",
                                   "acknowledge"};
    const std::string header = section(readme, "Raspberry Pi's 40-pin header", "\n\n    ");
    for (std::size_t signal = 0; signal < 21; ++signal) {
        const std::string cell = support::GpioCardBusModel::pi_wiring_lines()[signal];
        const std::size_t row = header.find(std::string("| ") + signals[signal]);
        ASSERT_NE(row, std::string::npos) << signals[signal];
        // The cell after the signal's.
        const std::size_t next_cell = header.find('|', row + 1);
        EXPECT_EQ(header.substr(next_cell, cell.size() + 4), "| " + cell + " |")
            << signals[signal] << " is not on GPIO " << cell;
    }
}

}  // namespace
