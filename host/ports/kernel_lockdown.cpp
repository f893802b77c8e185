/*
 * Reads the kernel's lockdown file and picks out the level in brackets, treating whatever it
 * cannot read or recognise as no lockdown.
 */
#include "host/ports/kernel_lockdown.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace host {

namespace {

constexpr std::string_view no_lockdown = "none";

}  // namespace

std::optional<std::string> lockdown_in_force(std::string_view contents) {
    const std::size_t open = contents.find('[');
    const std::size_t close = contents.find(']', open);
    // Empty brackets are refused here because all_of below would accept an empty level. In "none
    // [integrity] confidentiality" the brackets are at 5 and 15, which gives the 9 characters from
    // 6 on.
    if (open == std::string_view::npos || close == std::string_view::npos || close == open + 1) {
        return std::nullopt;
    }
    const std::string_view level = contents.substr(open + 1, close - open - 1);
    // The kernel's levels are lower-case words; anything else is not a lockdown shown here.
    const bool a_word =
        std::all_of(level.begin(), level.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (level == no_lockdown || !a_word) {
        return std::nullopt;
    }
    return std::string(level);
}

std::optional<std::string> kernel_lockdown(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream contents;
    // Inserting a buffer that yields no characters sets the stream's fail state, so an empty file
    // ends here too.
    if (!file || !(contents << file.rdbuf())) {
        return std::nullopt;
    }
    return lockdown_in_force(contents.str());
}

}  // namespace host
