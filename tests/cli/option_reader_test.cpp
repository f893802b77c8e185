#include "cli/option_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using cli::CommandLineError;
using cli::OptionSyntax;
using cli::OptionValue;

// A small set that has what the program's own options lack: a name that begins another
// one, and letters that take a value.
constexpr std::array<OptionSyntax, 4> syntaxes = {{
    {"log", OptionValue::required, "FILE", '\0'},
    {"log-all", OptionValue::none, "", '\0'},
    {"quiet", OptionValue::none, "", 'q'},
    {"output", OptionValue::required, "FILE", 'o'},
}};

// Each option read, as "name=value", or the refusal's message.
std::string read_all(std::vector<std::string_view> arguments) {
    cli::OptionReader reader(syntaxes, arguments);
    std::string read;
    try {
        while (const auto option = reader.next()) {
            read += reader.name_of(option->index) + "=" + std::string(option->value) + " ";
        }
    } catch (const CommandLineError& error) {
        return error.what();
    }
    return read;
}

TEST(OptionReader, ReadsLongNamesLettersAndTheirValues) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string read;
    };
    const std::vector<Case> cases = {
        // An exact name is that option, although another one begins with it.
        {{"--log", "x"}, "--log=x "},
        {{"--log=x"}, "--log=x "},
        {{"--log-"}, "--log-all= "},
        {{"--lo"}, "option '--lo' is ambiguous: --log or --log-all"},
        {{"--l=x"}, "option '--l' is ambiguous: --log or --log-all"},
        {{"--q", "--out", "f"}, "--quiet= --output=f "},
        // Letters: alone, run together, with the value joined or as the next word.
        {{"-q"}, "--quiet= "},
        {{"-qq"}, "--quiet= --quiet= "},
        {{"-of"}, "--output=f "},
        {{"-o", "f"}, "--output=f "},
        {{"-qof", "-q"}, "--quiet= --output=f --quiet= "},
        {{"-qo", "-q"}, "--quiet= --output=-q "},
        {{"-o=f"}, "--output==f "},
        {{"-oq"}, "--output=q "},
        {{"-o"}, "--output needs a value: --output=FILE or --output FILE"},
        {{"-qx"}, "unknown option '-x'"},
        {{"-q", "--", "-q"}, "unexpected argument '-q' after '--': the program takes options only"},
        {{"--log", "--", "-q"}, "--log=-- --quiet= "},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_all(c.arguments), c.read)
            << (c.arguments.empty() ? "(none)" : c.arguments.front());
    }
}

// A refusal ends the reading: the arguments after it are not read as options.
TEST(OptionReader, ARefusalIsThrownWhereTheArgumentStands) {
    EXPECT_EQ(read_all({"-q", "stray", "--bogus"}),
              "unexpected argument 'stray': the program takes options only");
    EXPECT_EQ(read_all({"-q", "--bogus", "stray"}), "unknown option '--bogus'");
}

}  // namespace
