// What the operator reads (--help, --version, the README, the manual page) tells the same
// options, exit statuses and keys as the program has, and fits the terminal.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/version_text.h"
#include "console/program_end.h"
#include "support/gpio_card_bus_model.h"
#include "support/test_locations.h"

namespace {

std::string source_file(const std::string& name) {
    std::ifstream in(std::string(test_support::source_dir) + "/" + name);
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
    const std::string help = cli::help_text();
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
        {"--help", cli::help_text()},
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
        {"--help", cli::help_text()}, {"README", readme}, {"manual page", manual}};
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

// The manual page's text with its escaped hyphens plain.
std::string without_escaped_hyphens(std::string text) {
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) {
        text.erase(at, 1);
    }
    return text;
}

// Every option the program takes is described where the operator looks for it, written as
// it is taken (with "=" where it takes a value); and every option named there is one the
// program takes (or a beginning that only one option has).
TEST(Documentation, EveryOptionIsDescribedAndNoOtherOne) {
    const std::string readme = source_file("README.md");
    const std::vector<std::pair<std::string, std::string>> sections = {
        {"--help", section(cli::help_text(), "\nOptions", "\n\n")},
        {"README", section(section(readme, "\n## Options", "\n## "), "\n| option |", "\n\n")},
        {"manual page",
         without_escaped_hyphens(section(source_file("weichentest.1"), "\n.SH OPTIONS", "\n.SH "))},
    };
    std::set<std::string> names;
    for (const cli::OptionSyntax& option : cli::options_taken()) {
        names.insert("--" + std::string(option.name));
    }
    const auto is_taken = [&names](const std::string& word) {
        std::size_t beginning_so = 0;
        for (const std::string& name : names) {
            if (name == word) {
                return true;
            }
            beginning_so += name.starts_with(word) ? 1 : 0;
        }
        return beginning_so == 1;
    };
    for (const auto& [document, text] : sections) {
        ASSERT_FALSE(text.empty()) << document;
        for (const cli::OptionSyntax& option : cli::options_taken()) {
            const std::string name = "--" + std::string(option.name);
            const std::regex written(
                name + (option.value == cli::OptionValue::required ? "=" : "($|[^-a-z=])"));
            EXPECT_TRUE(std::regex_search(text, written)) << document << " lacks " << name;
        }
        const std::regex option_word("--[a-z][-a-z]*");
        for (auto word = std::sregex_iterator(text.begin(), text.end(), option_word);
             word != std::sregex_iterator(); ++word) {
            EXPECT_TRUE(is_taken(word->str())) << document << " names " << word->str();
        }
    }
}

// The columns a line takes: its characters, each UTF-8 sequence one.
std::size_t columns_of(std::string_view line) {
    std::size_t columns = 0;
    for (const char c : line) {
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return columns;
}

// --help and --version fit a terminal of 80 columns with the cursor after the last
// character of a line still on it: 79 at most.
TEST(Documentation, HelpAndVersionFitIn79Columns) {
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"--help", cli::help_text()},
        {"--version", cli::version_text("1.0.0", "2026 weichentest maintainers")}};
    for (const auto& [name, text] : texts) {
        std::istringstream lines(text);
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            EXPECT_LE(columns_of(line), 79U) << name << " line " << number << ": " << line;
        }
    }
}

// As the GNU tools write it: the program and version, the copyright, the licence, the
// warranty there is none of.
TEST(Documentation, VersionIsInTheGnuForm) {
    const std::string text = cli::version_text("1.2.3", "2026 The Holder");
    std::istringstream lines(text);
    std::vector<std::string> read;
    for (std::string line; std::getline(lines, line);) {
        read.push_back(line);
    }
    ASSERT_EQ(read.size(), 5U) << text;
    EXPECT_EQ(read[0], "weichentest 1.2.3");
    EXPECT_EQ(read[1], "Copyright (C) 2026 The Holder");
    EXPECT_TRUE(read[2].starts_with("License MIT")) << read[2];
    EXPECT_EQ(read[4], "There is NO WARRANTY, to the extent permitted by law.");
    EXPECT_TRUE(text.ends_with(".\n"));
}

// What a command prints on standard output and standard error, with the status it ended
// with.
struct CommandResult {
    std::string output;
    int status = -1;
};

CommandResult run_command(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        result.output.append(buffer.data(), got);
    }
    result.status = ::pclose(pipe);
    return result;
}

// The manual page as man shows it in a terminal of 80 columns: no warning from the
// formatter, no line wider than the terminal, the sections a manual page has.
TEST(Documentation, TheManualPageRendersAt80ColumnsWithoutWarnings) {
    const std::string page = std::string(test_support::source_dir) + "/weichentest.1";
    const std::string man = "LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man -E UTF-8 -l -Tutf8 ";
    const CommandResult warnings = run_command(man + "--warnings -Z '" + page + "' >/dev/null");
    EXPECT_EQ(warnings.status, 0) << warnings.output;
    EXPECT_EQ(warnings.output, "");
    const CommandResult shown =
        run_command("LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l '" + page + "' 2>/dev/null");
    ASSERT_EQ(shown.status, 0) << shown.output;
    std::istringstream lines(shown.output);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        EXPECT_LE(columns_of(line), 80U) << "line " << number << ": " << line;
    }
    for (const char* heading :
         {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nOPTIONS\n", "\nEXIT STATUS\n",
          "\nENVIRONMENT\n", "\nFILES\n", "\nEXAMPLES\n", "\nSEE ALSO\n"}) {
        EXPECT_NE(shown.output.find(heading), std::string::npos) << heading;
    }
}

}  // namespace
