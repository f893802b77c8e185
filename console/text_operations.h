#pragma once

#include "console/text.h"
#include "console/types.h"

namespace console {

// Text operations; positions count from 1. An argument out of range raises
// "Illegal function call".

// The number of characters; 0 for the empty text.
Integer text_length(const Text& text);

// At most count characters from position start on; empty when start is past the end or
// count is 0. start below 1 or count below 0 is an error.
Text mid_text(const Text& text, Integer start, Integer count);

// Position of the first exact occurrence of pattern in text; 0 when there is none, when text
// is empty or pattern is longer; 1 for an empty pattern in a non-empty text.
Integer find_text(const Text& text, const Text& pattern);

// left followed by right; a result longer than Text::max_length is an error.
Text concat_text(const Text& left, const Text& right);

// The one-character text of byte code, 0 to 255.
Text char_text(Integer code);

// True when both hold the same bytes.
Truth texts_equal(const Text& left, const Text& right);

}  // namespace console
