/*
 * Trapping 16-bit arithmetic: each operation computes in 32 bits, then one shared range check
 * narrows the result or raises overflow tagged with that operation's location.
 */
#include "console/integer_arithmetic.h"

#include <cstdint>
#include <limits>

#include "console/error_location.h"

namespace console {

namespace {

// The exact result, worked out wider than 16 bits, must fit an Integer.
Integer checked(std::int32_t exact, error_location::NumberOperation operation) {
    if (exact < std::numeric_limits<Integer>::min() ||
        exact > std::numeric_limits<Integer>::max()) {
        raise_error(ErrorNumber::overflow, error_location::at(operation));
    }
    return static_cast<Integer>(exact);
}

}  // namespace

Integer add(Integer a, Integer b) {
    return checked(std::int32_t{a} + b, error_location::NumberOperation::add);
}

Integer subtract(Integer a, Integer b) {
    return checked(std::int32_t{a} - b, error_location::NumberOperation::subtract);
}

// 32767 becomes 32768 in 32 bits and raises the overflow instead of wrapping to -32768.
Integer increment(Integer a) {
    return checked(std::int32_t{a} + 1, error_location::NumberOperation::increment);
}

Integer multiply(Integer a, Integer b) {
    // Even -32768 * -32768 = 1073741824 fits in 32 bits, so the product is exact before the check.
    return checked(std::int32_t{a} * b, error_location::NumberOperation::multiply);
}

}  // namespace console
