/*
 * Turns the argument list into options, one for each call of next(), by walking next_argument_
 * forward and never back. An argument that begins with two hyphens goes to read_long, one with a
 * single hyphen to read_letter, and both fetch a separate value through value_of_next_argument,
 * which moves the same position on. A run of letters is kept in letters_ between calls and is used
 * up before the next argument is looked at. Names and values are views into the caller's
 * arguments, so that text must outlive the options read from it.
 */
#include "cli/option_reader.h"

#include <utility>
#include <vector>

#include "terminal/visible_text.h"

namespace cli {

namespace {

constexpr std::string_view end_of_options = "--";

// An argument as a refusal quotes it, shown as every outside text in a message is.
std::string shown(std::string_view argument) {
    return terminal::visible_text(argument);
}

// "a, b or c"
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The test for the first name comes first, so a single name gets no " or " in front of it.
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return text;
}

}  // namespace

std::optional<ReadOption> OptionReader::next() {
    // With -xy, where x takes no value, one call returns x and the next call comes here for y.
    if (!letters_.empty()) {
        return read_letter();
    }
    while (next_argument_ < arguments_.size()) {
        const std::string_view argument = arguments_[next_argument_++];
        // The length test guards front() against an empty argument and also refuses a lone "-".
        // Once "--" was read, whatever follows is refused, even a second "--".
        if (options_ended_ || argument.size() < 2 || argument.front() != '-') {
            throw CommandLineError("unexpected argument '" + shown(argument) + "'" +
                                   (options_ended_ ? " after '--'" : "") +
                                   ": the program takes options only");
        }
        // Tested before starts_with, which "--" would pass as well. It yields no option, so the
        // loop goes on: "--scan --" ends normally, while "-- --scan" is refused.
        if (argument == end_of_options) {
            options_ended_ = true;
        } else if (argument.starts_with(end_of_options)) {
            return read_long(argument);
        } else {
            // The argument has at least two characters here, so letters_ is not empty and
            // read_letter may call front().
            letters_ = argument.substr(1);
            return read_letter();
        }
    }
    return std::nullopt;
}

std::string OptionReader::name_of(std::size_t index) const {
    return std::string(end_of_options) + std::string(syntaxes_[index].name);
}

ReadOption OptionReader::read_long(std::string_view argument) {
    const std::string_view body = argument.substr(end_of_options.size());
    // Only the first '=' separates: --trace=a=b gives the value "a=b". Without one, equals is npos
    // and substr(0, equals) below takes the whole body as the name.
    const std::size_t equals = body.find('=');
    const std::size_t index = index_of_long(body.substr(0, equals), argument);
    const OptionSyntax& syntax = syntaxes_[index];
    if (equals != std::string_view::npos) {
        if (syntax.value == OptionValue::none) {
            throw CommandLineError(name_of(index) + " takes no value");
        }
        // --trace= returns an empty value and does not reach for the next argument.
        return {index, body.substr(equals + 1)};
    }
    if (syntax.value == OptionValue::none) {
        return {index, {}};
    }
    return {index, value_of_next_argument(index)};
}

ReadOption OptionReader::read_letter() {
    const char letter = letters_.front();
    letters_.remove_prefix(1);
    for (std::size_t index = 0; index < syntaxes_.size(); ++index) {
        // '\0' marks a syntax without a letter, so a NUL character in an argument must not match
        // it.
        if (syntaxes_[index].letter != letter || letter == '\0') {
            continue;
        }
        if (syntaxes_[index].value == OptionValue::none) {
            return {index, {}};
        }
        if (!letters_.empty()) {
            // The rest of the run is the value, and emptying letters_ keeps it from being read
            // again as letters. An '=' is not skipped here: -x=5 gives "=5".
            return {index, std::exchange(letters_, {})};
        }
        return {index, value_of_next_argument(index)};
    }
    // Drops the rest of the run, so a call after this refusal would begin at the next argument.
    letters_ = {};
    throw CommandLineError("unknown option '-" + shown(std::string_view(&letter, 1)) + "'");
}

// The option a long name stands for: the one of that name, else the only one whose name
// begins so.
std::size_t OptionReader::index_of_long(std::string_view name, std::string_view argument) const {
    std::vector<std::size_t> beginning_so;
    // Every name begins with the empty one, so an argument such as --=5 skips the search and is
    // refused as unknown, not as ambiguous.
    for (std::size_t index = 0; index < syntaxes_.size() && !name.empty(); ++index) {
        if (syntaxes_[index].name == name) {
            // Returns at once, even if longer names were collected before: with "ports" and "port"
            // in the table, --port is not ambiguous.
            return index;
        }
        if (syntaxes_[index].name.starts_with(name)) {
            beginning_so.push_back(index);
        }
    }
    if (beginning_so.empty()) {
        throw CommandLineError("unknown option '" + shown(argument) + "'");
    }
    if (beginning_so.size() > 1) {
        std::vector<std::string> names;
        names.reserve(beginning_so.size());
        for (const std::size_t index : beginning_so) {
            names.push_back(name_of(index));
        }
        throw CommandLineError("option '--" + shown(name) + "' is ambiguous: " + listed(names));
    }
    return beginning_so.front();
}

std::string_view OptionReader::value_of_next_argument(std::size_t index) {
    // Equality is enough, as next_argument_ moves by one and only while it is below the size.
    if (next_argument_ == arguments_.size()) {
        const std::string name = name_of(index);
        const std::string value(syntaxes_[index].value_name);
        throw CommandLineError(name + " needs a value: " + name + "=" + value + " or " + name +
                               " " + value);
    }
    return arguments_[next_argument_++];
}

}  // namespace cli
