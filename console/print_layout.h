#pragma once

#include <string>
#include <string_view>

#include "console/types.h"

namespace console {

// The number layout of print_integer: sign or blank, the digits, one blank (" 528 ").
std::string integer_layout(Integer value);

// A number through a field of `width` columns: right-aligned with blanks on the left, or,
// when it needs more columns, "%" followed by the whole number.
std::string field_layout(Integer value, std::size_t width);

}  // namespace console
