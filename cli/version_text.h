#pragma once

#include <string>
#include <string_view>

namespace cli {

// The --version text as the GNU tools write it: the program and its version, the copyright
// line, the licence and that there is no warranty.
//   version    "1.0.0"
//   copyright  the holder as LICENSE names it, with the year: "2026 weichentest maintainers"
std::string version_text(std::string_view version, std::string_view copyright);

}  // namespace cli
