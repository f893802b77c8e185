#pragma once

#include "console/types.h"

namespace console {

// Integer arithmetic of the program: a result outside -32768..32767 raises "Overflow".
Integer add(Integer a, Integer b);
Integer subtract(Integer a, Integer b);
Integer increment(Integer a);
Integer multiply(Integer a, Integer b);

}  // namespace console
