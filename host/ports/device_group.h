#pragma once

#include <optional>
#include <string>

namespace host {

// The group that owns the device file at `path`, to tell the operator whom to join; none
// when the file or its group cannot be read.
std::optional<std::string> group_of_device(const std::string& path);

}  // namespace host
