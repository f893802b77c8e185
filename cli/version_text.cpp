/*
 * Puts the --version text together from the two strings passed in and fixed licence lines.
 */
#include "cli/version_text.h"

namespace cli {

std::string version_text(std::string_view version, std::string_view copyright) {
    // The line breaks are added here, so neither argument should bring its own: "1.0.0" gives the
    // first line "weichentest 1.0.0".
    return "weichentest " + std::string(version) + "\nCopyright (C) " + std::string(copyright) +
           "\n"
           "License MIT: <https://opensource.org/license/mit>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace cli
