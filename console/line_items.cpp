#include "console/line_items.h"

namespace console {

namespace {

constexpr char quote = '"';
constexpr char item_separator = ',';

// Space, tab and line feed are skipped before an item and after a closing quote.
bool is_item_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

std::size_t skip_item_blanks(std::string_view line, std::size_t at) {
    while (at < line.size() && is_item_blank(line[at])) {
        ++at;
    }
    return at;
}

}  // namespace

std::optional<std::string_view> single_line_item(std::string_view line) {
    std::size_t at = skip_item_blanks(line, 0);
    if (at < line.size() && line[at] == quote) {
        // A quoted item is taken exactly as typed; an unclosed one runs to the line's end.
        const std::size_t begin = at + 1;
        const std::size_t close = line.find(quote, begin);
        if (close == std::string_view::npos) {
            return line.substr(begin);
        }
        if (skip_item_blanks(line, close + 1) != line.size()) {
            return std::nullopt;
        }
        return line.substr(begin, close - begin);
    }
    const std::size_t end = line.find(item_separator, at);
    if (end != std::string_view::npos) {
        return std::nullopt;
    }
    // Only spaces are trimmed at the end; a tab or line feed there belongs to the item.
    std::string_view item = line.substr(at);
    const std::size_t last = item.find_last_not_of(' ');
    return item.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

}  // namespace console
