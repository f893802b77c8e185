#pragma once

#include <string_view>

#include "console/text.h"
#include "console/types.h"

namespace console {

// Reads a number from the start of the text: a decimal number (blanks inside ignored, point,
// E or D exponent) or an &H / &O / & number, optionally followed by a type suffix. A text
// that holds no number gives 0. Raises "Overflow" for a magnitude beyond the largest real
// and "Type mismatch" for a type suffix that the number does not fit.
Real text_to_number(std::string_view text);
Real text_to_number(const Text& text);

// Nearest integer, halves to the even neighbour; "Overflow" outside -32768..32767.
Integer round_to_integer(Real value);

// The integer's exact value.
Real integer_to_real(Integer value);

// base to the power exponent; exact for base 2.0 and the whole exponents 0 to 7.
Real power(Real base, Real exponent);

}  // namespace console
