#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cli {

// A command line the program cannot run with; the message says what is wrong, in one line.
class CommandLineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class OptionValue : std::uint8_t { none, required };

// How an option is written: --name, or --name=VALUE and --name VALUE; and -x where it has a
// letter.
struct OptionSyntax {
    std::string_view name;  // the long name, without its two hyphens
    OptionValue value = OptionValue::none;
    std::string_view value_name;  // what the value is (FILE, N), for the refusal that lacks it
    char letter = '\0';           // the one-letter form; '\0': none
};

// One option as read: the index of its syntax, and the value it was given (empty for none).
struct ReadOption {
    std::size_t index;
    std::string_view value;
};

// Reads a command line option by option, as the GNU tools do:
//   --name=VALUE, or --name VALUE (the next argument, whatever it begins with);
//   a long name shortened to a beginning that only one option has (an exact name wins);
//   -x, letters run together (-xy), and a letter's value joined (-xVALUE) or next;
//   "--" ends the options.
// Any other argument is refused: the program takes options only. Each refusal is one
// CommandLineError that names the option, or quotes the argument as typed (outside text
// shown as terminal::visible_text shows it).
class OptionReader {
  public:
    OptionReader(std::span<const OptionSyntax> syntaxes,
                 std::span<const std::string_view> arguments)
        : syntaxes_(syntaxes), arguments_(arguments) {}

    // The next option; nullopt after the last.
    std::optional<ReadOption> next();

    // "--name", as refusals name the option.
    std::string name_of(std::size_t index) const;

  private:
    ReadOption read_long(std::string_view argument);
    ReadOption read_letter();
    std::size_t index_of_long(std::string_view name, std::string_view argument) const;
    std::string_view value_of_next_argument(std::size_t index);

    std::span<const OptionSyntax> syntaxes_;
    std::span<const std::string_view> arguments_;
    std::size_t next_argument_ = 0;
    std::string_view letters_;  // the rest of a run of letters (-xy), still to be read
    bool options_ended_ = false;
};

}  // namespace cli
