#pragma once

#include <optional>
#include <string_view>

namespace console {

// Splits an entry line into its items. Returns the item when the line forms exactly one
// (an empty line, or one of blanks only, forms the empty item); nullopt when it forms more
// than one or leaves something after a closing double quote, so the entry is asked again.
std::optional<std::string_view> single_line_item(std::string_view line);

}  // namespace console
