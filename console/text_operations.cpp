/*
 * Works on plain bytes and returns new values, leaving its arguments alone; because a Text holds
 * at most 32767 bytes, every length and one-based position fits the signed 16-bit Integer.
 */
#include "console/text_operations.h"

#include <string>

#include "console/error_location.h"

namespace console {

namespace {

using error_location::TextOperation;

[[noreturn]] void raise_illegal_call(TextOperation operation) {
    raise_error(ErrorNumber::illegal_function_call, error_location::at(operation));
}

}  // namespace

Integer text_length(const Text& text) {
    return static_cast<Integer>(text.size());
}

Text mid_text(const Text& text, Integer start, Integer count) {
    if (start < 1 || count < 0) {
        raise_illegal_call(TextOperation::mid_text);
    }
    const auto first = static_cast<std::size_t>(start - 1);
    // Tested before substr, which throws for a start beyond the end; a count that reaches too far
    // is cut, so "ABC" from 2 for 9 gives "BC".
    if (first >= text.size()) {
        return Text{};
    }
    return Text(text.bytes().substr(first, static_cast<std::size_t>(count)));
}

Integer find_text(const Text& text, const Text& pattern) {
    // An empty pattern is found at offset 0 even in an empty text, so without this test the result
    // would be 1.
    if (text.empty()) {
        return 0;
    }
    const std::size_t found = text.bytes().find(pattern.bytes());
    return found == std::string_view::npos ? Integer{0} : static_cast<Integer>(found + 1);
}

Text concat_text(const Text& left, const Text& right) {
    if (left.size() + right.size() > Text::max_length) {
        raise_illegal_call(TextOperation::concat_text);
    }
    std::string joined;
    joined.reserve(left.size() + right.size());
    joined.append(left.bytes()).append(right.bytes());
    return Text(joined);
}

Text char_text(Integer code) {
    if (code < 0 || code > 255) {
        raise_illegal_call(TextOperation::char_text);
    }
    const char byte = static_cast<char>(static_cast<unsigned char>(code));
    return Text(std::string_view(&byte, 1));
}

Truth texts_equal(const Text& left, const Text& right) {
    return left == right ? truth_true : truth_false;
}

}  // namespace console
